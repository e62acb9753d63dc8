/*
 * Tests the processor's block pipeline one stage at a time, plus the SafetyLimiter and
 * StuckOutputDetector on their own. The fixture prepares a processor at 48 kHz with 512-sample
 * blocks. Stage tests hand its stage methods hand-built chunks, and write straight into dryBuffer
 * wherever a stage reads the dry signal. The limiter and detector tests check limits and timings,
 * and also compare chunked or per-channel runs bit for bit against a reference run. The remaining
 * tests drive whole blocks through processBlock via TestHelpers::runBlocks to check latency,
 * bypass, metering and the ceiling end to end.
 */
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
    // Every millisecond figure below is derived from this rate, e.g. 30 ms is 1440 samples, 5 ms
    // is 240 and 0.5 s is 24000.
    constexpr double rate = 48000.0;

    // A prepared processor whose pipeline stages the tests drive directly with their own
    // "engine output", so faults can be injected where the engine would produce them.
    struct PipelineFixture : ::testing::Test
    {
        void SetUp() override
        {
            // The 512-sample block size sizes the processor's internal buffers; stage tests that
            // fill 512 samples of dryBuffer depend on it.
            p.prepareToPlay (rate, 512);
        }

        // The default of two channels by 512 samples matches the prepared layout, so a chunk can
        // be handed to any stage as if it came from processBlock.
        juce::AudioBuffer<float> constantChunk (float value, int numSamples = 512, int channels = 2)
        {
            juce::AudioBuffer<float> b (channels, numSamples);

            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, numSamples);

            return b;
        }

        BriskotaneAudioProcessor p;
    };

    // One mono input bus and one mono output bus, used to check that the processor accepts and
    // prepares a single channel.
    juce::AudioProcessor::BusesLayout makeMonoLayout()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        return layout;
    }

    float nan() { return std::numeric_limits<float>::quiet_NaN(); }
    float inf() { return std::numeric_limits<float>::infinity(); }
} // namespace

//==============================================================================
TEST_F (PipelineFixture, SanitiserReplacesOnlyBadSamples)
{
    // Each pair is a value planted in one sample and whether the sanitiser must flag it.
    // Magnitudes above 64 count as bad, exactly ±64 is kept, and a tiny value such as 1e-30 must
    // pass unchanged rather than be flushed.
    const std::pair<float, bool> cases[] = {
        { nan(), true }, { inf(), true }, { -inf(), true }, { 64.5f, true }, { -100.0f, true },
        { 64.0f, false }, { -64.0f, false }, { 0.3f, false }, { 1.0e-30f, false },
    };

    for (const auto& [value, bad] : cases)
    {
        // A fresh chunk each round keeps one case's replacement from leaking into the next.
        auto chunk = constantChunk (0.25f, 8);
        chunk.setSample (1, 3, value);

        // sanitiseChunk reports whether it replaced anything. A replaced sample becomes exactly 0,
        // and the same index in the other channel stays untouched.
        EXPECT_EQ (p.sanitiseChunk (chunk), bad) << value;
        EXPECT_EQ (chunk.getSample (1, 3), bad ? 0.0f : value) << value;
        EXPECT_EQ (chunk.getSample (0, 3), 0.25f);
    }
}

TEST_F (PipelineFixture, ANanInputSampleIsTakenAsZeroWithoutAFade)
{
    // Preparing again after setting Bypass is what lets the output be plain dry from the first
    // sample, without a crossfade in the way.
    TestHelpers::setPlain (p, "Bypass", 1.0f); // output = dry, whatever the engine does
    p.prepareToPlay (rate, 512);

    auto chunk = constantChunk (0.5f);
    chunk.setSample (0, 100, nan());
    juce::MidiBuffer midi;
    p.processBlock (chunk, midi);

    // Only the NaN sample turns to 0. The sample before it, the other channel and the chunk's last
    // sample keep 0.5, so a bad input sample does not start the fault fade that silences the rest
    // of a chunk.
    EXPECT_EQ (chunk.getSample (0, 100), 0.0f);
    EXPECT_EQ (chunk.getSample (0, 99), 0.5f);
    EXPECT_EQ (chunk.getSample (0, 511), 0.5f); // no fade to silence
    EXPECT_EQ (chunk.getSample (1, 100), 0.5f);
}

