#include "StuckOutputDetector.h"

#include "FastMaths.h"
#include "WorkingCopy.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

using namespace FastMaths;

StuckOutputDetector::Settings StuckOutputDetector::Settings::at (float sampleRate) noexcept
{
    const auto fs = juce::jmax (sampleRate, 1.0f);
    return { std::exp (-1.0f / (fs * 0.04f)), std::exp (-1.0f / (fs * 0.012f)), juce::jmax (1024, juce::roundToInt (0.5f * sampleRate)),
             juce::jmax (1, juce::roundToInt (0.1f * sampleRate)) };
}

void StuckOutputDetector::clear() noexcept
{
    records[0] = {};
    records[1] = {};
}

inline bool StuckOutputDetector::step (Record& rec, float wv, float dv, const Settings& s) noexcept
{
    if (! std::isfinite (wv) || ! std::isfinite (dv))
        return false;

    const auto oneMinusA = 1.0f - s.a;
    const auto oneMinusB = 1.0f - s.b;
    rec.wetMean = s.a * rec.wetMean + oneMinusA * wv;
    rec.dryMean = s.a * rec.dryMean + oneMinusA * dv;
    rec.wetDeviation = oneMinusB * std::abs (wv - rec.wetMean) + s.b * rec.wetDeviation;
    rec.dryDeviation = oneMinusB * std::abs (dv - rec.dryMean) + s.b * rec.dryDeviation;
    rec.wetChange = oneMinusB * std::abs (wv - rec.previousWet) + s.b * rec.wetChange;
    rec.dryChange = oneMinusB * std::abs (dv - rec.previousDry) + s.b * rec.dryChange;
    rec.previousWet = wv;
    rec.previousDry = dv;

    const auto opposed = dv * rec.wetMean < 0.0f && std::abs (dv) > 1.0e-3f;
    rec.samplesSinceDryOpposed = opposed ? 0 : juce::jmin (rec.samplesSinceDryOpposed + 1, s.opposedWindow);

    // A moving output is by far the common case, and it settles the sample on its own.
    const auto wetStatic = (std::abs (rec.wetMean) > 0.05f) & (rec.wetDeviation < 0.0015f) & (rec.wetChange < 0.0015f);

    if (! wetStatic)
    {
        rec.count = 0;
        return false;
    }

    const auto inputExplainsOutput = rec.samplesSinceDryOpposed >= s.opposedWindow;
    const auto drySilent = (std::abs (rec.dryMean) <= 1.0e-5f) & (rec.dryDeviation <= 1.0e-5f) & (rec.dryChange <= 1.0e-5f);
    const auto dryStatic = (! drySilent) & (rec.dryDeviation < 0.0015f) & (rec.dryChange < 0.0015f);
    const auto differs = (std::abs (rec.wetMean - rec.dryMean) > 0.02f) | (rec.dryDeviation > 0.003f) | (rec.dryChange > 0.003f);
    const auto counts = (! dryStatic) & differs & (! inputExplainsOutput);

    rec.count = counts ? juce::jmin (rec.count + 1, s.limit) : 0;
    return rec.count >= s.limit;
}

bool StuckOutputDetector::process (const juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int numChannels, float sampleRate) noexcept
{
    const auto s = Settings::at (sampleRate);
    const auto numSamples = juce::jmin (wet.getNumSamples(), dry.getNumSamples());
    const auto numDetected = juce::jmin (numChannels, 2);
    WorkingCopy rec0 (records[0]), rec1 (records[1]);

    if (numDetected == 1)
    {
        const auto* w0 = wet.getReadPointer (0);
        const auto* d0 = dry.getReadPointer (0);
        bool stuck = false;

        for (int i = 0; i < numSamples; ++i)
            stuck |= step (*rec0, w0[i], d0[i], s);

        return stuck;
    }

    if (numDetected < 2)
        return false;

    // The two channels' records are independent: running them side by side lets their recursions
    // overlap. A chunk with a sample that is not finite goes through the one-channel step, which
    // skips it.
    const float* const rows[4] { wet.getReadPointer (0), dry.getReadPointer (0), wet.getReadPointer (1), dry.getReadPointer (1) };

    if (const auto stuck = processStereo (*rec0, *rec1, rows, numSamples, s))
        return *stuck;

    bool stuck = false;

    for (int i = 0; i < numSamples; ++i)
    {
        stuck |= step (*rec0, rows[0][i], rows[1][i], s);
        stuck |= step (*rec1, rows[2][i], rows[3][i], s);
    }

    return stuck;
}

