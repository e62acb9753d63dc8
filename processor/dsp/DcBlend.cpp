/*
 * Handles mode changes for the DC blockers. prepareDcBlockers designs both sets of both channels
 * and settles every ramp without a fade. followMode runs once per chunk and decides between a
 * blend fade and a set-to-set cross-fade. The header's per-sample calls then step the ramps it
 * targets.
 */
#include "DcBlend.h"

#include "BiquadDesigns.h"
#include "ClipShapers.h"
#include "EngineRamps.h"

template <typename Sample>
void DcBlend<Sample>::prepareDcBlockers (float rate, int mode) noexcept
{
    const auto r = juce::jmax (rate, 1.0f);
    dcRate = r;
    dcCurrentSet = 0;
    dcOtherSet = 1;
    dcCrossfadeCountdown = 0;
    dcCrossfading = false;
    lastClipMode = mode;

    for (int ch = 0; ch < 2; ++ch)
    {
        for (auto& set : dcBlockSet[ch])
        {
            set.invalidate();
            // Both sets get the same 15 Hz, Q 0.707 high-pass, so either can become current.
            designHighPassBiquad (set, r, 15.0f, 0.707f);
        }

        dcBlendRamp[ch].reset (samplesFor (r, 0.03f));
        dcBlendRamp[ch].setCurrentAndTargetValue (ClipShapers::usesDcBlend (mode) ? 1.0f : 0.0f);
        dcCrossfadeRamp[ch].reset (samplesFor (r, 0.004f));
        dcCrossfadeRamp[ch].setCurrentAndTargetValue (0.0f);
    }
}

template <typename Sample>
void DcBlend<Sample>::followMode (int mode, float rate, int numChannels) noexcept
{
    if (mode != lastClipMode)
    {
        const auto wasDc = ClipShapers::usesDcBlend (lastClipMode);
        lastClipMode = mode;

        // If the mode changes again mid cross-fade, the set fading in takes over at once, and any
        // new cross-fade starts from it.
        if (dcCrossfading)
        {
            dcCurrentSet = dcOtherSet;
            dcOtherSet = 1 - dcCurrentSet;
            dcCrossfading = false;
            dcCrossfadeCountdown = 0;
        }

        if (wasDc && ClipShapers::usesDcBlend (mode))
        {
            dcOtherSet = 1 - dcCurrentSet;
            // The countdown matches the 4 ms ramp: at 48000 Hz, 0.004 × 48000 = 192 samples; it is
            // never below 1.
            dcCrossfadeCountdown = juce::jmax (1, juce::roundToInt (0.004f * rate));
            dcCrossfading = true;

            for (int ch = 0; ch < 2; ++ch)
            {
                // The incoming set starts with cleared state, so no offset from the old mode
                // carries over.
                dcBlockSet[ch][dcOtherSet].clearState();
                dcCrossfadeRamp[ch].reset (samplesFor (rate, 0.004f));
                dcCrossfadeRamp[ch].setCurrentAndTargetValue (0.0f);
                dcCrossfadeRamp[ch].setTargetValue (1.0f);
            }
        }
        else
        {
            for (auto& ramp : dcCrossfadeRamp)
                ramp.setCurrentAndTargetValue (0.0f);
        }
    }

    for (int ch = 0; ch < juce::jmin (numChannels, 2); ++ch)
    {
        dcBlendRamp[ch].setTargetValue (ClipShapers::usesDcBlend (mode) ? 1.0f : 0.0f);

        if (! dcCrossfading)
            dcCrossfadeRamp[ch].setTargetValue (0.0f);
    }
}

template class DcBlend<float>;
template class DcBlend<double>;
