#include "SafetyLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace
{
    using Float4 = float __attribute__ ((vector_size (16)));
    using Int4 = std::int32_t __attribute__ ((vector_size (16)));

    Float4 load4 (const float* p) noexcept
    {
        Float4 v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    void store4 (float* p, Float4 v) noexcept { std::memcpy (p, &v, sizeof (v)); }

    Float4 abs4 (Float4 v) noexcept
    {
        Int4 bits;
        std::memcpy (&bits, &v, sizeof (bits));
        bits &= 0x7fffffff;
        std::memcpy (&v, &bits, sizeof (v));
        return v;
    }

    Float4 splat (float x) noexcept { return Float4 { x, x, x, x }; }

    // The float limiter with idle ramps (one enable and one release value for the chunk), on one
    // or two channels (right is null for one). Each run of samples goes in three passes: the
    // targets, the gain recursion on its own, then gain and hard clip on each channel. The first
    // and last have no dependence between samples and run four at a time; every lane does the
    // arithmetic of the one-sample step in the same order, with jmax, jlimit and the ternaries as
    // selects, so the output is the same to the bit.
    void limitWithIdleRamps (float* left, float* right, int numSamples, float& gain, float e, float r) noexcept
    {
        constexpr auto ceiling = BasicSafetyLimiter<float>::ceiling;
        constexpr auto hardClip = BasicSafetyLimiter<float>::hardClip;
        constexpr auto smallestPeak = 1.0e-20f;
        constexpr int runLength = 128;

        const auto targetOf = [] (float peak) noexcept
        {
            return peak > ceiling ? ceiling / juce::jmax (peak, smallestPeak) : 1.0f;
        };

        const auto targetOf4 = [] (Float4 peak) noexcept
        {
            const auto quotient = ceiling / (peak < smallestPeak ? splat (smallestPeak) : peak);
            return peak > ceiling ? quotient : splat (1.0f);
        };

        float targets[runLength], blends[runLength], gains[runLength];
        const auto oneMinusR = 1.0f - r;
        auto g = gain;

        for (int start = 0; start < numSamples; start += runLength)
        {
            const auto n = juce::jmin (runLength, numSamples - start);
            const auto n4 = n & ~3;
            auto* l = left + start;
            auto* rt = right != nullptr ? right + start : nullptr;

            Int4 anyOver4 {};
            auto anyOver = false;

            for (int i = 0; i < n4; i += 4)
            {
                auto peak = abs4 (load4 (l + i));

                if (rt != nullptr)
                {
                    const auto other = abs4 (load4 (rt + i));
                    peak = peak < other ? other : peak;
                }

                const auto target = targetOf4 (peak);
                anyOver4 |= peak > ceiling;
                store4 (targets + i, target);
                store4 (blends + i, oneMinusR * target);
            }

            for (int i = n4; i < n; ++i)
            {
                const auto peak = rt != nullptr ? juce::jmax (std::abs (l[i]), std::abs (rt[i])) : std::abs (l[i]);
                anyOver = anyOver || peak > ceiling;
                targets[i] = targetOf (peak);
                blends[i] = oneMinusR * targets[i];
            }

            anyOver = anyOver || (anyOver4[0] | anyOver4[1] | anyOver4[2] | anyOver4[3]) != 0;

            // Every target at unity and a gain the release step leaves where it is (fully
            // recovered, or as close as float gets): the gain holds through the whole run.
            const auto released = 1.0f < g ? 1.0f : oneMinusR + r * g;

            if (! anyOver && released == g)
            {
                std::fill (gains, gains + n, g);
            }
            else
            {
                // Instant attack, exponential release: the one recursion, alone in its loop.
                for (int i = 0; i < n; ++i)
                {
                    g = targets[i] < g ? targets[i] : blends[i] + r * g;
                    gains[i] = g;
                }
            }

            for (auto* data : { l, rt })
            {
                if (data == nullptr)
                    continue;

                for (int i = 0; i < n4; i += 4)
                {
                    const auto x = load4 (data + i);
                    const auto v = load4 (gains + i) * x;
                    const auto clipped = v < -hardClip ? splat (-hardClip) : (hardClip < v ? splat (hardClip) : v);
                    store4 (data + i, (clipped - x) * e + x);
                }

                for (int i = n4; i < n; ++i)
                    data[i] = (juce::jlimit (-hardClip, hardClip, gains[i] * data[i]) - data[i]) * e + data[i];
            }
        }

        gain = g;
    }
} // namespace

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

        if constexpr (std::is_same_v<Sample, float>)
        {
            if (! limiterEnableRamp.isSmoothing() && ! limiterReleaseRamp.isSmoothing())
            {
                limitWithIdleRamps (left, right, numSamples, g, limiterEnableRamp.getTargetValue(),
                                    limiterReleaseRamp.getTargetValue());
                stereoGain = g;
                return;
            }
        }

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

        if constexpr (std::is_same_v<Sample, float>)
        {
            if (! limiterEnableRamp.isSmoothing() && ! limiterReleaseRamp.isSmoothing())
            {
                auto local = g;
                limitWithIdleRamps (data, nullptr, numSamples, local, limiterEnableRamp.getTargetValue(),
                                    limiterReleaseRamp.getTargetValue());
                g = local;
                return;
            }
        }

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