//==============================================================================
TEST (SafetyLimiter, OffIsBitExactOnceItsRampHasFinished)
{
    SafetyLimiter limiter;
    // The limiter is prepared in Safe and then switched to Off, so its first 30 ms are a ramp and
    // not a pass-through.
    limiter.prepare (rate, limiterSafe, 2);
    limiter.update (limiterOff, static_cast<float> (rate));

    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-8.0f, 8.0f);
    juce::AudioBuffer<float> chunk (2, 512), reference (2, 512);
    // 48000 × 0.03 = 1440 samples of ramp.
    const auto rampSamples = static_cast<int> (rate * 0.03);

    for (int block = 0; block < 10; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                chunk.setSample (ch, i, dist (rng));

        reference.makeCopyOf (chunk);
        limiter.process (chunk);

        // Blocks whose end falls within the ramp plus one block of slack are skipped. 3 × 512 =
        // 1536 ≤ 1952 skips blocks 0 to 2, and block 3 ends at 2048, so it is checked.
        if ((block + 1) * 512 <= rampSamples + 512)
            continue;

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (0, std::memcmp (chunk.getReadPointer (ch), reference.getReadPointer (ch), 512 * sizeof (float))) << block;
    }
}

TEST (SafetyLimiter, SafeAndAggroNeverExceedTheHardClip)
{
    for (const auto mode : { limiterSafe, limiterAggro })
    {
        for (const auto channels : { 1, 2 })
        {
            SafetyLimiter limiter;
            // Preparing in Off and then switching makes the ramp into the active mode part of what
            // is measured.
            limiter.prepare (rate, limiterOff, channels);
            limiter.update (mode, static_cast<float> (rate)); // ramps in from Off over 30 ms

            std::mt19937 rng (42);
            std::uniform_real_distribution<float> loud (-60.0f, 60.0f);
            juce::AudioBuffer<float> chunk (channels, 480);
            float worst = 0.0f;

            for (int block = 0; block < 50; ++block)
            {
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < 480; ++i)
                        chunk.setSample (ch, i, block % 7 == 3 ? 1.0f : loud (rng) * (block % 2 == 0 ? 1.0f : 0.01f));

                limiter.process (chunk);

                if (block >= 3) // 30 ms at 48 kHz is 1440 samples: three blocks
                    for (int ch = 0; ch < channels; ++ch)
                        worst = juce::jmax (worst, chunk.getMagnitude (ch, 0, 480));
            }

            EXPECT_LE (worst, SafetyLimiter::hardClip) << "mode " << mode << ", channels " << channels;
            // The lower bound shows the limiter still passes signal rather than muting everything
            // to stay under the clip.
            EXPECT_GT (worst, 0.9f);
        }
    }
}

TEST (SafetyLimiter, StereoLinkedGainAndRelease)
{
    SafetyLimiter limiter;
    // No update call here, so the mode given to prepare must already be in force for the very
    // first sample.
    limiter.prepare (rate, limiterSafe, 2);

    // A peak of 2 on the left pulls the right channel down by the same gain.
    juce::AudioBuffer<float> chunk (2, 1);
    chunk.setSample (0, 0, 2.0f);
    chunk.setSample (1, 0, 0.5f);
    limiter.process (chunk);
    // A peak of 2 brings the left channel exactly to the ceiling on the same sample. The right
    // channel gets the same gain, ceiling/2, so 0.5 becomes 0.5 × ceiling / 2.
    EXPECT_NEAR (chunk.getSample (0, 0), SafetyLimiter::ceiling, 1.0e-6f);
    EXPECT_NEAR (chunk.getSample (1, 0), 0.5f * SafetyLimiter::ceiling / 2.0f, 1.0e-6f);

    // Safe releases over 150 ms, Aggro over 10 ms: after 10 ms of quiet input Aggro has
    // recovered much more.
    const auto gainAfterQuiet = [] (int mode)
    {
        SafetyLimiter l;
        l.prepare (rate, mode, 2);
        juce::AudioBuffer<float> b (2, 1);
        b.setSample (0, 0, 4.0f);
        b.setSample (1, 0, 4.0f);
        l.process (b);
        juce::AudioBuffer<float> quiet (2, 480);
        quiet.clear();
        l.process (quiet);
        // stereoGain starts from the gain that brings the 4.0 peak to the ceiling, and is read
        // after 480 samples, that is 10 ms, of silence.
        return l.stereoGain;
    };

    EXPECT_LT (gainAfterQuiet (limiterSafe), 0.45f);
    EXPECT_GT (gainAfterQuiet (limiterAggro), 0.6f);
}

