// The clip stage one engine sample after another: each sample through the low-cut, the level
// detector, the shaper and its filters, the low-cut after it and the limit, both channels side by
// side. The plug-in takes it for the chunks the block form declines (partly driven, or while a
// low-cut fades); the double reference takes it always.

#include "ClipStage.h"

#include "WorkingCopy.h"

#include "../ParameterIds.h"

#include <cmath>

// The double instance (the reference the float engine is measured against) works the float
// settings and constants in double: those promotions are meant.
#pragma GCC diagnostic ignored "-Wdouble-promotion"

template <typename Sample>
void ClipStage<Sample>::processSampleBySample (Sample* left, Sample* right, int numSamples, const Chunk& chunk, ShaperSettings settings,
                                               float attack, float release, float (&minRatio)[2]) noexcept
{
    const auto stereo = right != nullptr;
    const auto mode = chunk.mode;
    const auto gliding = glides.isMoving();
    const auto& lists = chunk.lists;
    WorkingCopy<LevelDetector<Sample>> levels (detector);
    levels->configure (stereo, chunk.dualMono, attack, release);

    const auto clipChannel = [&] (Sample* data, int k, Sample in, int ch, Sample env, Sample slew, Sample c, float drv)
    {
        const auto x = in / c;
        const auto y = juce::jlimit<Sample> (-1.0f, 1.0f, shapeSample (x, mode, drv, env, slew, ch, settings));

        // The deepest reduction is the smallest ratio; its logarithm is taken once per chunk.
        if (std::abs (x) > 1.0f)
            minRatio[ch] = juce::jmin (minRatio[ch], static_cast<float> ((std::abs (y) + 1.0e-9f) / (std::abs (x) + 1.0e-9f)));

        // A sample the shaper left alone keeps its exact value instead of picking up the
        // rounding of the division and multiplication by the ceiling.
        const auto out = lowCuts.post (ch, y == x ? in : c * y, k);
        data[k] = juce::jlimit (-c, c, out);
    };

    for (int k = 0; k < numSamples; ++k)
    {
        const auto j = static_cast<size_t> (juce::jlimit (0, chunk.baseSamples - 1, k / chunk.factor));
        const Sample c = juce::jmax (lists.ceilingGains[j], 1.0e-7f);
        const auto drv = juce::jlimit (0.0f, 1.0f, lists.driveValues[j]);

        if (gliding)
        {
            // The gliding values stand in for the settings; gain and trim travel as one sum.
            settings.saturationPush = glides.pushAt (k);
            settings.stereoMismatch = glides.mismatchAt (k);
            settings.modeGainDb[(size_t) mode] = glides.modeDbAt (static_cast<int> (j));
            settings.modeTrimDb[(size_t) mode] = 0.0f;
        }

        auto l = lowCuts.pre (0, left[k], k);
        const Sample r = stereo ? lowCuts.pre (1, right[k], k) : Sample (0);
        Sample slewL, slewR;
        levels->step (l, r, slewL, slewR);

        clipChannel (left, k, l, 0, levels->envelope (0), slewL, c, drv);

        if (stereo)
            clipChannel (right, k, r, 1, levels->envelope (1), slewR, c, drv);

        dcBlender.advanceDcCrossfade();
    }
}

template <typename Sample>
Sample ClipStage<Sample>::shapeSample (Sample x, int mode, float drive, Sample env, Sample slew, int channel,
                                       const ShaperSettings& settings) noexcept
{
    mode = juce::jlimit (0, numModes - 1, mode);
    channel = juce::jlimit (0, 1, channel);

    const auto d = juce::jlimit (0.0f, 1.0f, drive);
    const auto& a = amounts.update (d, mode, settings);

    // Without drive every mode is a plain clip at the ceiling.
    if (! a.driven())
        return juce::jlimit<Sample> (-1.0f, 1.0f, dcBlender.dcBlendStage (x, channel));

    const auto m = juce::jlimit (-0.05f, 0.05f, settings.stereoMismatch);
    const auto side = channel == 0 ? 1.0f : -1.0f;
    const auto push = juce::jlimit (0.0f, 8.0f, settings.saturationPush);
    const auto X = juce::jlimit<Sample> (-3.0f, 3.0f, x * (1.0f + m * side) * (1.0f + push * a.g));

    auto y = ClipShapers::shapeMode (mode, X, a.g, env, slew, shaperState[channel][mode], settings);
    y = tone.process (channel, y, mode == ClipMode::Tape && d > 1.0e-6f);

    const auto out = (x + (y - x) * a.h) * a.level;
    return juce::jlimit<Sample> (-1.0f, 1.0f, dcBlender.dcBlendStage (out, channel));
}

template void ClipStage<float>::processSampleBySample (float*, float*, int, const Chunk&, ShaperSettings, float, float, float (&)[2]) noexcept;
template void ClipStage<double>::processSampleBySample (double*, double*, int, const Chunk&, ShaperSettings, float, float, float (&)[2]) noexcept;
template float ClipStage<float>::shapeSample (float, int, float, float, float, int, const ShaperSettings&) noexcept;
template double ClipStage<double>::shapeSample (double, int, float, double, double, int, const ShaperSettings&) noexcept;
