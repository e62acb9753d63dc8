#include "ClipEngine.h"
#include "FastMaths.h"

#include "../ParameterIds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

// The double instance (the reference the float engine is measured against) works the float
// settings and constants in double: those promotions are meant.
#pragma GCC diagnostic ignored "-Wdouble-promotion"

namespace
{
    constexpr float sqrtHalf = 0.70710677f;

    bool isStereo (int numChannels) noexcept { return numChannels >= 2; }

    int samplesFor (float rate, float seconds) noexcept
    {
        return static_cast<int> (std::floor (rate * seconds));
    }

    // The host sample an engine sample belongs to; the factor is 1, 2 or 4 in practice, so a
    // shift stands in for the division.
    struct HostIndex
    {
        int factor, baseSamples, shift;

        HostIndex (int factorIn, int baseSamplesIn) noexcept
            : factor (factorIn), baseSamples (baseSamplesIn),
              shift ((factorIn & (factorIn - 1)) == 0 ? std::countr_zero (static_cast<unsigned> (factorIn)) : -1)
        {
        }

        size_t operator() (int k) const noexcept
        {
            return static_cast<size_t> (juce::jlimit (0, baseSamples - 1, shift >= 0 ? k >> shift : k / factor));
        }
    };

    // Everything one channel needs in the last pass of the clip stage.
    template <typename Sample>
    struct ChannelPass
    {
        int channel;
        Biquad peak1, peak2, toneLow, lowCutAfter, dcBlocker;
        bool usePeak1, usePeak2;
        Sample dcBlend;
        const Sample* divided;
        Sample* shapedOut;
        const Sample* in;
        Sample* out;
    };

    // What the host-rate lists give the last pass per host sample.
    struct HostValues
    {
        const float* ceilings;
        const float* wet;
        const float* level;
        const char* toneLowPassOn;
        bool driven; // false: no shaper, no tone filters, no level (a plain clip at the ceiling)
    };

    // One engine sample of one channel in the last pass: tone filters, wet mix, the DC stage
    // (given, as it differs while a cross-fade runs), the ceiling and the post low-cut.
    template <typename Sample, typename DcStage>
    inline void clipOneSample (ChannelPass<Sample>& f, int k, size_t j, const HostValues& host, bool postOn, DcStage&& dcStage) noexcept
    {
        const Sample c = juce::jmax (host.ceilings[j], 1.0e-7f);
        const auto x = f.divided[k];
        auto wetOut = x;

        if (host.driven)
        {
            auto y = f.shapedOut[k];

            if (f.usePeak1)
                y = f.peak1.process (y);

            if (f.usePeak2)
                y = f.peak2.process (y);

            if (host.toneLowPassOn[j] != 0)
                y = f.toneLow.process (y);

            wetOut = (x + (y - x) * host.wet[j]) * host.level[j];
        }

        const auto shaped = juce::jlimit<Sample> (-1.0f, 1.0f, dcStage (f, wetOut));
        f.shapedOut[k] = shaped; // for the gain reduction after the pass

        auto out = shaped == x ? f.in[k] : c * shaped;

        if (postOn)
            out = f.lowCutAfter.process (out);

        f.out[k] = juce::jlimit (-c, c, out);
    }

    // The DC stage without a cross-fade and with an idle blend: one blocker, one blend amount.
    template <typename Sample>
    Sample steadyDcStage (ChannelPass<Sample>& p, Sample v) noexcept
    {
        const auto blocked = p.dcBlocker.process (v);
        return v + (blocked - v) * p.dcBlend;
    }

    // A whole channel through the last pass with a steady DC stage. The bundle comes in and goes
    // out by value: a local that nothing else can point at, so its filter memories stay in
    // registers between samples.
    template <typename Sample>
    ChannelPass<Sample> runSteadyChannel (ChannelPass<Sample> f, int numSamples, const HostIndex& hostIndex, const HostValues& host,
                                          bool postOn) noexcept
    {
        for (int k = 0; k < numSamples; ++k)
            clipOneSample (f, k, hostIndex (k), host, postOn, steadyDcStage<Sample>);

        return f;
    }

    // Both channels side by side: their filter recursions are independent, so one can run
    // while the other waits on its last result.
    template <typename Sample>
    std::pair<ChannelPass<Sample>, ChannelPass<Sample>> runSteadyPair (ChannelPass<Sample> f0, ChannelPass<Sample> f1, int numSamples,
                                                                       const HostIndex& hostIndex, const HostValues& host, bool postOn) noexcept
    {
        for (int k = 0; k < numSamples; ++k)
        {
            const auto j = hostIndex (k);
            clipOneSample (f0, k, j, host, postOn, steadyDcStage<Sample>);
            clipOneSample (f1, k, j, host, postOn, steadyDcStage<Sample>);
        }

        return { f0, f1 };
    }

    using FastMaths::Double2;
    using FastMaths::Float4;
    using FastMaths::load4;
    using FastMaths::store4;
    using FastMaths::limitTo;

    // One filter record for both channels in the two lanes of one register: the channels'
    // records are designed alike, so one set of coefficients serves both. The memories are
    // worked out from the input and the old memory instead of from the output (z1' = b1 x - a1 y
    // + z2 with y = b0 x + z1 gives (b1 - a1 b0) x + z2 - a1 z1): the same filter in double, but
    // the chain carried from one sample to the next is one multiply and one subtraction, so the
    // next sample's sections need not wait four operations per section.
    struct BiquadPair
    {
        Double2 b0, a1, a2, c1, c2; // each coefficient in both lanes
        Double2 z1, z2;

        static bool alike (const Biquad& l, const Biquad& r) noexcept
        {
            return l.b0 == r.b0 && l.b1 == r.b1 && l.b2 == r.b2 && l.a1 == r.a1 && l.a2 == r.a2;
        }

        static BiquadPair of (const Biquad& l, const Biquad& r) noexcept
        {
            const auto both = [] (double v) { return Double2 { v, v }; };
            return { both (l.b0), both (l.a1), both (l.a2), both (l.b1 - l.a1 * l.b0), both (l.b2 - l.a2 * l.b0),
                     Double2 { l.z1, r.z1 }, Double2 { l.z2, r.z2 } };
        }

        Double2 process (Double2 in) noexcept
        {
            const auto y = b0 * in + z1;
            const auto nextZ1 = (c1 * in + z2) - a1 * z1;
            z2 = c2 * in - a2 * z1;
            z1 = nextZ1;
            return y;
        }

        void storeTo (Biquad& l, Biquad& r) const noexcept
        {
            l.z1 = z1[0];
            l.z2 = z2[0];
            r.z1 = z1[1];
            r.z2 = z2[1];
        }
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

    // The ceiling of four engine samples from k on: one value while it stands still.
    inline Float4 ceilingsFrom (int k, const HostIndex& hostIndex, const HostValues& host, bool steady) noexcept
    {
        if (steady)
            return Float4 {} + juce::jmax (host.ceilings[0], 1.0e-7f);

        Float4 c;

        for (int lane = 0; lane < 4; ++lane)
            c[lane] = juce::jmax (host.ceilings[hostIndex (k + lane)], 1.0e-7f);

        return c;
    }

    // Both float channels through the last pass with their filter records in lanes. The
    // recursions (tone sections, DC blocker) and the mixes between them run one sample after
    // another in double lanes, rounded to float once at the end instead of after every record;
    // the ceiling, the post low-cut and the final limit follow four samples at a time (a 0 dB
    // section with clear memory gives its input back exactly and stays clear, so a section
    // either channel needs runs on both).
    struct SteadyPairInLanes
    {
        using Result = std::pair<ChannelPass<float>, ChannelPass<float>>;

