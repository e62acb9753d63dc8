#include "PreStage.h"

#include "FastMaths.h"
#include "WorkingCopy.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

// The double instance (the reference the float engine is measured against) works the float
// settings in double: those promotions are meant.
#pragma GCC diagnostic ignored "-Wdouble-promotion"

namespace
{
    constexpr float sqrtHalf = 0.70710677f;

    using FastMaths::Double2;

    // The cutoffs the filters can take at a host rate: the high-pass up to 500 Hz, both from 5 Hz
    // to 0.45 times the rate.
    struct CutoffRange
    {
        float upper, hpfMax;

        explicit CutoffRange (float fs) noexcept : upper (juce::jmax (0.45f * fs, 20.0f)), hpfMax (juce::jmin (upper, 500.0f)) {}

        float highPass (float v) const noexcept { return v < 5.0f ? 5.0f : juce::jmin (hpfMax, v); }
        float lowPass (float v) const noexcept { return v < 5.0f ? 5.0f : juce::jmin (upper, v); }
    };

    // A pre-stage filter faded out is not heard, but its memories must follow the input so that
    // it comes back in warm. They are advanced here in the state-space form of the same filter
    // (from TptFilter::process: s1' = s1 + 2g yHP and s2' = s2 + 2g yBP, written out in s1, s2
    // and the input), in double and for both channels in the lanes of one register. Four
    // samples go in one step, s(n+4) = A^4 s(n) + A^3 B x0 + A^2 B x1 + A B x2 + B x3, so the
    // chain carried from step to step (a multiply and two adds) is walked once per four samples.
    struct WarmTptPair
    {
        double a11, a12, b1, a21, a22, b2;
        Double2 s1, s2;
        double p11 = 1.0, p12 = 0.0, p21 = 0.0, p22 = 1.0; // A^4
        double w1[4] {}, w2[4] {};                         // A^(3-i) B, the weights of x_i

        // A^4 and the input weights from A and B.
        void prepareFourSteps() noexcept
        {
            auto m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0; // A^i, from i = 0 on

            for (int i = 3; i >= 0; --i)
            {
                w1[i] = m11 * b1 + m12 * b2;
                w2[i] = m21 * b1 + m22 * b2;
                const auto n11 = a11 * m11 + a12 * m21, n12 = a11 * m12 + a12 * m22;
                const auto n21 = a21 * m11 + a22 * m21, n22 = a21 * m12 + a22 * m22;
                m11 = n11, m12 = n12, m21 = n21, m22 = n22;
            }

            p11 = m11, p12 = m12, p21 = m21, p22 = m22;
        }

        void stepFour (Double2 x0, Double2 x1, Double2 x2, Double2 x3) noexcept
        {
            const auto in1 = (w1[0] * x0 + w1[1] * x1) + (w1[2] * x2 + w1[3] * x3);
            const auto in2 = (w2[0] * x0 + w2[1] * x1) + (w2[2] * x2 + w2[3] * x3);
            const auto next1 = (p11 * s1 + p12 * s2) + in1;
            s2 = (p21 * s1 + p22 * s2) + in2;
            s1 = next1;
        }

        template <typename Sample>
        static bool alike (const TptFilter<Sample>& l, const TptFilter<Sample>& r) noexcept
        {
            return l.g == r.g && l.R2 == r.R2 && l.h == r.h;
        }

        template <typename Sample>
        static WarmTptPair of (const TptFilter<Sample>& l, const TptFilter<Sample>& r) noexcept
        {
            const auto g = (double) l.g, h = (double) l.h, k = g + (double) l.R2;
            WarmTptPair pair { 1.0 - 2.0 * g * h * k, -2.0 * g * h, 2.0 * g * h,
                               2.0 * g * (1.0 - g * h * k), 1.0 - 2.0 * g * g * h, 2.0 * g * g * h,
                               Double2 { (double) l.s1, (double) r.s1 }, Double2 { (double) l.s2, (double) r.s2 } };
            pair.prepareFourSteps();
            return pair;
        }

