// How fast the whole processor runs, as a multiple of real time (audio seconds processed per
// second of CPU time), for each oversampling choice and every clip mode, next to a lean clipper
// made of JUCE parts timed in the same run. The ratio to that clipper is the figure to compare:
// it holds on a busy or different machine, where the x real time figures move.

#include "processor/BriskotaneAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int sourceLength = static_cast<int> (sampleRate);

    const char* const modeNames[] { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" };

    // The modes also timed in mono: the slowest.
    const std::vector<std::int64_t> monoModes { 5 };

    void setPlain (BriskotaneAudioProcessor& p, const char* id, float value)
    {
        auto* param = p.valueTreeState.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    // One second of input, made up front so that only the processing is timed.
    juce::AudioBuffer<float> makeSource (int channels)
    {
        juce::AudioBuffer<float> source (channels, sourceLength);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < sourceLength; ++i)
                source.setSample (ch, i, 0.8f * static_cast<float> (std::sin (0.0573 * i + ch)));

        return source;
    }

    template <typename Process>
    void timeBlocks (benchmark::State& state, int channels, Process&& process)
    {
        const auto source = makeSource (channels);
        juce::AudioBuffer<float> buffer (channels, blockSize);
        int position = 0;

        for (auto _ : state)
        {
            for (int ch = 0; ch < channels; ++ch)
                buffer.copyFrom (ch, 0, source, ch, position, blockSize);

            position = (position + blockSize) % (sourceLength - blockSize);
            process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        const auto audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
        state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    juce::AudioProcessor::BusesLayout monoLayout()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        return layout;
    }

    // Arguments: oversampling choice, clip mode, channels. Mono starts in Hard and moves to the
    // mode before the timing starts, as a user picks a mode after inserting the plug-in.
    void processBlocks (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto mode = static_cast<float> (state.range (1));
        const auto channels = static_cast<int> (state.range (2));
        BriskotaneAudioProcessor p;

        if (channels == 1)
            p.setBusesLayout (monoLayout());

        setPlain (p, "Oversampling", static_cast<float> (state.range (0)));
        setPlain (p, "ClipMode", channels == 1 ? 0.0f : mode);
        setPlain (p, "Drive", 60.0f);
        setPlain (p, "Input", 6.0f);
        p.setRateAndBufferSizeDetails (sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> warmUp (channels, blockSize);
        warmUp.clear();
        p.processBlock (warmUp, midi);
        setPlain (p, "ClipMode", mode);

        for (int i = 0; i < 20; ++i)
            p.processBlock (warmUp, midi);

        timeBlocks (state, channels, [&] (juce::AudioBuffer<float>& buffer) { p.processBlock (buffer, midi); });
    }

    // The lean clipper: +6 dB input gain, JUCE's FIR equiripple half-band oversampler (integer
    // latency, not max quality) at 1x, 2x or 4x, and a 2nd-order low-pass before and after a
    // hard clip at 0 dBFS at the oversampled rate.
    void referenceClipper (benchmark::State& state)
    {
        const auto stages = static_cast<size_t> (state.range (0));
        const auto channels = static_cast<int> (state.range (1));
        juce::dsp::Oversampling<float> oversampler (static_cast<size_t> (channels), stages, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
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

        timeBlocks (state, channels, [&] (juce::AudioBuffer<float>& buffer)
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

            std::printf ("\nx real time / ratio to the lean JUCE clipper at the same factor and channel count\n%-12s", "mode");

            for (auto* choice : choices)
                std::printf (" %16s", choice);

            printRow ("lean", [this] (int f) { return reference (f, 2); }, nullptr);

            for (int m = 0; m < 10; ++m)
                printRow (modeNames[m], [this, m] (int f) { return speed (f, m, 2); }, [this] (int f) { return reference (f, 2); });

            printRow ("lean mono", [this] (int f) { return reference (f, 1); }, nullptr);

            for (const auto m : monoModes)
                printRow (std::string (modeNames[m]) + " mono", [this, m] (int f) { return speed (f, m, 1); },
                          [this] (int f) { return reference (f, 1); });

            std::printf ("\n");
        }

    private:
        std::map<std::string, double> speeds;

        double find (const std::string& name) const
        {
            const auto found = speeds.find (name);
            return found == speeds.end() ? 0.0 : found->second;
        }

        double speed (int factorIndex, int mode, int channels) const
        {
            return find ("processBlocks/oversampling:" + std::to_string (factorIndex) + "/mode:" + std::to_string (mode)
                         + "/channels:" + std::to_string (channels));
        }

        double reference (int factorIndex, int channels) const
        {
            return find ("referenceClipper/stages:" + std::to_string (factorIndex) + "/channels:" + std::to_string (channels));
        }

        // One row: x real time per factor, and the ratio to ratioTo where it is given.
        template <typename Speed, typename Reference>
        static void printRow (const std::string& name, Speed&& speedAt, Reference&& ratioTo)
        {
            std::printf ("\n%-12s", name.c_str());

            for (int f = 0; f < 3; ++f)
            {
                const auto v = speedAt (f);

                if constexpr (std::is_null_pointer_v<std::decay_t<Reference>>)
                    std::printf (" %16.0f", v);
                else if (v <= 0.0 || ratioTo (f) <= 0.0)
                    std::printf (" %16s", "-");
                else
                    std::printf (" %8.0f / %5.2f", v, v / ratioTo (f));
            }
        }
    };
} // namespace

// Arguments: oversampling choice (0 ZERO, 1 HQ, 2 ULTRA), clip mode index, channels: every mode in
// stereo, and the slowest one in mono too.
BENCHMARK (processBlocks)
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 2 } })
    ->ArgsProduct ({ { 0, 1, 2 }, { monoModes.begin(), monoModes.end() }, { 1 } })
    ->ArgNames ({ "oversampling", "mode", "channels" })
    ->Unit (benchmark::kMicrosecond)
    ;

// Arguments: oversampling stages (0 = 1x, 1 = 2x, 2 = 4x), the same factors as ZERO, HQ and ULTRA
// at 48 kHz, and channels.
BENCHMARK (referenceClipper)
    ->ArgsProduct ({ { 0, 1, 2 }, { 2, 1 } })
    ->ArgNames ({ "stages", "channels" })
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