// After a peak the release has to come all the way back: a limiter that stalls short of unity
// keeps turning everything down a little for as long as the music stays under the ceiling.
TEST (SafetyLimiter, ReleaseRecoversFullyToUnity)
{
    // Each mode gets a run several times its release time: 3 s for Safe and 0.5 s for Aggro.
    for (const auto& [mode, seconds] : { std::pair { limiterSafe, 3.0 }, std::pair { limiterAggro, 0.5 } })
    {
        SafetyLimiter limiter;
        limiter.prepare (rate, mode, 2);
        juce::AudioBuffer<float> chunk (2, 480);

        // That is 144000 / 480 = 300 blocks for Safe and 24000 / 480 = 50 for Aggro.
        for (int block = 0; block * 480 < seconds * rate; ++block)
        {
            // Only the first block is loud enough to cause gain reduction; every later block has
            // amplitude 0.5.
            TestHelpers::fillSine (chunk, rate, 440.0, block == 0 ? 2.0f : 0.5f, block * 480);
            limiter.process (chunk);
        }

        // The gain must end within 1e-6 of unity, not merely close to it.
        EXPECT_GT (limiter.stereoGain, 1.0f - 1.0e-6f) << "mode " << mode;
    }
}

// The limiter works on runs of samples, four at a time; how the host cuts the audio into
// chunks must not change a single output bit, whichever ramps are moving at the cut.
TEST (SafetyLimiter, ChunkSizesNeverChangeTheOutput)
{
    struct Case
    {
        const char* name;
        int preparedMode, mode; // the mode switched to as the audio starts
    };

    // The last two cases start with a mode ramp running, so chunk cuts land inside moving ramps as
    // well as in steady running.
    const Case cases[] { { "Safe", limiterSafe, limiterSafe }, { "Aggro", limiterAggro, limiterAggro },
                         { "Off to Safe", limiterOff, limiterSafe }, { "Safe to Aggro", limiterSafe, limiterAggro } };

    // Loud noise bursts, quiet stretches and exact zeros of both signs, a different level per channel.
    constexpr int length = 9000;
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    juce::AudioBuffer<float> source (2, length);

    // The signal cycles through 700-sample stretches: noise at ×2.5, then noise at ×0.9, then
    // alternating +0 and −0. For example samples 1400 to 2099 are zeros. Channel 1 is the same at
    // 0.6 times the level.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            source.setSample (ch, i, (i / 700) % 3 == 2 ? (i % 2 == 0 ? 0.0f : -0.0f)
                                                        : noise (rng) * ((i / 700) % 3 == 0 ? 2.5f : 0.9f) * (ch == 0 ? 1.0f : 0.6f));

    // Runs the source through a fresh limiter in chunks whose sizes cycle through the given list,
    // and returns the whole output.
    const auto run = [&] (const Case& c, int channels, std::initializer_list<int> sizes)
    {
        SafetyLimiter limiter;
        limiter.prepare (rate, c.preparedMode, channels);
        juce::AudioBuffer<float> out (channels, length);
        auto size = sizes.begin();

        for (int start = 0; start < length;)
        {
            const auto n = juce::jmin (*size, length - start);
            // The chunk refers into out at offset start, so the limiter writes its result straight
            // into out without a copy back.
            juce::AudioBuffer<float> chunk (out.getArrayOfWritePointers(), channels, start, n);

            for (int ch = 0; ch < channels; ++ch)
                chunk.copyFrom (ch, 0, source, ch, start, n);

            // update is called before every chunk, as a host would. Because whole and ragged runs
            // call it at different sample positions, a repeated call with an unchanged mode must
            // not disturb the ramps.
            limiter.update (c.mode, static_cast<float> (rate));
            limiter.process (chunk);
            start += n;
            // When the last size has been used, the list wraps back to its first entry.
            size = std::next (size) == sizes.end() ? sizes.begin() : std::next (size);
        }

        return out;
    };

    for (const auto& c : cases)
    {
        for (const auto channels : { 1, 2 })
        {
            const auto whole = run (c, channels, { 512 });
            // Sizes such as 1, 3, 7 and 1021 are not multiples of four, so runs of four samples
            // get split across chunk boundaries.
            const auto ragged = run (c, channels, { 1, 130, 7, 613, 3, 256, 1021 });

            for (int ch = 0; ch < channels; ++ch)
                EXPECT_EQ (0, std::memcmp (whole.getReadPointer (ch), ragged.getReadPointer (ch), length * sizeof (float)))
                    << c.name << ", " << channels << " channels, channel " << ch;
        }
    }
}