        void step (Double2 x) noexcept
        {
            const auto next1 = (a11 * s1 + a12 * s2) + b1 * x;
            s2 = (a21 * s1 + a22 * s2) + b2 * x;
            s1 = next1;
        }

        template <typename Sample>
        void storeTo (TptFilter<Sample>& l, TptFilter<Sample>& r) const noexcept
        {
            l.s1 = static_cast<Sample> (s1[0]);
            l.s2 = static_cast<Sample> (s2[0]);
            r.s1 = static_cast<Sample> (s1[1]);
            r.s2 = static_cast<Sample> (s2[1]);
        }
    };

    // Both filters' memories through a chunk they do not touch (mono: both lanes follow the one
    // channel, and only the first is kept).
    template <typename Sample>
    void keepWarm (TptFilter<Sample> (&hp)[2], TptFilter<Sample> (&lp)[2], const Sample* left, const Sample* right, int numSamples) noexcept
    {
        auto hpPair = WarmTptPair::of (hp[0], hp[1]);
        auto lpPair = WarmTptPair::of (lp[0], lp[1]);
        const auto* second = right != nullptr ? right : left;

        const auto at = [&] (int i) { return Double2 { (double) left[i], (double) second[i] }; };
        int i = 0;

        for (; i + 4 <= numSamples; i += 4)
        {
            const auto x0 = at (i), x1 = at (i + 1), x2 = at (i + 2), x3 = at (i + 3);
            hpPair.stepFour (x0, x1, x2, x3);
            lpPair.stepFour (x0, x1, x2, x3);
        }

        for (; i < numSamples; ++i)
        {
            hpPair.step (at (i));
            lpPair.step (at (i));
        }

        auto spareHp = hp[1], spareLp = lp[1];
        hpPair.storeTo (hp[0], right != nullptr ? hp[1] : spareHp);
        lpPair.storeTo (lp[0], right != nullptr ? lp[1] : spareLp);
    }
} // namespace

//==============================================================================
template <typename Sample>
void PreStage<Sample>::prepare (double sampleRate, int maxBlockSize, const EngineRamps& ramps)
{
    hostLists.prepare (maxBlockSize);

    for (auto* list : { &inputGains, &hpOn, &lpOn })
        list->assign (static_cast<size_t> (juce::jmax (1, maxBlockSize)), 0.0f);

    heldValues = {};

    const auto rate = static_cast<float> (sampleRate > 0.0 ? sampleRate : 44100.0);
    filterRate = static_cast<double> (rate);

    // Cutoffs from the present parameter values, kept inside what the filters can do at this rate.
    const auto hpf = juce::jmax (ramps.hpfFreqRamp.getCurrentValue(), 5.0f);
    const auto limit = juce::jmin (juce::jmax (0.45f * rate, 20.0f), 20000.0f);
    const auto lpf = juce::jmax (5.0f, juce::jmin (ramps.lpfFreqRamp.getCurrentValue(), juce::jmax (limit, 5.0f)));

    for (int ch = 0; ch < 2; ++ch)
    {
        hpfFilter[ch] = {};
        lpfFilter[ch] = {};
        setCutoffs (ch, hpf, lpf);
    }
}

template <typename Sample>
bool PreStage<Sample>::canTake (int numSamples) const noexcept
{
    const auto n = static_cast<size_t> (juce::jmax (0, numSamples));
    return hostLists.hold (numSamples) && inputGains.size() >= n && hpOn.size() >= n && lpOn.size() >= n;
}

template <typename Sample>
void PreStage<Sample>::process (juce::AudioBuffer<Sample>& chunk, EngineRamps& ramps, float hostRate) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto stereo = chunk.getNumChannels() >= 2;
    auto* left = chunk.getWritePointer (0);
    auto* right = stereo ? chunk.getWritePointer (1) : nullptr;
    const auto fs = hostRate > 0.0f ? hostRate : 44100.0f;

    // An idle cutoff is set once per chunk; a moving one follows its ramp sample by sample.
    const CutoffRange cutoffs (fs);
    const auto hpMoving = ramps.hpfFreqRamp.isSmoothing();
    const auto lpMoving = ramps.lpfFreqRamp.isSmoothing();

    for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
        setCutoffs (ch, hpMoving ? 0.0f : cutoffs.highPass (ramps.hpfFreqRamp.getCurrentValue()),
                    lpMoving ? 0.0f : cutoffs.lowPass (ramps.lpfFreqRamp.getCurrentValue()));

    fillLists (ramps, stereo, numSamples);
    applyGainAndMidSide (left, right, numSamples);
    filter (left, right, numSamples, ramps, fs);
}

