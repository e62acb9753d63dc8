#pragma once

#include <cmath>

// One IIR biquad record of the clip engine: coefficients normalised to a0 = 1, transposed
// direct form II state, and the inputs of the last design so that a redesign only happens
// when a setting really moved. The designers live in ClipEngine.
struct Biquad
{
    enum Kind
    {
        none = -1,
        lowPass = 3,
        highPass = 4,
        peaking = 5
    };

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;
    int designKind = none;
    float designRate = 0.0f, designFreq = 0.0f, designQ = 0.0f, designGain = 0.0f;

    float process (float x) noexcept
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void clearState() noexcept { z1 = z2 = 0.0f; }

    // Clears the state and forgets the last design, so the next design always writes.
    void invalidate() noexcept
    {
        clearState();
        designKind = none;
    }

    // Magnitude of the designed response at freq (message thread and tests).
    double magnitudeAt (double freq, double rate) const noexcept
    {
        const auto w = 2.0 * 3.141592653589793 * freq / rate;
        const auto c1 = std::cos (w), s1 = std::sin (w), c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
        const auto nr = (double) b0 + (double) b1 * c1 + (double) b2 * c2;
        const auto ni = -((double) b1 * s1 + (double) b2 * s2);
        const auto dr = 1.0 + (double) a1 * c1 + (double) a2 * c2;
        const auto di = -((double) a1 * s1 + (double) a2 * s2);
        return std::sqrt ((nr * nr + ni * ni) / (dr * dr + di * di));
    }
};