//==============================================================================
TEST_F (PipelineFixture, BypassCrossFadesOverThirtyMilliseconds)
{
    // floor(48000 × 0.03) = 1440 samples.
    const auto rampLength = static_cast<int> (std::floor (rate * 0.03));
    // With zero latency the dry signal lines up with the wet signal, so the mix can be read
    // directly.
    ASSERT_EQ (p.reportedLatency, 0);

    TestHelpers::setPlain (p, "Bypass", 1.0f);
    // setRampTargets is what starts the crossfade from this chunk onward.
    p.setRampTargets();

    std::vector<float> out;

    for (int block = 0; block < 4; ++block)
    {
        // With a wet of 0 and a dry of 1, each output sample equals the bypass mix amount at that
        // sample.
        auto chunk = constantChunk (0.0f); // wet: silence
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (p.dryBuffer.getWritePointer (ch), 1.0f, 512); // dry: 1

        p.applyBypassMix (chunk);
        out.insert (out.end(), chunk.getReadPointer (0), chunk.getReadPointer (0) + 512);
    }

    // The ramp is already one step in on the first sample (1/1440), reaches 0.5 at index 719, and
    // is exactly 1 from index 1439.
    EXPECT_NEAR (out[0], 1.0f / (float) rampLength, 1.0e-5f);
    EXPECT_NEAR (out[(size_t) rampLength / 2 - 1], 0.5f, 1.0e-3f);
    EXPECT_LT (out[(size_t) rampLength - 2], 1.0f);
    EXPECT_EQ (out[(size_t) rampLength - 1], 1.0f);
    EXPECT_EQ (out.back(), 1.0f);

    // Consecutive differences all equal 1/1440, so the crossfade is linear with no jumps.
    for (size_t i = 1; i < (size_t) rampLength; ++i)
        ASSERT_NEAR (out[i] - out[i - 1], 1.0f / (float) rampLength, 1.0e-4f) << i;
}

TEST (BlockPipeline, BypassedOutputIsTheInputDelayedByTheReportedLatency)
{
    // Each Oversampling choice can give a different latency, so the dry path must be delayed to
    // match whichever latency is reported.
    for (const auto choice : { 0.0f, 1.0f, 2.0f })
    {
        BriskotaneAudioProcessor p;
        TestHelpers::setPlain (p, "Bypass", 1.0f);
        TestHelpers::setPlain (p, "Oversampling", choice);
        p.prepareToPlay (44100.0, 441);
        const auto latency = p.getLatencySamples();

        std::vector<float> in, out;
        TestHelpers::runBlocks (p, 10, 441, 2,
                                [&] (juce::AudioBuffer<float>& b, int block)
                                {
                                    TestHelpers::fillSine (b, 44100.0, 997.0, 0.8f, block * 441);
                                    // The 1.5 over must come through unchanged, since bypass must
                                    // not apply any of the processing.
                                    b.setSample (0, 17, 1.5f); // an over that the clipper would have touched
                                    in.insert (in.end(), b.getReadPointer (0), b.getReadPointer (0) + 441);
                                },
                                [&] (const juce::AudioBuffer<float>& b, int)
                                {
                                    out.insert (out.end(), b.getReadPointer (0), b.getReadPointer (0) + 441);
                                });

        // Output shifted by the latency must equal the input exactly. The first latency samples
        // are not checked.
        for (size_t i = 0; i + (size_t) latency < out.size(); ++i)
            ASSERT_EQ (out[i + (size_t) latency], in[i]) << "choice " << choice << " sample " << i;
    }
}

TEST_F (PipelineFixture, WetAlignmentDelaysTheSmallerFactorByTheDifference)
{
    // The difference of 10 − 4 = 6 is the delay the wet path needs.
    p.reportedLatency = 10;
    p.pathLatency = 4;

    auto chunk = constantChunk (0.0f, 16);
    chunk.setSample (0, 0, 1.0f);
    chunk.setSample (1, 2, -1.0f);
    p.alignWetLatency (chunk);

    // Sample 0 of channel 0 moves to 6 and sample 2 of channel 1 moves to 8. Each channel has its
    // own line, and the delayed chunk starts with zeros.
    EXPECT_EQ (chunk.getSample (0, 6), 1.0f);
    EXPECT_EQ (chunk.getSample (1, 8), -1.0f);
    EXPECT_EQ (chunk.getMagnitude (0, 0, 6), 0.0f);

    // No difference: the lines see nothing and the chunk is untouched.
    p.pathLatency = 10;
    auto untouched = constantChunk (0.3f, 16);
    p.alignWetLatency (untouched);
    EXPECT_EQ (untouched.getSample (0, 0), 0.3f);
}