template <typename Sample>
void PreStage<Sample>::resetFilters() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        hpfFilter[ch].reset();
        lpfFilter[ch].reset();
    }
}

//==============================================================================
template <typename Sample>
void PreStage<Sample>::fillHeld (RampList list, float* dest, size_t n, float value) noexcept
{
    auto& held = heldValues[list];

    if (held.count >= n && std::bit_cast<std::uint32_t> (held.value) == std::bit_cast<std::uint32_t> (value))
        return;

    std::fill (dest, dest + n, value);
    held = { value, n };
}

// An idle ramp is one value for the chunk; a moving one is advanced sample by sample.
template <typename Sample>
void PreStage<Sample>::fillFromRamp (EngineRamps::Ramp& ramp, float* dest, RampList list, size_t n, float floor) noexcept
{
    if (! ramp.isSmoothing())
    {
        fillHeld (list, dest, n, juce::jmax (ramp.getTargetValue(), floor));
        return;
    }

    heldValues[list].count = 0;

    for (size_t i = 0; i < n; ++i)
        dest[i] = juce::jmax (ramp.getNextValue(), floor);
}

// Every ramp into its list, each on its own, so the order in which they are read does not
// matter. The ceiling is kept above 1e-7 for the divisions by it.
template <typename Sample>
void PreStage<Sample>::fillLists (EngineRamps& ramps, bool stereo, int numSamples) noexcept
{
    const auto n = static_cast<size_t> (numSamples);
    const auto none = std::numeric_limits<float>::lowest();
    auto& l = hostLists;

    fillFromRamp (ramps.inputGainRamp, inputGains.data(), inputGainList, n, none);
    fillFromRamp (ramps.midGainRamp, l.midGains.data(), midGainList, n, none);
    fillFromRamp (ramps.sideGainRamp, l.sideGains.data(), sideGainList, n, none);
    fillFromRamp (ramps.hpfEnableRamp, hpOn.data(), hpOnList, n, none);
    fillFromRamp (ramps.lpfEnableRamp, lpOn.data(), lpOnList, n, none);
    l.ceilingSteady = ! ramps.ceilingRamp.isSmoothing();
    fillFromRamp (ramps.ceilingRamp, l.ceilingGains.data(), ceilingList, n, 1.0e-7f);
    l.driveSteady = ! ramps.driveRamp.isSmoothing();
    fillFromRamp (ramps.driveRamp, l.driveValues.data(), driveList, n, none);
    fillFromRamp (ramps.outputGainRamp, l.outputGains.data(), outputGainList, n, none);

    if (stereo)
    {
        l.msPostIdle = ! ramps.msPostRamp.isSmoothing() && ! (ramps.msPostRamp.getTargetValue() > 1.0e-6f);
        fillFromRamp (ramps.msPostRamp, l.msPostAmounts.data(), msPostList, n, none);
    }
    else
    {
        // Mono has no matrix (its ramps still move on), and the post amount ramp stands still.
        fillHeld (msPostList, l.msPostAmounts.data(), n, 0.0f);
        fillHeld (midGainList, l.midGains.data(), n, 1.0f);
        fillHeld (sideGainList, l.sideGains.data(), n, 1.0f);
    }
}

