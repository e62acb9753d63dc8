// The block forms that the audio path takes for speed give exactly what their one-sample forms
// give: the shapers over a run against shapeMode sample by sample, the chunk-wise alignment
// delay against juce::dsp::DelayLine without interpolation, the inline pre-stage filter
// against juce::dsp::StateVariableTPTFilter, and the vector-lane oversampler against
// juce::dsp::Oversampling's polyphase IIR stages.

#include "processor/dsp/AlignDelay.h"
#include "processor/dsp/ShaperRuns.h"
#include "processor/dsp/PolyphaseOversampler.h"
#include "processor/dsp/TptFilter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cfenv>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
    // Floats are compared by bit pattern, so -0 and +0 count as different and equal NaN bits count
    // as equal, which == on floats would not do.
    std::uint32_t bitsOf (float v) { return std::bit_cast<std::uint32_t> (v); }

    // The inline filter and JUCE's, side by side on noise with cutoff jumps and a reset: every
    // sample the same, bit for bit.
    template <typename Sample>
    void expectTptFilterMatchesJuce()
    {
        // Each case is a filter type, a sample rate, a resonance and three cutoffs, each held for
        // 1000 samples.
        struct Case
        {
            bool highPass;
            double rate;
            float resonance;
            float cutoffs[3];
        };

        // The cases reach the edges: 5 Hz, 20 kHz at 48 kHz, 43 kHz at 96 kHz just under half the
        // rate, and a resonance of 2.5.
        const Case cases[] {
            { true, 44100.0, 0.707f, { 5.0f, 80.0f, 500.0f } },
            { false, 48000.0, 0.707f, { 20000.0f, 9000.0f, 5.0f } },
            { true, 192000.0, 0.707f, { 5.0f, 20.0f, 499.0f } },
            { false, 96000.0, 2.5f, { 43000.0f, 120.0f, 1000.0f } },
        };

        for (const auto& c : cases)
        {
            juce::dsp::StateVariableTPTFilter<Sample> juceFilter;
            juceFilter.setType (c.highPass ? juce::dsp::StateVariableTPTFilterType::highpass
                                           : juce::dsp::StateVariableTPTFilterType::lowpass);
            // One channel with blocks of up to 512 samples.
            juceFilter.prepare ({ c.rate, 512, 1 });
            juceFilter.setResonance (static_cast<Sample> (c.resonance));

            TptFilter<Sample> ours;
            // A fixed seed gives every case and both sample types the same noise.
            std::mt19937 random (3);
            std::uniform_real_distribution<float> noise (-2.0f, 2.0f);

            for (int i = 0; i < 3000; ++i)
            {
                // i / 1000 picks cutoff 0 for samples 0 to 999, 1 for 1000 to 1999 and 2 for 2000
                // to 2999, so each jump lands on a sample boundary.
                const auto cutoff = c.cutoffs[(i / 1000) % 3];
                juceFilter.setCutoffFrequency (static_cast<Sample> (cutoff));
                // Both filters receive the cutoff on every sample, changed or not; ours takes the
                // rate and resonance with each call.
                ours.setCutoff (cutoff, c.rate, static_cast<Sample> (c.resonance));

                // The reset at sample 2500 falls within the third cutoff's stretch, checking that
                // both clear their state alike.
                if (i == 2500)
                {
                    juceFilter.reset();
                    ours.reset();
                }

                const auto x = static_cast<Sample> (noise (random));
                const auto expected = juceFilter.processSample (0, x);
                // The template argument picks high-pass when true and low-pass otherwise; the
                // template keyword is needed because ours depends on Sample.
                const auto got = c.highPass ? ours.template process<true> (x) : ours.template process<false> (x);
                // ASSERT_EQ requires exact equality, so any change in the order of arithmetic
                // inside the inline filter fails here.
                ASSERT_EQ (got, expected) << (c.highPass ? "high-pass " : "low-pass ") << c.rate << " Hz, sample " << i;
            }
        }
    }
} // namespace