TEST_F (PipelineFixture, DeltaSubtractsTheAlignedDry)
{
    // With delta on, the output is wet minus dry: 0.75 − 0.5 = 0.25 on every sample.
    p.deltaEnabled = true;
    auto chunk = constantChunk (0.75f);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (p.dryBuffer.getWritePointer (ch), 0.5f, 512);

    p.applyDeltaListen (chunk);
    EXPECT_EQ (chunk.getSample (0, 10), 0.25f);
    EXPECT_EQ (chunk.getSample (1, 511), 0.25f);

    // With delta off, the chunk passes through unchanged.
    p.deltaEnabled = false;
    auto plain = constantChunk (0.75f);
    p.applyDeltaListen (plain);
    EXPECT_EQ (plain.getSample (0, 10), 0.75f);
}

//==============================================================================
TEST_F (PipelineFixture, FaultFadesOutInFiveAndBackInEightMilliseconds)
{
    const auto fadeOut = static_cast<int> (std::nearbyint (0.005 * rate)); // 240
    const auto fadeIn = static_cast<int> (std::floor (0.008 * rate));      // 384

    auto faulty = constantChunk (1.0f);
    // True marks a fault in this chunk. The first sample is kept, the level falls linearly to 0.5
    // at sample 120, and from sample 240 to the end both channels are silent.
    p.applyFaultFadeStage (faulty, true);

    EXPECT_EQ (faulty.getSample (0, 0), 1.0f);
    EXPECT_NEAR (faulty.getSample (0, fadeOut / 2), 0.5f, 1.0e-6f);
    EXPECT_GT (faulty.getSample (1, fadeOut - 1), 0.0f);
    EXPECT_EQ (faulty.getMagnitude (0, fadeOut, 512 - fadeOut), 0.0f);
    EXPECT_EQ (faulty.getMagnitude (1, fadeOut, 512 - fadeOut), 0.0f);

    auto next = constantChunk (1.0f);
    // The next clean chunk fades back in: 1/384 on the first sample, below 1 just before the end
    // of the fade, and exactly 1 from sample 383.
    p.applyFaultFadeStage (next, false);

    EXPECT_NEAR (next.getSample (0, 0), 1.0f / (float) fadeIn, 1.0e-6f);
    EXPECT_LT (next.getSample (0, fadeIn - 2), 1.0f);
    EXPECT_EQ (next.getSample (0, fadeIn - 1), 1.0f);
    EXPECT_EQ (next.getSample (1, 511), 1.0f);

    // Back to normal running: the stage leaves the audio alone.
    auto after = constantChunk (0.7f);
    // Once the fade-in has completed, a clean chunk passes through untouched.
    p.applyFaultFadeStage (after, false);
    EXPECT_EQ (after.getSample (0, 0), 0.7f);
}

TEST_F (PipelineFixture, AFreshPrepareDoesNotFadeIn)
{
    auto chunk = constantChunk (0.7f);
    // Just after prepare there was no fault to recover from, so no fade-in is applied.
    p.applyFaultFadeStage (chunk, false);
    EXPECT_EQ (chunk.getSample (0, 0), 0.7f);
}

TEST_F (PipelineFixture, FadeOutIsContainedInShortChunks)
{
    auto tiny = constantChunk (1.0f, 100);
    // The chunk holds only 100 samples, fewer than the 240 of the fade, so the fade is compressed
    // to fit it: 0.5 at sample 50 and still above 0 at sample 99.
    p.fadeOutToSilence (tiny);
    EXPECT_EQ (tiny.getSample (0, 0), 1.0f);
    EXPECT_NEAR (tiny.getSample (0, 50), 0.5f, 1.0e-6f);
    EXPECT_GT (tiny.getSample (0, 99), 0.0f);
}

//==============================================================================
TEST (StuckOutputDetector, SteadyOutputAgainstAMovingInputTripsAfterHalfASecond)
{
    // max(1024, 24000) = 24000 samples of stuck output are needed before a trip.
    const auto limit = juce::jmax (1024, juce::roundToInt (0.5 * rate));
    StuckOutputDetector detector;
    juce::AudioBuffer<float> wet (2, 480), dry (2, 480);

    int tripped = -1;

    for (int block = 0; block < 100 && tripped < 0; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (wet.getWritePointer (ch), 0.5f, 480);

        // The dry input keeps moving while the wet output stays at 0.5, so the output is not
        // explained by its input.
        TestHelpers::fillSine (dry, rate, 220.0, 0.3f, block * 480);

        if (detector.process (wet, dry, 2, static_cast<float> (rate)))
            tripped = block;
    }

    // The output's deviation from its own 40 ms mean has to die away first (about a quarter
    // of a second), then the count runs for half a second.
    ASSERT_GE (tripped, 0);
    // The trip must come at or after 24000 samples (block 49) and no later than 24000 + 14400 =
    // 38400 samples (block 79).
    EXPECT_GE ((tripped + 1) * 480, limit);
    EXPECT_LE ((tripped + 1) * 480, limit + juce::roundToInt (0.3 * rate));
}

