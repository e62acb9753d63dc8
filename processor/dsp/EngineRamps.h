#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Whole samples in a stretch of time at a rate, rounded down, as every ramp of the engine counts them.
inline int samplesFor (float rate, float seconds) noexcept
{
    return static_cast<int> (std::floor (rate * seconds));
}

// The ramped settings that the clip engine reads. The block pipeline sets their targets once
// per chunk from the parameters; each ramps linearly over 30 ms so automation never zippers.
struct EngineRamps
{
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    Ramp inputGainRamp, outputGainRamp, ceilingRamp, driveRamp, midGainRamp, sideGainRamp, msPostRamp,
        hpfFreqRamp, lpfFreqRamp, hpfEnableRamp, lpfEnableRamp;

    template <typename Fn>
    void forEach (Fn&& fn)
    {
        for (auto* r : { &inputGainRamp, &outputGainRamp, &ceilingRamp, &driveRamp, &midGainRamp, &sideGainRamp,
                         &msPostRamp, &hpfFreqRamp, &lpfFreqRamp, &hpfEnableRamp, &lpfEnableRamp })
            fn (*r);
    }
};