namespace
{
    // The engine's 2x and 4x stages through ours and JUCE's, with a clip applied in place at the
    // high rate (as the engine does), on noise in chunks of changing length with a reset in the
    // middle: the same latency and every sample the same, up and down.
    template <typename Sample>
    void expectOversamplerMatchesJuce()
    {
        using JuceOversampling = juce::dsp::Oversampling<Sample>;
        // The four design values match, in order, the transition widths and stopband levels given
        // to JUCE's addOversamplingStage, so both sides build identical stages.
        const typename PolyphaseOversampler<Sample>::StageDesign first { 0.05f, -90.0f, 0.06f, -75.0f };
        const typename PolyphaseOversampler<Sample>::StageDesign second { 0.10f, -80.0f, 0.12f, -65.0f };
        // The longest chunk; the lengths below never exceed it.
        constexpr int maxBlock = 96;

        for (const auto numStages : { 1, 2 })
        {
            for (const auto channels : { 1, 2 })
            {
                std::vector<typename PolyphaseOversampler<Sample>::StageDesign> designs { first };
                JuceOversampling theirs (static_cast<size_t> (channels));
                // JUCE is asked for a whole-sample latency, which ours is required to report
                // exactly.
                theirs.setUsingIntegerLatency (true);
                theirs.addOversamplingStage (JuceOversampling::filterHalfBandPolyphaseIIR, 0.05f, -90.0f, 0.06f, -75.0f);

                if (numStages > 1)
                {
                    designs.push_back (second);
                    theirs.addOversamplingStage (JuceOversampling::filterHalfBandPolyphaseIIR, 0.10f, -80.0f, 0.12f, -65.0f);
                }

                theirs.initProcessing (maxBlock);
                theirs.reset();
                PolyphaseOversampler<Sample> ours (channels, designs, maxBlock);
                const auto context = ::testing::Message() << numStages << " stages, " << channels << " channels, "
                                                          << (sizeof (Sample) == 4 ? "float" : "double");
                // The latencies must agree before any sample is compared, or the outputs would be
                // offset.
                ASSERT_EQ (ours.getLatencyInSamples(), theirs.getLatencyInSamples()) << context;
                // One stage gives a factor of 2, two stages a factor of 4.
                ASSERT_EQ (ours.getOversamplingFactor(), (int) theirs.getOversamplingFactor()) << context;

                juce::AudioBuffer<Sample> a (channels, maxBlock), b (channels, maxBlock);
                std::mt19937 random (11);
                std::uniform_real_distribution<float> noise (-1.5f, 1.5f);
                // Lengths from 1 up to the maximum in uneven order exercise state carried across
                // calls of different sizes; three rounds run the list thirty times in all.
                const int lengths[] { 96, 1, 37, 64, 5, 96, 17, 96, 96, 50 };

                for (int round = 0; round < 3; ++round)
                {
                    for (size_t chunk = 0; chunk < std::size (lengths); ++chunk)
                    {
                        const auto n = lengths[chunk];

                        // Both are reset partway through the second round, before its sixth chunk.
                        if (round == 1 && chunk == 5)
                        {
                            ours.reset();
                            theirs.reset();
                        }

                        for (int ch = 0; ch < channels; ++ch)
                            for (int i = 0; i < n; ++i)
                                a.setSample (ch, i, static_cast<Sample> (noise (random)));

                        // b is made a copy of a so both oversamplers see identical input.
                        b.makeCopyOf (a, true);
                        auto blockA = juce::dsp::AudioBlock<Sample> (a).getSubBlock (0, (size_t) n);
                        auto blockB = juce::dsp::AudioBlock<Sample> (b).getSubBlock (0, (size_t) n);
                        auto upA = ours.processSamplesUp (blockA);
                        auto upB = theirs.processSamplesUp (blockB);
                        ASSERT_EQ (upA.getNumSamples(), upB.getNumSamples()) << context;
                        ASSERT_EQ (upA.getNumChannels(), upB.getNumChannels()) << context;

                        for (size_t ch = 0; ch < upA.getNumChannels(); ++ch)
                        {
                            for (size_t i = 0; i < upA.getNumSamples(); ++i)
                            {
                                // Each high-rate sample is compared before clipping, then the same
                                // clipped value is written into both, so the down stage sees
                                // identical input and any earlier difference is caught here first.
                                ASSERT_EQ (upA.getSample ((int) ch, (int) i), upB.getSample ((int) ch, (int) i)) << context << ", up, chunk " << chunk;
                                const auto clipped = juce::jlimit<Sample> (-1, 1, upA.getSample ((int) ch, (int) i));
                                upA.setSample ((int) ch, (int) i, clipped);
                                upB.setSample ((int) ch, (int) i, clipped);
                            }
                        }

                        // The down stage writes back into the original buffers, of which only the
                        // first n samples are compared.
                        ours.processSamplesDown (blockA);
                        theirs.processSamplesDown (blockB);

                        for (int ch = 0; ch < channels; ++ch)
                            for (int i = 0; i < n; ++i)
                                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << context << ", down, chunk " << chunk << ", sample " << i;
                    }
                }
            }
        }
    }
} // namespace