TEST (StuckOutputDetector, SteadyInputOrSilenceNeverTrips)
{
    struct Case
    {
        float wet;
        float dry;
    };

    // A DC input that yields a steady output explains the output; silence in and out is fine.
    for (const auto& c : { Case { 0.5f, 0.5f }, Case { 0.4f, 0.5f }, Case { 0.0f, 0.0f } })
    {
        StuckOutputDetector detector;
        juce::AudioBuffer<float> wet (2, 480), dry (2, 480);

        for (int block = 0; block < 200; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                juce::FloatVectorOperations::fill (wet.getWritePointer (ch), c.wet, 480);
                juce::FloatVectorOperations::fill (dry.getWritePointer (ch), c.dry, 480);
            }

            ASSERT_FALSE (detector.process (wet, dry, 2, static_cast<float> (rate))) << c.wet << " / " << c.dry;
        }
    }
}

// The dry input, 0.5 plus a 0.3 sine, stays between 0.2 and 0.8 and never crosses zero, while the
// wet output sits at a constant 0.9988.
TEST (StuckOutputDetector, OutputPinnedAtTheCeilingByAnOffsetInputIsNotStuck)
{
    // A loud input riding on a DC offset, driven hard into the ceiling: the output sits at the
    // ceiling while the input keeps moving, but never crosses to the other side of zero.
    StuckOutputDetector detector;
    juce::AudioBuffer<float> wet (2, 480), dry (2, 480);

    for (int block = 0; block < 300; ++block)
    {
        TestHelpers::fillSine (dry, rate, 40.0, 0.3f, block * 480);

        for (int ch = 0; ch < 2; ++ch)
        {
            juce::FloatVectorOperations::add (dry.getWritePointer (ch), 0.5f, 480);
            juce::FloatVectorOperations::fill (wet.getWritePointer (ch), 0.9988f, 480);
        }

        ASSERT_FALSE (detector.process (wet, dry, 2, static_cast<float> (rate))) << block;
    }
}

// Both channels run side by side in vector lanes and skip the counting over runs where the
// output moves; each channel must still end up exactly where the one-channel step takes it,
// through moving, stuck and recovering stretches cut into chunks of any size.
TEST (StuckOutputDetector, BothChannelsTogetherMatchEachChannelAloneBitForBit)
{
    constexpr int length = 120000;
    std::mt19937 rng (9);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    juce::AudioBuffer<float> wet (2, length), dry (2, length);

    // Channel 0 sticks at 0.5 for 1.25 s against a moving input, follows it, then sticks again;
    // channel 1 sits at a level its input explains, then follows the input.
    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        const auto d0 = 0.6f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 30.0 * t));
        const auto d1 = 0.4f + 0.3f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 7.0 * t));
        dry.setSample (0, i, d0);
        dry.setSample (1, i, i > 80000 ? -d1 : d1);
        // Channel 0's tiny 1e-5 noise keeps the stuck stretches from being bit-constant, so the
        // detector's tolerance is exercised along with exact steadiness.
        wet.setSample (0, i, i < 60000 || i >= 90000 ? 0.5f + 1.0e-5f * noise (rng) : d0);
        // Channel 1 holds 0.6 until sample 70000 and then follows its input plus noise. Its input
        // flips sign after sample 80000.
        wet.setSample (1, i, i < 70000 ? 0.6f : d1 + 0.01f * noise (rng));
    }

    StuckOutputDetector both, alone[2];
    // Sizes of 1 and 3 force partial vector runs; the list cycles by k % 7.
    const int sizes[] { 512, 1, 97, 480, 3, 1500, 64 };
    int trips = 0;

    for (int start = 0, k = 0; start < length; ++k)
    {
        const auto n = juce::jmin (sizes[k % 7], length - start);
        const juce::AudioBuffer<float> w (wet.getArrayOfWritePointers(), 2, start, n);
        const juce::AudioBuffer<float> d (dry.getArrayOfWritePointers(), 2, start, n);
        const auto stuck = both.process (w, d, 2, static_cast<float> (rate));
        auto stuckAlone = false;

        for (int ch = 0; ch < 2; ++ch)
        {
            const juce::AudioBuffer<float> w1 (wet.getArrayOfWritePointers() + ch, 1, start, n);
            const juce::AudioBuffer<float> d1 (dry.getArrayOfWritePointers() + ch, 1, start, n);
            // The process call comes before the || so that both single-channel detectors advance
            // on every chunk; with the operands swapped, short-circuiting would skip channel 1
            // after channel 0 tripped.
            stuckAlone = alone[ch].process (w1, d1, 1, static_cast<float> (rate)) || stuckAlone;
            // Each channel's Record must match byte for byte after every chunk, so any drift in
            // means, counts or previous samples shows up at once.
            ASSERT_EQ (0, std::memcmp (&both.records[ch], &alone[ch].records[0], sizeof (StuckOutputDetector::Record)))
                << "channel " << ch << ", sample " << start;
        }

        // The two-channel result counts as stuck exactly when either single-channel detector
        // reports stuck.
        ASSERT_EQ (stuck, stuckAlone) << start;
        trips += stuck ? 1 : 0;
        start += n;
    }

    EXPECT_GT (trips, 0); // the stuck stretches did count up to the limit
}

