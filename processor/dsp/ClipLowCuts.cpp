/*
 * Keeps two pairs of high-pass low-cut filters, one before the clip and one after it, in step with
 * their cutoff settings, and runs the pre-clip pair over a block. follow redesigns the filters
 * when a cutoff or the rate moves. With the rate unchanged it keeps the old records and starts a 4
 * ms fade count; a rate change drops the fade. reset invalidates the records and caches, so the
 * next follow redesigns with no fade.
 */
#include "ClipLowCuts.h"

#include "BiquadDesigns.h"
#include "EngineRamps.h"

#include <algorithm>
#include <cmath>

void ClipLowCuts::follow (float preHz, float postHz, float rate) noexcept
{
    // A cutoff under 5 Hz means the stage is off. The filter is still designed at 5 Hz below, so
    // it is ready when the stage turns on.
    preEnabled = preHz >= 4.999f;
    postEnabled = postHz >= 4.999f;

    // Moves of 0.01 Hz or less and rate changes of 0.5 Hz or less are ignored, so a steady setting
    // costs no redesign.
    const auto preMoved = std::abs (preHz - preLowCutCachedHz) > 0.01f;
    const auto postMoved = std::abs (postHz - postLowCutCachedHz) > 0.01f;
    const auto sameRate = std::abs (rate - lowCutCachedRate) <= 0.5f;

    if (! preMoved && ! postMoved && sameRate)
        return;

    if (sameRate)
    {
        fadeLength = fadeLeft = std::max (1, samplesFor (rate, 0.004f));

        // The old records are the filters as they ran; the one that did not move fades from
        // itself to itself.
        for (int ch = 0; ch < 2; ++ch)
        {
            preLowCutOld[ch] = preLowCut[ch];
            postLowCutOld[ch] = postLowCut[ch];

            // A filter that was off did not run, so its memory is stale; when it moves it starts
            // from silence instead.
            if (preMoved && ! (preLowCutCachedHz >= 4.999f))
                preLowCut[ch].clearState();

            if (postMoved && ! (postLowCutCachedHz >= 4.999f))
                postLowCut[ch].clearState();
        }

        // A moved filter's old side is on if its previous cutoff was on; an unmoved filter uses
        // its present state on both sides.
        preOldOn = preMoved ? preLowCutCachedHz >= 4.999f : preEnabled;
        postOldOn = postMoved ? postLowCutCachedHz >= 4.999f : postEnabled;
    }
    else
    {
        // After a rate change the old records belong to another rate, so no fade runs.
        fadeLeft = 0;
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        designHighPassBiquad (preLowCut[ch], rate, std::max (preHz, 5.0f), 0.707f);
        designHighPassBiquad (postLowCut[ch], rate, std::max (postHz, 5.0f), 0.707f);
    }

    preLowCutCachedHz = preHz;
    postLowCutCachedHz = postHz;
    lowCutCachedRate = rate;
}

void ClipLowCuts::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        preLowCut[ch].invalidate();
        postLowCut[ch].invalidate();
    }

    // A value of -1 matches no setting and no rate, so the next follow redesigns both pairs with
    // no fade.
    preLowCutCachedHz = postLowCutCachedHz = lowCutCachedRate = -1.0f;
    fadeLeft = 0;
}

template <typename Sample>
std::array<const Sample*, 2> ClipLowCuts::preBlock (const Sample* srcL, const Sample* srcR, int n, bool stereo, Sample* filteredL,
                                                    Sample* filteredR) noexcept
{
    if (preEnabled)
    {
        // Working copies: a loop that writes samples keeps them in registers (see WorkingCopy.h).
        auto left = preLowCut[0], right = preLowCut[1];

        for (int k = 0; k < n; ++k)
        {
            filteredL[k] = left.process (srcL[k]);
            // In mono the right output is zeros and the right filter's memory is untouched.
            filteredR[k] = stereo ? right.process (srcR[k]) : Sample (0);
        }

        // The working copies are written back, so the filter memory carries into the next block.
        preLowCut[0] = left;
        preLowCut[1] = right;
        return { filteredL, filteredR };
    }

    // When the stage is off in stereo, the source pointers are returned unfiltered; in mono the
    // left samples are copied and the right is filled with zeros.
    if (stereo)
        return { srcL, srcR };

    std::copy (srcL, srcL + n, filteredL);
    std::fill (filteredR, filteredR + n, Sample (0));
    return { filteredL, filteredR };
}

template std::array<const float*, 2> ClipLowCuts::preBlock (const float*, const float*, int, bool, float*, float*) noexcept;
template std::array<const double*, 2> ClipLowCuts::preBlock (const double*, const double*, int, bool, double*, double*) noexcept;
