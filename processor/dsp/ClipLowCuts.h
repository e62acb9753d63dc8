#pragma once

#include "Biquad.h"

#include <array>

// The low-cuts around the shaper, one before it (whose output the level detector also hears) and
// one after it, each on from 4.999 Hz. A new setting at the same rate fades over 4 ms from the
// filter as it ran to the redesigned one, so a typed value never clicks; a filter that was off
// starts from clear memory. While a fade runs the clip stage goes sample by sample.
class ClipLowCuts
{
public:
    // Once per chunk, with the tuning's settings (0 to 500 Hz) and the engine rate: redesigns
    // when a setting or the rate moved.
    void follow (float preHz, float postHz, float rate) noexcept;

    bool preOn() const noexcept { return preEnabled; }
    bool postOn() const noexcept { return postEnabled; }
    bool isFading() const noexcept { return fadeLeft > 0; }

    // Every filter cleared and forgotten, so the next chunk designs them afresh without a fade.
    void reset() noexcept;

    // One sample through the filter before or after the shaper; k is the sample's place in the
    // chunk, which sets how far a fade has come.
    template <typename Sample>
    Sample pre (int channel, Sample x, int k) noexcept
    {
        return fadeLeft > 0 ? fade (preLowCut[channel], preLowCutOld[channel], preEnabled, preOldOn, x, k)
                            : (preEnabled ? preLowCut[channel].process (x) : x);
    }

    template <typename Sample>
    Sample post (int channel, Sample x, int k) noexcept
    {
        return fadeLeft > 0 ? fade (postLowCut[channel], postLowCutOld[channel], postEnabled, postOldOn, x, k)
                            : (postEnabled ? postLowCut[channel].process (x) : x);
    }

    // Moves a fade on by the engine samples of the chunk just run.
    void advance (int numSamples) noexcept { fadeLeft = fadeLeft > numSamples ? fadeLeft - numSamples : 0; }

    // The pre low-cut over a block (no fade runs then). Gives where the detector's input is: the
    // filtered lists, or the source itself when there is no filter to run (a stereo source is
    // then read in place instead of copied; mono is copied, with the unused right list silent).
    template <typename Sample>
    std::array<const Sample*, 2> preBlock (const Sample* srcL, const Sample* srcR, int n, bool stereo, Sample* filteredL,
                                           Sample* filteredR) noexcept;

    // The block form runs the filter after the shaper on copies of its own and hands them back.
    const Biquad& postRecord (int channel) const noexcept { return postLowCut[channel]; }
    void storePost (int channel, const Biquad& record) noexcept { postLowCut[channel] = record; }

private:
    Biquad preLowCut[2], postLowCut[2];
    Biquad preLowCutOld[2], postLowCutOld[2]; // the filters as they ran before a new setting
    bool preEnabled = false, postEnabled = false, preOldOn = false, postOldOn = false;
    int fadeLength = 0, fadeLeft = 0;
    float preLowCutCachedHz = -1.0f, postLowCutCachedHz = -1.0f, lowCutCachedRate = -1.0f;

    // How far the fade is at engine sample k of the chunk, 0..1.
    template <typename Sample>
    Sample fadeWeight (int k) const noexcept
    {
        const auto done = fadeLength - fadeLeft + k + 1;
        return done >= fadeLength ? Sample (1) : static_cast<Sample> (done) / static_cast<Sample> (fadeLength);
    }

    template <typename Sample>
    Sample fade (Biquad& fresh, Biquad& old, bool freshOn, bool oldOn, Sample x, int k) noexcept
    {
        const auto freshOut = freshOn ? fresh.process (x) : x;
        const auto oldOut = oldOn ? old.process (x) : x;
        return oldOut + (freshOut - oldOut) * fadeWeight<Sample> (k);
    }
};