//==============================================================================
namespace
{
    using Record = StuckOutputDetector::Record;

    // The six running values of both channels as three four-lane recursions, lanes in the order
    // wet 0, dry 0, wet 1, dry 1; each lane does exactly the arithmetic of the one-channel step.
    struct Recursions
    {
        Float4 mean, deviation, change, previous;
        float a, oneMinusA, b, oneMinusB;

        static Recursions of (const Record& r0, const Record& r1, float a, float b) noexcept
        {
            return { Float4 { r0.wetMean, r0.dryMean, r1.wetMean, r1.dryMean },
                     Float4 { r0.wetDeviation, r0.dryDeviation, r1.wetDeviation, r1.dryDeviation },
                     Float4 { r0.wetChange, r0.dryChange, r1.wetChange, r1.dryChange },
                     Float4 { r0.previousWet, r0.previousDry, r1.previousWet, r1.previousDry },
                     a, 1.0f - a, b, 1.0f - b };
        }

        void storeTo (Record& r0, Record& r1) const noexcept
        {
            Record* records[2] { &r0, &r1 };

            for (int ch = 0; ch < 2; ++ch)
            {
                auto& rec = *records[ch];
                const auto lane = 2 * ch;
                rec.wetMean = mean[lane];
                rec.dryMean = mean[lane + 1];
                rec.wetDeviation = deviation[lane];
                rec.dryDeviation = deviation[lane + 1];
                rec.wetChange = change[lane];
                rec.dryChange = change[lane + 1];
                rec.previousWet = previous[lane];
                rec.previousDry = previous[lane + 1];
            }
        }

        // One sample of the four lanes through the recursions.
        [[gnu::always_inline]] void advance (Float4 v) noexcept
        {
            mean = a * mean + oneMinusA * v;
            deviation = oneMinusB * abs4 (v - mean) + b * deviation;
            change = oneMinusB * abs4 (v - previous) + b * change;
            previous = v;
        }

        // The flags of the wet lanes after advance (v): bit 0, the dry sample lies on the other
        // side of zero from the wet mean; bit 1, the wet is static.
        [[gnu::always_inline]] Int4 flagsAfter (Float4 v) const noexcept
        {
            const Float4 dry = __builtin_shufflevector (v, v, 1, 0, 3, 2);
            const auto opposed = (dry * mean < 0.0f) & (abs4 (dry) > 1.0e-3f);
            const auto wetStatic = (abs4 (mean) > 0.05f) & (deviation < 0.0015f) & (change < 0.0015f);
            return (opposed & 1) | (wetStatic & 2);
        }
    };

    // The counters of both channels, as the one-channel step keeps them.
    struct Counters
    {
        int sinceOpposed[2], count[2];
        int limit, opposedWindow;
        bool stuck = false;

        // After one sample's flags.
        [[gnu::always_inline]] void countSample (const Recursions& lanes, Int4 flags) noexcept
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto lane = 2 * ch;
                const auto laneFlags = flags[lane];
                sinceOpposed[ch] = (laneFlags & 1) != 0 ? 0 : juce::jmin (sinceOpposed[ch] + 1, opposedWindow);

                if ((laneFlags & 2) == 0)
                {
                    count[ch] = 0;
                    continue;
                }

