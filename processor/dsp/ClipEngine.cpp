#include "ClipEngine.h"

#include <cmath>

void ClipEngine::prepare (double, int maxBlockSize, float, const EngineRamps&)
{
    ceilingGains.assign (static_cast<size_t> (juce::jmax (1, maxBlockSize)), 1.0f);
    outputGains.assign (static_cast<size_t> (juce::jmax (1, maxBlockSize)), 1.0f);
    engineGainReductionDb[0] = engineGainReductionDb[1] = 0.0f;
}

void ClipEngine::preStage (juce::AudioBuffer<float>& chunk, EngineRamps& ramps, float) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = juce::jmin (chunk.getNumChannels(), 2);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gain = ramps.inputGainRamp.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
            chunk.getWritePointer (ch)[i] *= gain;

        ceilingGains[(size_t) i] = juce::jmax (ramps.ceilingRamp.getNextValue(), 1.0e-7f);
        outputGains[(size_t) i] = ramps.outputGainRamp.getNextValue();
    }
}

void ClipEngine::clipStage (juce::AudioBuffer<float>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = juce::jmin (chunk.getNumChannels(), 2);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = chunk.getWritePointer (ch);
        auto minGr = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto c = ceilingGains[(size_t) i];
            const auto x = data[i];

            if (std::abs (x) > c)
                minGr = juce::jmin (minGr, juce::jmax (20.0f * std::log10 (c / std::abs (x)), -60.0f));

            data[i] = juce::jlimit (-c, c, x);
        }

        engineGainReductionDb[ch] = minGr;
    }

    if (numChannels == 1)
        engineGainReductionDb[1] = engineGainReductionDb[0];
}

void ClipEngine::postStage (juce::AudioBuffer<float>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();

    for (int ch = 0; ch < juce::jmin (chunk.getNumChannels(), 2); ++ch)
    {
        auto* data = chunk.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            data[i] *= outputGains[(size_t) i];
    }
}

bool ClipEngine::processNative (juce::AudioBuffer<float>& chunk, EngineRamps& ramps, float hostRate)
{
    if ((size_t) chunk.getNumSamples() > ceilingGains.size())
        return false;

    preStage (chunk, ramps, hostRate);
    clipStage (chunk);
    postStage (chunk);
    return true;
}

bool ClipEngine::processOversampled (juce::AudioBuffer<float>& chunk, EngineRamps& ramps, float hostRate,
                                     juce::dsp::Oversampling<float>*, int, int, int)
{
    return processNative (chunk, ramps, hostRate);
}

void ClipEngine::resetModeState() {}

void ClipEngine::resetClipEngine (float)
{
    engineGainReductionDb[0] = engineGainReductionDb[1] = 0.0f;
}

void ClipEngine::resetPreStageFilters() noexcept {}
