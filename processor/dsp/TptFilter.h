#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// One channel of juce::dsp::StateVariableTPTFilter's low-pass or high-pass, written out so that
// it inlines into the pre-stage loop and its memories stay in registers: JUCE's processSample
// is compiled out of line, reads its state through a vector per call and switches on the type
// every sample. The coefficients and the recursion are JUCE's own arithmetic, operation for
// operation, so both give the same samples.
template <typename Sample>
struct TptFilter
{
    Sample g = 0, R2 = 0, h = 0;
    Sample s1 = 0, s2 = 0;
    float cutoff = -1.0f;

    // JUCE's update(): g, R2 and h from the cutoff, the rate and the resonance. A cutoff that did
    // not move keeps its coefficients (the same tan would give the same values).
    void setCutoff (float newCutoff, double sampleRate, Sample resonance) noexcept
    {
        if (newCutoff == cutoff)
            return;

        cutoff = newCutoff;
        g = static_cast<Sample> (std::tan (juce::MathConstants<double>::pi * static_cast<double> (static_cast<Sample> (newCutoff)) / sampleRate));
        R2 = static_cast<Sample> (1.0 / static_cast<double> (resonance));
        h = static_cast<Sample> (1.0 / (1.0 + static_cast<double> (R2 * g) + static_cast<double> (g * g)));
    }

    void reset() noexcept { s1 = s2 = 0; }

    // One sample through the filter; gives the low-pass output, or the high-pass one when
    // highPass is true (a constant at every call site, so the choice folds away).
    template <bool highPass>
    Sample process (Sample x) noexcept
    {
        const auto yHP = h * (x - s1 * (g + R2) - s2);

        const auto yBP = yHP * g + s1;
        s1 = yHP * g + yBP;

        const auto yLP = yBP * g + s2;
        s2 = yBP * g + yLP;

        if constexpr (highPass)
            return yHP;
        else
            return yLP;
    }
};