        [[gnu::always_inline]] static Result apply (ChannelPass<float> f0, ChannelPass<float> f1, int numSamples, const HostIndex& hostIndex,
                                                    const HostValues& host, bool postOn, bool ceilingSteady) noexcept
        {
            auto peak1 = BiquadPair::of (f0.peak1, f1.peak1);
            auto peak2 = BiquadPair::of (f0.peak2, f1.peak2);
            auto toneLow = BiquadPair::of (f0.toneLow, f1.toneLow);
            auto dc = BiquadPair::of (f0.dcBlocker, f1.dcBlocker);
            const auto usePeak1 = f0.usePeak1 || f1.usePeak1;
            const auto usePeak2 = f0.usePeak2 || f1.usePeak2;
            const Double2 blend { f0.dcBlend, f1.dcBlend };

            // The tone sections and the wet mix run a stretch of samples ahead of the DC stage, in
            // the same loop: the two recursions do not wait on each other, so they overlap, and no
            // sample's whole path (tones, mix, DC, limit) has to finish before the next starts.
            constexpr int lag = 32;
            Double2 wets[lag]; // the wet samples between the two, by sample index modulo lag

            const auto tonesAt = [&] (int k)
            {
                const Double2 x { f0.divided[k], f1.divided[k] };

                if (! host.driven)
                    return x;

                const auto j = hostIndex (k);
                auto y = Double2 { f0.shapedOut[k], f1.shapedOut[k] };

                if (usePeak1)
                    y = peak1.process (y);

                if (usePeak2)
                    y = peak2.process (y);

                if (host.toneLowPassOn[j] != 0)
                    y = toneLow.process (y);

                return (x + (y - x) * (double) host.wet[j]) * (double) host.level[j];
            };

            const auto dcAt = [&] (int k, Double2 wet)
            {
                const auto blocked = dc.process (wet);
                const auto shaped = limitTo (-1.0, 1.0, wet + (blocked - wet) * blend);
                f0.shapedOut[k] = static_cast<float> (shaped[0]);
                f1.shapedOut[k] = static_cast<float> (shaped[1]);
            };

            const auto lead = std::min (lag, numSamples);

            for (int k = 0; k < lead; ++k)
                wets[k] = tonesAt (k);

            for (int k = lag; k < numSamples; ++k)
            {
                auto& slot = wets[k % lag];
                dcAt (k - lag, slot);
                slot = tonesAt (k);
            }

            for (int k = std::max (0, numSamples - lag); k < numSamples; ++k)
                dcAt (k, wets[k % lag]);

            // A sample the shaper left alone keeps its exact input instead of the rounding of the
            // division and multiplication by the ceiling.
            const auto atCeiling = [&] (const ChannelPass<float>& f, int k, Float4 c)
            {
                const auto shaped = load4 (f.shapedOut + k);
                return shaped == load4 (f.divided + k) ? load4 (f.in + k) : c * shaped;
            };

            int k = 0;

            for (; k + 4 <= numSamples; k += 4)
            {
                const auto c = ceilingsFrom (k, hostIndex, host, ceilingSteady);
                const auto out0 = atCeiling (f0, k, c), out1 = atCeiling (f1, k, c);
                store4 (f0.out + k, postOn ? out0 : limitTo (-c, c, out0));
                store4 (f1.out + k, postOn ? out1 : limitTo (-c, c, out1));
            }

            for (; k < numSamples; ++k)
            {
                const auto c = juce::jmax (host.ceilings[hostIndex (k)], 1.0e-7f);

                for (auto* f : { &f0, &f1 })
                {
                    const auto shaped = f->shapedOut[k];
                    const auto out = shaped == f->divided[k] ? f->in[k] : c * shaped;
                    f->out[k] = postOn ? out : limitTo (-c, c, out);
                }
            }

            if (postOn)
            {
                auto lowCut = BiquadPair::of (f0.lowCutAfter, f1.lowCutAfter);

                for (k = 0; k < numSamples; ++k)
                {
                    const auto c = juce::jmax (host.ceilings[hostIndex (k)], 1.0e-7f);
                    const auto cut = lowCut.process (Double2 { f0.out[k], f1.out[k] });
                    f0.out[k] = limitTo (-c, c, static_cast<float> (cut[0]));
                    f1.out[k] = limitTo (-c, c, static_cast<float> (cut[1]));
                }

                lowCut.storeTo (f0.lowCutAfter, f1.lowCutAfter);
            }

            peak1.storeTo (f0.peak1, f1.peak1);
            peak2.storeTo (f0.peak2, f1.peak2);
            toneLow.storeTo (f0.toneLow, f1.toneLow);
            dc.storeTo (f0.dcBlocker, f1.dcBlocker);
            return { f0, f1 };
        }
    };

    std::pair<ChannelPass<float>, ChannelPass<float>> runSteadyPairInLanes (ChannelPass<float> f0, ChannelPass<float> f1, int numSamples,
                                                                            const HostIndex& hostIndex, const HostValues& host, bool postOn,
                                                                            bool ceilingSteady) noexcept
    {
        return FastMaths::applyWidest<SteadyPairInLanes> (f0, f1, numSamples, hostIndex, host, postOn, ceilingSteady);
    }

    bool recordsAlike (const ChannelPass<float>& f0, const ChannelPass<float>& f1) noexcept
    {
        return BiquadPair::alike (f0.peak1, f1.peak1) && BiquadPair::alike (f0.peak2, f1.peak2)
               && BiquadPair::alike (f0.toneLow, f1.toneLow) && BiquadPair::alike (f0.lowCutAfter, f1.lowCutAfter)
               && BiquadPair::alike (f0.dcBlocker, f1.dcBlocker);
    }
} // namespace

// Tone peaks per mode in ClipMode order: the colour each mode adds as the drive rises.
const std::array<ClipEngineDesigns::ToneEqRow, ClipEngineDesigns::numModes> ClipEngineDesigns::toneEqTable { {
    { 0.8f, 2800.0f, 0.65f, 0.0f, 1000.0f, 0.707f },   // Hard
    { 0.0f, 1000.0f, 0.707f, -0.4f, 9000.0f, 0.65f },  // Soft
    { 1.55f, 1500.0f, 0.5f, 0.0f, 1000.0f, 0.707f },   // Tube
    { 2.1f, 100.0f, 0.5f, -1.3f, 10000.0f, 0.5f },     // Tape
    { 1.8f, 1400.0f, 0.45f, 0.9f, 3500.0f, 0.55f },    // Diode
    { 2.2f, 1900.0f, 0.3f, 0.0f, 1000.0f, 0.707f },    // FET
    { 2.4f, 80.0f, 0.5f, 0.0f, 1000.0f, 0.707f },      // Iron
    { 1.4f, 3200.0f, 0.55f, -0.6f, 30.0f, 0.7f },      // Console
    { 3.2f, 94.0f, 0.3f, 2.8f, 5000.0f, 0.4f },        // Exciter
    { 2.4f, 1100.0f, 0.2f, 0.0f, 1000.0f, 0.707f },    // Crush
} };

//==============================================================================
template <typename Sample>
void BasicClipEngine<Sample>::prepare (double sampleRate, int maxBlockSize, float engineRate, const EngineRamps& ramps)
{
    const auto size = static_cast<size_t> (juce::jmax (1, maxBlockSize));

    for (auto* list : { &ceilingGains, &driveValues, &msPostAmounts, &midGains, &sideGains, &outputGains })
        list->assign (size, 0.0f);

    // The clip stage runs at up to four times the host rate.
    const auto engineSize = 4 * size;

    for (int ch = 0; ch < 2; ++ch)
        for (auto* list : { &clipLists.in[ch], &clipLists.envelope[ch], &clipLists.slew[ch], &clipLists.divided[ch],
                            &clipLists.driven[ch], &clipLists.shaped[ch] })
            list->assign (engineSize, 0.0f);

    clipLists.intensity.assign (engineSize, 0.0f);
    clipLists.scratch.assign (4 * engineSize, 0.0f);
    clipLists.wet.assign (size, 0.0f);
    clipLists.level.assign (size, 0.0f);
    clipLists.toneLowPassOn.assign (size, 0);

    for (auto* list : { &clipLists.preGain, &clipLists.hpOn, &clipLists.lpOn })
        list->assign (size, 0.0f);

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
        setPreStageCutoffs (ch, hpf, lpf);

        preLowCut[ch].invalidate();
        postLowCut[ch].invalidate();
    }

    preLowCutCachedHz = postLowCutCachedHz = lowCutCachedRate = -1.0f;
    envelope[0] = envelope[1] = 0.0f;
    engineGainReductionDb[0] = engineGainReductionDb[1] = 0.0f;
    resetModeState();
    dcRate = -1.0f;
    prepareDcBlockers (engineRate);
}

template <typename Sample>
bool BasicClipEngine<Sample>::listsHold (int numSamples) const noexcept
{
    const auto n = static_cast<size_t> (juce::jmax (0, numSamples));

    for (const auto* list : { &ceilingGains, &driveValues, &msPostAmounts, &midGains, &sideGains, &outputGains,
                              &clipLists.preGain, &clipLists.hpOn, &clipLists.lpOn })
        if (list->size() < n)
            return false;

    return true;
}

//==============================================================================
template <typename Sample>
void BasicClipEngine<Sample>::setPreStageCutoffs (int channel, float hpCutoff, float lpCutoff) noexcept
{
    // Both at a Q of 0.707: a plain Butterworth response.
    const auto resonance = static_cast<Sample> (0.707f);

    if (hpCutoff > 0.0f)
        hpfFilter[channel].setCutoff (hpCutoff, filterRate, resonance);

    if (lpCutoff > 0.0f)
        lpfFilter[channel].setCutoff (lpCutoff, filterRate, resonance);
}

template <typename Sample>
void BasicClipEngine<Sample>::fillHeld (RampList list, float* dest, size_t n, float value) noexcept
{
    auto& held = heldValues[list];

    if (held.count >= n && std::bit_cast<std::uint32_t> (held.value) == std::bit_cast<std::uint32_t> (value))
        return;

    std::fill (dest, dest + n, value);
    held = { value, n };
}

