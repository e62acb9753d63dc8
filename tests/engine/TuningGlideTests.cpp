// Developer tuning values typed into the advanced panel while audio runs: the ones that scale
// the level or the drive glide to their new setting, and the low-cuts fade over to their new
// design, instead of stepping at a chunk boundary.

#include "EngineTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace EngineTestRig;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    float largestStep (const std::vector<float>& v, size_t from, size_t to)
    {
        float step = 0.0f;

        for (size_t i = juce::jmax<size_t> (from, 1); i < to; ++i)
            step = juce::jmax (step, std::abs (v[i] - v[i - 1]));

        return step;
    }

    std::vector<std::vector<float>> runFrom (BriskotaneAudioProcessor& p, const std::vector<std::vector<float>>& in,
                                             size_t from, size_t to)
    {
        std::vector<std::vector<float>> part;

        for (const auto& ch : in)
            part.emplace_back (ch.begin() + (std::ptrdiff_t) from, ch.begin() + (std::ptrdiff_t) to);

        return runSignal (p, part, block);
    }
} // namespace

//==============================================================================
TEST (TuningGlide, ANewSettingMovesOverWithoutAClickAndSettlesOnIt)
{
    using Setter = std::function<void (TuningValues&, float)>;

    struct Case
    {
        const char* name;
        int mode;
        float oversampling;
        Setter set;
        float from, to;
    };

    const auto modeGain = [] (int mode) { return [mode] (TuningValues& t, float v) { t.setModeGainDb (mode, v); }; };
    const auto modeTrim = [] (int mode) { return [mode] (TuningValues& t, float v) { t.setModeTrimDb (mode, v); }; };
    const Setter push = [] (TuningValues& t, float v) { t.setSaturationPush (v); };
    const Setter mismatch = [] (TuningValues& t, float v) { t.setStereoMismatch (v); };
    const Setter preLowCut = [] (TuningValues& t, float v) { t.setPreLowCutHz (v); };
    const Setter postLowCut = [] (TuningValues& t, float v) { t.setPostLowCutHz (v); };

    const Case cases[] {
        { "mode gain up", ClipMode::Hard, 0.0f, modeGain (ClipMode::Hard), 0.0f, 6.0f },
        { "mode gain down", ClipMode::Hard, 0.0f, modeGain (ClipMode::Hard), 6.0f, -6.0f },
        { "mode gain, oversampled", ClipMode::Tube, 1.0f, modeGain (ClipMode::Tube), 0.0f, 6.0f },
        { "mode trim reset", ClipMode::Hard, 0.0f, modeTrim (ClipMode::Hard), 6.0f, -4.7f },
        { "mode trim, memory mode", ClipMode::Tape, 0.0f, modeTrim (ClipMode::Tape), -12.0f, 6.0f },
        { "saturation push up", ClipMode::Hard, 0.0f, push, 0.0f, 8.0f },
        { "saturation push, oversampled", ClipMode::Soft, 2.0f, push, 8.0f, 0.0f },
        { "stereo mismatch", ClipMode::Soft, 0.0f, mismatch, 0.0f, 0.05f },
        { "pre low-cut switched off", ClipMode::Hard, 0.0f, preLowCut, 500.0f, 0.0f },
        { "pre low-cut, oversampled", ClipMode::Tape, 2.0f, preLowCut, 30.0f, 300.0f },
        { "post low-cut switched on", ClipMode::Hard, 0.0f, postLowCut, 0.0f, 500.0f },
        { "post low-cut, oversampled", ClipMode::Tube, 1.0f, postLowCut, 20.0f, 400.0f },
    };

    // A 100 Hz sine at 0.3 peak: a second at the old setting, then the new one from a crest of
    // the sine (where a level step is heard most) for another second.
    const auto second = static_cast<size_t> (rate);
    const auto change = second + static_cast<size_t> (rate / 400.0);
    const auto in = std::vector<std::vector<float>> (2, sine (2 * (int) second, rate, 100.0, 0.3f));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto settings = Settings { { "Drive", 50.0f }, { "ClipMode", (float) c.mode }, { "Oversampling", c.oversampling } };

        auto moved = makeProcessor (rate, block, 2, settings);
        c.set (moved->clipEngine.tuning, c.from);
        const auto before = runFrom (*moved, in, 0, change);
        c.set (moved->clipEngine.tuning, c.to);
        const auto after = runFrom (*moved, in, change, 2 * second);

        auto reference = makeProcessor (rate, block, 2, settings);
        c.set (reference->clipEngine.tuning, c.to);
        const auto settled = runSignal (*reference, in, block);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE (ch == 0 ? "left" : "right");

            // The steady step at either setting, well after the start-up ramps.
            const auto steady = juce::jmax (largestStep (before[ch], second / 2, second),
                                            largestStep (settled[ch], second + second / 2, 2 * second));
            ASSERT_GT (steady, 1.0e-4f);

            // Across the change, the seam between the two runs included.
            std::vector<float> joined (before[ch].end() - 1000, before[ch].end());
            joined.insert (joined.end(), after[ch].begin(), after[ch].begin() + (std::ptrdiff_t) second / 4);
            const auto across = largestStep (joined, 1, joined.size());
            EXPECT_LT (across, 2.0f * steady);

            if (ch == 0)
                std::printf ("[ figures  ] %-28s largest step %.4f across the change, %.4f steady\n", c.name, (double) across, (double) steady);

            // Once the glide is over it is the same as a processor started at the new setting.
            float difference = 0.0f;

            for (size_t i = second / 2; i < after[ch].size(); ++i)
                difference = juce::jmax (difference, std::abs (after[ch][i] - settled[ch][change + i]));

            EXPECT_LT (difference, 1.0e-6f);
        }
    }
}
