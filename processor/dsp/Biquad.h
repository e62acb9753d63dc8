#pragma once

#include <cmath>

// One IIR biquad record of the clip engine: coefficients normalised to a0 = 1, transposed
// direct form II state, and the inputs of the last design so that a redesign only happens
// when a setting really moved. The designers live in ClipEngine.
//
// Coefficients and state are doubles whatever the samples are: the 15 Hz DC blocker and the
// low-cuts put their poles within a few thousandths of 1 at the engine rate, where a float
// state turned a last-bit change at the input into an output change of 1e-3 and more. The
// recursion costs the same in double; only the input and output are converted.
struct Biquad
{
    enum Kind
    {
        none = -1,
        lowPass = 3,
        highPass = 4,
        peaking = 5
    };

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
    int designKind = none;
    float designRate = 0.0f, designFreq = 0.0f, designQ = 0.0f, designGain = 0.0f;

    template <typename Sample>
    Sample process (Sample x) noexcept
    {
        const auto in = static_cast<double> (x);
        const auto y = b0 * in + z1;
        z1 = b1 * in - a1 * y + z2;
        z2 = b2 * in - a2 * y;
        return static_cast<Sample> (y);
    }

    void clearState() noexcept { z1 = z2 = 0.0; }

    // Clears the state and forgets the last design, so the next design always writes.
    void invalidate() noexcept
    {
        clearState();
        designKind = none;
    }

    // A section at 0 dB with clear memory gives every sample back unchanged and stays clear.
    bool passesThrough() const noexcept { return b0 == 1.0 && b1 == a1 && b2 == a2 && z1 == 0.0 && z2 == 0.0; }

    // Magnitude of the designed response at freq (message thread and tests).
    double magnitudeAt (double freq, double rate) const noexcept
    {
        const auto w = 2.0 * 3.141592653589793 * freq / rate;
        const auto c1 = std::cos (w), s1 = std::sin (w), c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
        const auto nr = b0 + b1 * c1 + b2 * c2;
        const auto ni = -(b1 * s1 + b2 * s2);
        const auto dr = 1.0 + a1 * c1 + a2 * c2;
        const auto di = -(a1 * s1 + a2 * s2);
        return std::sqrt ((nr * nr + ni * ni) / (dr * dr + di * di));
    }
};