template <typename Sample>
void BasicClipEngine<Sample>::preStage (Buffer& chunk, EngineRamps& ramps, float hostRate) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto stereo = isStereo (chunk.getNumChannels());
    const auto numFilterChannels = stereo ? 2 : 1;
    auto* left = chunk.getWritePointer (0);
    auto* right = stereo ? chunk.getWritePointer (1) : nullptr;

    const auto fs = hostRate > 0.0f ? hostRate : 44100.0f;
    const auto upper = juce::jmax (0.45f * fs, 20.0f);
    const auto hpfMax = juce::jmin (upper, 500.0f);
    const auto hpCutoff = [hpfMax] (float v) { return v < 5.0f ? 5.0f : juce::jmin (hpfMax, v); };
    const auto lpCutoff = [upper] (float v) { return v < 5.0f ? 5.0f : juce::jmin (upper, v); };

    // An idle cutoff is set once per chunk; a moving one follows its ramp sample by sample.
    const auto hpMoving = ramps.hpfFreqRamp.isSmoothing();
    const auto lpMoving = ramps.lpfFreqRamp.isSmoothing();

    for (int ch = 0; ch < numFilterChannels; ++ch)
        setPreStageCutoffs (ch, hpMoving ? 0.0f : hpCutoff (ramps.hpfFreqRamp.getCurrentValue()),
                            lpMoving ? 0.0f : lpCutoff (ramps.lpfFreqRamp.getCurrentValue()));

    // Every ramp into its per-sample list first: an idle ramp is one value for the chunk, a
    // moving one is advanced sample by sample as before (each ramp on its own, so the order in
    // which they are read does not matter). The ceiling is kept above 1e-7 for the divisions.
    auto& lists = clipLists;
    const auto n = static_cast<size_t> (numSamples);
    const auto fill = [this, n] (EngineRamps::Ramp& ramp, float* dest, RampList list, float floor = std::numeric_limits<float>::lowest())
    {
        if (! ramp.isSmoothing())
        {
            fillHeld (list, dest, n, juce::jmax (ramp.getTargetValue(), floor));
            return;
        }

        heldValues[list].count = 0;

        for (size_t i = 0; i < n; ++i)
            dest[i] = juce::jmax (ramp.getNextValue(), floor);
    };

    auto* gains = lists.preGain.data();
    auto* hpOn = lists.hpOn.data();
    auto* lpOn = lists.lpOn.data();
    auto* mids = midGains.data();
    auto* sides = sideGains.data();
    auto* posts = msPostAmounts.data();

    fill (ramps.inputGainRamp, gains, preGainList);
    fill (ramps.midGainRamp, mids, midGainList);
    fill (ramps.sideGainRamp, sides, sideGainList);
    fill (ramps.hpfEnableRamp, hpOn, hpOnList);
    fill (ramps.lpfEnableRamp, lpOn, lpOnList);
    ceilingSteady = ! ramps.ceilingRamp.isSmoothing();
    fill (ramps.ceilingRamp, ceilingGains.data(), ceilingList, 1.0e-7f);
    driveSteady = ! ramps.driveRamp.isSmoothing();
    fill (ramps.driveRamp, driveValues.data(), driveList);
    fill (ramps.outputGainRamp, outputGains.data(), outputGainList);

    if (stereo)
    {
        msPostIdle = ! ramps.msPostRamp.isSmoothing() && ! (ramps.msPostRamp.getTargetValue() > 1.0e-6f);
        fill (ramps.msPostRamp, posts, msPostList);

        // Mid/side volumes before the clipper; faded out while they move behind it.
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
    else
    {
        // Mono: no matrix (its ramps still move on), and the post amount ramp stands still.
        fillHeld (msPostList, posts, n, 0.0f);
        fillHeld (midGainList, mids, n, 1.0f);
        fillHeld (sideGainList, sides, n, 1.0f);

        for (int i = 0; i < numSamples; ++i)
            left[i] = gains[i] * left[i];
    }

    Sample* channels[2] { left, right };

    // Each filter keeps running while faded out, so it is warm when it fades back in.
    const auto filterSample = [hpOn, lpOn] (TptFilter<Sample>& hp, TptFilter<Sample>& lp, int i, Sample x)
    {
        x = x + (hp.template process<true> (x) - x) * hpOn[i];
        return x + (lp.template process<false> (x) - x) * lpOn[i];
    };

    // Both filters faded out for the whole chunk: the samples pass as they are (x + (y - x) * 0),
    // and only the memories move on, both filters seeing the unfiltered input.
    const auto fadedOut = [] (const EngineRamps::Ramp& enable) { return ! enable.isSmoothing() && enable.getTargetValue() == 0.0f; };

    if (! hpMoving && ! lpMoving && fadedOut (ramps.hpfEnableRamp) && fadedOut (ramps.lpfEnableRamp)
        && WarmTptPair::alike (hpfFilter[0], hpfFilter[1]) && WarmTptPair::alike (lpfFilter[0], lpfFilter[1]))
    {
        auto hp = WarmTptPair::of (hpfFilter[0], hpfFilter[1]);
        auto lp = WarmTptPair::of (lpfFilter[0], lpfFilter[1]);
        const auto* second = stereo ? right : left; // mono: both lanes follow the one channel

        const auto at = [&] (int i) { return Double2 { (double) left[i], (double) second[i] }; };
        int i = 0;

        for (; i + 4 <= numSamples; i += 4)
        {
            const auto x0 = at (i), x1 = at (i + 1), x2 = at (i + 2), x3 = at (i + 3);
            hp.stepFour (x0, x1, x2, x3);
            lp.stepFour (x0, x1, x2, x3);
        }

        for (; i < numSamples; ++i)
        {
            hp.step (at (i));
            lp.step (at (i));
        }

        auto spareHp = hpfFilter[1], spareLp = lpfFilter[1];
        hp.storeTo (hpfFilter[0], stereo ? hpfFilter[1] : spareHp);
        lp.storeTo (lpfFilter[0], stereo ? lpfFilter[1] : spareLp);
        return;
    }

    if (! hpMoving && ! lpMoving)
    {
        // On local copies (a member could share memory with the samples, so it would be stored
        // and reloaded every sample), both channels in one loop so their recursions overlap.
        auto hp0 = hpfFilter[0], lp0 = lpfFilter[0], hp1 = hpfFilter[1], lp1 = lpfFilter[1];

        if (stereo)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = filterSample (hp0, lp0, i, left[i]);
                right[i] = filterSample (hp1, lp1, i, right[i]);
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
                left[i] = filterSample (hp0, lp0, i, left[i]);
        }

        hpfFilter[0] = hp0;
        lpfFilter[0] = lp0;
        hpfFilter[1] = hp1;
        lpfFilter[1] = lp1;
        return;
    }

    // A moving cutoff follows its ramp sample by sample.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto hp = hpMoving ? hpCutoff (ramps.hpfFreqRamp.getNextValue()) : 0.0f;
        const auto lp = lpMoving ? lpCutoff (ramps.lpfFreqRamp.getNextValue()) : 0.0f;

        for (int ch = 0; ch < numFilterChannels; ++ch)
        {
            setPreStageCutoffs (ch, hp, lp);
            channels[ch][i] = filterSample (hpfFilter[ch], lpfFilter[ch], i, channels[ch][i]);
        }
    }
}

template <typename Sample>
void BasicClipEngine<Sample>::postStage (Buffer& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto stereo = isStereo (chunk.getNumChannels());
    auto* left = chunk.getWritePointer (0);
    auto* right = stereo ? chunk.getWritePointer (1) : nullptr;

    // With mid/side after the clipper off, each channel is its limit and output gain alone,
    // several samples at a time.
    if (! stereo || msPostIdle)
    {
        for (auto* channel : { left, right })
            for (int i = 0; channel != nullptr && i < numSamples; ++i)
                channel[i] = limitTo (-ceilingGains[(size_t) i], ceilingGains[(size_t) i], channel[i]) * outputGains[(size_t) i];

        return;
    }

    // The limits without branches: a clipped signal sits at the ceiling about as often as not.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto idx = static_cast<size_t> (i);
        const Sample c = ceilingGains[idx];
        auto l = limitTo (-c, c, left[i]);

        if (stereo)
        {
            auto r = limitTo (-c, c, right[i]);
            auto p = msPostAmounts[idx];

            if (p >= 0.0f)
            {
                p = juce::jmin (p, 1.0f);

                // Mid/side volumes after the clipper, held under the ceiling once more.
                if (p > 1.0e-6f)
                {
                    const auto m = (l + r) * sqrtHalf * midGains[idx];
                    const auto s = (l - r) * sqrtHalf * sideGains[idx];
                    l = ((m + s) * sqrtHalf - l) * p + l;
                    r = ((m - s) * sqrtHalf - r) * p + r;
                    l = limitTo (-c, c, l);
                    r = limitTo (-c, c, r);
                }
            }

            right[i] = r * outputGains[idx];
        }

        left[i] = l * outputGains[idx];
    }
}

template <typename Sample>
bool BasicClipEngine<Sample>::processNative (Buffer& chunk, EngineRamps& ramps, float hostRate)
{
    const auto numSamples = chunk.getNumSamples();

    if (numSamples < 1 || chunk.getNumChannels() < 1)
        return true;

    // The lists are sized at prepare for the longest chunk; the pipeline never sends more.
    if (! listsHold (numSamples))
        return false;

    const auto fs = hostRate > 0.0f ? hostRate : 44100.0f;
    preStage (chunk, ramps, fs);
    processClipChannels (Block (chunk), fs, 1, numSamples);
    postStage (chunk);
    return true;
}

