#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

// The level detector of the clip stage: an envelope per channel (2 ms attack, 80 ms release at
// the engine rate) and the change measure, the absolute step from the last sample. Linked stereo
// follows the mean power of both channels, dual mono each channel alone. It runs on the signal
// after the pre low-cut and before the division by the ceiling, so both are absolute sample
// magnitudes.
//
// (The double instance, the reference the float engine is measured against, works the float
// time constants in double: those promotions are meant.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdouble-promotion"

template <typename Sample>
class LevelDetector
{
public:
    // How this chunk is measured: the layout, and the time constants worked out at its rate.
    void configure (bool stereoIn, bool dualIn, float attackIn, float releaseIn) noexcept
    {
        stereo = stereoIn;
        dual = dualIn;
        attack = attackIn;
        release = releaseIn;

        // Linked stereo with equal envelopes: both follow the same level from the same value, so
        // they stay equal and one recursion serves both.
        sharedEnvelope = stereo && ! dual && envelopes[0] == envelopes[1];
    }

    // One sample of each channel (r is ignored in mono): moves the envelopes on and gives each
    // channel's change measure.
    void step (Sample l, Sample r, Sample& slewL, Sample& slewR) noexcept
    {
        Sample levelL, levelR;

        if (stereo && ! dual)
            levelL = levelR = std::sqrt ((l * l + r * r) * 0.5f);
        else
        {
            levelL = std::abs (l);
            levelR = std::abs (r);
        }

        const auto qL = levelL > envelopes[0] ? attack : release;
        envelopes[0] = (1.0f - qL) * levelL + qL * envelopes[0];

        if (sharedEnvelope)
        {
            envelopes[1] = envelopes[0];
        }
        else if (stereo)
        {
            const auto qR = levelR > envelopes[1] ? attack : release;
            envelopes[1] = (1.0f - qR) * levelR + qR * envelopes[1];
        }

        const auto dL = std::abs (l - previous[0]);
        const auto dR = stereo ? std::abs (r - previous[1]) : dL;
        previous[0] = l;
        previous[1] = r;
        slewL = dual ? dL : juce::jmax (dL, dR);
        slewR = dual ? dR : juce::jmax (dL, dR);
    }

    // step over a whole block, with the same results: the levels, the envelopes and the change
    // measures each over the block in turn, so the parts without memory run several samples at a
    // time and the envelope recursions run on their own. env gets the envelope after each sample
    // and slew the change measure.
    void run (const Sample* inL, const Sample* inR, int n, Sample* envL, Sample* envR, Sample* slewL, Sample* slewR) noexcept;

    Sample envelope (int channel) const noexcept { return envelopes[channel]; }

    // The last samples forgotten (a new clip mode), or everything (a reset).
    void forgetPrevious() noexcept { previous[0] = previous[1] = 0; }
    void clear() noexcept { *this = {}; }

private:
    Sample envelopes[2] {}, previous[2] {};
    bool stereo = false, dual = false, sharedEnvelope = false;
    float attack = 0.0f, release = 0.0f;

    struct RunInLanes;
    void levelsOf (const Sample* inL, const Sample* inR, int n, Sample* levelL, Sample* levelR) const noexcept;
    void followLevels (int n, Sample* envL, Sample* envR) noexcept;
    void changesOf (const Sample* inL, const Sample* inR, int n, Sample* slewL, Sample* slewR) noexcept;
};

#pragma GCC diagnostic pop

extern template class LevelDetector<float>;
extern template class LevelDetector<double>;