TEST (VectorOversampler, GivesTheSamplesAndLatencyOfJucesPolyphaseIirOversampling)
{
    expectOversamplerMatchesJuce<float>();
    expectOversamplerMatchesJuce<double>();
}

TEST (PreStageFilter, GivesTheSamplesOfJucesStateVariableTptFilterInFloatAndDouble)
{
    expectTptFilterMatchesJuce<float>();
    expectTptFilterMatchesJuce<double>();
}

TEST (ShaperBlock, EveryModeMatchesShapeModeSampleBySampleBitForBit)
{
    struct ToggleCase
    {
        const char* name;
        bool memory, slew, staticBias, dynBias, transient;
    };

    // Each entry is one mix of the five switches, from all on to all off.
    const ToggleCase toggleCases[] {
        { "all on", true, true, true, true, true },
        { "all off", false, false, false, false, false },
        { "memory and static bias", true, false, true, false, false },
        { "slew, dynamic bias and transient", false, true, false, true, true },
    };

    // One generator serves all cases, so inputs differ between cases but repeat from run to run.
    std::mt19937 rng (7);
    // The envelope range reaches slightly outside 0 to 1 at both ends.
    std::uniform_real_distribution<float> input (-3.0f, 3.0f), unit (0.0f, 1.0f), envelope (-0.2f, 1.3f);

    for (const auto& toggles : toggleCases)
    {
        ClipShapers::ShaperSettings settings;
        settings.memory = toggles.memory;
        settings.slew = toggles.slew;
        settings.staticBias = toggles.staticBias;
        settings.dynBias = toggles.dynBias;
        settings.transient = toggles.transient;
        settings.exciterAmount = 0.7f;
        settings.rectifierAmount = 0.3f;
        settings.transientAmount = 2.5f;
        settings.dcCoefficient = 0.995f;

        for (int mode = 0; mode < ClipShapers::numModes; ++mode)
        {
            // Lengths around the four-lane body and its tail; steady and moving intensity.
            for (const int n : { 1, 3, 4, 7, 64, 129 })
            {
                for (const bool steadyIntensity : { true, false })
                {
                    std::vector<float> X ((size_t) n), g ((size_t) n), env ((size_t) n), slew ((size_t) n);
                    // scratch is four times the run length, the workspace the block form is given.
                    std::vector<float> out ((size_t) n), scratch (4 * (size_t) n);
                    // g0 is drawn once so the steady case holds one intensity over the whole run.
                    const auto g0 = unit (rng);

                    for (size_t i = 0; i < (size_t) n; ++i)
                    {
                        // Every fifth input is scaled by 0.01, placing near-zero samples among
                        // loud ones.
                        X[i] = i % 5 == 0 ? 0.01f * input (rng) : input (rng);
                        g[i] = steadyIntensity ? g0 : unit (rng);
                        env[i] = envelope (rng);
                        slew[i] = 0.3f * unit (rng);
                    }

                    // Nonzero starting memories are copied into sampleState so both forms start
                    // alike.
                    ClipShapers::ShaperState blockState { 0.1f, -0.2f, 0.05f, 0.3f, -0.1f };
                    auto sampleState = blockState;
                    ClipShapers::shapeBlock (mode, X.data(), g.data(), env.data(), slew.data(), n, blockState, settings,
                                             out.data(), scratch.data());

                    for (size_t i = 0; i < (size_t) n; ++i)
                    {
                        // shapeMode updates sampleState on every call, so after the loop it holds
                        // the memories the block form must match.
                        const auto expected = ClipShapers::shapeMode (mode, X[i], g[i], env[i], slew[i], sampleState, settings);
                        ASSERT_EQ (bitsOf (out[i]), bitsOf (expected))
                            << toggles.name << ", mode " << mode << ", length " << n << ", sample " << i;
                    }

                    // Memory is compared bit for bit, so a block form matching the outputs but
                    // leaving different memories still fails.
                    for (size_t s = 0; s < blockState.size(); ++s)
                        EXPECT_EQ (bitsOf (blockState[s]), bitsOf (sampleState[s])) << toggles.name << ", mode " << mode << ", memory " << s;
                }
            }
        }
    }
}

