// The clip engine through the processor (levels, ceiling, mid/side, mono) and on its own
// (every mode, drive and factor against hostile input).

#include "EngineTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

using namespace EngineTestRig;

namespace
{
    // Host sample rate for the processor tests. At this rate a 441 Hz sine repeats every 100
    // samples, and one block of 441 samples lasts exactly 10 ms.
    constexpr double rate = 44100.0;
    constexpr int block = 441;
    // Both ceiling constants are the requested ceiling lowered by a further 0.0001 dB, which is
    // the level these tests expect the output to sit at. For example, -12 dB becomes 10^(-12.0001
    // / 20) ≈ 0.25118575.
    constexpr float zeroDbCeiling = 0.99998849f;  // 10^(-0.0001 / 20)
    constexpr float minus12Ceiling = 0.25118575f; // 10^(-12.0001 / 20)

    // Copies one signal onto every channel to build the per-channel input that runSignal takes.
    // The channel count is cast to size_t, so it must not be negative.
    std::vector<std::vector<float>> sameOnEveryChannel (const std::vector<float>& v, int channels)
    {
        return std::vector<std::vector<float>> ((size_t) channels, v);
    }
} // namespace

//==============================================================================
TEST (ClipEngine, HardModeAtDriveZeroClipsAtTheCeiling)
{
    // One processor setup. The oversampling choice is passed as the raw value of the
    // "Oversampling" parameter (0, 1 or 2), and expectedPeak is the linear peak the output must
    // reach.
    struct Case
    {
        int channels;
        float oversampling;
        float ceilingDb;
        float expectedPeak;
    };

    // The cases mix mono and stereo, all three oversampling choices and both ceilings, but they do
    // not cover every combination.
    const Case cases[] {
        { 1, 0.0f, 0.0f, zeroDbCeiling },    { 2, 0.0f, 0.0f, zeroDbCeiling },    { 1, 1.0f, 0.0f, zeroDbCeiling },
        { 2, 2.0f, 0.0f, zeroDbCeiling },    { 1, 0.0f, -12.0f, minus12Ceiling }, { 2, 0.0f, -12.0f, minus12Ceiling },
        { 2, 1.0f, -12.0f, minus12Ceiling }, { 1, 2.0f, -12.0f, minus12Ceiling },
    };

    for (const auto& c : cases)
    {
        // Only oversampling and ceiling are set. The test relies on the other parameters' defaults
        // giving hard mode at drive zero, as its name states.
        auto p = makeProcessor (rate, block, c.channels, { { "Oversampling", c.oversampling }, { "Ceiling", c.ceilingDb } });
        // 441 Hz at 44.1 kHz: a sample lands on every crest, so the input peak is exactly 2.
        const auto out = runSignal (*p, sameOnEveryChannel (sine (20 * block, rate, 441.0, 2.0f), c.channels), block);
        const auto context = ::testing::Message() << c.channels << " channels, choice " << c.oversampling << ", ceiling " << c.ceilingDb;

        // Every channel is checked, so in stereo the mid/side path must not move either side's
        // peak away from the ceiling.
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_NEAR (peakOf (out[(size_t) ch], 4 * block), c.expectedPeak, 2.0e-7f) << context;

        // The input peak is 2, so the expected reduction is 20·log10(peak / 2). For the 0 dB
        // ceiling that is 20·log10(0.99998849 / 2) ≈ -6.021 dB; for -12 dB it is about -18.021 dB.
        const auto expectedGr = 20.0f * std::log10 (c.expectedPeak / 2.0f);
        EXPECT_NEAR (p->getGainReductionDb (0), expectedGr, 0.02f) << context;
        // Index 1 is checked in the mono cases too, so the processor must report the same
        // reduction for the second index when there is only one channel.
        EXPECT_NEAR (p->getGainReductionDb (1), expectedGr, 0.02f) << context;
    }
}

