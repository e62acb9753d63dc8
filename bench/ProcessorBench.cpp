// How fast the whole processor runs, as a multiple of real time (audio seconds processed per
// second of CPU time), for each oversampling choice and every clip mode.

#include "processor/BriskotaneAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void setPlain (BriskotaneAudioProcessor& p, const char* id, float value)
    {
        auto* param = p.valueTreeState.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    void processBlocks (benchmark::State& state)
    {
        const auto oversampling = static_cast<float> (state.range (0));
        const auto clipMode = static_cast<float> (state.range (1));

        juce::ScopedJuceInitialiser_GUI juce;
        BriskotaneAudioProcessor p;
        setPlain (p, "Oversampling", oversampling);
        setPlain (p, "ClipMode", clipMode);
        setPlain (p, "Drive", 60.0f);
        setPlain (p, "Input", 6.0f);
        p.setRateAndBufferSizeDetails (sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);

        // One second of input, made up front so that only the processor is timed.
        constexpr int sourceLength = static_cast<int> (sampleRate);
        juce::AudioBuffer<float> source (2, sourceLength);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < sourceLength; ++i)
                source.setSample (ch, i, 0.8f * static_cast<float> (std::sin (0.0573 * i + ch)));

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int position = 0;

        for (auto _ : state)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, source, ch, position, blockSize);

            position = (position + blockSize) % (sourceLength - blockSize);
            p.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        const auto audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
        state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }
} // namespace

// Arguments: oversampling choice (0 ZERO, 1 HQ, 2 ULTRA), clip mode index.
BENCHMARK (processBlocks)
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } })
    ->ArgNames ({ "oversampling", "mode" })
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK_MAIN();