// Silence is the commonest input of all: no mode may divide by zero on it, in either form (a
// floating-point exception is masked by default, but a host may unmask it).
TEST (ShaperBlock, SilenceDividesByZeroInNoMode)
{
    // 37 is not a multiple of four or eight, so a tail is always run.
    constexpr int n = 37;
    const std::vector<float> zeros ((size_t) n, 0.0f), g ((size_t) n, 0.6f);
    std::vector<float> out ((size_t) n), scratch (4 * (size_t) n);
    const ClipShapers::ShaperSettings settings;

    for (int mode = 0; mode < ClipShapers::numModes; ++mode)
    {
        ClipShapers::ShaperState blockState {}, sampleState {};
        // The sticky flags are cleared first, so the check after both forms sees only this mode's
        // divisions.
        std::feclearexcept (FE_ALL_EXCEPT);
        ClipShapers::shapeBlock (mode, zeros.data(), g.data(), zeros.data(), zeros.data(), n, blockState, settings, out.data(), scratch.data());
        // A NaN or infinity in any per-sample output makes this sum non-finite.
        auto perSample = 0.0f;

        for (int i = 0; i < n; ++i)
            perSample += ClipShapers::shapeMode (mode, 0.0f, 0.6f, 0.0f, 0.0f, sampleState, settings);

        EXPECT_FALSE (std::fetestexcept (FE_DIVBYZERO)) << "mode " << mode;
        EXPECT_TRUE (std::isfinite (perSample) && std::isfinite (out[0])) << "mode " << mode;
    }
}