template <typename Sample>
template <typename OversamplerType>
bool BasicClipEngine<Sample>::processOversampled (Buffer& chunk, EngineRamps& ramps, float hostRate,
                                     OversamplerType* oversampler, int factor,
                                     int preparedBlockSize, int preparedChannels)
{
    if ((factor != 2 && factor != 4) || oversampler == nullptr)
        return processNative (chunk, ramps, hostRate);

    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = chunk.getNumChannels();

    if (numSamples < 1 || numChannels < 1)
        return true;

    if ((preparedBlockSize >= 1 && numSamples > preparedBlockSize)
        || (preparedChannels >= 1 && numChannels != preparedChannels)
        || ! listsHold (numSamples))
        return false;

    const auto fs = hostRate > 0.0f ? hostRate : 44100.0f;
    preStage (chunk, ramps, fs);

    Block block (chunk);
    auto up = oversampler->processSamplesUp (block);

    if (static_cast<int> (up.getNumChannels()) != numChannels
        || static_cast<int> (up.getNumSamples()) != factor * numSamples)
    {
        oversampler->reset();
        return false;
    }

    processClipChannels (up, static_cast<float> (factor) * fs, factor, numSamples);
    oversampler->processSamplesDown (block);
    postStage (chunk);
    return true;
}

//==============================================================================
// The low-cut before the shaper and the level detector: linked stereo follows the mean power,
// dual mono each channel alone; the change measure is the absolute step from the last sample.
template <typename Sample>
struct BasicClipEngine<Sample>::Detector
{
    Biquad lowCut[2];
    Sample envelope[2], previous[2];
    bool stereo, dual, preOn;
    float attack, release;

    // Linked stereo with equal envelopes: both follow the same level from the same value, so
    // they stay equal and one recursion serves both.
    bool sharedEnvelope = false;

    // Filters l and r in place, moves the envelopes on and gives each channel's change measure.
    void step (Sample& l, Sample& r, Sample& slewL, Sample& slewR) noexcept
    {
        if (preOn)
        {
            l = lowCut[0].process (l);

            if (stereo)
                r = lowCut[1].process (r);
        }

        Sample levelL, levelR;

        if (stereo && ! dual)
            levelL = levelR = std::sqrt ((l * l + r * r) * 0.5f);
        else
        {
            levelL = std::abs (l);
            levelR = std::abs (r);
        }

        const auto qL = levelL > envelope[0] ? attack : release;
        envelope[0] = (1.0f - qL) * levelL + qL * envelope[0];

        if (sharedEnvelope)
        {
            envelope[1] = envelope[0];
        }
        else if (stereo)
        {
            const auto qR = levelR > envelope[1] ? attack : release;
            envelope[1] = (1.0f - qR) * levelR + qR * envelope[1];
        }

        const auto dL = std::abs (l - previous[0]);
        const auto dR = stereo ? std::abs (r - previous[1]) : dL;
        previous[0] = l;
        previous[1] = r;
        slewL = dual ? dL : juce::jmax (dL, dR);
        slewR = dual ? dR : juce::jmax (dL, dR);
    }

    // step over a whole block, with the same samples: the low-cut, the levels, the envelopes and
    // the change measures each over the block in turn, so the parts without memory run several
    // samples at a time and the envelope recursions run on their own. in gets the filtered
    // input, env the envelope after each sample (it holds the levels on the way) and slew the
    // change measure.
    // Gives where the detector's input ended up: filteredL/R, or the source itself when there is
    // no low-cut to run (a stereo source is then read in place instead of copied).
    std::array<const Sample*, 2> run (const Sample* srcL, const Sample* srcR, int n, Sample* filteredL, Sample* filteredR,
                                      Sample* envL, Sample* envR, Sample* slewL, Sample* slewR) noexcept
    {
        return FastMaths::applyWidest<RunInLanes> (*this, srcL, srcR, n, filteredL, filteredR, envL, envR, slewL, slewR);
    }

    struct RunInLanes
    {
        [[gnu::always_inline]] static std::array<const Sample*, 2> apply (Detector& d, const Sample* srcL, const Sample* srcR, int n,
                                                                          Sample* filteredL, Sample* filteredR, Sample* envL, Sample* envR,
                                                                          Sample* slewL, Sample* slewR) noexcept
        {
            return d.runInLanes (srcL, srcR, n, filteredL, filteredR, envL, envR, slewL, slewR);
        }
    };

    [[gnu::always_inline]] std::array<const Sample*, 2> runInLanes (const Sample* srcL, const Sample* srcR, int n, Sample* filteredL,
                                                                    Sample* filteredR, Sample* envL, Sample* envR, Sample* slewL,
                                                                    Sample* slewR) noexcept
    {
        const auto count = static_cast<size_t> (n);
        const Sample* inL = filteredL;
        const Sample* inR = filteredR;

        if (preOn)
        {
            for (int k = 0; k < n; ++k)
            {
                filteredL[k] = lowCut[0].process (srcL[k]);
                filteredR[k] = stereo ? lowCut[1].process (srcR[k]) : Sample (0);
            }
        }
        else if (stereo)
        {
            inL = srcL;
            inR = srcR;
        }
        else
        {
            std::copy (srcL, srcL + count, filteredL);
            std::fill (filteredR, filteredR + count, Sample (0));
        }

        const auto linked = stereo && ! dual;

        for (int k = 0; k < n; ++k)
            envL[k] = linked ? std::sqrt ((inL[k] * inL[k] + inR[k] * inR[k]) * 0.5f) : std::abs (inL[k]);

        if (stereo && dual)
            for (int k = 0; k < n; ++k)
                envR[k] = std::abs (inR[k]);

        // Both candidates are worked out while the comparison runs: the same arithmetic as
        // step, with one multiply and one add on the chain from one sample to the next.
        const auto follow = [attackKeep = 1.0f - attack, releaseKeep = 1.0f - release, a = attack, r = release] (Sample level, Sample env)
        {
            const auto attacking = attackKeep * level + a * env;
            const auto releasing = releaseKeep * level + r * env;
            return level > env ? attacking : releasing;
        };

        const auto* levelR = linked ? envL : envR;

        if (linked && sharedEnvelope)
        {
            auto e = envelope[0];

            for (int k = 0; k < n; ++k)
                envR[k] = envL[k] = e = follow (envL[k], e);

            envelope[0] = envelope[1] = e;
        }
        else if (stereo)
        {
            auto e0 = envelope[0], e1 = envelope[1];

            for (int k = 0; k < n; ++k)
            {
                const auto levelL = envL[k], levelRight = levelR[k];
                envL[k] = e0 = follow (levelL, e0);
                envR[k] = e1 = follow (levelRight, e1);
            }

            envelope[0] = e0;
            envelope[1] = e1;
        }
        else
        {
            auto e = envelope[0];

            for (int k = 0; k < n; ++k)
                envL[k] = e = follow (envL[k], e);

            envelope[0] = e;
            std::fill (envR, envR + count, envelope[1]);
        }

        if (n > 0)
        {
            // The first sample looks back into the last block, the rest within this one, so the
            // loops below run several samples at a time.
            const auto changeAt = [&] (int k, Sample beforeL, Sample beforeR)
            {
                const auto dL = std::abs (inL[k] - beforeL);
                const auto dR = stereo ? std::abs (inR[k] - beforeR) : dL;
                slewL[k] = dual ? dL : juce::jmax (dL, dR);
                slewR[k] = dual ? dR : juce::jmax (dL, dR);
            };

            changeAt (0, previous[0], previous[1]);

            if (dual && stereo)
            {
                for (int k = 1; k < n; ++k)
                {
                    slewL[k] = std::abs (inL[k] - inL[k - 1]);
                    slewR[k] = std::abs (inR[k] - inR[k - 1]);
                }
            }
            else if (stereo)
            {
                for (int k = 1; k < n; ++k)
                {
                    const auto dL = std::abs (inL[k] - inL[k - 1]);
                    const auto dR = std::abs (inR[k] - inR[k - 1]);
                    slewL[k] = slewR[k] = dL < dR ? dR : dL; // juce::jmax, written as a select
                }
            }
            else
            {
                for (int k = 1; k < n; ++k)
                    slewL[k] = slewR[k] = std::abs (inL[k] - inL[k - 1]);
            }

            previous[0] = inL[n - 1];
            previous[1] = inR[n - 1];
        }

        return { inL, inR };
    }
};

// Local copies, since the compiler cannot keep a member in a register across a loop that
// writes sample data (the two might share memory).
template <typename Sample>
typename BasicClipEngine<Sample>::Detector BasicClipEngine<Sample>::loadDetector (bool stereo, bool preOn, float attack, float release) const noexcept
{
    return { { preLowCut[0], preLowCut[1] }, { envelope[0], envelope[1] }, { previousSample[0], previousSample[1] },
             stereo, dualMono, preOn, attack, release, stereo && ! dualMono && envelope[0] == envelope[1] };
}

