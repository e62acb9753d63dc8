#include "StuckOutputDetector.h"

#include <cmath>

void StuckOutputDetector::clear() noexcept
{
    records[0] = {};
    records[1] = {};
}

bool StuckOutputDetector::process (const juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int numChannels, float sampleRate) noexcept
{
    const auto fs = juce::jmax (sampleRate, 1.0f);
    const auto a = std::exp (-1.0f / (fs * 0.04f));
    const auto b = std::exp (-1.0f / (fs * 0.012f));
    const auto limit = juce::jmax (1024, juce::roundToInt (0.5f * sampleRate));

    // 100 ms: an input down to 5 Hz crosses to the other side within this window.
    const auto opposedWindow = juce::jmax (1, juce::roundToInt (0.1f * sampleRate));
    const auto numSamples = juce::jmin (wet.getNumSamples(), dry.getNumSamples());

    bool stuck = false;

    for (int ch = 0; ch < juce::jmin (numChannels, 2); ++ch)
    {
        auto& rec = records[ch];
        const auto* w = wet.getReadPointer (ch);
        const auto* d = dry.getReadPointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto wv = w[i];
            const auto dv = d[i];

            if (! std::isfinite (wv) || ! std::isfinite (dv))
                continue;

            rec.wetMean = a * rec.wetMean + (1.0f - a) * wv;
            rec.dryMean = a * rec.dryMean + (1.0f - a) * dv;
            rec.wetDeviation = (1.0f - b) * std::abs (wv - rec.wetMean) + b * rec.wetDeviation;
            rec.dryDeviation = (1.0f - b) * std::abs (dv - rec.dryMean) + b * rec.dryDeviation;
            rec.wetChange = (1.0f - b) * std::abs (wv - rec.previousWet) + b * rec.wetChange;
            rec.dryChange = (1.0f - b) * std::abs (dv - rec.previousDry) + b * rec.dryChange;
            rec.previousWet = wv;
            rec.previousDry = dv;

            if (dv * rec.wetMean < 0.0f && std::abs (dv) > 1.0e-3f)
                rec.samplesSinceDryOpposed = 0;
            else
                rec.samplesSinceDryOpposed = juce::jmin (rec.samplesSinceDryOpposed + 1, opposedWindow);

            const auto inputExplainsOutput = rec.samplesSinceDryOpposed >= opposedWindow;

            const auto wetStatic = std::abs (rec.wetMean) > 0.05f && rec.wetDeviation < 0.0015f && rec.wetChange < 0.0015f;
            const auto drySilent = std::abs (rec.dryMean) <= 1.0e-5f && rec.dryDeviation <= 1.0e-5f && rec.dryChange <= 1.0e-5f;
            const auto dryStatic = ! drySilent && rec.dryDeviation < 0.0015f && rec.dryChange < 0.0015f;
            const auto differs = std::abs (rec.wetMean - rec.dryMean) > 0.02f || rec.dryDeviation > 0.003f || rec.dryChange > 0.003f;

            if (wetStatic && ! dryStatic && differs && ! inputExplainsOutput)
                rec.count = juce::jmin (rec.count + 1, limit);
            else
                rec.count = 0;

            if (rec.count >= limit)
                stuck = true;
        }
    }

    return stuck;
}
