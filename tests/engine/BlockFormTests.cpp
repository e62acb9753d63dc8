// The block forms that the audio path takes for speed give exactly what their one-sample forms
// give: the shapers over a run against shapeMode sample by sample, and the chunk-wise alignment
// delay against juce::dsp::DelayLine without interpolation.

#include "processor/dsp/AlignDelay.h"
#include "processor/dsp/ClipShapers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
    std::uint32_t bitsOf (float v) { return std::bit_cast<std::uint32_t> (v); }
} // namespace

TEST (ShaperBlock, EveryModeMatchesShapeModeSampleBySampleBitForBit)
{
    struct ToggleCase
    {
        const char* name;
        bool memory, slew, staticBias, dynBias, transient;
    };

    const ToggleCase toggleCases[] {
        { "all on", true, true, true, true, true },
        { "all off", false, false, false, false, false },
        { "memory and static bias", true, false, true, false, false },
        { "slew, dynamic bias and transient", false, true, false, true, true },
    };

    std::mt19937 rng (7);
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
                    std::vector<float> out ((size_t) n), scratch (4 * (size_t) n);
                    const auto g0 = unit (rng);

                    for (size_t i = 0; i < (size_t) n; ++i)
                    {
                        X[i] = i % 5 == 0 ? 0.01f * input (rng) : input (rng);
                        g[i] = steadyIntensity ? g0 : unit (rng);
                        env[i] = envelope (rng);
                        slew[i] = 0.3f * unit (rng);
                    }

                    ClipShapers::ShaperState blockState { 0.1f, -0.2f, 0.05f, 0.3f, -0.1f };
                    auto sampleState = blockState;
                    ClipShapers::shapeBlock (mode, X.data(), g.data(), env.data(), slew.data(), n, blockState, settings,
                                             out.data(), scratch.data());

                    for (size_t i = 0; i < (size_t) n; ++i)
                    {
                        const auto expected = ClipShapers::shapeMode (mode, X[i], g[i], env[i], slew[i], sampleState, settings);
                        ASSERT_EQ (bitsOf (out[i]), bitsOf (expected))
                            << toggles.name << ", mode " << mode << ", length " << n << ", sample " << i;
                    }

                    for (size_t s = 0; s < blockState.size(); ++s)
                        EXPECT_EQ (bitsOf (blockState[s]), bitsOf (sampleState[s])) << toggles.name << ", mode " << mode << ", memory " << s;
                }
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

    const Chunk chunks[] {
        { 64, 0, false }, { 17, 5, false }, { 64, 37, false }, { 1, 37, false }, { 33, 12, false },
        { 64, 1, true }, { 50, 38, false }, { 3, 0, false }, { 64, 20, false }, { 64, 37, false },
    };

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
        ring.process (input.data(), output.data(), chunk.length);
        reference.setDelay (static_cast<float> (chunk.delay));

        for (size_t i = 0; i < input.size(); ++i)
        {
            reference.pushSample (0, input[i]);
            ASSERT_EQ (output[i], reference.popSample (0)) << "chunk of " << chunk.length << " at delay " << chunk.delay << ", sample " << i;
        }
    }
}