// The stereo form runs both channels through one loop, and both forms take eight lanes at a
// time where the processor has AVX2 and four otherwise: each channel must still come out
// exactly as shapeMode gives it alone, with its own input, detector lists and memories.
TEST (ShaperBlock, BothChannelsTogetherAndEitherLaneWidthMatchShapeModeBitForBit)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> input (-3.0f, 3.0f), unit (0.0f, 1.0f), envelope (-0.2f, 1.3f);

    struct Channel
    {
        std::vector<float> X, env, slew, out;
        ClipShapers::ShaperState blockState, sampleState;
    };

    for (const bool wide : { true, false })
    {
        // The lane width is a global switch, so it is set before each whole pass of cases.
        ClipShapers::allowWideLanes (wide);

        for (const bool togglesOn : { true, false })
        {
            ClipShapers::ShaperSettings settings;
            settings.memory = settings.slew = settings.staticBias = settings.dynBias = settings.transient = togglesOn;
            settings.rectifierAmount = 0.3f;
            settings.transientAmount = 2.5f;
            settings.dcCoefficient = 0.995f;

            for (int mode = 0; mode < ClipShapers::numModes; ++mode)
            {
                // 517 is 64 passes of eight plus 5, and 129 is 16 passes of eight plus 1, so both
                // widths run a tail.
                for (const int n : { 1, 7, 64, 129, 517 })
                {
                    for (const bool steadyIntensity : { true, false })
                    {
                        for (const int numChannels : { 1, 2 })
                        {
                            const auto size = (size_t) n;
                            std::vector<float> g (size), scratch (4 * size);
                            const auto g0 = unit (rng);

                            for (auto& v : g)
                                v = steadyIntensity ? g0 : unit (rng);

                            // Two channels are always laid out, but only the first is filled when
                            // numChannels is 1.
                            Channel channels[2];

                            for (int ch = 0; ch < numChannels; ++ch)
                            {
                                auto& c = channels[ch];
                                c.X.resize (size), c.env.resize (size), c.slew.resize (size), c.out.resize (size);

                                for (size_t i = 0; i < size; ++i)
                                {
                                    c.X[i] = input (rng);
                                    c.env[i] = envelope (rng);
                                    c.slew[i] = 0.3f * unit (rng);
                                }

                                // The memories are scaled by channel number, so swapped or shared
                                // memories between the two channels would show.
                                c.blockState = { 0.1f * (float) (ch + 1), -0.2f, 0.05f, 0.3f, -0.1f * (float) (ch + 1) };
                                c.sampleState = c.blockState;
                            }

                            const auto shaperChannel = [] (Channel& c)
                            { return ClipShapers::ShaperChannel { c.X.data(), c.env.data(), c.slew.data(), c.blockState, c.out.data() }; };

                            // The pair form takes both channels with one shared intensity list and
                            // scratch; one channel goes through the single form.
                            if (numChannels == 2)
                                ClipShapers::shapeBlockPair (mode, shaperChannel (channels[0]), shaperChannel (channels[1]), g.data(), n,
                                                             settings, scratch.data());
                            else
                                ClipShapers::shapeBlock (mode, channels[0].X.data(), g.data(), channels[0].env.data(), channels[0].slew.data(),
                                                         n, channels[0].blockState, settings, channels[0].out.data(), scratch.data());

                            for (int ch = 0; ch < numChannels; ++ch)
                            {
                                auto& c = channels[ch];
                                const auto where = ::testing::Message() << (wide ? "wide" : "narrow") << ", toggles " << togglesOn << ", mode " << mode
                                                                        << ", length " << n << ", channel " << ch << " of " << numChannels;

                                for (size_t i = 0; i < size; ++i)
                                {
                                    const auto expected = ClipShapers::shapeMode (mode, c.X[i], g[i], c.env[i], c.slew[i], c.sampleState, settings);
                                    ASSERT_EQ (bitsOf (c.out[i]), bitsOf (expected)) << where << ", sample " << i;
                                }

                                for (size_t s = 0; s < c.blockState.size(); ++s)
                                    EXPECT_EQ (bitsOf (c.blockState[s]), bitsOf (c.sampleState[s])) << where << ", memory " << s;
                            }
                        }
                    }
                }
            }
        }
    }

    // Wide lanes are allowed again so the tests that follow run with them.
    ClipShapers::allowWideLanes (true);
}

