#pragma once

#include "Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The 15 Hz DC blocker that the clip modes with a DC-stepping memory (Diode, FET, Iron and Crush)
// end on, blended in and out as the mode comes and goes. A change to or from such a mode fades
// the blocker in or out over 30 ms; a change between two of them moves from the old mode's
// blocker to a cleared one over 4 ms, so the old offset memory never leaks into the new mode and
// nothing clicks. The second set of blockers runs only during that cross-fade.
template <typename Sample>
class DcBlend
{
public:
    using Ramp = juce::SmoothedValue<Sample, juce::ValueSmoothingTypes::Linear>;

    // Designs every blocker for the engine rate and settles the blend where the mode wants it.
    void prepareDcBlockers (float rate, int mode) noexcept;

    // The rate the blockers were designed for (-1 before the first design).
    float designedRate() const noexcept { return dcRate; }

    // Once per chunk: starts the fade or cross-fade a new mode needs, and points the blend of the
    // channels that run at the mode. Only those: a ramp that is never stepped never settles.
    void followMode (int mode, float rate, int numChannels) noexcept;

    // One sample of a channel through the blocker and the blend (the shaper's last filter).
    Sample dcBlendStage (Sample x, int channel) noexcept
    {
        channel = juce::jlimit (0, 1, channel);
        auto y = dcBlockSet[channel][dcCurrentSet].process (x);

        if (dcCrossfading)
        {
            const auto y2 = dcBlockSet[channel][dcOtherSet].process (x);
            y += (y2 - y) * dcCrossfadeRamp[channel].getNextValue();
        }

        return x + (y - x) * dcBlendRamp[channel].getNextValue();
    }

    // One engine sample of a running cross-fade; at its end the cleared set takes over.
    void advanceDcCrossfade() noexcept
    {
        if (! dcCrossfading || --dcCrossfadeCountdown > 0)
            return;

        dcCurrentSet = juce::jlimit (0, 1, dcOtherSet);
        dcOtherSet = 1 - dcCurrentSet;
        dcCrossfading = false;
        dcCrossfadeCountdown = 0;

        for (auto& ramp : dcCrossfadeRamp)
            ramp.setCurrentAndTargetValue (0.0f);
    }

    // No cross-fade and the blend of every channel that runs standing still: for the whole chunk
    // each channel is one blocker and one blend amount, which the block form takes as they are.
    bool isSteady (int numChannels) const noexcept
    {
        return ! dcCrossfading && ! dcBlendRamp[0].isSmoothing() && ! (numChannels > 1 && dcBlendRamp[1].isSmoothing());
    }

    const Biquad& steadyBlocker (int channel) const noexcept { return dcBlockSet[channel][dcCurrentSet]; }
    void storeSteadyBlocker (int channel, const Biquad& blocker) noexcept { dcBlockSet[channel][dcCurrentSet] = blocker; }
    Sample steadyBlend (int channel) const noexcept { return dcBlendRamp[channel].getTargetValue(); }

    // For tests and diagnostics.
    const Ramp& blendRamp (int channel) const noexcept { return dcBlendRamp[channel]; }
    const Ramp& crossfadeRamp (int channel) const noexcept { return dcCrossfadeRamp[channel]; }
    bool isCrossfading() const noexcept { return dcCrossfading; }
    int currentSet() const noexcept { return dcCurrentSet; }

private:
    Biquad dcBlockSet[2][2]; // [channel][set]
    Ramp dcBlendRamp[2], dcCrossfadeRamp[2];
    int dcCurrentSet = 0, dcOtherSet = 1, dcCrossfadeCountdown = 0;
    bool dcCrossfading = false;
    int lastClipMode = -1;
    float dcRate = -1.0f;
};
