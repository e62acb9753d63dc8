#pragma once

#include "EngineRamps.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

// The clip engine: a host-rate pre-stage (input gain, mid/side before clipping, the two
// filters), the clip stage at the engine rate and a host-rate post-stage (ceiling, mid/side
// after clipping, output gain). Audio thread only, except prepare.
//
// This first version only applies the gains and limits at the ceiling; the full engine with
// its ten clip modes replaces it.
class ClipEngine
{
public:
    // Sizes the per-sample lists and prepares the pre-stage filters; never on the audio thread.
    void prepare (double sampleRate, int maxBlockSize, float engineRate, const EngineRamps& ramps);

    bool processNative (juce::AudioBuffer<float>& chunk, EngineRamps& ramps, float hostRate);
    bool processOversampled (juce::AudioBuffer<float>& chunk, EngineRamps& ramps, float hostRate,
                             juce::dsp::Oversampling<float>* oversampler, int factor,
                             int preparedBlockSize, int preparedChannels);

    void resetModeState();
    void resetClipEngine (float rate);
    void resetPreStageFilters() noexcept;

    int clipMode = 0;
    bool dualMono = false;
    float engineGainReductionDb[2] { 0.0f, 0.0f };

private:
    void preStage (juce::AudioBuffer<float>& chunk, EngineRamps& ramps, float hostRate) noexcept;
    void clipStage (juce::AudioBuffer<float>& chunk) noexcept;
    void postStage (juce::AudioBuffer<float>& chunk) noexcept;

    std::vector<float> ceilingGains, outputGains;
};