                const auto dryMean = lanes.mean[lane + 1], dryDeviation = lanes.deviation[lane + 1], dryChange = lanes.change[lane + 1];
                const auto inputExplainsOutput = sinceOpposed[ch] >= opposedWindow;
                const auto drySilent = std::abs (dryMean) <= 1.0e-5f && dryDeviation <= 1.0e-5f && dryChange <= 1.0e-5f;
                const auto dryStatic = ! drySilent && dryDeviation < 0.0015f && dryChange < 0.0015f;
                const auto differs = std::abs (lanes.mean[lane] - dryMean) > 0.02f || dryDeviation > 0.003f || dryChange > 0.003f;

                count[ch] = (! dryStatic && differs && ! inputExplainsOutput) ? juce::jmin (count[ch] + 1, limit) : 0;
                stuck = stuck || count[ch] >= limit;
            }
        }

        // After a run of length samples of which none was static, given which dry samples
        // opposed the wet mean: the counts are back at zero, and the distance to the last
        // opposing sample moves on by the run (jmin (n + 1, window) repeated is jmin (n + k, window)).
        [[gnu::always_inline]] void skipRun (const Int4* opposedAt, int length) noexcept
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                auto last = length - 1;

                while (last >= 0 && opposedAt[last / 2][2 * (last % 2) + ch] == 0)
                    --last;

                sinceOpposed[ch] = last >= 0 ? juce::jmin (length - 1 - last, opposedWindow) : juce::jmin (sinceOpposed[ch] + length, opposedWindow);
                count[ch] = 0;
            }
        }
    };

    // The four rows (wet 0, dry 0, wet 1, dry 1) a sample at a time, noting on the way whether
    // any sample is not finite: NaN and the infinities, with the sign cleared, are the bit patterns
    // from the infinity's up, so an integer compare per lane finds them.
    struct Rows
    {
        const float* const (&rows)[4];
        Int4 nonFinite {};

        [[gnu::always_inline]] void note (Float4 v) noexcept
        {
            Int4 bits;
            std::memcpy (&bits, &v, sizeof (bits));
            nonFinite |= (bits & 0x7fffffff) >= 0x7f800000;
        }

        [[gnu::always_inline]] Float4 at (int i) noexcept
        {
            const Float4 v { rows[0][i], rows[1][i], rows[2][i], rows[3][i] };
            note (v);
            return v;
        }

        // Samples i to i + 3 of the four rows, turned into four samples of four lanes.
        [[gnu::always_inline]] void fourAt (int i, Float4 (&v)[4]) noexcept
        {
            Float4 r[4];

            for (int row = 0; row < 4; ++row)
            {
                std::memcpy (&r[row], rows[row] + i, sizeof (r[row]));
                note (r[row]);
            }

            const Float4 low0 = __builtin_shufflevector (r[0], r[1], 0, 4, 1, 5);
            const Float4 low1 = __builtin_shufflevector (r[2], r[3], 0, 4, 1, 5);
            const Float4 high0 = __builtin_shufflevector (r[0], r[1], 2, 6, 3, 7);
            const Float4 high1 = __builtin_shufflevector (r[2], r[3], 2, 6, 3, 7);
            v[0] = __builtin_shufflevector (low0, low1, 0, 1, 4, 5);
            v[1] = __builtin_shufflevector (low0, low1, 2, 3, 6, 7);
            v[2] = __builtin_shufflevector (high0, high1, 0, 1, 4, 5);
            v[3] = __builtin_shufflevector (high0, high1, 2, 3, 6, 7);
        }

        bool allFinite() const noexcept { return (nonFinite[0] | nonFinite[1] | nonFinite[2] | nonFinite[3]) == 0; }
    };

    // A moving output is by far the common case, and then the counters need no per-sample work:
    // each run of samples goes through the recursions alone, noting whether any sample was static
    // and which dry samples opposed the wet mean. A run with a static sample is done again from
    // its start, one sample at a time with the counters.
    constexpr int runLength = 64;

    // One run through the recursions alone; true when no sample of it was static. The flag tests
    // only need the wet lanes, so they run on the wet lanes of two samples at once, lanes in the
    // order channel 0 and 1 of the first sample, then of the second; opposedAt gets them a pair
    // of samples at a time.
    [[gnu::always_inline]] inline bool runWithoutCounters (Recursions& lanes, Rows& rows, int start, int end, Int4 (&opposedAt)[runLength / 2]) noexcept
    {
        Int4 anyStatic {};

        const auto notePairFlags = [&] (const Recursions& first, Float4 va, Float4 vb, int index)
        {
            const Float4 m = __builtin_shufflevector (first.mean, lanes.mean, 0, 2, 4, 6);
            const Float4 dev = __builtin_shufflevector (first.deviation, lanes.deviation, 0, 2, 4, 6);
            const Float4 chg = __builtin_shufflevector (first.change, lanes.change, 0, 2, 4, 6);
            const Float4 dry = __builtin_shufflevector (va, vb, 1, 3, 5, 7);
            anyStatic |= (abs4 (m) > 0.05f) & (dev < 0.0015f) & (chg < 0.0015f);
            opposedAt[(index - start) / 2] = (dry * m < 0.0f) & (abs4 (dry) > 1.0e-3f);
        };

        const auto notePair = [&] (Float4 va, Float4 vb, int index)
        {
            lanes.advance (va);
            const auto first = lanes;
            lanes.advance (vb);
            notePairFlags (first, va, vb, index);
        };

        int i = start;

        for (; i + 4 <= end; i += 4)
        {
            Float4 v[4];
            rows.fourAt (i, v);
            notePair (v[0], v[1], i);
            notePair (v[2], v[3], i + 2);
        }

        for (; i + 2 <= end; i += 2)
            notePair (rows.at (i), rows.at (i + 1), i);

        if (i < end)
        {
            // A last odd sample pairs with itself.
            const auto v = rows.at (i);
            lanes.advance (v);
            notePairFlags (lanes, v, v, i);
        }

        return (anyStatic[0] | anyStatic[1] | anyStatic[2] | anyStatic[3]) == 0;
    }

    struct StereoInLanes
    {
        [[gnu::always_inline]] static std::optional<bool> apply (Record& rec0, Record& rec1, const float* const (&channels)[4], int numSamples,
                                                                 const StuckOutputDetector::Settings& s) noexcept
        {
            auto lanes = Recursions::of (rec0, rec1, s.a, s.b);
            Counters counters { { rec0.samplesSinceDryOpposed, rec1.samplesSinceDryOpposed }, { rec0.count, rec1.count }, s.limit, s.opposedWindow };
            Rows rows { channels };

            for (int start = 0; start < numSamples; start += runLength)
            {
                const auto end = juce::jmin (start + runLength, numSamples);
                const auto atStart = lanes;
                Int4 opposedAt[runLength / 2];

                if (runWithoutCounters (lanes, rows, start, end, opposedAt))
                {
                    counters.skipRun (opposedAt, end - start);
                    continue;
                }

                lanes = atStart;

                for (int i = start; i < end; ++i)
                {
                    const auto v = rows.at (i);
                    lanes.advance (v);
                    counters.countSample (lanes, lanes.flagsAfter (v));
                }
            }

            if (! rows.allFinite())
                return std::nullopt;

            lanes.storeTo (rec0, rec1);
            rec0.samplesSinceDryOpposed = counters.sinceOpposed[0];
            rec1.samplesSinceDryOpposed = counters.sinceOpposed[1];
            rec0.count = counters.count[0];
            rec1.count = counters.count[1];
            return counters.stuck;
        }
    };
} // namespace

std::optional<bool> StuckOutputDetector::processStereo (Record& rec0, Record& rec1, const float* const (&rows)[4], int numSamples,
                                                        const Settings& s) noexcept
{
    return applyWidest<StereoInLanes> (rec0, rec1, rows, numSamples, s);
}