// A sample that is not finite is skipped, in the one channel it appears in only; the two-channel
// lanes leave such a chunk to the one-channel step.
TEST (StuckOutputDetector, ANonFiniteSampleIsSkippedInItsChannelAlone)
{
    constexpr int length = 512;
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    juce::AudioBuffer<float> wet (2, length), dry (2, length);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            wet.setSample (ch, i, noise (rng)), dry.setSample (ch, i, noise (rng));

    // The NaN goes into the wet of channel 0 and the infinity into the dry of channel 1, one fault
    // per channel.
    wet.setSample (0, 100, nan());
    dry.setSample (1, 300, inf());

    StuckOutputDetector both, alone[2];
    both.process (wet, dry, 2, static_cast<float> (rate));

    for (int ch = 0; ch < 2; ++ch)
    {
        const juce::AudioBuffer<float> w1 (wet.getArrayOfWritePointers() + ch, 1, 0, length);
        const juce::AudioBuffer<float> d1 (dry.getArrayOfWritePointers() + ch, 1, 0, length);
        alone[ch].process (w1, d1, 1, static_cast<float> (rate));
        EXPECT_EQ (0, std::memcmp (&both.records[ch], &alone[ch].records[0], sizeof (StuckOutputDetector::Record))) << "channel " << ch;
        // Finite means show that the bad sample was skipped rather than folded into the running
        // averages.
        EXPECT_TRUE (std::isfinite (both.records[ch].wetMean) && std::isfinite (both.records[ch].dryMean)) << "channel " << ch;
    }

    // Skipping one sample is not the same as taking all: the channels' records still moved on.
    EXPECT_NE (both.records[0].previousWet, 0.0f);
    // previousWet holds channel 0's last sample, so processing continued past the NaN to the end
    // of the chunk.
    EXPECT_EQ (both.records[0].previousWet, wet.getSample (0, length - 1));
}

TEST (BlockPipeline, LoudOffsetInputDrivenIntoTheCeilingKeepsPlaying)
{
    BriskotaneAudioProcessor p;
    // A hot input with a low ceiling is the full-processor counterpart of the pinned-output
    // detector test above.
    TestHelpers::setPlain (p, "Input", 24.0f);
    TestHelpers::setPlain (p, "Ceiling", -6.0f);
    p.setRateAndBufferSizeDetails (48000.0, 480);
    p.prepareToPlay (48000.0, 480);

    float quietest = 1.0f;
    TestHelpers::runBlocks (
        p, 300, 480, 2,
        [] (juce::AudioBuffer<float>& b, int block)
        {
            // 0.5 plus a 0.3 sine stays between 0.2 and 0.8, always positive.
            TestHelpers::fillSine (b, 48000.0, 40.0, 0.3f, block * 480);
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::add (b.getWritePointer (ch), 0.5f, 480);
        },
        [&] (const juce::AudioBuffer<float>& b, int block)
        {
            // The first ten blocks (100 ms) are left out so that ramps and the limiter can settle.
            if (block < 10)
                return;

            for (int i = 0; i < 480; ++i)
                quietest = juce::jmin (quietest, b.getSample (0, i));
        });

    // Pinned near the -6 dB ceiling for all six seconds, never faded to silence.
    EXPECT_GT (quietest, 0.3f);
}

