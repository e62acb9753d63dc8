#include "SafetyLimiter.h"

#include <cmath>

float SafetyLimiter::releaseCoefficient (int mode, float rate) noexcept
{
    const auto tau = mode == 2 ? 0.010f : 0.150f;
    return std::exp (-1.0f / (tau * rate));
}

void SafetyLimiter::prepare (double rate, int mode, int numOutputChannels)
{
    const auto fs = static_cast<float> (rate);
    const auto rampLength = static_cast<int> (std::floor (rate * 0.03));

    limiterMode = mode;
    limiterRate = fs;
    limiterCoefficient = releaseCoefficient (mode, fs);

    limiterEnableRamp.reset (rampLength);
    limiterEnableRamp.setCurrentAndTargetValue (mode != 0 ? 1.0f : 0.0f);
    limiterReleaseRamp.reset (rampLength);
    limiterReleaseRamp.setCurrentAndTargetValue (limiterCoefficient);

    channelGains.assign (static_cast<size_t> (juce::jmax (1, numOutputChannels)), 1.0f);
    stereoGain = 1.0f;
}

void SafetyLimiter::update (int mode, float rate) noexcept
{
    if (mode == limiterMode && std::abs (rate - limiterRate) <= 0.5f)
        return;

    limiterMode = mode;
    limiterCoefficient = releaseCoefficient (mode, rate);
    limiterReleaseRamp.setTargetValue (limiterCoefficient);
    limiterEnableRamp.setTargetValue (mode != 0 ? 1.0f : 0.0f);
    limiterRate = rate;
}

void SafetyLimiter::resetGains() noexcept
{
    stereoGain = 1.0f;
    std::fill (channelGains.begin(), channelGains.end(), 1.0f);
}

void SafetyLimiter::process (juce::AudioBuffer<float>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = chunk.getNumChannels();

    if (limiterEnableRamp.getCurrentValue() <= 1.0e-6f && limiterEnableRamp.getTargetValue() <= 1.0e-6f)
    {
        limiterEnableRamp.skip (numSamples);
        limiterReleaseRamp.skip (numSamples);
        resetGains();
        return;
    }

    if (numChannels < 1)
        return;

    const auto attackOrRelease = [] (float& g, float peak, float r) noexcept
    {
        const auto target = peak > ceiling ? ceiling / juce::jmax (peak, 1.0e-20f) : 1.0f;
        g = target < g ? target : (1.0f - r) * target + r * g;
    };

    const auto limit = [] (float x, float g, float e) noexcept
    {
        return (juce::jlimit (-hardClip, hardClip, g * x) - x) * e + x;
    };

    if (numChannels >= 2)
    {
        auto* left = chunk.getWritePointer (0);
        auto* right = chunk.getWritePointer (1);

        // The gain in a local (a member could share memory with the samples, so it would be
        // stored and reloaded every sample); idle ramps are one value for the chunk.
        auto g = stereoGain;

        if (! limiterEnableRamp.isSmoothing() && ! limiterReleaseRamp.isSmoothing())
        {
            const auto e = limiterEnableRamp.getTargetValue();
            const auto r = limiterReleaseRamp.getTargetValue();

            for (int i = 0; i < numSamples; ++i)
            {
                attackOrRelease (g, juce::jmax (std::abs (left[i]), std::abs (right[i])), r);
                left[i] = limit (left[i], g, e);
                right[i] = limit (right[i], g, e);
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto e = limiterEnableRamp.getNextValue();
                const auto r = limiterReleaseRamp.getNextValue();
                attackOrRelease (g, juce::jmax (std::abs (left[i]), std::abs (right[i])), r);
                left[i] = limit (left[i], g, e);
                right[i] = limit (right[i], g, e);
            }
        }

        stereoGain = g;
    }
    else
    {
        auto* data = chunk.getWritePointer (0);
        auto& g = channelGains.front();

        for (int i = 0; i < numSamples; ++i)
        {
            const auto e = limiterEnableRamp.getNextValue();
            const auto r = limiterReleaseRamp.getNextValue();
            attackOrRelease (g, std::abs (data[i]), r);
            data[i] = limit (data[i], g, e);
        }
    }
}
