#include "LevelDetector.h"

#include "FastMaths.h"

#include <algorithm>

// The double instance (the reference the float engine is measured against) works the float time
// constants in double: those promotions are meant.
#pragma GCC diagnostic ignored "-Wdouble-promotion"

template <typename Sample>
struct LevelDetector<Sample>::RunInLanes
{
    [[gnu::always_inline]] static void apply (LevelDetector& d, const Sample* inL, const Sample* inR, int n, Sample* envL, Sample* envR,
                                              Sample* slewL, Sample* slewR) noexcept
    {
        d.levelsOf (inL, inR, n, envL, envR);
        d.followLevels (n, envL, envR);
        d.changesOf (inL, inR, n, slewL, slewR);
    }
};

template <typename Sample>
void LevelDetector<Sample>::run (const Sample* inL, const Sample* inR, int n, Sample* envL, Sample* envR, Sample* slewL,
                                 Sample* slewR) noexcept
{
    FastMaths::applyWidest<RunInLanes> (*this, inL, inR, n, envL, envR, slewL, slewR);
}

// The level of each sample, into the envelope lists (linked stereo: the left list serves both).
template <typename Sample>
[[gnu::always_inline]] inline void LevelDetector<Sample>::levelsOf (const Sample* inL, const Sample* inR, int n, Sample* levelL,
                                                                    Sample* levelR) const noexcept
{
    const auto linked = stereo && ! dual;

    for (int k = 0; k < n; ++k)
        levelL[k] = linked ? std::sqrt ((inL[k] * inL[k] + inR[k] * inR[k]) * 0.5f) : std::abs (inL[k]);

    if (stereo && dual)
        for (int k = 0; k < n; ++k)
            levelR[k] = std::abs (inR[k]);
}

// The envelopes through the levels in place.
template <typename Sample>
[[gnu::always_inline]] inline void LevelDetector<Sample>::followLevels (int n, Sample* envL, Sample* envR) noexcept
{
    // Both candidates are worked out while the comparison runs: the same arithmetic as step,
    // with one multiply and one add on the chain from one sample to the next.
    const auto follow = [attackKeep = 1.0f - attack, releaseKeep = 1.0f - release, a = attack, r = release] (Sample level, Sample env)
    {
        const auto attacking = attackKeep * level + a * env;
        const auto releasing = releaseKeep * level + r * env;
        return level > env ? attacking : releasing;
    };

    const auto linked = stereo && ! dual;
    const auto* levelR = linked ? envL : envR;

    if (linked && sharedEnvelope)
    {
        auto e = envelopes[0];

        for (int k = 0; k < n; ++k)
            envR[k] = envL[k] = e = follow (envL[k], e);

        envelopes[0] = envelopes[1] = e;
    }
    else if (stereo)
    {
        auto e0 = envelopes[0], e1 = envelopes[1];

        for (int k = 0; k < n; ++k)
        {
            const auto levelL = envL[k], levelRight = levelR[k];
            envL[k] = e0 = follow (levelL, e0);
            envR[k] = e1 = follow (levelRight, e1);
        }

        envelopes[0] = e0;
        envelopes[1] = e1;
    }
    else
    {
        auto e = envelopes[0];

        for (int k = 0; k < n; ++k)
            envL[k] = e = follow (envL[k], e);

        envelopes[0] = e;
        std::fill (envR, envR + n, envelopes[1]);
    }
}

// The change measures. The first sample looks back into the last block, the rest within this
// one, so the loops run several samples at a time.
template <typename Sample>
[[gnu::always_inline]] inline void LevelDetector<Sample>::changesOf (const Sample* inL, const Sample* inR, int n, Sample* slewL,
                                                                     Sample* slewR) noexcept
{
    if (n <= 0)
        return;

    const auto dL = std::abs (inL[0] - previous[0]);
    const auto dR = stereo ? std::abs (inR[0] - previous[1]) : dL;
    slewL[0] = dual ? dL : juce::jmax (dL, dR);
    slewR[0] = dual ? dR : juce::jmax (dL, dR);

    if (dual && stereo)
    {
        for (int k = 1; k < n; ++k)
        {
            slewL[k] = std::abs (inL[k] - inL[k - 1]);
            slewR[k] = std::abs (inR[k] - inR[k - 1]);
        }
    }
    else if (stereo)
    {
        for (int k = 1; k < n; ++k)
        {
            const auto changeL = std::abs (inL[k] - inL[k - 1]);
            const auto changeR = std::abs (inR[k] - inR[k - 1]);
            slewL[k] = slewR[k] = changeL < changeR ? changeR : changeL; // juce::jmax, written as a select
        }
    }
    else
    {
        for (int k = 1; k < n; ++k)
            slewL[k] = slewR[k] = std::abs (inL[k] - inL[k - 1]);
    }

    previous[0] = inL[n - 1];
    previous[1] = inR[n - 1];
}

template class LevelDetector<float>;
template class LevelDetector<double>;