template <typename Sample>
void BasicClipEngine<Sample>::storeDetector (const Detector& detector) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        preLowCut[ch] = detector.lowCut[ch];
        envelope[ch] = detector.envelope[ch];
        previousSample[ch] = detector.previous[ch];
    }
}

// One engine sample of a running DC set cross-fade; at its end the cleared set takes over.
template <typename Sample>
void BasicClipEngine<Sample>::advanceDcCrossfade() noexcept
{
    if (! dcCrossfading || --dcCrossfadeCountdown > 0)
        return;

    dcCurrentSet = juce::jlimit (0, 1, dcOtherSet);
    dcOtherSet = 1 - dcCurrentSet;
    dcCrossfading = false;
    dcCrossfadeCountdown = 0;

    for (auto& ramp : dcCrossfadeRamp)
        ramp.setCurrentAndTargetValue (0.0f);
}

//==============================================================================
template <typename Sample>
void BasicClipEngine<Sample>::processClipChannels (Block block, float rate, int factor, int baseSamples) noexcept
{
    const auto numChannels = static_cast<int> (block.getNumChannels());
    const auto numSamples = static_cast<int> (block.getNumSamples());

    if (numChannels < 1 || numSamples < 1 || baseSamples < 1 || ! listsHold (baseSamples))
        return;

    const auto mode = juce::jlimit (0, numModes - 1, clipMode);
    const auto stereo = isStereo (numChannels);
    factor = juce::jmax (1, factor);

    // Low-cuts around the shaper, redesigned only when their setting or the rate moved.
    const auto pre = juce::jlimit (0.0f, 500.0f, tuning.getPreLowCutHz());
    const auto post = juce::jlimit (0.0f, 500.0f, tuning.getPostLowCutHz());
    const auto preOn = pre >= 4.999f;
    const auto postOn = post >= 4.999f;

    const auto preMoved = std::abs (pre - preLowCutCachedHz) > 0.01f;
    const auto postMoved = std::abs (post - postLowCutCachedHz) > 0.01f;

    if (preMoved || postMoved || std::abs (rate - lowCutCachedRate) > 0.5f)
    {
        // A new setting at the same rate fades over from the filter as it ran; a filter that was
        // off starts from clear memory.
        if (std::abs (rate - lowCutCachedRate) <= 0.5f)
        {
            lowCutFadeLength = lowCutFadeLeft = juce::jmax (1, samplesFor (rate, 0.004f));

            // The old records are the filters as they ran; the one that did not move fades from
            // itself to itself.
            for (int ch = 0; ch < 2; ++ch)
            {
                preLowCutOld[ch] = preLowCut[ch];
                postLowCutOld[ch] = postLowCut[ch];

                if (preMoved && ! (preLowCutCachedHz >= 4.999f))
                    preLowCut[ch].clearState();

                if (postMoved && ! (postLowCutCachedHz >= 4.999f))
                    postLowCut[ch].clearState();
            }

            preOldOn = preMoved ? preLowCutCachedHz >= 4.999f : preOn;
            postOldOn = postMoved ? postLowCutCachedHz >= 4.999f : postOn;
        }
        else
        {
            lowCutFadeLeft = 0;
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            designHighPassBiquad (preLowCut[ch], rate, juce::jmax (pre, 5.0f), 0.707f);
            designHighPassBiquad (postLowCut[ch], rate, juce::jmax (post, 5.0f), 0.707f);
        }

        preLowCutCachedHz = pre;
        postLowCutCachedHz = post;
        lowCutCachedRate = rate;
    }

    if (std::abs (rate - dcRate) > 0.5f)
        prepareDcBlockers (rate);

    auto settings = ShaperSettings::fromTuning (tuning, rate);
    updateGlides (settings, mode, rate, factor);
    const auto safeRate = juce::jmax (rate, 1.0f);
    const auto attack = std::exp (-1.0f / (safeRate * 0.002f));
    const auto release = std::exp (-1.0f / (safeRate * 0.08f));

    // The tone filters follow the drive once per chunk.
    designToneFilters (mode, ClipShapers::toneCurve (juce::jlimit (0.0f, 1.0f, driveValues[0])), rate);

    if (mode != lastClipMode)
    {
        const auto wasDc = ClipShapers::usesDcBlend (lastClipMode);
        lastClipMode = mode;

        if (dcCrossfading)
        {
            dcCurrentSet = dcOtherSet;
            dcOtherSet = 1 - dcCurrentSet;
            dcCrossfading = false;
            dcCrossfadeCountdown = 0;
        }

        if (wasDc && ClipShapers::usesDcBlend (mode))
        {
            // Between two modes that both block DC: move to a cleared blocker over 4 ms, so the
            // old mode's offset memory never leaks into the new one and nothing clicks.
            dcOtherSet = 1 - dcCurrentSet;
            dcCrossfadeCountdown = juce::jmax (1, juce::roundToInt (0.004f * rate));
            dcCrossfading = true;

            for (int ch = 0; ch < 2; ++ch)
            {
                dcBlockSet[ch][dcOtherSet].clearState();
                dcCrossfadeRamp[ch].reset (samplesFor (rate, 0.004f));
                dcCrossfadeRamp[ch].setCurrentAndTargetValue (0.0f);
                dcCrossfadeRamp[ch].setTargetValue (1.0f);
            }
        }
        else
        {
            for (auto& ramp : dcCrossfadeRamp)
                ramp.setCurrentAndTargetValue (0.0f);
        }
    }

    // Only the channels that run: a ramp that is never stepped would never settle, and mono
    // would stay off the block form for good.
    for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
    {
        dcBlendRamp[ch].setTargetValue (ClipShapers::usesDcBlend (mode) ? 1.0f : 0.0f);

        if (! dcCrossfading)
            dcCrossfadeRamp[ch].setTargetValue (0.0f);
    }

    auto* chL = block.getChannelPointer (0);
    auto* chR = stereo ? block.getChannelPointer (1) : nullptr;
    float minRatio[2] { 1.0f, 1.0f };

    const auto toDb = [] (float ratio)
    {
        if (ratio >= 1.0f)
            return 0.0f;

        return ratio > 0.0f ? juce::jlimit (-60.0f, 0.0f, 20.0f * std::log10 (ratio)) : -60.0f;
    };

    const auto lowCutFading = lowCutFadeLeft > 0;

    if (! lowCutFading && clipBlockInPasses (chL, chR, numSamples, factor, baseSamples, mode, preOn, postOn, attack, release, settings, minRatio))
    {
        engineGainReductionDb[0] = toDb (minRatio[0]);
        engineGainReductionDb[1] = stereo ? toDb (minRatio[1]) : engineGainReductionDb[0];
        advanceGlides (numSamples, baseSamples);
        return;
    }

    const auto clipChannel = [&] (Sample* data, int k, Sample in, int ch, Sample env, Sample slew, Sample c, float drv)
    {
        const auto x = in / c;
        const auto y = juce::jlimit<Sample> (-1.0f, 1.0f, shapeSample (x, mode, drv, env, slew, ch, settings));

        // The deepest reduction is the smallest ratio; its logarithm is taken once per chunk.
        if (std::abs (x) > 1.0f)
            minRatio[ch] = juce::jmin (minRatio[ch], static_cast<float> ((std::abs (y) + 1.0e-9f) / (std::abs (x) + 1.0e-9f)));

        // A sample the shaper left alone keeps its exact value instead of picking up the
        // rounding of the division and multiplication by the ceiling.
        auto out = y == x ? in : c * y;

        if (lowCutFading)
        {
            const auto fresh = postOn ? postLowCut[ch].process (out) : out;
            const auto old = postOldOn ? postLowCutOld[ch].process (out) : out;
            out = old + (fresh - old) * lowCutWeight (k);
        }
        else if (postOn)
        {
            out = postLowCut[ch].process (out);
        }

        data[k] = juce::jlimit (-c, c, out);
    };

    // One sample after another, for blocks that hold both driven and undriven samples.
    auto detector = loadDetector (stereo, preOn && ! lowCutFading, attack, release);
    const auto gliding = glidesMoving();

    for (int k = 0; k < numSamples; ++k)
    {
        const auto j = static_cast<size_t> (juce::jlimit (0, baseSamples - 1, k / factor));
        const Sample c = juce::jmax (ceilingGains[j], 1.0e-7f);
        const auto drv = juce::jlimit (0.0f, 1.0f, driveValues[j]);

        if (gliding)
        {
            // The gliding values stand in for the settings; gain and trim travel as one sum.
            settings.saturationPush = pushGlide.valueAt (k);
            settings.stereoMismatch = mismatchGlide.valueAt (k);
            settings.modeGainDb[(size_t) mode] = modeDbGlide.valueAt (static_cast<int> (j));
            settings.modeTrimDb[(size_t) mode] = 0.0f;
        }

        auto l = chL[k];
        Sample r = stereo ? chR[k] : 0.0f;
        Sample slewL, slewR;

        if (lowCutFading)
        {
            const auto w = lowCutWeight (k);
            const auto fade = [&] (Sample v, int ch)
            {
                const auto fresh = preOn ? detector.lowCut[ch].process (v) : v;
                const auto old = preOldOn ? preLowCutOld[ch].process (v) : v;
                return old + (fresh - old) * w;
            };

            l = fade (l, 0);

            if (stereo)
                r = fade (r, 1);
        }

        detector.step (l, r, slewL, slewR);

        clipChannel (chL, k, l, 0, detector.envelope[0], slewL, c, drv);

        if (stereo)
            clipChannel (chR, k, r, 1, detector.envelope[1], slewR, c, drv);

        advanceDcCrossfade();
    }

    storeDetector (detector);
    engineGainReductionDb[0] = toDb (minRatio[0]);
    engineGainReductionDb[1] = stereo ? toDb (minRatio[1]) : engineGainReductionDb[0];
    advanceGlides (numSamples, baseSamples);
    lowCutFadeLeft = juce::jmax (0, lowCutFadeLeft - numSamples);
}