TEST_F (PipelineFixture, StuckOutputDetectionPausesInBypassAndClearsAfterTripping)
{
    juce::AudioBuffer<float> wet (2, 480);

    // Feeds the stuck detector a constant 0.5 wet against a moving sine written into the first 480
    // samples of dryBuffer, and returns true at the first trip.
    const auto feed = [&] (int blocks)
    {
        for (int block = 0; block < blocks; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (wet.getWritePointer (ch), 0.5f, 480);

            juce::AudioBuffer<float> dryView (p.dryBuffer.getArrayOfWritePointers(), 2, 0, 480);
            TestHelpers::fillSine (dryView, rate, 220.0, 0.3f, block * 480);
            if (p.detectStuckOutput (wet))
                return true;
        }

        return false;
    };

    TestHelpers::setPlain (p, "Bypass", 1.0f);
    // While bypassed, a full second of stuck output never trips, even though the same input trips
    // within 100 blocks once bypass is off.
    EXPECT_FALSE (feed (100));

    TestHelpers::setPlain (p, "Bypass", 0.0f);
    EXPECT_TRUE (feed (100));
    // After a trip the channel-0 count is back at 0, so detection starts over instead of tripping
    // again on the next chunk.
    EXPECT_EQ (p.stuckDetector.records[0].count, 0);
}

//==============================================================================
TEST_F (PipelineFixture, MetersAtRestAndAfterASignal)
{
    BriskotaneAudioProcessor fresh;
    // Before any audio, peaks read as the -100 dB floor and gain reduction as 0. Index 5 also
    // reads 0 rather than failing.
    EXPECT_EQ (fresh.getPeakDb (0), -100.0f);
    EXPECT_EQ (fresh.getPeakDb (1), -100.0f);
    EXPECT_EQ (fresh.getGainReductionDb (0), 0.0f);
    EXPECT_EQ (fresh.getGainReductionDb (5), 0.0f);
    EXPECT_EQ (fresh.getMeterUpdateCount(), 0);

    EXPECT_EQ (p.getPeakDb (0), -100.0f);
    EXPECT_EQ (p.getGainReductionDb (1), 0.0f);

    // Silence: the floor, and the counter still advances once per chunk.
    TestHelpers::runBlocks (p, 3, 512, 2, {});
    EXPECT_EQ (p.getPeakDb (0), -100.0f);
    EXPECT_EQ (p.getPeakDb (1), -100.0f);
    EXPECT_EQ (p.getGainReductionDb (0), 0.0f);
    // The update counter counts chunks, not meaningful changes: three silent blocks give 3.
    EXPECT_EQ (p.getMeterUpdateCount(), 3);

    // Direct capture: peaks per channel, gain reduction clamped to [-60, 0].
    auto chunk = constantChunk (0.0f);
    chunk.setSample (0, 7, 0.5f);
    chunk.setSample (1, 9, -0.25f);
    // The two gain-reduction values, -80 and 3, are clamped to -60 and 0. The peaks come from
    // absolute values: 20·log10(0.5) ≈ −6.02 dB and 20·log10(0.25) ≈ −12.04 dB.
    p.updateMeterSnapshot (chunk, -80.0f, 3.0f);
    EXPECT_NEAR (p.getPeakDb (0), -6.0206f, 1.0e-3f);
    EXPECT_NEAR (p.getPeakDb (1), -12.0412f, 1.0e-3f);
    EXPECT_EQ (p.getGainReductionDb (0), -60.0f);
    EXPECT_EQ (p.getGainReductionDb (1), 0.0f);
    EXPECT_EQ (p.getMeterUpdateCount(), 4);
}

TEST (BlockPipeline, MonoMetersRepeatChannelZero)
{
    BriskotaneAudioProcessor p;
    ASSERT_TRUE (p.setBusesLayout (makeMonoLayout()));
    p.prepareToPlay (48000.0, 512);
    // The mono layout must be accepted and must really prepare a single channel.
    ASSERT_EQ (p.preparedChannels, 1);

    TestHelpers::runBlocks (p, 4, 512, 1, [] (juce::AudioBuffer<float>& b, int block)
                            { TestHelpers::fillSine (b, 48000.0, 440.0, 0.5f, block * 512); });

    EXPECT_GT (p.getPeakDb (0), -7.0f);
    // With one channel, the channel-1 meters report exactly what channel 0 reports.
    EXPECT_EQ (p.getPeakDb (0), p.getPeakDb (1));
    EXPECT_EQ (p.getGainReductionDb (0), p.getGainReductionDb (1));
}
