#pragma once

#include "support/TestHelpers.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// Small rigs shared by the engine tests: a bare ClipEngine with its ramps and oversampler, and
// a processor prepared with chosen parameters.
namespace EngineTestRig
{
    template <typename Sample = float>
    std::unique_ptr<juce::dsp::Oversampling<Sample>> makeOversampler (int factor, int channels, int blockSize)
    {
        if (factor < 2)
            return {};

        using OS = juce::dsp::Oversampling<Sample>;
        auto os = std::make_unique<OS> (static_cast<size_t> (channels));
        os->setUsingIntegerLatency (true);
        os->addOversamplingStage (OS::filterHalfBandPolyphaseIIR, 0.05f, -90.0f, 0.06f, -75.0f);

        if (factor > 2)
            os->addOversamplingStage (OS::filterHalfBandPolyphaseIIR, 0.10f, -80.0f, 0.12f, -65.0f);

        os->initProcessing (static_cast<size_t> (blockSize));
        os->reset();
        return os;
    }

    // The values every ramp of an engine stands still at, as plain gains, amounts and cutoffs.
    struct ParkedRamps
    {
        float inputGain = 1.0f, outputGain = 1.0f, ceiling = 1.0f, drive = 0.0f, midGain = 1.0f, sideGain = 1.0f, msPost = 0.0f,
              hpfHz = 0.0f, lpfHz = 20000.0f, hpfOn = 0.0f, lpfOn = 0.0f;
    };

    // Ramps of 30 ms at the rate, each standing still at its value (it moves once a test sets a
    // new target).
    inline EngineRamps parkedRamps (double rate, const ParkedRamps& v)
    {
        EngineRamps ramps;
        const auto rampLength = static_cast<int> (std::floor (rate * 0.03));
        ramps.forEach ([rampLength] (EngineRamps::Ramp& r) { r.reset (rampLength); });

        const std::pair<EngineRamps::Ramp*, float> values[] { { &ramps.inputGainRamp, v.inputGain }, { &ramps.outputGainRamp, v.outputGain },
                                                              { &ramps.ceilingRamp, v.ceiling },       { &ramps.driveRamp, v.drive },
                                                              { &ramps.midGainRamp, v.midGain },       { &ramps.sideGainRamp, v.sideGain },
                                                              { &ramps.msPostRamp, v.msPost },         { &ramps.hpfFreqRamp, v.hpfHz },
                                                              { &ramps.lpfFreqRamp, v.lpfHz },         { &ramps.hpfEnableRamp, v.hpfOn },
                                                              { &ramps.lpfEnableRamp, v.lpfOn } };

        for (const auto& [ramp, value] : values)
            ramp->setCurrentAndTargetValue (value);

        return ramps;
    }

    // The engine on its own, every ramp parked at a fixed value (no movement unless a test
    // sets a new target).
    struct EngineRig
    {
        EngineRig (double rateIn, int channelsIn, int factorIn, int mode, float driveValue, float ceilingGain,
                   int blockSizeIn = 512)
            : rate (rateIn), channels (channelsIn), factor (factorIn), blockSize (blockSizeIn)
        {
            ramps = parkedRamps (rate, { .ceiling = ceilingGain, .drive = driveValue });
            engine.clipMode = mode;
            oversampler = makeOversampler (factor, channels, blockSize);
            engine.prepare (rate, blockSize, static_cast<float> (factor * rate), ramps);
        }

        static void park (EngineRamps::Ramp& r, float v) { r.setCurrentAndTargetValue (v); }

        bool process (juce::AudioBuffer<float>& chunk)
        {
            if (factor > 1)
                return engine.processOversampled (chunk, ramps, static_cast<float> (rate), oversampler.get(), factor,
                                                  blockSize, channels);

            return engine.processNative (chunk, ramps, static_cast<float> (rate));
        }

        double rate;
        int channels, factor, blockSize;
        EngineRamps ramps;
        ClipEngine engine;
        std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    };

    inline juce::AudioProcessor::BusesLayout monoLayout()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        return layout;
    }

    using Settings = std::vector<std::pair<const char*, float>>;

    // A processor with the safety limiter off (unless a setting says otherwise), the given
    // plain parameter values set before prepare so no ramp moves, and no default preset load.
    inline std::unique_ptr<BriskotaneAudioProcessor> makeProcessor (double rate, int blockSize, int channels,
                                                                     const Settings& settings = {})
    {
        auto p = std::make_unique<BriskotaneAudioProcessor>();
        p->defaultPresetAttempted.store (true);

        if (channels == 1)
            p->setBusesLayout (monoLayout());

        TestHelpers::setPlain (*p, "SafeLimiterMode", 0.0f);

        for (const auto& [id, value] : settings)
            TestHelpers::setPlain (*p, id, value);

        p->prepareToPlay (rate, blockSize);
        return p;
    }

    // Runs a whole signal through the processor in blocks and returns every channel's output.
    inline std::vector<std::vector<float>> runSignal (BriskotaneAudioProcessor& p, const std::vector<std::vector<float>>& in,
                                                      int blockSize)
    {
        const auto channels = static_cast<int> (in.size());
        const auto total = static_cast<int> (in[0].size());
        std::vector<std::vector<float>> out ((size_t) channels, std::vector<float> ((size_t) total));
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, total - start);
            buffer.setSize (channels, n, false, false, true);

            for (int ch = 0; ch < channels; ++ch)
                std::copy_n (in[(size_t) ch].begin() + start, n, buffer.getWritePointer (ch));

            p.processBlock (buffer, midi);

            for (int ch = 0; ch < channels; ++ch)
                std::copy_n (buffer.getReadPointer (ch), n, out[(size_t) ch].begin() + start);
        }

        return out;
    }

    inline std::vector<float> sine (int length, double rate, double hz, float peak, double phase = 0.0)
    {
        std::vector<float> v ((size_t) length);

        for (int i = 0; i < length; ++i)
            v[(size_t) i] = peak * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * i / rate + phase));

        return v;
    }

    inline float peakOf (const std::vector<float>& v, size_t from = 0)
    {
        float m = 0.0f;

        for (size_t i = from; i < v.size(); ++i)
            m = juce::jmax (m, std::abs (v[i]));

        return m;
    }
} // namespace EngineTestRig