template <typename Sample>
Sample BasicClipEngine<Sample>::lowCutWeight (int k) const noexcept
{
    const auto done = lowCutFadeLength - lowCutFadeLeft + k + 1;
    return done >= lowCutFadeLength ? Sample (1) : static_cast<Sample> (done) / static_cast<Sample> (lowCutFadeLength);
}

template <typename Sample>
void BasicClipEngine<Sample>::updateGlides (const ShaperSettings& settings, int mode, float rate, int factor) noexcept
{
    const auto modeDb = settings.modeGainDb[(size_t) mode] + settings.modeTrimDb[(size_t) mode];

    if (! glidesPrimed)
    {
        modeDbGlide.jumpTo (modeDb);
        pushGlide.jumpTo (settings.saturationPush);
        mismatchGlide.jumpTo (settings.stereoMismatch);
        glidesPrimed = true;
        glideMode = mode;
        return;
    }

    // Another mode brings its own level; the mode change itself is faded elsewhere.
    if (mode != glideMode)
    {
        modeDbGlide.jumpTo (modeDb);
        glideMode = mode;
    }

    // Short enough that a typed value is fully there a few milliseconds into the next chunk,
    // long enough that even a 12 dB jump moves less per sample than the music does.
    constexpr auto glideSeconds = 0.004f;
    const auto engineSamples = samplesFor (rate, glideSeconds);
    const auto hostSamples = samplesFor (rate / static_cast<float> (juce::jmax (1, factor)), glideSeconds);
    modeDbGlide.setTarget (modeDb, hostSamples);
    pushGlide.setTarget (settings.saturationPush, engineSamples);
    mismatchGlide.setTarget (settings.stereoMismatch, engineSamples);
}

template <typename Sample>
void BasicClipEngine<Sample>::glideLevels (int mode, int baseSamples, const ShaperSettings& settings) noexcept
{
    // Gain and trim travel as one sum per host sample.
    auto gliding = settings;
    gliding.modeTrimDb[(size_t) mode] = 0.0f;

    for (int j = 0; j < baseSamples; ++j)
    {
        gliding.modeGainDb[(size_t) mode] = modeDbGlide.valueAt (j);
        clipLists.level[(size_t) j] = driveLevelFor (juce::jlimit (0.0f, 1.0f, driveValues[(size_t) j]), mode, gliding).level;
    }
}

template <typename Sample>
void BasicClipEngine<Sample>::glideDrive (const Sample* in, Sample* divided, Sample* pushed, const float* g, float side,
                                          int numSamples, int factor, int baseSamples) noexcept
{
    // Push and mismatch move per engine sample, as in the sample-by-sample form.
    const HostIndex hostIndex (factor, baseSamples);
    for (int k = 0; k < numSamples; ++k)
    {
        const Sample c = juce::jmax (ceilingSteady ? ceilingGains[0] : ceilingGains[hostIndex (k)], 1.0e-7f);
        divided[k] = in[k] / c;
        pushed[k] = juce::jlimit<Sample> (-3.0f, 3.0f, divided[k] * (1.0f + mismatchGlide.valueAt (k) * side)
                                                           * (1.0f + pushGlide.valueAt (k) * g[k]));
    }
}

template <typename Sample>
void BasicClipEngine<Sample>::advanceGlides (int numSamples, int baseSamples) noexcept
{
    modeDbGlide.advance (baseSamples);
    pushGlide.advance (numSamples);
    mismatchGlide.advance (numSamples);
}

template <typename Sample>
bool BasicClipEngine<Sample>::glidesMoving() const noexcept
{
    return modeDbGlide.isGliding() || pushGlide.isGliding() || mismatchGlide.isGliding();
}

//==============================================================================
template <typename Sample>
Sample BasicClipEngine<Sample>::shapeSample (Sample x, int mode, float drive, Sample env, Sample slew, int channel,
                               const ShaperSettings& settings) noexcept
{
    mode = juce::jlimit (0, numModes - 1, mode);
    channel = juce::jlimit (0, 1, channel);

    const auto d = juce::jlimit (0.0f, 1.0f, drive);

    driveLevelFor (d, mode, settings);

    const auto h = driveLevel.h;
    const auto g = driveLevel.g;

    // Without drive every mode is a plain clip at the ceiling.
    if (h <= 1.0e-8f && g <= 1.0e-8f)
        return juce::jlimit<Sample> (-1.0f, 1.0f, dcBlendStage (x, channel));

    const auto m = juce::jlimit (-0.05f, 0.05f, settings.stereoMismatch);
    const auto side = channel == 0 ? 1.0f : -1.0f;
    const auto push = juce::jlimit (0.0f, 8.0f, settings.saturationPush);
    const auto X = juce::jlimit<Sample> (-3.0f, 3.0f, x * (1.0f + m * side) * (1.0f + push * g));

    auto y = ClipShapers::shapeMode (mode, X, g, env, slew, shaperState[channel][mode], settings);

    y = tonePeak1[channel].process (y);
    y = tonePeak2[channel].process (y);

    if (mode == ClipMode::Tape && d > 1.0e-6f)
        y = toneLowPass[channel].process (y);

    const auto out = (x + (y - x) * h) * driveLevel.level;

    return juce::jlimit<Sample> (-1.0f, 1.0f, dcBlendStage (out, channel));
}

template <typename Sample>
float BasicClipEngine<Sample>::smallestClipRatio (const Sample* divided, const Sample* shaped, int numSamples) noexcept
{
    if constexpr (! std::is_same_v<Sample, float>)
    {
        float result = 1.0f;

        for (int k = 0; k < numSamples; ++k)
            if (std::abs (divided[k]) > 1.0f)
                result = juce::jmin (result, static_cast<float> ((std::abs (shaped[k]) + 1.0e-9f) / (std::abs (divided[k]) + 1.0e-9f)));

        return result;
    }
    else
    {
        const auto ratioOf = [] (float x, float y) { return std::abs (x) > 1.0f ? (std::abs (y) + 1.0e-9f) / (std::abs (x) + 1.0e-9f) : 1.0f; };

        Float4 smallest = Float4 {} + 1.0f;
        int k = 0;

        for (; k + 4 <= numSamples; k += 4)
        {
            Float4 x, y;
            std::memcpy (&x, divided + k, sizeof (x));
            std::memcpy (&y, shaped + k, sizeof (y));
            const Float4 ax = x < 0.0f ? -x : x;
            const Float4 ay = y < 0.0f ? -y : y;
            const Float4 ratio = (ay + 1.0e-9f) / (ax + 1.0e-9f);
            const Float4 counted = ax > 1.0f ? ratio : Float4 {} + 1.0f;
            smallest = counted < smallest ? counted : smallest;
        }

        auto result = juce::jmin (juce::jmin (smallest[0], smallest[1]), juce::jmin (smallest[2], smallest[3]));

        for (; k < numSamples; ++k)
            result = juce::jmin (result, ratioOf (divided[k], shaped[k]));

        return result;
    }
}

template <typename Sample>
const typename BasicClipEngine<Sample>::DriveLevel& BasicClipEngine<Sample>::driveLevelFor (float d, int mode, const ShaperSettings& settings) noexcept
{
    const auto modeDb = settings.modeGainDb[(size_t) mode] + settings.modeTrimDb[(size_t) mode];

    if (d != driveLevel.drive || mode != driveLevel.mode || settings.drive != driveLevel.driveOn
        || modeDb != driveLevel.modeDb)
    {
        driveLevel.drive = d;
        driveLevel.mode = mode;
        driveLevel.driveOn = settings.drive;
        driveLevel.modeDb = modeDb;
        driveLevel.h = settings.drive ? ClipShapers::wetCurve (d) : 0.0f;
        driveLevel.g = settings.drive ? ClipShapers::intensityCurve (d) : 0.0f;

        // The mode's level correction grows with the wet amount, so drive 0 stays at unity.
        const auto levelDb = modeDb * driveLevel.h;
        driveLevel.level = levelDb <= -100.0f ? 0.0f : std::pow (10.0f, levelDb / 20.0f);
    }

    return driveLevel;
}

