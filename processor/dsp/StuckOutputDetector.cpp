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

    const auto oneMinusA = 1.0f - a;
    const auto oneMinusB = 1.0f - b;

    // One step of one channel's record; true once its count reaches the limit.
    const auto step = [&] (Record& rec, float wv, float dv) noexcept
    {
        if (! std::isfinite (wv) || ! std::isfinite (dv))
            return false;

        rec.wetMean = a * rec.wetMean + oneMinusA * wv;
        rec.dryMean = a * rec.dryMean + oneMinusA * dv;
        rec.wetDeviation = oneMinusB * std::abs (wv - rec.wetMean) + b * rec.wetDeviation;
        rec.dryDeviation = oneMinusB * std::abs (dv - rec.dryMean) + b * rec.dryDeviation;
        rec.wetChange = oneMinusB * std::abs (wv - rec.previousWet) + b * rec.wetChange;
        rec.dryChange = oneMinusB * std::abs (dv - rec.previousDry) + b * rec.dryChange;
        rec.previousWet = wv;
        rec.previousDry = dv;

        const auto opposed = dv * rec.wetMean < 0.0f && std::abs (dv) > 1.0e-3f;
        rec.samplesSinceDryOpposed = opposed ? 0 : juce::jmin (rec.samplesSinceDryOpposed + 1, opposedWindow);

        // A moving output is by far the common case, and it settles the sample on its own.
        const auto wetStatic = (std::abs (rec.wetMean) > 0.05f) & (rec.wetDeviation < 0.0015f) & (rec.wetChange < 0.0015f);

        if (! wetStatic)
        {
            rec.count = 0;
            return false;
        }

        const auto inputExplainsOutput = rec.samplesSinceDryOpposed >= opposedWindow;
        const auto drySilent = (std::abs (rec.dryMean) <= 1.0e-5f) & (rec.dryDeviation <= 1.0e-5f) & (rec.dryChange <= 1.0e-5f);
        const auto dryStatic = (! drySilent) & (rec.dryDeviation < 0.0015f) & (rec.dryChange < 0.0015f);
        const auto differs = (std::abs (rec.wetMean - rec.dryMean) > 0.02f) | (rec.dryDeviation > 0.003f) | (rec.dryChange > 0.003f);
        const auto counts = (! dryStatic) & differs & (! inputExplainsOutput);

        rec.count = counts ? juce::jmin (rec.count + 1, limit) : 0;
        return rec.count >= limit;
    };

    // The two channels' records are independent; running them side by side lets their
    // recursions overlap.
    bool stuck = false;
    const auto numDetected = juce::jmin (numChannels, 2);

    // Local copies of the records: the compiler cannot keep a member in a register across the
    // loop, since it might share memory with the sample data.
    Record rec0 = records[0], rec1 = records[1];

    if (numDetected == 2)
    {
        const auto* w0 = wet.getReadPointer (0);
        const auto* d0 = dry.getReadPointer (0);
        const auto* w1 = wet.getReadPointer (1);
        const auto* d1 = dry.getReadPointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            stuck |= step (rec0, w0[i], d0[i]);
            stuck |= step (rec1, w1[i], d1[i]);
        }
    }
    else if (numDetected == 1)
    {
        const auto* w0 = wet.getReadPointer (0);
        const auto* d0 = dry.getReadPointer (0);

        for (int i = 0; i < numSamples; ++i)
            stuck |= step (rec0, w0[i], d0[i]);
    }

    records[0] = rec0;
    records[1] = rec1;

    return stuck;
}