TEST (ClipEngine, HardModeAtDriveZeroPassesAQuietSignalUnchanged)
{
    for (const auto channels : { 1, 2 })
    {
        auto p = makeProcessor (rate, block, channels);
        // A peak of 0.5 sits well under the default ceiling, so a hard clipper at drive zero
        // should have nothing to cut.
        std::vector<std::vector<float>> in { sine (10 * block, rate, 441.0, 0.5f) };

        // The right channel differs from the left in frequency, amplitude and an extra 0.3
        // argument. Left and right therefore differ, and the side signal is not zero.
        if (channels == 2)
            in.push_back (sine (10 * block, rate, 313.0, 0.45f, 0.3));

        const auto out = runSignal (*p, in, block);

        for (int ch = 0; ch < channels; ++ch)
        {
            // All input channels have the same length, so the length of in[0] bounds every
            // channel.
            for (size_t i = 0; i < in[0].size(); ++i)
            {
                // Mono never meets the mid/side matrix; stereo goes through it and back.
                if (channels == 1)
                    ASSERT_EQ (out[(size_t) ch][i], in[(size_t) ch][i]) << i;
                else
                    ASSERT_NEAR (out[(size_t) ch][i], in[(size_t) ch][i], 1.2e-7f) << ch << " " << i;
            }
        }

        // Both indices must read exactly zero, not just nearly zero, whenever no sample was
        // reduced.
        EXPECT_EQ (p->getGainReductionDb (0), 0.0f);
        EXPECT_EQ (p->getGainReductionDb (1), 0.0f);
    }
}

TEST (ClipEngine, SideOffFoldsStereoToMidInEitherPosition)
{
    // MSPostClip 0 and 1 put the mid/side matrix on either side of the clipper; the folding must
    // hold in both positions.
    for (const auto position : { 0.0f, 1.0f })
    {
        // This test treats a SideVolume of -61 dB as turning the side signal off.
        auto p = makeProcessor (rate, block, 2, { { "MSPostClip", position }, { "SideVolume", -61.0f } });
        const std::vector<std::vector<float>> in { sine (10 * block, rate, 441.0, 0.4f), sine (10 * block, rate, 700.0, 0.3f) };
        const auto out = runSignal (*p, in, block);

        for (size_t i = 0; i < in[0].size(); ++i)
        {
            // With the side removed, both outputs must equal (L + R) / 2. The peaks of 0.4 and 0.3
            // add up to at most 0.7, so the clipper never touches this sum.
            const auto mid = 0.5f * (in[0][i] + in[1][i]);
            ASSERT_NEAR (out[0][i], out[1][i], 1.0e-6f) << "position " << position << " sample " << i;
            ASSERT_NEAR (out[0][i], mid, 1.0e-6f) << "position " << position << " sample " << i;
        }
    }
}

TEST (ClipEngine, PostClippingMidSideIsHeldUnderTheCeilingAgain)
{
    // Mid +12 dB after the clipper would push the folded signal far over the ceiling.
    auto p = makeProcessor (rate, block, 2, { { "MSPostClip", 1.0f }, { "MidVolume", 12.0f }, { "Ceiling", -12.0f } });
    // Identical channels give zero side and a mid equal to each channel. The 0.9 peak exceeds the
    // -12 dB ceiling (≈0.251), so the clipper works, and +12 dB afterwards would lift its output
    // to about 0.251 × 3.98 ≈ 1.0 without a second limit.
    const std::vector<std::vector<float>> in { sine (10 * block, rate, 441.0, 0.9f), sine (10 * block, rate, 441.0, 0.9f) };
    const auto out = runSignal (*p, in, block);

    // The peak must land on the ceiling within 1e-6, not merely under it, so the second limit
    // still reaches the ceiling.
    EXPECT_NEAR (peakOf (out[0]), minus12Ceiling, 1.0e-6f);
    EXPECT_NEAR (peakOf (out[1]), minus12Ceiling, 1.0e-6f);
}

TEST (ClipEngine, MonoSkipsTheMidSideMatrix)
{
    for (const auto position : { 0.0f, 1.0f })
    {
        // With both volumes off a matrix would leave silence; mono must not notice them.
        auto p = makeProcessor (rate, block, 1, { { "MSPostClip", position }, { "MidVolume", -61.0f }, { "SideVolume", -61.0f } });
        // Both volumes are -61 dB and the comparison below is exact, so any gain applied to the
        // mono channel would fail it.
        const std::vector<std::vector<float>> in { sine (6 * block, rate, 441.0, 0.5f) };
        const auto out = runSignal (*p, in, block);

        for (size_t i = 0; i < in[0].size(); ++i)
            ASSERT_EQ (out[0][i], in[0][i]) << "position " << position << " sample " << i;

        // The pre-stage's per-sample lists must still hold unity mid and side gains, so in mono
        // the volume settings never reach these lists.
        EXPECT_EQ (p->clipEngine.preStage().lists().midGains[0], 1.0f);
        EXPECT_EQ (p->clipEngine.preStage().lists().sideGains[0], 1.0f);
    }
}

