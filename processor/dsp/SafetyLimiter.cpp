/*
 * Limits the output with one gain-reduction depth that attacks at once and releases exponentially:
 * a sample above the ceiling sets the target depth (peak - ceiling) / peak, the signal is scaled
 * by 1 - depth, held within the hard clip, then crossfaded with the dry input by the enable value.
 * prepare sets the ramps, release coefficient and depths before any process call, and update
 * retargets the ramps when mode or rate change. The depth carries from chunk to chunk; a stereo
 * pair shares one linked depth, and mono uses the first channel depth. Idle ramps take the
 * fixed-value path (four lanes at a time for float), moving ramps the per-sample path.
 */
#include "SafetyLimiter.h"

#include "FastMaths.h"
#include "WorkingCopy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace
{
    using namespace FastMaths;

    // The float limiter with idle ramps (one enable and one release value for the chunk), on one
    // or two channels (right is null for one). Each run of samples goes in three passes: the
    // target depths, the depth recursion on its own, then gain and hard clip on each channel. The
    // first and last have no dependence between samples and run four at a time; every lane does
    // the arithmetic of the one-sample step in the same order, with the ternaries as selects, so
    // the output is the same to the bit.
    struct LimitWithIdleRamps
    {
        [[gnu::always_inline]] static void apply (float* left, float* right, int numSamples, float& depth, float e, float r) noexcept
        {
            constexpr auto ceiling = BasicSafetyLimiter<float>::ceiling;
            constexpr auto hardClip = BasicSafetyLimiter<float>::hardClip;
            // Runs of 128 keep the three scratch arrays on the stack; longer chunks loop over
            // several runs, carrying d between them.
            constexpr int runLength = 128;

            float targets[runLength], blends[runLength], depths[runLength];
            const auto oneMinusR = 1.0f - r;
            auto d = depth;

            for (int start = 0; start < numSamples; start += runLength)
            {
                const auto n = juce::jmin (runLength, numSamples - start);
                // The largest multiple of four in the run; the remaining zero to three samples
                // take the scalar loops below.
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

                    const auto over = peak > ceiling;
                    // Both sides of a select are computed in every lane, so lanes not over divide
                    // by 1 instead of a possibly zero peak. With a ceiling c and a peak of 2c, the
                    // target is 0.5, and 1 - 0.5 brings the peak back to c.
                    const auto target = over ? (peak - ceiling) / (over ? peak : splat (1.0f)) : splat (0.0f);
                    anyOver4 |= over;
                    store4 (targets + i, target);
                    store4 (blends + i, oneMinusR * target);
                }

                for (int i = n4; i < n; ++i)
                {
                    const auto peak = rt != nullptr ? juce::jmax (std::abs (l[i]), std::abs (rt[i])) : std::abs (l[i]);
                    anyOver = anyOver || peak > ceiling;
                    targets[i] = peak > ceiling ? (peak - ceiling) / peak : 0.0f;
                    blends[i] = oneMinusR * targets[i];
                }

                // Folds the four lane masks into one flag alongside the tail's.
                anyOver = anyOver || (anyOver4[0] | anyOver4[1] | anyOver4[2] | anyOver4[3]) != 0;

                if (! anyOver && d == 0.0f)
                {
                    // Fully released and nothing over the ceiling: the depth stays at zero.
                    std::fill (depths, depths + n, 0.0f);
                }
                else
                {
                    // Instant attack, exponential release: the one recursion, alone in its loop.
                    for (int i = 0; i < n; ++i)
                    {
                        // Below the depth, this is (1 - r) target + r d, a one-pole release toward
                        // the target; with r = 0.9, d = 0.5 and target 0, d becomes 0.45.
                        d = targets[i] > d ? targets[i] : blends[i] + r * d;
                        depths[i] = d;
                    }
                }

                for (auto* data : { l, rt })
                {
                    if (data == nullptr)
                        continue;

                    for (int i = 0; i < n4; i += 4)
                    {
                        const auto x = load4 (data + i);
                        const auto v = (1.0f - load4 (depths + i)) * x;
                        const auto clipped = clamp4 (v, -hardClip, hardClip);
                        // e = 1 gives the limited sample, e = 0 the input unchanged, and values
                        // between blend the two.
                        store4 (data + i, (clipped - x) * e + x);
                    }

                    for (int i = n4; i < n; ++i)
                        data[i] = (juce::jlimit (-hardClip, hardClip, (1.0f - depths[i]) * data[i]) - data[i]) * e + data[i];
                }
            }

            depth = d;
        }
    };

    void limitInLanes (float* left, float* right, int numSamples, float& depth, float e, float r) noexcept
    {
        applyWidest<LimitWithIdleRamps> (left, right, numSamples, depth, e, r);
    }
} // namespace