//==============================================================================
template <typename Sample>
bool BasicClipEngine<Sample>::clipBlockInPasses (Sample* chL, Sample* chR, int numSamples, int factor, int baseSamples, int mode,
                                    bool preOn, bool postOn, float attack, float release,
                                    const ShaperSettings& settings, float (&minRatio)[2]) noexcept
{
    // The double reference takes the sample-by-sample form: it measures that form and the
    // block form of the plug-in against each other as well as the float rounding.
    if constexpr (! std::is_same_v<Sample, float>)
        return false;

    auto& lists = clipLists;
    const auto n = static_cast<size_t> (numSamples);
    const auto stereo = chR != nullptr;

    if (n > lists.intensity.size() || static_cast<size_t> (baseSamples) > lists.wet.size()
        || 4 * n > lists.scratch.size())
        return false;

    // Drive per host sample. A sample without drive skips the shaper and the tone filters (the
    // shaper's memories stand still), so a block must be driven throughout or not at all; one
    // that holds both goes through the sample-by-sample form.
    auto* intensity = lists.intensity.data();
    DriveLevel amounts = driveLevelFor (juce::jlimit (0.0f, 1.0f, driveValues[0]), mode, settings);
    const auto isDriven = [] (const DriveLevel& l) { return ! (l.h <= 1.0e-8f && l.g <= 1.0e-8f); };
    const auto driven = isDriven (amounts);

    if (driveSteady)
    {
        // One drive for the chunk: the lists are single values written out.
        const auto b = static_cast<size_t> (baseSamples);
        std::fill_n (lists.wet.data(), b, amounts.h);
        std::fill_n (lists.level.data(), b, amounts.level);
        std::fill_n (lists.toneLowPassOn.data(), b, (mode == ClipMode::Tape && amounts.drive > 1.0e-6f) ? 1 : 0);
        std::fill_n (intensity, n, amounts.g);
    }
    else
    {
        for (int j = 0; j < baseSamples; ++j)
        {
            const auto d = juce::jlimit (0.0f, 1.0f, driveValues[(size_t) j]);

            if (d != amounts.drive)
                amounts = driveLevelFor (d, mode, settings);

            if (isDriven (amounts) != driven)
                return false;

            lists.wet[(size_t) j] = amounts.h;
            lists.level[(size_t) j] = amounts.level;
            lists.toneLowPassOn[(size_t) j] = (mode == ClipMode::Tape && d > 1.0e-6f) ? 1 : 0;

            // The intensity per engine sample.
            for (int k = j * factor; k < juce::jmin ((j + 1) * factor, numSamples); ++k)
                intensity[k] = amounts.g;
        }

        for (int k = baseSamples * factor; k < numSamples; ++k)
            intensity[k] = intensity[juce::jmax (0, baseSamples * factor - 1)];
    }

    const auto gliding = glidesMoving();

    if (gliding)
        glideLevels (mode, baseSamples, settings);

    const HostIndex hostIndex (factor, baseSamples);

    // Pass 1: low-cut and level detector. The filter and detector memories are worked on in a
    // local copy (a member could share memory with the sample data, so the compiler would store
    // and reload it every sample) and written back.
    auto* filteredL = lists.in[0].data();
    auto* filteredR = lists.in[1].data();
    auto* envL = lists.envelope[0].data();
    auto* envR = lists.envelope[1].data();
    auto* slewL = lists.slew[0].data();
    auto* slewR = lists.slew[1].data();
    auto detector = loadDetector (stereo, preOn, attack, release);

    const auto inputs = detector.run (chL, chR, numSamples, filteredL, filteredR, envL, envR, slewL, slewR);
    storeDetector (detector);

    // Pass 2: each channel divided by the ceiling and driven, then the shapers over the whole block.
    const auto m = juce::jlimit (-0.05f, 0.05f, settings.stereoMismatch);
    const auto push = juce::jlimit (0.0f, 8.0f, settings.saturationPush);
    const auto numClipped = stereo ? 2 : 1;

    for (int ch = 0; ch < numClipped; ++ch)
    {
        const auto side = ch == 0 ? 1.0f : -1.0f;
        const auto* in = inputs[(size_t) ch];
        auto* divided = lists.divided[ch].data();
        auto* pushed = lists.driven[ch].data();
        const auto* g = intensity;

        const auto divide = [&] (int k, Sample c)
        {
            divided[k] = in[k] / c;
            pushed[k] = juce::jlimit<Sample> (-3.0f, 3.0f, divided[k] * (1.0f + m * side) * (1.0f + push * g[k]));
        };

        if (gliding)
        {
            glideDrive (in, divided, pushed, g, side, numSamples, factor, baseSamples);
        }
        // With the ceiling standing still it is one value for the chunk, and the loop runs
        // several samples at a time.
        else if (ceilingSteady)
        {
            const Sample c = juce::jmax (ceilingGains[0], 1.0e-7f);

            for (int k = 0; k < numSamples; ++k)
                divide (k, c);
        }
        else
        {
            for (int k = 0; k < numSamples; ++k)
                divide (k, juce::jmax (ceilingGains[hostIndex (k)], 1.0e-7f));
        }

    }

    if constexpr (std::is_same_v<Sample, float>)
    {
        if (driven)
        {
            const auto channelOf = [&] (int ch)
            {
                return ClipShapers::ShaperChannel { lists.driven[ch].data(), lists.envelope[ch].data(), lists.slew[ch].data(),
                                                    shaperState[ch][mode], lists.shaped[ch].data() };
            };

            if (stereo)
                ClipShapers::shapeBlockPair (mode, channelOf (0), channelOf (1), intensity, numSamples, settings, lists.scratch.data());
            else
                ClipShapers::shapeBlock (mode, lists.driven[0].data(), intensity, lists.envelope[0].data(), lists.slew[0].data(), numSamples,
                                         shaperState[0][mode], settings, lists.shaped[0].data(), lists.scratch.data());
        }
    }

    // Pass 3: tone filters, wet mix, DC blend, the ceiling and the gain reduction, with the
    // filters in local copies. While a DC cross-fade runs both channels go per sample, so it
    // moves at the same sample for both. A peaking section at 0 dB with clear memory passes
    // every sample through unchanged and its memory stays clear, so it is left out.

    // Without a set cross-fade and with both blend ramps idle, the DC stage is one blocker and
    // one blend amount per channel for the whole block.
    const auto dcSteady = ! dcCrossfading && ! dcBlendRamp[0].isSmoothing() && ! (stereo && dcBlendRamp[1].isSmoothing());
    const auto steadySet = dcCurrentSet;

    const auto makePass = [&] (int ch, Sample* out)
    {
        return ChannelPass<Sample> { ch, tonePeak1[ch], tonePeak2[ch], toneLowPass[ch], postLowCut[ch], dcBlockSet[ch][steadySet],
                             ! tonePeak1[ch].passesThrough(), ! tonePeak2[ch].passesThrough(),
                             dcBlendRamp[ch].getTargetValue(),
                             lists.divided[ch].data(), lists.shaped[ch].data(), inputs[(size_t) ch], out };
    };

    auto pass0 = makePass (0, chL);
    auto pass1 = makePass (1, chR);
    const HostValues host { ceilingGains.data(), lists.wet.data(), lists.level.data(), lists.toneLowPassOn.data(), driven };

    if (dcSteady)
    {
        // Nothing is shared between the channels then, so each runs through the block alone.
        if constexpr (std::is_same_v<Sample, float>)
        {
            // Mono runs the same lanes with both holding the one channel, so a channel comes out
            // the same whether it runs alone or beside another in dual mono.
            if (! stereo)
                pass0 = runSteadyPairInLanes (pass0, pass0, numSamples, hostIndex, host, postOn, ceilingSteady).first;
            else if (recordsAlike (pass0, pass1))
                std::tie (pass0, pass1) = runSteadyPairInLanes (pass0, pass1, numSamples, hostIndex, host, postOn, ceilingSteady);
            else
                std::tie (pass0, pass1) = runSteadyPair (pass0, pass1, numSamples, hostIndex, host, postOn);
        }
        else if (stereo)
            std::tie (pass0, pass1) = runSteadyPair (pass0, pass1, numSamples, hostIndex, host, postOn);
        else
            pass0 = runSteadyChannel (pass0, numSamples, hostIndex, host, postOn);
    }
    else
    {
        const auto movingDc = [this] (ChannelPass<Sample>& p, Sample v) { return dcBlendStage (v, p.channel); };

        for (int k = 0; k < numSamples; ++k)
        {
            const auto j = hostIndex (k);
            clipOneSample (pass0, k, j, host, postOn, movingDc);

            if (stereo)
                clipOneSample (pass1, k, j, host, postOn, movingDc);

            advanceDcCrossfade();
        }
    }

    const auto writeBack = [&] (const ChannelPass<Sample>& f)
    {
        const auto ch = f.channel;
        tonePeak1[ch] = f.peak1;
        tonePeak2[ch] = f.peak2;
        toneLowPass[ch] = f.toneLow;
        postLowCut[ch] = f.lowCutAfter;

        if (dcSteady)
            dcBlockSet[ch][steadySet] = f.dcBlocker;
    };

    writeBack (pass0);

    if (stereo)
        writeBack (pass1);

    // The deepest reduction of each channel: the smallest ratio of the clipped samples (the
    // order in which the minimum is taken does not change it, so four lanes at a time).
    for (int ch = 0; ch < numClipped; ++ch)
        minRatio[ch] = juce::jmin (minRatio[ch], smallestClipRatio (lists.divided[ch].data(), lists.shaped[ch].data(), numSamples));

    return true;
}

