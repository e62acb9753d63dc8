// The clip stage over a whole chunk, stage by stage: each pass takes every sample of the chunk
// before the next starts, so the passes without memory run several samples at a time and the
// recursions run on their own, overlapped where they are independent. Every sample comes out as
// the sample-by-sample form gives it up to float rounding (the last pass computes in double), and
// a mono channel exactly as the same channel in dual mono.

#include "ClipStage.h"

#include "FastMaths.h"
#include "WorkingCopy.h"

#include "../ParameterIds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace
{
    using namespace FastMaths;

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
    struct ChannelPass
    {
        int channel;
        Biquad peak1, peak2, toneLow, lowCutAfter, dcBlocker;
        bool usePeak1, usePeak2;
        float dcBlend;
        const float* divided;
        float* shapedOut;
        const float* in;
        float* out;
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
    // (given: the DC blend's own, sample by sample, while it moves), the ceiling and the post
    // low-cut.
    template <typename DcStage>
    inline void clipOneSample (ChannelPass& f, int k, size_t j, const HostValues& host, bool postOn, DcStage&& dcStage) noexcept
    {
        const float c = juce::jmax (host.ceilings[j], 1.0e-7f);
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

        const auto shaped = juce::jlimit (-1.0f, 1.0f, dcStage (f, wetOut));
        f.shapedOut[k] = shaped; // for the gain reduction after the pass

        auto out = shaped == x ? f.in[k] : c * shaped;

        if (postOn)
            out = f.lowCutAfter.process (out);

        f.out[k] = juce::jlimit (-c, c, out);
    }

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
        using Result = std::pair<ChannelPass, ChannelPass>;

        [[gnu::always_inline]] static Result apply (ChannelPass f0, ChannelPass f1, int numSamples, const HostIndex& hostIndex,
                                                    const HostValues& host, bool postOn, bool ceilingSteady) noexcept
        {
            tonesAndDcBlend (f0, f1, numSamples, hostIndex, host);
            atCeiling (f0, f1, numSamples, hostIndex, host, postOn, ceilingSteady);

            if (postOn)
                lowCutAfter (f0, f1, numSamples, hostIndex, host);

            return { f0, f1 };
        }

        // The tone sections, the wet mix and level, and the DC blend, into shapedOut limited to
        // +-1. The tone sections and the wet mix run a stretch of samples ahead of the DC stage,
        // in the same loop: the two recursions do not wait on each other, so they overlap, and no
        // sample's whole path has to finish before the next starts.
        [[gnu::always_inline]] static void tonesAndDcBlend (ChannelPass& f0, ChannelPass& f1, int numSamples, const HostIndex& hostIndex,
                                                            const HostValues& host) noexcept
        {
            auto peak1 = BiquadPair::of (f0.peak1, f1.peak1);
            auto peak2 = BiquadPair::of (f0.peak2, f1.peak2);
            auto toneLow = BiquadPair::of (f0.toneLow, f1.toneLow);
            auto dc = BiquadPair::of (f0.dcBlocker, f1.dcBlocker);
            const auto usePeak1 = f0.usePeak1 || f1.usePeak1;
            const auto usePeak2 = f0.usePeak2 || f1.usePeak2;
            const Double2 blend { f0.dcBlend, f1.dcBlend };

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

            peak1.storeTo (f0.peak1, f1.peak1);
            peak2.storeTo (f0.peak2, f1.peak2);
            toneLow.storeTo (f0.toneLow, f1.toneLow);
            dc.storeTo (f0.dcBlocker, f1.dcBlocker);
        }

        // Back to the ceiling's scale, and limited to it unless the low-cut after the shaper still
        // runs (which limits after itself). A sample the shaper left alone keeps its exact input
        // instead of the rounding of the division and multiplication by the ceiling.
        [[gnu::always_inline]] static void atCeiling (ChannelPass& f0, ChannelPass& f1, int numSamples, const HostIndex& hostIndex,
                                                      const HostValues& host, bool postOn, bool ceilingSteady) noexcept
        {
            const auto scaled = [&] (const ChannelPass& f, int k, Float4 c)
            {
                const auto shaped = load4 (f.shapedOut + k);
                return shaped == load4 (f.divided + k) ? load4 (f.in + k) : c * shaped;
            };

            int k = 0;

            for (; k + 4 <= numSamples; k += 4)
            {
                const auto c = ceilingsFrom (k, hostIndex, host, ceilingSteady);
                const auto out0 = scaled (f0, k, c), out1 = scaled (f1, k, c);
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
        }

        // The low-cut after the shaper, then the limit at the ceiling.
        [[gnu::always_inline]] static void lowCutAfter (ChannelPass& f0, ChannelPass& f1, int numSamples, const HostIndex& hostIndex,
                                                        const HostValues& host) noexcept
        {
            auto lowCut = BiquadPair::of (f0.lowCutAfter, f1.lowCutAfter);

            for (int k = 0; k < numSamples; ++k)
            {
                const auto c = juce::jmax (host.ceilings[hostIndex (k)], 1.0e-7f);
                const auto cut = lowCut.process (Double2 { f0.out[k], f1.out[k] });
                f0.out[k] = limitTo (-c, c, static_cast<float> (cut[0]));
                f1.out[k] = limitTo (-c, c, static_cast<float> (cut[1]));
            }

            lowCut.storeTo (f0.lowCutAfter, f1.lowCutAfter);
        }
    };

    std::pair<ChannelPass, ChannelPass> runSteadyPairInLanes (ChannelPass f0, ChannelPass f1, int numSamples, const HostIndex& hostIndex,
                                                              const HostValues& host, bool postOn, bool ceilingSteady) noexcept
    {
        return applyWidest<SteadyPairInLanes> (f0, f1, numSamples, hostIndex, host, postOn, ceilingSteady);
    }

    [[maybe_unused]] bool recordsAlike (const ChannelPass& f0, const ChannelPass& f1) noexcept
    {
        return BiquadPair::alike (f0.peak1, f1.peak1) && BiquadPair::alike (f0.peak2, f1.peak2)
               && BiquadPair::alike (f0.toneLow, f1.toneLow) && BiquadPair::alike (f0.lowCutAfter, f1.lowCutAfter)
               && BiquadPair::alike (f0.dcBlocker, f1.dcBlocker);
    }

    // The smallest |shaped| / |divided| over the samples where |divided| > 1 (1 when none); the
    // order in which the minimum is taken does not change it, so four lanes at a time.
    float smallestClipRatio (const float* divided, const float* shaped, int numSamples) noexcept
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
} // namespace

//==============================================================================
template <typename Sample>
bool ClipStage<Sample>::processInBlocks (Sample* left, Sample* right, int numSamples, const Chunk& chunk, const ShaperSettings& settings,
                                         float attack, float release, float (&minRatio)[2]) noexcept
{
    static_assert (std::is_same_v<Sample, float>, "the double reference runs sample by sample");

    auto& lists = blockLists;
    const auto n = static_cast<size_t> (numSamples);
    const auto stereo = right != nullptr;
    const auto numClipped = stereo ? 2 : 1;

    if (n > lists.intensity.size() || static_cast<size_t> (chunk.baseSamples) > lists.wet.size() || 4 * n > lists.scratch.size())
        return false;

    const auto driven = fillDriveLists (numSamples, chunk, settings);

    if (! driven.has_value())
        return false;

    // The low-cut before the shaper and the level detector.
    const auto inputs = lowCuts.preBlock<Sample> (left, right, numSamples, stereo, lists.in[0].data(), lists.in[1].data());

    {
        WorkingCopy<LevelDetector<Sample>> levels (detector);
        levels->configure (stereo, chunk.dualMono, attack, release);
        levels->run (inputs[0], inputs[1], numSamples, lists.envelope[0].data(), lists.envelope[1].data(), lists.slew[0].data(),
                     lists.slew[1].data());
    }

    for (int ch = 0; ch < numClipped; ++ch)
        divideAndDrive (ch, inputs[(size_t) ch], numSamples, chunk, settings);

    if (*driven)
        shapeChannels (numClipped, numSamples, chunk.mode, settings);

    finish (left, right, inputs, numSamples, chunk, *driven);

    // The deepest reduction of each channel: the smallest ratio of the clipped samples.
    for (int ch = 0; ch < numClipped; ++ch)
        minRatio[ch] = juce::jmin (minRatio[ch], smallestClipRatio (lists.divided[ch].data(), lists.shaped[ch].data(), numSamples));

    return true;
}

// The drive per host sample: the wet amount, the level and Tape's low-pass per host sample, the
// intensity per engine sample. A sample without drive skips the shaper and the tone filters (the
// shaper's memories stand still), so a chunk must be driven throughout or not at all; one that
// holds both goes sample by sample (nothing here, then).
template <typename Sample>
std::optional<bool> ClipStage<Sample>::fillDriveLists (int numSamples, const Chunk& chunk, const ShaperSettings& settings) noexcept
{
    auto& lists = blockLists;
    const auto& host = chunk.lists;
    const auto mode = chunk.mode, factor = chunk.factor, baseSamples = chunk.baseSamples;
    auto* intensity = lists.intensity.data();
    auto drive = amounts.update (juce::jlimit (0.0f, 1.0f, host.driveValues[0]), mode, settings);
    const auto driven = drive.driven();

    if (host.driveSteady)
    {
        // One drive for the chunk: the lists are single values written out.
        const auto b = static_cast<size_t> (baseSamples);
        std::fill_n (lists.wet.data(), b, drive.h);
        std::fill_n (lists.level.data(), b, drive.level);
        std::fill_n (lists.toneLowPassOn.data(), b, (mode == ClipMode::Tape && drive.drive > 1.0e-6f) ? 1 : 0);
        std::fill_n (intensity, static_cast<size_t> (numSamples), drive.g);
    }
    else
    {
        for (int j = 0; j < baseSamples; ++j)
        {
            const auto d = juce::jlimit (0.0f, 1.0f, host.driveValues[(size_t) j]);

            if (d != drive.drive)
                drive = amounts.update (d, mode, settings);

            if (drive.driven() != driven)
                return std::nullopt;

            lists.wet[(size_t) j] = drive.h;
            lists.level[(size_t) j] = drive.level;
            lists.toneLowPassOn[(size_t) j] = (mode == ClipMode::Tape && d > 1.0e-6f) ? 1 : 0;

            for (int k = j * factor; k < juce::jmin ((j + 1) * factor, numSamples); ++k)
                intensity[k] = drive.g;
        }

        for (int k = baseSamples * factor; k < numSamples; ++k)
            intensity[k] = intensity[juce::jmax (0, baseSamples * factor - 1)];
    }

    // A mode level on its way to a new setting: gain and trim travel as one sum per host sample.
    if (glides.isMoving())
    {
        auto glidingSettings = settings;
        glidingSettings.modeTrimDb[(size_t) mode] = 0.0f;

        for (int j = 0; j < baseSamples; ++j)
        {
            glidingSettings.modeGainDb[(size_t) mode] = glides.modeDbAt (j);
            lists.level[(size_t) j] = amounts.update (juce::jlimit (0.0f, 1.0f, host.driveValues[(size_t) j]), mode, glidingSettings).level;
        }
    }

    return driven;
}

// One channel divided by the ceiling and driven into the mode.
template <typename Sample>
void ClipStage<Sample>::divideAndDrive (int channel, const Sample* in, int numSamples, const Chunk& chunk, const ShaperSettings& settings) noexcept
{
    const auto& host = chunk.lists;
    const HostIndex hostIndex (chunk.factor, chunk.baseSamples);
    const auto side = channel == 0 ? 1.0f : -1.0f;
    auto* divided = blockLists.divided[channel].data();
    auto* pushed = blockLists.driven[channel].data();
    const auto* g = blockLists.intensity.data();

    if (glides.isMoving())
    {
        // Push and mismatch on their way to new settings, per engine sample.
        for (int k = 0; k < numSamples; ++k)
        {
            const Sample c = juce::jmax (host.ceilingSteady ? host.ceilingGains[0] : host.ceilingGains[hostIndex (k)], 1.0e-7f);
            divided[k] = in[k] / c;
            pushed[k] = juce::jlimit<Sample> (-3.0f, 3.0f, divided[k] * (1.0f + glides.mismatchAt (k) * side) * (1.0f + glides.pushAt (k) * g[k]));
        }

        return;
    }

    const auto m = juce::jlimit (-0.05f, 0.05f, settings.stereoMismatch);
    const auto push = juce::jlimit (0.0f, 8.0f, settings.saturationPush);

    const auto divide = [&] (int k, Sample c)
    {
        divided[k] = in[k] / c;
        pushed[k] = juce::jlimit<Sample> (-3.0f, 3.0f, divided[k] * (1.0f + m * side) * (1.0f + push * g[k]));
    };

    if (host.ceilingSteady)
    {
        // One ceiling for the chunk, so the loop runs several samples at a time.
        const Sample c = juce::jmax (host.ceilingGains[0], 1.0e-7f);

        for (int k = 0; k < numSamples; ++k)
            divide (k, c);
    }
    else
    {
        for (int k = 0; k < numSamples; ++k)
            divide (k, juce::jmax (host.ceilingGains[hostIndex (k)], 1.0e-7f));
    }
}

// The mode's shaper over the chunk, both channels together where they share a run.
template <typename Sample>
void ClipStage<Sample>::shapeChannels (int numClipped, int numSamples, int mode, const ShaperSettings& settings) noexcept
{
    auto& lists = blockLists;

    const auto channelOf = [&] (int ch)
    {
        return ClipShapers::ShaperChannel { lists.driven[ch].data(), lists.envelope[ch].data(), lists.slew[ch].data(), shaperState[ch][mode],
                                            lists.shaped[ch].data() };
    };

    if (numClipped == 2)
        ClipShapers::shapeBlockPair (mode, channelOf (0), channelOf (1), lists.intensity.data(), numSamples, settings, lists.scratch.data());
    else
        ClipShapers::shapeBlock (mode, lists.driven[0].data(), lists.intensity.data(), lists.envelope[0].data(), lists.slew[0].data(),
                                 numSamples, shaperState[0][mode], settings, lists.shaped[0].data(), lists.scratch.data());
}

// The last pass: tone filters, wet mix and level, DC blend, the ceiling and the low-cut after the
// shaper, on copies of the filter records handed back at the end. A peaking section at 0 dB with
// clear memory passes every sample through unchanged and its memory stays clear, so it is left out.
template <typename Sample>
void ClipStage<Sample>::finish (Sample* left, Sample* right, const std::array<const Sample*, 2>& inputs, int numSamples, const Chunk& chunk,
                                bool driven) noexcept
{
    auto& lists = blockLists;
    const auto stereo = right != nullptr;
    const auto numClipped = stereo ? 2 : 1;
    const auto dcSteady = dcBlender.isSteady (numClipped);
    const HostIndex hostIndex (chunk.factor, chunk.baseSamples);
    const HostValues host { chunk.lists.ceilingGains.data(), lists.wet.data(), lists.level.data(), lists.toneLowPassOn.data(), driven };
    const auto postOn = lowCuts.postOn();

    const auto passOf = [&] (int ch, Sample* out)
    {
        const auto& tones = tone.channel (ch);
        return ChannelPass { ch, tones.tonePeak1, tones.tonePeak2, tones.toneLowPass, lowCuts.postRecord (ch), dcBlender.steadyBlocker (ch),
                             ! tones.tonePeak1.passesThrough(), ! tones.tonePeak2.passesThrough(), dcBlender.steadyBlend (ch),
                             lists.divided[ch].data(), lists.shaped[ch].data(), inputs[(size_t) ch], out };
    };

    auto pass0 = passOf (0, left);
    auto pass1 = passOf (1, right);

    if (dcSteady)
    {
        // One blocker and one blend amount per channel: both channels through the pass in lanes.
        // Mono runs the same lanes with both holding the one channel, so a channel comes out the
        // same whether it runs alone or beside another in dual mono. Both channels' records are
        // always designed alike, which the lanes count on.
        if (stereo)
        {
            jassert (recordsAlike (pass0, pass1));
            std::tie (pass0, pass1) = runSteadyPairInLanes (pass0, pass1, numSamples, hostIndex, host, postOn, chunk.lists.ceilingSteady);
        }
        else
        {
            pass0 = runSteadyPairInLanes (pass0, pass0, numSamples, hostIndex, host, postOn, chunk.lists.ceilingSteady).first;
        }
    }
    else
    {
        // The DC blend moves: both channels sample by sample, so a cross-fade moves at the same
        // sample for both.
        const auto movingDc = [this] (ChannelPass& p, Sample v) { return dcBlender.dcBlendStage (v, p.channel); };

        for (int k = 0; k < numSamples; ++k)
        {
            const auto j = hostIndex (k);
            clipOneSample (pass0, k, j, host, postOn, movingDc);

            if (stereo)
                clipOneSample (pass1, k, j, host, postOn, movingDc);

            dcBlender.advanceDcCrossfade();
        }
    }

    for (const auto* f : { &pass0, &pass1 })
    {
        if (f->channel >= numClipped)
            break;

        tone.store (f->channel, { f->peak1, f->peak2, f->toneLow });
        lowCuts.storePost (f->channel, f->lowCutAfter);

        if (dcSteady)
            dcBlender.storeSteadyBlocker (f->channel, f->dcBlocker);
    }
}

template bool ClipStage<float>::processInBlocks (float*, float*, int, const Chunk&, const ShaperSettings&, float, float, float (&)[2]) noexcept;
template std::optional<bool> ClipStage<float>::fillDriveLists (int, const Chunk&, const ShaperSettings&) noexcept;
template void ClipStage<float>::divideAndDrive (int, const float*, int, const Chunk&, const ShaperSettings&) noexcept;
template void ClipStage<float>::shapeChannels (int, int, int, const ShaperSettings&) noexcept;
template void ClipStage<float>::finish (float*, float*, const std::array<const float*, 2>&, int, const Chunk&, bool) noexcept;