template <typename Sample>
Sample BasicSafetyLimiter<Sample>::releaseCoefficient (int mode, Sample rate) noexcept
{
    // Mode 2 releases with a 10 ms time constant, every other mode with 150 ms; at 48000 Hz the 10
    // ms coefficient is exp(-1/480), about 0.99792.
    const auto tau = mode == 2 ? Sample (0.010) : Sample (0.150);
    return std::exp (Sample (-1) / (tau * rate));
}

template <typename Sample>
void BasicSafetyLimiter<Sample>::prepare (double rate, int mode, int numOutputChannels)
{
    const auto fs = static_cast<Sample> (rate);
    // Both ramps glide over 30 ms, 1440 samples at 48000 Hz.
    const auto rampLength = static_cast<int> (std::floor (rate * 0.03));

    limiterMode = mode;
    limiterRate = fs;
    limiterCoefficient = releaseCoefficient (mode, fs);

    limiterEnableRamp.reset (rampLength);
    limiterEnableRamp.setCurrentAndTargetValue (mode != 0 ? Sample (1) : Sample (0));
    limiterReleaseRamp.reset (rampLength);
    limiterReleaseRamp.setCurrentAndTargetValue (limiterCoefficient);

    // At least one depth is kept so that a mono chunk can always use the front element.
    channelDepths.assign (static_cast<size_t> (juce::jmax (1, numOutputChannels)), Sample (0));
    stereoDepth = 0;
    stereoGain = 1;
}

template <typename Sample>
void BasicSafetyLimiter<Sample>::update (int mode, Sample rate) noexcept
{
    // Rate changes within half a hertz at the same mode leave the coefficient and ramps alone.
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
    stereoDepth = 0;
    stereoGain = 1;
    std::fill (channelDepths.begin(), channelDepths.end(), Sample (0));
}

template <typename Sample>
void BasicSafetyLimiter<Sample>::process (juce::AudioBuffer<Sample>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = chunk.getNumChannels();

    constexpr auto silentEnable = Sample (1.0e-6);

    // Effectively off now and at the target: the ramps still advance by the chunk so their timing
    // stays in step, and the depths are cleared so the limiter comes back fully released.
    if (limiterEnableRamp.getCurrentValue() <= silentEnable && limiterEnableRamp.getTargetValue() <= silentEnable)
    {
        limiterEnableRamp.skip (numSamples);
        limiterReleaseRamp.skip (numSamples);
        resetGains();
        return;
    }

    if (numChannels < 1)
        return;

    // Stereo is linked (one depth for both channels); a single channel has its own.
    auto* left = chunk.getWritePointer (0);
    auto* right = numChannels >= 2 ? chunk.getWritePointer (1) : nullptr;

    {
        // The linked stereo depth or the single channel's own depth, depending on the channel
        // count.
        WorkingCopy depth (right != nullptr ? stereoDepth : channelDepths.front());

        // The fixed-value path only holds while neither ramp is moving; otherwise both are read
        // sample by sample.
        if (! limiterEnableRamp.isSmoothing() && ! limiterReleaseRamp.isSmoothing())
            limitWithIdleRamps (left, right, numSamples, *depth);
        else
            limitWithMovingRamps (left, right, numSamples, *depth);
    }

    // The pair's gain follows the depth left after the chunk.
    if (right != nullptr)
        stereoGain = Sample (1) - stereoDepth;
}

// One enable and one release value for the chunk.
template <typename Sample>
void BasicSafetyLimiter<Sample>::limitWithIdleRamps (Sample* left, Sample* right, int numSamples, Sample& depth) noexcept
{
    const auto e = limiterEnableRamp.getTargetValue();
    const auto r = limiterReleaseRamp.getTargetValue();

    // Float goes through the four-lane run passes; double steps one sample at a time with the same
    // depth update and limit.
    if constexpr (std::is_same_v<Sample, float>)
    {
        limitInLanes (left, right, numSamples, depth, e, r);
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            attackOrRelease (depth, right != nullptr ? juce::jmax (std::abs (left[i]), std::abs (right[i])) : std::abs (left[i]), r);
            left[i] = limit (left[i], depth, e);

            if (right != nullptr)
                right[i] = limit (right[i], depth, e);
        }
    }
}

template <typename Sample>
void BasicSafetyLimiter<Sample>::limitWithMovingRamps (Sample* left, Sample* right, int numSamples, Sample& depth) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // Both ramps advance once per sample, so their glide lengths are counted in host samples.
        const auto e = limiterEnableRamp.getNextValue();
        const auto r = limiterReleaseRamp.getNextValue();
        attackOrRelease (depth, right != nullptr ? juce::jmax (std::abs (left[i]), std::abs (right[i])) : std::abs (left[i]), r);
        left[i] = limit (left[i], depth, e);

        if (right != nullptr)
            right[i] = limit (right[i], depth, e);
    }
}

template class BasicSafetyLimiter<float>;
template class BasicSafetyLimiter<double>;
