// How fast the whole processor runs, as a multiple of real time (audio seconds processed per
// second of CPU time), for each oversampling choice and every clip mode, next to a lean clipper
// made of JUCE parts timed in the same run. The ratio to that clipper is the figure to compare:
// it holds on a busy or different machine, where the x real time figures move.

#include "processor/BriskotaneAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int sourceLength = static_cast<int> (sampleRate);

    void setPlain (BriskotaneAudioProcessor& p, const char* id, float value)
    {
        auto* param = p.valueTreeState.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    // One second of stereo input, made up front so that only the processing is timed.
    juce::AudioBuffer<float> makeSource()
    {
        juce::AudioBuffer<float> source (2, sourceLength);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < sourceLength; ++i)
                source.setSample (ch, i, 0.8f * static_cast<float> (std::sin (0.0573 * i + ch)));

        return source;
    }

    template <typename Process>
    void timeBlocks (benchmark::State& state, Process&& process)
    {
        const auto source = makeSource();
        juce::AudioBuffer<float> buffer (2, blockSize);
        int position = 0;

        for (auto _ : state)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, source, ch, position, blockSize);

            position = (position + blockSize) % (sourceLength - blockSize);
            process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        const auto audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
        state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    void processBlocks (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        BriskotaneAudioProcessor p;
        setPlain (p, "Oversampling", static_cast<float> (state.range (0)));
        setPlain (p, "ClipMode", static_cast<float> (state.range (1)));
        setPlain (p, "Drive", 60.0f);
        setPlain (p, "Input", 6.0f);
        p.setRateAndBufferSizeDetails (sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);

        juce::MidiBuffer midi;
        timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { p.processBlock (buffer, midi); });
    }

    // The lean clipper: +6 dB input gain, JUCE's FIR equiripple half-band oversampler (integer
    // latency, not max quality) at 1x, 2x or 4x, and a 2nd-order low-pass before and after a
    // hard clip at 0 dBFS at the oversampled rate.
    void referenceClipper (benchmark::State& state)
    {
        const auto stages = static_cast<size_t> (state.range (0));
        juce::dsp::Oversampling<float> oversampler (2, stages, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                    false, true);
        oversampler.initProcessing (static_cast<size_t> (blockSize));

        const auto rate = sampleRate * static_cast<double> (1 << stages);
        const auto coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass (rate, 20000.0);
        juce::dsp::IIR::Filter<float> before[2], after[2];

        for (int ch = 0; ch < 2; ++ch)
        {
            before[ch].coefficients = coefficients;
            after[ch].coefficients = coefficients;
        }

        const auto gain = juce::Decibels::decibelsToGain (6.0f);

        timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer)
        {
            buffer.applyGain (gain);
            juce::dsp::AudioBlock<float> block (buffer);
            auto up = oversampler.processSamplesUp (block);

            for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
            {
                auto* data = up.getChannelPointer (ch);

                for (size_t i = 0; i < up.getNumSamples(); ++i)
                    data[i] = after[ch].processSample (juce::jlimit (-1.0f, 1.0f, before[ch].processSample (data[i])));
            }

            oversampler.processSamplesDown (block);
        });
    }

    // Prints, after the usual table, each clip mode's speed per oversampling choice as a ratio to
    // the lean clipper at the same factor (medians when repetitions ran, plain runs otherwise).
    class RatioReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                const auto isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";

                if (run.run_type == Run::RT_Iteration && run.repetitions > 1)
                    continue;

                if (run.run_type == Run::RT_Aggregate && ! isMedian)
                    continue;

                const auto found = run.counters.find ("x_realtime");

                // The benchmark name and arguments, without suffixes from the run options.
                auto name = run.run_name.function_name + "/" + run.run_name.args;

                if (found != run.counters.end())
                    speeds[name] = found->second.value;
            }
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();
            const char* choices[] { "ZERO", "HQ", "ULTRA" };
            const char* modes[] { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" };

            std::printf ("\nx real time / ratio to the lean JUCE clipper at the same factor\n%-9s", "mode");

            for (auto* choice : choices)
                std::printf (" %16s", choice);

            std::printf ("\n%-9s", "lean");

            for (int f = 0; f < 3; ++f)
                std::printf (" %16.0f", reference (f));

            for (int m = 0; m < 10; ++m)
            {
                std::printf ("\n%-9s", modes[m]);

                for (int f = 0; f < 3; ++f)
                {
                    const auto found = speeds.find ("processBlocks/oversampling:" + std::to_string (f) + "/mode:" + std::to_string (m));

                    if (found == speeds.end() || reference (f) <= 0.0)
                        std::printf (" %16s", "-");
                    else
                        std::printf (" %8.0f / %5.2f", found->second, found->second / reference (f));
                }
            }

            std::printf ("\n");
        }

    private:
        std::map<std::string, double> speeds;

        double reference (int factorIndex) const
        {
            const auto found = speeds.find ("referenceClipper/stages:" + std::to_string (factorIndex));
            return found == speeds.end() ? 0.0 : found->second;
        }
    };
} // namespace

// Arguments: oversampling choice (0 ZERO, 1 HQ, 2 ULTRA), clip mode index.
BENCHMARK (processBlocks)
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } })
    ->ArgNames ({ "oversampling", "mode" })
    ->Unit (benchmark::kMicrosecond)
    ;

// Argument: oversampling stages (0 = 1x, 1 = 2x, 2 = 4x), the same factors as ZERO, HQ and ULTRA at 48 kHz.
BENCHMARK (referenceClipper)
    ->Arg (0)
    ->Arg (1)
    ->Arg (2)
    ->ArgNames ({ "stages" })
    ->Unit (benchmark::kMicrosecond)
    ;

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
