#include "SafetyLimiter.h"

#include <cmath>

template <typename Sample>
Sample BasicSafetyLimiter<Sample>::releaseCoefficient (int mode, Sample rate) noexcept
{
    const auto tau = mode == 2 ? Sample (0.010) : Sample (0.150);
    return std::exp (Sample (-1) / (tau * rate));
}

template <typename Sample>
void BasicSafetyLimiter<Sample>::prepare (double rate, int mode, int numOutputChannels)
{
    const auto fs = static_cast<Sample> (rate);
    const auto rampLength = static_cast<int> (std::floor (rate * 0.03));

    limiterMode = mode;
    limiterRate = fs;
    limiterCoefficient = releaseCoefficient (mode, fs);

    limiterEnableRamp.reset (rampLength);
    limiterEnableRamp.setCurrentAndTargetValue (mode != 0 ? Sample (1) : Sample (0));
    limiterReleaseRamp.reset (rampLength);
    limiterReleaseRamp.setCurrentAndTargetValue (limiterCoefficient);

    channelGains.assign (static_cast<size_t> (juce::jmax (1, numOutputChannels)), Sample (1));
    stereoGain = 1;
}

template <typename Sample>
void BasicSafetyLimiter<Sample>::update (int mode, Sample rate) noexcept
{
    if (mode == limiterMode && std::abs (rate - limiterRate) <= Sample (0.5))
        return;

    limiterMode = mode;
    limiterCoefficient = releaseCoefficient (mode, rate);
    limiterReleaseRamp.setTargetValue (limiterCoefficient);
    limiterEnableRamp.setTargetValue (mode != 0 ? Sample (1) : Sample (0));
    limiterRate = rate;
}

template <typename Sample>
void BasicSafetyLimiter<Sample>::resetGains() noexcept
{
    stereoGain = 1;
    std::fill (channelGains.begin(), channelGains.end(), Sample (1));
}

template <typename Sample>
void BasicSafetyLimiter<Sample>::process (juce::AudioBuffer<Sample>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = chunk.getNumChannels();

    constexpr auto silentEnable = Sample (1.0e-6);

    if (limiterEnableRamp.getCurrentValue() <= silentEnable && limiterEnableRamp.getTargetValue() <= silentEnable)
    {
        limiterEnableRamp.skip (numSamples);
        limiterReleaseRamp.skip (numSamples);
        resetGains();
        return;
    }

    if (numChannels < 1)
        return;

    const auto attackOrRelease = [] (Sample& g, Sample peak, Sample r) noexcept
    {
        const auto target = peak > ceiling ? ceiling / juce::jmax (peak, Sample (1.0e-20)) : Sample (1);
        g = target < g ? target : (Sample (1) - r) * target + r * g;
    };

    const auto limit = [] (Sample x, Sample g, Sample e) noexcept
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

template class BasicSafetyLimiter<float>;
template class BasicSafetyLimiter<double>;