// Input gain, and the mid/side volumes before the clipper, faded out while they move behind it.
template <typename Sample>
void PreStage<Sample>::applyGainAndMidSide (Sample* left, Sample* right, int numSamples) const noexcept
{
    const auto* gains = inputGains.data();

    if (right == nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
            left[i] = gains[i] * left[i];

        return;
    }

    const auto* mids = hostLists.midGains.data();
    const auto* sides = hostLists.sideGains.data();
    const auto* posts = hostLists.msPostAmounts.data();

    for (int i = 0; i < numSamples; ++i)
    {
        auto l = gains[i] * left[i];
        auto r = gains[i] * right[i];
        const auto side = (l - r) * sqrtHalf * sides[i];
        const auto mid = (l + r) * sqrtHalf * mids[i];
        l = ((side + mid) * sqrtHalf - l) * (1.0f - posts[i]) + l;
        r = ((mid - side) * sqrtHalf - r) * (1.0f - posts[i]) + r;
        left[i] = l;
        right[i] = r;
    }
}

template <typename Sample>
void PreStage<Sample>::setCutoffs (int channel, float hpCutoff, float lpCutoff) noexcept
{
    // Both at a Q of 0.707: a plain Butterworth response. A cutoff of 0 leaves the filter as it is.
    const auto resonance = static_cast<Sample> (0.707f);

    if (hpCutoff > 0.0f)
        hpfFilter[channel].setCutoff (hpCutoff, filterRate, resonance);

    if (lpCutoff > 0.0f)
        lpfFilter[channel].setCutoff (lpCutoff, filterRate, resonance);
}

template <typename Sample>
void PreStage<Sample>::filter (Sample* left, Sample* right, int numSamples, EngineRamps& ramps, float hostRate) noexcept
{
    const auto hpMoving = ramps.hpfFreqRamp.isSmoothing();
    const auto lpMoving = ramps.lpfFreqRamp.isSmoothing();
    const auto* hpAmount = hpOn.data();
    const auto* lpAmount = lpOn.data();

    const auto filterSample = [hpAmount, lpAmount] (TptFilter<Sample>& hp, TptFilter<Sample>& lp, int i, Sample x)
    {
        x = x + (hp.template process<true> (x) - x) * hpAmount[i];
        return x + (lp.template process<false> (x) - x) * lpAmount[i];
    };

    // Both filters faded out for the whole chunk: the samples pass as they are (x + (y - x) * 0),
    // and only the memories move on, both filters seeing the unfiltered input.
    const auto fadedOut = [] (const EngineRamps::Ramp& enable) { return ! enable.isSmoothing() && enable.getTargetValue() == 0.0f; };

    if (! hpMoving && ! lpMoving && fadedOut (ramps.hpfEnableRamp) && fadedOut (ramps.lpfEnableRamp)
        && WarmTptPair::alike (hpfFilter[0], hpfFilter[1]) && WarmTptPair::alike (lpfFilter[0], lpfFilter[1]))
    {
        keepWarm (hpfFilter, lpfFilter, left, right, numSamples);
        return;
    }

    if (! hpMoving && ! lpMoving)
    {
        // Both channels in one loop, so their recursions overlap.
        WorkingCopy hp0 (hpfFilter[0]), lp0 (lpfFilter[0]), hp1 (hpfFilter[1]), lp1 (lpfFilter[1]);

        if (right != nullptr)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = filterSample (*hp0, *lp0, i, left[i]);
                right[i] = filterSample (*hp1, *lp1, i, right[i]);
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
                left[i] = filterSample (*hp0, *lp0, i, left[i]);
        }

        return;
    }

    // A moving cutoff follows its ramp sample by sample.
    const CutoffRange cutoffs (hostRate);
    Sample* channels[2] { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        const auto hp = hpMoving ? cutoffs.highPass (ramps.hpfFreqRamp.getNextValue()) : 0.0f;
        const auto lp = lpMoving ? cutoffs.lowPass (ramps.lpfFreqRamp.getNextValue()) : 0.0f;

        for (int ch = 0; ch < (right != nullptr ? 2 : 1); ++ch)
        {
            setCutoffs (ch, hp, lp);
            channels[ch][i] = filterSample (hpfFilter[ch], lpfFilter[ch], i, channels[ch][i]);
        }
    }
}

template class PreStage<float>;
template class PreStage<double>;