TEST (ClipEngine, DriveKnobFollowsItsTwoSlopeCurve)
{
    // Pairs of knob percent and internal drive value. The curve rises by 0.005 per percent up to
    // 50 % (reaching 0.25) and by 0.015 per percent above it (reaching 1.0). The 25 % and 75 %
    // points confirm that each half is a straight line: 0.25 + 25 × 0.015 = 0.625.
    const std::pair<float, float> cases[] { { 0.0f, 0.0f }, { 25.0f, 0.125f }, { 50.0f, 0.25f }, { 75.0f, 0.625f }, { 100.0f, 1.0f } };

    for (const auto& [knob, value] : cases)
    {
        auto p = makeProcessor (rate, block, 2, { { "Drive", knob } });
        // One block is enough to fill the lists. Reading entry 0 requires the drive value to be at
        // its target from the first sample of the first block.
        runSignal (*p, sameOnEveryChannel (sine (block, rate, 441.0, 0.5f), 2), block);
        EXPECT_FLOAT_EQ (p->clipEngine.preStage().lists().driveValues[0], value) << knob;
    }
}

TEST (ClipEngine, ExtremeInputStaysFiniteAndUnderTheCeilingInEveryMode)
{
    constexpr int n = 256;
    // A -6 dB ceiling is about 0.501 linear, roughly 128 times below the ±64 sources.
    const auto ceiling = std::pow (10.0f, -6.0f / 20.0f);
    // A fixed seed makes the "random" source the same on every run.
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> loud (-64.0f, 64.0f);

    // Each source fills one channel for one chunk.
    using Source = std::function<float (int ch, int i, int chunk)>;
    // Each source is called for every channel, sample and chunk. "impulses after silence" stays
    // silent for chunks 0 and 1, then fires every 97 samples with a per-channel offset. "tiny"
    // produces magnitudes near 1e-30.
    const std::pair<const char*, Source> sources[] {
        { "full-scale square", [] (int ch, int i, int) { return ((i / 7 + ch) % 2 == 0) ? 64.0f : -64.0f; } },
        { "nyquist", [] (int, int i, int) { return (i % 2 == 0) ? 64.0f : -64.0f; } },
        { "dc", [] (int ch, int, int) { return ch == 0 ? 64.0f : -64.0f; } },
        { "impulses after silence", [] (int ch, int i, int chunk) { return chunk > 1 && i % 97 == ch ? 64.0f : 0.0f; } },
        { "random", [&] (int, int, int) { return loud (random); } },
        { "tiny", [] (int ch, int i, int) { return (i % 3 - 1) * 1.0e-30f * (float) (ch + 1); } },
    };

    // The nested loops run every combination of tuning, mode, drive, oversampling factor and
    // channel count. For each one they feed all six sources for four chunks.
    for (const auto extremeTuning : { false, true })
    {
        for (int mode = 0; mode < ClipEngine::numModes; ++mode)
        {
            for (const auto drive : { 0.0f, 0.25f, 1.0f }) // the drive curve at 0, 50 and 100 %
            {
                for (const auto factor : { 1, 2, 4 })
                {
                    for (const auto channels : { 1, 2 })
                    {
                        // A new rig is built for each combination. The sources, however, share
                        // that rig in turn, so each source starts from the state the previous one
                        // left behind.
                        EngineRig rig (48000.0, channels, factor, mode, drive, ceiling, n);
                        // Odd modes run in dual mono and even modes linked, so both detector
                        // layouts are exercised without doubling the loop.
                        rig.engine.dualMono = mode % 2 == 1;

                        // The extreme tuning drives every tuning setter shown here. The per-mode
                        // gain, trim and EQ settings are applied only to the mode under test.
                        if (extremeTuning)
                        {
                            auto& t = rig.engine.tuning;
                            t.setSaturationPush (8.0f);
                            t.setTransientAmount (4.0f);
                            t.setExciterAmount (1.0f);
                            t.setRectifierAmount (0.5f);
                            t.setStereoMismatch (0.05f);
                            t.setPreLowCutHz (500.0f);
                            t.setPostLowCutHz (500.0f);
                            t.setModeGainDb (mode, 6.0f);
                            t.setModeTrimDb (mode, 6.0f);
                            t.setModeEqAmount (mode, 5.0f);
                        }

                        for (const auto& [name, source] : sources)
                        {
                            juce::AudioBuffer<float> chunk (channels, n);

                            for (int c = 0; c < 4; ++c)
                            {
                                for (int ch = 0; ch < channels; ++ch)
                                    for (int i = 0; i < n; ++i)
                                        chunk.setSample (ch, i, source (ch, i, c));

                                // process returns false when it refuses a chunk; every chunk here
                                // fits the rig and must be accepted.
                                ASSERT_TRUE (rig.process (chunk));

                                const auto context = ::testing::Message() << "mode " << mode << ", drive " << drive << ", factor "
                                                                          << factor << ", channels " << channels << ", " << name
                                                                          << (extremeTuning ? ", extreme tuning" : "");

                                for (int ch = 0; ch < channels; ++ch)
                                {
                                    for (int i = 0; i < n; ++i)
                                    {
                                        const auto v = chunk.getSample (ch, i);
                                        ASSERT_TRUE (std::isfinite (v)) << context;
                                        // The ceiling is checked with no tolerance; a single
                                        // sample even slightly over fails the test.
                                        ASSERT_LE (std::abs (v), ceiling) << context << " sample " << i;
                                    }
                                }

                                // The reduction for index 1 is read even with one channel. Both
                                // readings must stay within 0 to -60 dB.
                                for (const auto gr : { rig.engine.engineGainReductionDb (0), rig.engine.engineGainReductionDb (1) })
                                {
                                    ASSERT_GE (gr, -60.0f) << context;
                                    ASSERT_LE (gr, 0.0f) << context;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST (ClipEngine, OversampledChunkThatDoesNotFitIsRefused)
{
    // Arguments: two channels, factor 2, mode 0, drive 0, ceiling 1, and room for 256 samples per
    // chunk.
    EngineRig rig (48000.0, 2, 2, 0, 0.0f, 1.0f, 256);
    // One sample more than the rig was prepared for.
    juce::AudioBuffer<float> tooLong (2, 257);
    tooLong.clear();
    EXPECT_FALSE (rig.process (tooLong));

    // The length fits, but the channel count does not match the two the rig was built with.
    juce::AudioBuffer<float> wrongChannels (1, 64);
    wrongChannels.clear();
    EXPECT_FALSE (rig.process (wrongChannels));

    // Exactly the prepared length and channel count must be accepted, so the size limit includes
    // its end point.
    juce::AudioBuffer<float> fits (2, 256);
    fits.clear();
    EXPECT_TRUE (rig.process (fits));
}

TEST (ClipEngine, PreStageFiltersShapeTheSignalBeforeTheClipper)
{
    // Second-order Butterworth responses: two octaves into the stop band is about -24.1 dB.
    struct Case
    {
        const char* id;
        float cutoff;
        double hz;
        double expectedDb;
    };

    // A 200 Hz high-pass at 50 Hz and a 1 kHz low-pass at 4 kHz are each two octaves into the stop
    // band. The test expects a 0 Hz high-pass and a 20 kHz low-pass to leave their tones at 0 dB.
    const Case cases[] {
        { "OutputHPF", 200.0f, 50.0, -24.1 }, { "OutputHPF", 200.0f, 3000.0, 0.0 }, { "OutputHPF", 0.0f, 20.0, 0.0 },
        { "OutputLPF", 1000.0f, 4000.0, -24.4 }, { "OutputLPF", 1000.0f, 100.0, 0.0 }, { "OutputLPF", 20000.0f, 15000.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor (rate, block, 1, { { c.id, c.cutoff } });
        // 100 blocks is one second at 44.1 kHz. The 0.5 peak stays under the ceiling, so only the
        // filter changes the level.
        const auto in = sine (100 * block, rate, c.hz, 0.5f);
        const auto out = runSignal (*p, { in }, block);

        double powerIn = 0.0, powerOut = 0.0;

        // Only the second half is measured, so the filter's start-up transient does not skew the
        // power ratio.
        for (size_t i = in.size() / 2; i < in.size(); ++i)
        {
            powerIn += (double) in[i] * (double) in[i];
            powerOut += (double) out[0][i] * (double) out[0][i];
        }

        // 10·log10 of a power ratio gives the level change in dB, checked to within 0.4 dB.
        EXPECT_NEAR (10.0 * std::log10 (powerOut / powerIn), c.expectedDb, 0.4) << c.id << " " << c.cutoff << " at " << c.hz;
    }
}

TEST (ClipEngine, FadedOutPreStageFiltersKeepFollowingTheInput)
{
    // Both filters faded out: the samples pass untouched (in stereo through the mid/side matrix
    // after the clipper and back), and each filter's memories follow the input as the running
    // filter's would, so it fades back in warm.
    struct Case
    {
        int channels;
        float hpCutoff, lpCutoff;
    };

    for (const auto& c : { Case { 1, 20.0f, 2000.0f }, Case { 2, 5.0f, 19000.0f }, Case { 2, 500.0f, 300.0f } })
    {
        // Factor 1 and ceiling 1 keep the oversampler and the clipper out of the sample comparison
        // below.
        EngineRig rig (rate, c.channels, 1, ClipMode::Hard, 0.0f, 1.0f, block);
        // The mid/side ramp is parked at 1, which puts the matrix after the clipper as the test's
        // comment describes. The cutoff ramps are parked at the case's frequencies.
        EngineRig::park (rig.ramps.msPostRamp, 1.0f);
        EngineRig::park (rig.ramps.hpfFreqRamp, c.hpCutoff);
        EngineRig::park (rig.ramps.lpfFreqRamp, c.lpCutoff);

        // Reference filters are fed the same input outside the engine. Their memories are what the
        // engine's faded-out filters must match.
        TptFilter<float> hp[2], lp[2];

        for (int ch = 0; ch < 2; ++ch)
        {
            // A Q of 0.707 gives the second-order Butterworth response. Both channels are set up
            // even in mono; only the first is used then.
            hp[ch].setCutoff (c.hpCutoff, rate, 0.707f);
            lp[ch].setCutoff (c.lpCutoff, rate, 0.707f);
        }

        std::mt19937 random (11);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        juce::AudioBuffer<float> chunk (c.channels, block);

        // 60 chunks of 441 samples, about 0.6 s of input.
        for (int n = 0; n < 60; ++n)
        {
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < block; ++i)
                    chunk.setSample (ch, i, noise (random) + 0.3f * (float) std::sin (0.002 * (n * block + i)));

            // A copy of the chunk is taken before process overwrites it, so the comparison and the
            // reference filters see the true input.
            juce::AudioBuffer<float> in (chunk);
            ASSERT_TRUE (rig.process (chunk));

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    if (c.channels == 1)
                        ASSERT_EQ (chunk.getSample (ch, i), in.getSample (ch, i)) << n << " " << i;
                    else
                        ASSERT_NEAR (chunk.getSample (ch, i), in.getSample (ch, i), 1.2e-7f) << n << " " << i;

                    // Each reference filter is driven by the untouched input sample, because a
                    // faded-out filter must track the input rather than the engine's output.
                    hp[ch].process<true> (in.getSample (ch, i));
                    lp[ch].process<false> (in.getSample (ch, i));
                }
        }

        // Each filter's two memories are compared with a tolerance of 1e-5 × (1 + |reference|).
        // The third case crosses the cutoffs (high-pass above low-pass), and the tracking must
        // still hold.
        for (int ch = 0; ch < c.channels; ++ch)
            for (const auto& [ours, running] : { std::pair { rig.engine.preStage().highPass (ch), hp[ch] }, std::pair { rig.engine.preStage().lowPass (ch), lp[ch] } })
            {
                EXPECT_NEAR (ours.s1, running.s1, 1.0e-5f * (1.0f + std::abs (running.s1))) << c.hpCutoff << " / " << c.lpCutoff;
                EXPECT_NEAR (ours.s2, running.s2, 1.0e-5f * (1.0f + std::abs (running.s2))) << c.hpCutoff << " / " << c.lpCutoff;
            }
    }
}

TEST (ClipEngine, OversamplerThatGivesBackAnotherShapeIsRefused)
{
    // An oversampler that was never initialised hands back an empty block: the engine must
    // refuse the chunk, leaving the pre-stage's output (here the input gain) in it.
    EngineRig rig (48000.0, 1, 2, ClipMode::Hard, 0.0f, 1.0f, 256);
    // An input gain of 0.5 is the one change the pre-stage makes here; the check below looks for
    // exactly this change.
    EngineRig::park (rig.ramps.inputGainRamp, 0.5f);
    // A one-channel oversampler gets a stage, but initProcessing is never called on it, which
    // matches the refusal this test expects.
    rig.oversampler = std::make_unique<juce::dsp::Oversampling<float>> (1);
    rig.oversampler->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, 0.05f, -90.0f, 0.06f, -75.0f);

    juce::AudioBuffer<float> chunk (1, 256);

    for (int i = 0; i < 256; ++i)
        chunk.setSample (0, i, 1.5f * (float) std::sin (0.1 * i));

    // The chunk must be refused.
    EXPECT_FALSE (rig.process (chunk));

    // The chunk must hold exactly 0.5 × input. The pre-stage ran, and nothing after the failed
    // oversampling wrote to the buffer.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (chunk.getSample (0, i), 0.5f * (1.5f * (float) std::sin (0.1 * i))) << i;
}

TEST (ClipEngine, LevelDetectorIsLinkedInStereoAndPerChannelInDualMono)
{
    // The clip stage on its own: a loud moving left channel beside a quiet steady right one.
    constexpr int n = 512;
    // Runs only processClipChannels in FET mode, with drive and ceiling gains fixed at 1 and
    // factor 1. It returns the shaped samples and the detector envelopes for indices 0 and 1.
    const auto clipStage = [] (int channels, bool dual, const std::vector<std::vector<float>>& in)
    {
        EngineRig rig (48000.0, channels, 1, ClipMode::FET, 1.0f, 1.0f, n);
        auto& e = rig.engine;
        e.dualMono = dual;
        HostRateLists lists;
        lists.prepare (n);
        std::fill (lists.ceilingGains.begin(), lists.ceilingGains.end(), 1.0f);
        std::fill (lists.driveValues.begin(), lists.driveValues.end(), 1.0f);

        juce::AudioBuffer<float> samples (channels, n);

        for (int ch = 0; ch < channels; ++ch)
            std::copy (in[(size_t) ch].begin(), in[(size_t) ch].end(), samples.getWritePointer (ch));

        // Engine rate 48000 with factor 1, so n host samples equal n engine samples.
        e.processClipChannels (juce::dsp::AudioBlock<float> (samples), 48000.0f, 1, n, lists);

        std::vector<std::vector<float>> out;

        for (int ch = 0; ch < channels; ++ch)
            out.emplace_back (samples.getReadPointer (ch), samples.getReadPointer (ch) + n);

        return std::make_pair (out, std::vector<float> { e.levelDetector().envelope (0), e.levelDetector().envelope (1) });
    };

    // Left is a 3 kHz sine peaking at 0.9; right is a constant 0.1.
    const auto left = sine (n, 48000.0, 3000.0, 0.9f);
    const std::vector<float> right ((size_t) n, 0.1f);

    // The right channel processed alone, as the reference for dual mono.
    const auto [monoRight, monoEnvelope] = clipStage (1, false, { right });
    const auto [dualOut, dualEnvelope] = clipStage (2, true, { left, right });
    const auto [linkedOut, linkedEnvelope] = clipStage (2, false, { left, right });

    // Dual mono: the right channel is shaped exactly as if it were alone.
    EXPECT_EQ (dualOut[1], monoRight[0]);
    // After 512 samples the constant 0.1 input has pulled the right envelope to within 1e-3 of
    // 0.1.
    EXPECT_NEAR (dualEnvelope[1], 0.1f, 1.0e-3f);
    EXPECT_EQ (dualEnvelope[1], monoEnvelope[0]);

    // Linked: both channels follow one level and one change measure, so the left's movement
    // reaches the right channel.
    EXPECT_EQ (linkedEnvelope[0], linkedEnvelope[1]);
    // A linked envelope above 0.3 shows that the right channel was driven by the left's level
    // rather than its own 0.1.
    EXPECT_GT (linkedEnvelope[1], 0.3f);
    EXPECT_NE (linkedOut[1], monoRight[0]);
}

TEST (ClipEngine, AMonoChannelComesOutBitForBitAsTheSameChannelInDualMono)
{
    // The clip stage on its own, in mono and in dual mono with another signal on the right, over
    // uneven chunks, with the ceiling and the drive moving and a mode change before that fades the
    // DC blocker in or out: the left channel and its gain reduction come out of both the same.
    constexpr double hostRate = 48000.0;
    constexpr int length = 9600;     // 200 ms
    // The mode switch happens at the first chunk start at or after host sample 1000. Both runs use
    // the same chunk pattern, so they switch at the same sample.
    constexpr int modeChangeAt = 1000;
    // The chunk sizes cycle through this list, which sums to 1196. It mixes 1-sample chunks with
    // 511, the largest that fits the 512 lists.
    const int chunkPattern[] { 1, 3, 37, 509, 4, 129, 2, 511 };

    // The ceiling holds 1.0 until host sample 2000, falls linearly to 0.55 by sample 3440, then
    // stays there. Sample 2720, for example, gives 1 - 0.45 × 0.5 = 0.775.
    const auto ceilingAt = [] (int j) { return juce::jlimit (0.55f, 1.0f, 1.0f - 0.45f * (float) (j - 2000) / 1440.0f); };
    // The drive holds 0.35 until host sample 3000, then rises linearly to 0.9 at sample 4500.
    const auto driveAt = [] (int j) { return juce::jlimit (0.35f, 0.9f, 0.35f + 0.55f * (float) (j - 3000) / 1500.0f); };

    for (int mode = 0; mode < ClipEngine::numModes; ++mode)
    {
        // The starting mode depends on whether the target mode uses the DC blend, so the switch at
        // modeChangeAt crosses that boundary for every target.
        const auto before = ClipShapers::usesDcBlend (mode) ? ClipMode::Hard : ClipMode::Diode;

        for (const auto factor : { 1, 2, 4 })
        {
            const auto engineRate = (float) (factor * hostRate);
            // The input is generated at the engine rate, length × factor samples, and is passed
            // straight to processClipChannels with no oversampler.
            std::vector<std::vector<float>> in (2, std::vector<float> ((size_t) (length * factor)));
            std::mt19937 random (5);
            std::uniform_real_distribution<float> noise (-1.2f, 1.2f);

            for (size_t k = 0; k < in[0].size(); ++k)
            {
                const auto t = (double) k / (double) engineRate;
                // A 0.2 offset plus two sines gives peaks up to about 1.4, well over the ceiling,
                // and a DC part for the DC blocker to act on.
                in[0][k] = 0.2f + (float) (0.9 * std::sin (juce::MathConstants<double>::twoPi * 150.0 * t)
                                           + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 2500.0 * t));
                // The right channel's noise is generated once, so the mono and dual runs see the
                // same left input.
                in[1][k] = noise (random);
            }

            const auto runClipStage = [&] (int channels)
            {
                // The rig is built with factor 1; the engine rate and factor for each chunk are
                // passed to processClipChannels instead.
                EngineRig rig (hostRate, channels, 1, before, 0.35f, 1.0f, 512);
                auto& e = rig.engine;
                e.dualMono = channels == 2;
                HostRateLists lists;
                lists.prepare (512);
                std::vector<float> left, gainReduction;
                juce::AudioBuffer<float> samples (channels, 512 * factor);
                size_t next = 0;

                for (int start = 0; start < length;)
                {
                    const auto n = juce::jmin (chunkPattern[next++ % std::size (chunkPattern)], length - start);

                    // The mode is switched once, with its state reset at the same moment.
                    if (start >= modeChangeAt && e.clipMode != mode)
                    {
                        e.clipMode = mode;
                        e.resetModeState();
                    }

                    for (int j = 0; j < n; ++j)
                    {
                        lists.ceilingGains[(size_t) j] = ceilingAt (start + j);
                        lists.driveValues[(size_t) j] = driveAt (start + j);
                    }

                    // Both curves are monotonic, so equal values at a chunk's ends mean the value
                    // is constant across the whole chunk.
                    lists.ceilingSteady = ceilingAt (start) == ceilingAt (start + n - 1);
                    lists.driveSteady = driveAt (start) == driveAt (start + n - 1);

                    // The buffer is resized to each chunk's engine length without reallocating;
                    // the content is overwritten straight after.
                    samples.setSize (channels, n * factor, false, false, true);

                    for (int ch = 0; ch < channels; ++ch)
                        std::copy_n (in[(size_t) ch].begin() + start * factor, n * factor, samples.getWritePointer (ch));

                    e.processClipChannels (juce::dsp::AudioBlock<float> (samples), engineRate, factor, n, lists);
                    left.insert (left.end(), samples.getReadPointer (0), samples.getReadPointer (0) + n * factor);
                    // One reduction reading is taken per chunk, so the reduction has to match at
                    // every chunk boundary, not just at the end.
                    gainReduction.push_back (e.engineGainReductionDb (0));
                    start += n;
                }

                return std::make_pair (left, gainReduction);
            };

            const auto [monoLeft, monoReduction] = runClipStage (1);
            const auto [dualLeft, dualReduction] = runClipStage (2);
            const auto context = ::testing::Message() << "mode " << mode << ", " << factor << "x";

            // Both runs process the same chunks, so dualLeft is as long as monoLeft, and mismatch
            // finds the first differing engine sample.
            const auto differs = std::mismatch (monoLeft.begin(), monoLeft.end(), dualLeft.begin());
            EXPECT_TRUE (differs.first == monoLeft.end())
                << context << ": first differs at engine sample " << (differs.first - monoLeft.begin()) << " of " << monoLeft.size();
            EXPECT_EQ (monoReduction, dualReduction) << context;
        }
    }
}

TEST (ClipEngine, LevelDetectorAttacksInTwoAndReleasesInEightyMillisecondsAtTheEngineRate)
{
    for (const auto factor : { 1, 2, 4 })
    {
        const auto engineRate = 48000.0f * (float) factor;
        // Room for 16384 host samples. The longest run, 80 ms at factor 4, needs 15360 engine
        // samples, which is only 3840 host samples.
        EngineRig rig (48000.0, 1, 1, ClipMode::Hard, 0.0f, 1.0f, 16384);
        auto& e = rig.engine;
        HostRateLists lists;
        lists.prepare (16384);
        std::fill (lists.ceilingGains.begin(), lists.ceilingGains.end(), 1.0f);

        const auto runConstant = [&] (float value, int engineSamples)
        {
            juce::AudioBuffer<float> samples (1, engineSamples);
            juce::FloatVectorOperations::fill (samples.getWritePointer (0), value, engineSamples);
            // The engine sample count is divided by the factor to give the host count that
            // processClipChannels expects.
            e.processClipChannels (juce::dsp::AudioBlock<float> (samples), engineRate, factor, engineSamples / factor, lists);
        };

        // One time constant of a step: 1 - 1/e of the way there.
        runConstant (0.5f, juce::roundToInt (0.002f * engineRate));
        // After 2 ms of a 0.5 step, one time constant should have passed: 0.5 × (1 - e^-1) ≈
        // 0.316. At factor 4 that takes 384 engine samples.
        EXPECT_NEAR (e.levelDetector().envelope (0), 0.5f * (1.0f - std::exp (-1.0f)), 2.0e-3f) << factor;

        // The release starts from wherever the attack reached.
        const auto held = e.levelDetector().envelope (0);
        runConstant (0.0f, juce::roundToInt (0.08f * engineRate));
        // After 80 ms of silence the envelope should hold held × e^-1, for example about 0.116 if
        // held is 0.316. This holds at every factor only if the time constants scale with the
        // engine rate.
        EXPECT_NEAR (e.levelDetector().envelope (0), held * std::exp (-1.0f), 2.0e-3f) << factor;
    }
}