// Silence after a negative tail leaves -0 in the memories; the block form must keep the sign of
// a zero exactly as the one-sample form does, or a zero output flips sign between the two.
TEST (ShaperBlock, NegativeZerosInMemoriesAndInputKeepTheirSignAsSampleBySample)
{
    for (const bool memory : { true, false })
    {
        ClipShapers::ShaperSettings settings;
        settings.memory = memory;
        settings.dcCoefficient = 0.995f;

        for (int mode = 0; mode < ClipShapers::numModes; ++mode)
        {
            for (const bool steadyIntensity : { true, false })
            {
                constexpr int n = 37;
                // Every input is -0 while envelope and slew are +0.
                std::vector<float> X ((size_t) n, -0.0f), g ((size_t) n), env ((size_t) n, 0.0f), slew ((size_t) n, 0.0f);
                std::vector<float> out ((size_t) n), scratch (4 * (size_t) n);

                for (size_t i = 0; i < (size_t) n; ++i)
                    g[i] = steadyIntensity ? 0.6f : 0.2f + 0.02f * (float) i;

                // All five memories start at -0, as after silence following a negative tail.
                ClipShapers::ShaperState blockState { -0.0f, -0.0f, -0.0f, -0.0f, -0.0f };
                auto sampleState = blockState;
                ClipShapers::shapeBlock (mode, X.data(), g.data(), env.data(), slew.data(), n, blockState, settings,
                                         out.data(), scratch.data());

                for (size_t i = 0; i < (size_t) n; ++i)
                {
                    const auto expected = ClipShapers::shapeMode (mode, X[i], g[i], env[i], slew[i], sampleState, settings);
                    ASSERT_EQ (bitsOf (out[i]), bitsOf (expected)) << "memory " << memory << ", mode " << mode << ", sample " << i;
                }

                for (size_t s = 0; s < blockState.size(); ++s)
                    EXPECT_EQ (bitsOf (blockState[s]), bitsOf (sampleState[s])) << "mode " << mode << ", memory slot " << s;
            }
        }
    }
}

TEST (AlignDelayLine, GivesTheSamplesOfAJuceDelayLineAcrossChunksDelaysAndResets)
{
    constexpr int maxBlock = 64;
    constexpr int maxDelay = 37;
    const juce::dsp::ProcessSpec spec { 48000.0, (juce::uint32) maxBlock, 1 };

    AlignDelay ring;
    // Both get the same maximum before prepare, 37 samples.
    ring.setMaximumDelayInSamples (maxDelay);
    ring.prepare (spec);
    ring.reset();

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> reference;
    reference.setMaximumDelayInSamples (maxDelay);
    reference.prepare (spec);
    reference.reset();

    // Chunk lengths and delays that change between chunks, including 0, the largest, one past
    // it (held to the limit) and a reset half-way.
    struct Chunk
    {
        int length, delay;
        bool resetFirst;
    };

    // Delays include 0, the maximum 37 and 38 just past it, with lengths from 1 to 64 and a reset
    // before the sixth chunk.
    const Chunk chunks[] {
        { 64, 0, false }, { 17, 5, false }, { 64, 37, false }, { 1, 37, false }, { 33, 12, false },
        { 64, 1, true }, { 50, 38, false }, { 3, 0, false }, { 64, 20, false }, { 64, 37, false },
    };

    // The phase keeps rising by 0.37 across chunks, so the input is one unbroken sine.
    float phase = 0.0f;

    for (const auto& chunk : chunks)
    {
        if (chunk.resetFirst)
        {
            ring.reset();
            reference.reset();
        }

        std::vector<float> input ((size_t) chunk.length), output ((size_t) chunk.length);

        for (auto& v : input)
            v = std::sin (phase += 0.37f);

        ring.setDelay (chunk.delay);
        // The ring processes the whole chunk in one call after setDelay, whereas the reference
        // takes it one sample at a time.
        ring.process (input.data(), output.data(), chunk.length);
        reference.setDelay (static_cast<float> (chunk.delay));

        for (size_t i = 0; i < input.size(); ++i)
        {
            // Pushing before popping means a delay of 0 returns the sample just pushed.
            reference.pushSample (0, input[i]);
            ASSERT_EQ (output[i], reference.popSample (0)) << "chunk of " << chunk.length << " at delay " << chunk.delay << ", sample " << i;
        }
    }
}