template <typename Sample>
Sample BasicClipEngine<Sample>::dcBlendStage (Sample x, int channel) noexcept
{
    channel = juce::jlimit (0, 1, channel);
    auto y = dcBlockSet[channel][dcCurrentSet].process (x);

    if (dcCrossfading)
    {
        const auto y2 = dcBlockSet[channel][dcOtherSet].process (x);
        y += (y2 - y) * dcCrossfadeRamp[channel].getNextValue();
    }

    return x + (y - x) * dcBlendRamp[channel].getNextValue();
}

//==============================================================================
template <typename Sample>
void BasicClipEngine<Sample>::designToneFilters (int mode, float amount, float rate) noexcept
{
    const auto m = juce::jlimit (0, numModes - 1, mode);
    const auto a = juce::jlimit (0.0f, 1.0f, amount);
    const auto e = tuning.getModeEqAmount (m);
    const auto& row = toneEqTable[(size_t) m];
    const auto g1 = e * row.gain1 * a;
    const auto g2 = e * row.gain2 * a;

    const auto r = juce::jmax (rate, 1.0f);
    auto lp = juce::jmin (0.45f * r, 20000.0f);

    // Tape's low-pass slides from the top of the band down to 10 kHz as the drive rises.
    if (m == ClipMode::Tape)
    {
        const auto t = lp + (juce::jmin (lp, 10000.0f) - lp) * a;
        lp = t < 20.0f ? 20.0f : juce::jmin (lp, t);
    }

    if (m == toneMode && std::abs (rate - toneRate) < 0.5f && std::abs (g1 - toneGain1) < 0.001f
        && std::abs (g2 - toneGain2) < 0.001f && std::abs (lp - toneLowPassHz) < 0.5f)
        return;

    for (int ch = 0; ch < 2; ++ch)
    {
        designPeakingBiquad (tonePeak1[ch], rate, row.freq1, row.q1, g1);
        designPeakingBiquad (tonePeak2[ch], rate, row.freq2, row.q2, g2);
        designLowPassBiquad (toneLowPass[ch], r, juce::jlimit (5.0f, 0.45f * r, lp), 0.707f);
    }

    toneMode = m;
    toneRate = rate;
    toneGain1 = g1;
    toneGain2 = g2;
    toneLowPassHz = lp;
}

namespace
{
    // Shared front of the cookbook designs: returns false when the record already holds this
    // design, so a setting that has not moved costs nothing.
    bool beginDesign (Biquad& record, int kind, float rate, float& freq, float& q, float gainDb,
                      double& r, double& cs, double& alpha) noexcept
    {
        const auto safeRate = juce::jmax (rate, 1.0f);
        r = safeRate;
        freq = freq < 5.0f ? 5.0f : juce::jmin (freq, 0.45f * safeRate);
        q = juce::jmax (q, 0.05f);

        if (record.designKind == kind && std::abs (safeRate - record.designRate) < 0.01f
            && std::abs (freq - record.designFreq) < 0.1f && std::abs (q - record.designQ) < 0.001f
            && (kind != Biquad::peaking || std::abs (gainDb - record.designGain) < 0.001f))
            return false;

        record.designKind = kind;
        record.designRate = safeRate;
        record.designFreq = freq;
        record.designQ = q;
        record.designGain = kind == Biquad::peaking ? gainDb : 0.0f;

        // Designed in double: at 15 Hz and 192 kHz cos (w) is within 1e-8 of 1, which a float
        // design would round to a different filter.
        const auto w = juce::MathConstants<double>::twoPi * (double) freq / r;
        cs = std::cos (w);
        alpha = std::sin (w) / (2.0 * (double) q);
        return true;
    }
} // namespace

void ClipEngineDesigns::designHighPassBiquad (Biquad& record, float rate, float freq, float q) noexcept
{
    double r, cs, alpha;

    if (! beginDesign (record, Biquad::highPass, rate, freq, q, 0.0f, r, cs, alpha))
        return;

    const auto a0 = 1.0 + alpha;
    record.b0 = record.b2 = (1.0 + cs) / 2.0 / a0;
    record.b1 = -(1.0 + cs) / a0;
    record.a1 = -2.0 * cs / a0;
    record.a2 = (1.0 - alpha) / a0;
}

void ClipEngineDesigns::designLowPassBiquad (Biquad& record, float rate, float freq, float q) noexcept
{
    double r, cs, alpha;

    if (! beginDesign (record, Biquad::lowPass, rate, freq, q, 0.0f, r, cs, alpha))
        return;

    const auto a0 = 1.0 + alpha;
    record.b0 = record.b2 = (1.0 - cs) / 2.0 / a0;
    record.b1 = (1.0 - cs) / a0;
    record.a1 = -2.0 * cs / a0;
    record.a2 = (1.0 - alpha) / a0;
}

void ClipEngineDesigns::designPeakingBiquad (Biquad& record, float rate, float freq, float q, float gainDb) noexcept
{
    double r, cs, alpha;

    if (! beginDesign (record, Biquad::peaking, rate, freq, q, gainDb, r, cs, alpha))
        return;

    const auto A = std::pow (10.0, (double) gainDb / 40.0);
    const auto a0 = juce::jmax (1.0 + alpha / A, 1.0e-9);
    record.b0 = (1.0 + alpha * A) / a0;
    record.b1 = record.a1 = -2.0 * cs / a0;
    record.b2 = (1.0 - alpha * A) / a0;
    record.a2 = (1.0 - alpha / A) / a0;
}

//==============================================================================
template <typename Sample>
void BasicClipEngine<Sample>::prepareDcBlockers (float rate) noexcept
{
    const auto r = juce::jmax (rate, 1.0f);
    dcRate = r;
    dcCurrentSet = 0;
    dcOtherSet = 1;
    dcCrossfadeCountdown = 0;
    dcCrossfading = false;
    lastClipMode = clipMode;
    glidesPrimed = false;

    for (int ch = 0; ch < 2; ++ch)
    {
        for (auto& set : dcBlockSet[ch])
        {
            set.invalidate();
            designHighPassBiquad (set, r, 15.0f, 0.707f);
        }

        dcBlendRamp[ch].reset (samplesFor (r, 0.03f));
        dcBlendRamp[ch].setCurrentAndTargetValue (ClipShapers::usesDcBlend (clipMode) ? 1.0f : 0.0f);
        dcCrossfadeRamp[ch].reset (samplesFor (r, 0.004f));
        dcCrossfadeRamp[ch].setCurrentAndTargetValue (0.0f);
    }
}

template <typename Sample>
void BasicClipEngine<Sample>::resetToneCache() noexcept
{
    toneRate = -1.0f;
    toneMode = -1;
    toneGain1 = toneGain2 = 999.0f;
    toneLowPassHz = -1.0f;
}

template <typename Sample>
void BasicClipEngine<Sample>::resetModeState() noexcept
{
    previousSample[0] = previousSample[1] = 0.0f;

    for (auto& channelStates : shaperState)
        for (auto& state : channelStates)
            state.fill (0.0f);

    for (int ch = 0; ch < 2; ++ch)
    {
        tonePeak1[ch].invalidate();
        tonePeak2[ch].invalidate();
        toneLowPass[ch].invalidate();
    }

    resetToneCache();
}

template <typename Sample>
void BasicClipEngine<Sample>::resetClipEngine (float rate) noexcept
{
    resetModeState();
    envelope[0] = envelope[1] = 0.0f;
    engineGainReductionDb[0] = engineGainReductionDb[1] = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
    {
        preLowCut[ch].invalidate();
        postLowCut[ch].invalidate();
    }

    lowCutCachedRate = -1.0f;
    lowCutFadeLeft = 0;
    prepareDcBlockers (juce::jmax (rate, 1.0f));
}

template <typename Sample>
void BasicClipEngine<Sample>::resetPreStageFilters() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        hpfFilter[ch].reset();
        lpfFilter[ch].reset();
    }
}

template class BasicClipEngine<float>;
template class BasicClipEngine<double>;

// The plug-in runs its own oversampler; JUCE's takes the same path in tests.
template bool BasicClipEngine<float>::processOversampled (BasicClipEngine<float>::Buffer&, EngineRamps&, float,
                                                          PolyphaseOversampler<float>*, int, int, int);
template bool BasicClipEngine<double>::processOversampled (BasicClipEngine<double>::Buffer&, EngineRamps&, float,
                                                           PolyphaseOversampler<double>*, int, int, int);
template bool BasicClipEngine<float>::processOversampled (BasicClipEngine<float>::Buffer&, EngineRamps&, float,
                                                          juce::dsp::Oversampling<float>*, int, int, int);
template bool BasicClipEngine<double>::processOversampled (BasicClipEngine<double>::Buffer&, EngineRamps&, float,
                                                           juce::dsp::Oversampling<double>*, int, int, int);
