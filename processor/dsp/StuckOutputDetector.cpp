#include "StuckOutputDetector.h"

#include "FastMaths.h"

#include <cmath>
#include <optional>
#include <cstdint>
#include <cstring>

using namespace FastMaths;

namespace
{
    // Both channels side by side in vector lanes (see processStereo).
    struct StereoInLanes
    {
        using Record = StuckOutputDetector::Record;

        [[gnu::always_inline]] static std::optional<bool> apply (Record& rec0, Record& rec1, const float* w0, const float* d0, const float* w1,
                                                                 const float* d1, int numSamples, float a, float b, int limit, int opposedWindow) noexcept
        {
            // The six running values of both channels as three four-lane recursions, lanes in the order
            // wet 0, dry 0, wet 1, dry 1; each lane does exactly the arithmetic of the one-channel step.
            const auto oneMinusA = 1.0f - a;
            const auto oneMinusB = 1.0f - b;
            Float4 mean { rec0.wetMean, rec0.dryMean, rec1.wetMean, rec1.dryMean };
            Float4 deviation { rec0.wetDeviation, rec0.dryDeviation, rec1.wetDeviation, rec1.dryDeviation };
            Float4 change { rec0.wetChange, rec0.dryChange, rec1.wetChange, rec1.dryChange };
            Float4 previous { rec0.previousWet, rec0.previousDry, rec1.previousWet, rec1.previousDry };
            int sinceOpposed[2] { rec0.samplesSinceDryOpposed, rec1.samplesSinceDryOpposed };
            int count[2] { rec0.count, rec1.count };
            bool stuck = false;

            // One sample of the four lanes through the recursions.
            const auto advance = [&] (Float4 v) noexcept
            {
                mean = a * mean + oneMinusA * v;
                deviation = oneMinusB * abs4 (v - mean) + b * deviation;
                change = oneMinusB * abs4 (v - previous) + b * change;
                previous = v;
            };

            // On the wet lanes, after advance (v): the dry sample lies on the other side of zero from the
            // wet mean; the wet is static.
            const auto opposedMask = [&] (Float4 v) noexcept
            {
                const Float4 swapped = __builtin_shuffle (v, Int4 { 1, 0, 3, 2 });
                return (swapped * mean < 0.0f) & (abs4 (swapped) > 1.0e-3f);
            };

            const auto wetStaticMask = [&]() noexcept
            {
                return (abs4 (mean) > 0.05f) & (deviation < 0.0015f) & (change < 0.0015f);
            };

            // The flags of one sample: bit 0 opposed, bit 1 static.
            const auto step = [&] (Float4 v) noexcept
            {
                advance (v);
                return (opposedMask (v) & 1) | (wetStaticMask() & 2);
            };

            // The counters of both channels after one sample's flags.
            const auto countSample = [&] (Int4 flags) noexcept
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

                    const auto dryMean = mean[lane + 1], dryDeviation = deviation[lane + 1], dryChange = change[lane + 1];
                    const auto inputExplainsOutput = sinceOpposed[ch] >= opposedWindow;
                    const auto drySilent = std::abs (dryMean) <= 1.0e-5f && dryDeviation <= 1.0e-5f && dryChange <= 1.0e-5f;
                    const auto dryStatic = ! drySilent && dryDeviation < 0.0015f && dryChange < 0.0015f;
                    const auto differs = std::abs (mean[lane] - dryMean) > 0.02f || dryDeviation > 0.003f || dryChange > 0.003f;

                    count[ch] = (! dryStatic && differs && ! inputExplainsOutput) ? juce::jmin (count[ch] + 1, limit) : 0;
                    stuck = stuck || count[ch] >= limit;
                }
            };

            // NaN and the infinities, with the sign cleared, are the bit patterns from the infinity's
            // up: an integer compare per lane notes them on the way, and a chunk with any goes back to
            // the one-channel step, which skips them.
            Int4 nonFinite {};

            const auto noteNonFinite = [&] (Float4 v) noexcept
            {
                Int4 bits;
                std::memcpy (&bits, &v, sizeof (bits));
                nonFinite |= (bits & 0x7fffffff) >= 0x7f800000;
            };

            const auto load = [&] (int i) noexcept
            {
                const Float4 v { w0[i], d0[i], w1[i], d1[i] };
                noteNonFinite (v);
                return v;
            };

            // A moving output is by far the common case, and then the counters need no per-sample work:
            // each run of samples goes through the recursions alone, noting whether any sample was static
            // and which dry samples opposed the wet mean. A run with a static sample is done again from
            // its start, one sample at a time with the counters.
            constexpr int runLength = 64;

            // The flag tests only need the wet lanes, so they run on the wet lanes of two samples at once,
            // lanes in the order channel 0 and 1 of the first sample, then of the second.
            const Int4 wetLanes { 0, 2, 4, 6 }, dryLanes { 1, 3, 5, 7 };

            for (int start = 0; start < numSamples; start += runLength)
            {
                const auto end = juce::jmin (start + runLength, numSamples);
                const auto startMean = mean, startDeviation = deviation, startChange = change, startPrevious = previous;
                Int4 anyStatic {};
                Int4 opposedAt[runLength / 2];
                int i = start;

                const auto notePairFlags = [&] (Float4 meanA, Float4 deviationA, Float4 changeA, Float4 va, Float4 vb, int index) noexcept
                {
                    const Float4 m = __builtin_shuffle (meanA, mean, wetLanes);
                    const Float4 dev = __builtin_shuffle (deviationA, deviation, wetLanes);
                    const Float4 chg = __builtin_shuffle (changeA, change, wetLanes);
                    const Float4 dry = __builtin_shuffle (va, vb, dryLanes);
                    anyStatic |= (abs4 (m) > 0.05f) & (dev < 0.0015f) & (chg < 0.0015f);
                    opposedAt[(index - start) / 2] = (dry * m < 0.0f) & (abs4 (dry) > 1.0e-3f);
                };

                const auto notePair = [&] (Float4 va, Float4 vb, int index) noexcept
                {
                    advance (va);
                    const auto meanA = mean, deviationA = deviation, changeA = change;
                    advance (vb);
                    notePairFlags (meanA, deviationA, changeA, va, vb, index);
                };

                // Four samples of the four rows at a time, turned into four samples of four lanes.
                for (; i + 4 <= end; i += 4)
                {
                    Float4 r0, r1, r2, r3;
                    std::memcpy (&r0, w0 + i, sizeof (r0));
                    std::memcpy (&r1, d0 + i, sizeof (r1));
                    std::memcpy (&r2, w1 + i, sizeof (r2));
                    std::memcpy (&r3, d1 + i, sizeof (r3));
                    noteNonFinite (r0);
                    noteNonFinite (r1);
                    noteNonFinite (r2);
                    noteNonFinite (r3);
                    const Float4 low0 = __builtin_shuffle (r0, r1, Int4 { 0, 4, 1, 5 });
                    const Float4 low1 = __builtin_shuffle (r2, r3, Int4 { 0, 4, 1, 5 });
                    const Float4 high0 = __builtin_shuffle (r0, r1, Int4 { 2, 6, 3, 7 });
                    const Float4 high1 = __builtin_shuffle (r2, r3, Int4 { 2, 6, 3, 7 });

                    notePair (__builtin_shuffle (low0, low1, Int4 { 0, 1, 4, 5 }), __builtin_shuffle (low0, low1, Int4 { 2, 3, 6, 7 }), i);
                    notePair (__builtin_shuffle (high0, high1, Int4 { 0, 1, 4, 5 }), __builtin_shuffle (high0, high1, Int4 { 2, 3, 6, 7 }), i + 2);
                }

                for (; i + 2 <= end; i += 2)
                    notePair (load (i), load (i + 1), i);

                if (i < end)
                {
                    // A last odd sample pairs with itself.
                    const auto v = load (i);
                    advance (v);
                    notePairFlags (mean, deviation, change, v, v, i);
                }

                if ((anyStatic[0] | anyStatic[1] | anyStatic[2] | anyStatic[3]) == 0)
                {
                    // Nothing static: the counts are back at zero, and the distance to the last opposing
                    // sample moves on by the run (jmin (n + 1, window) repeated is jmin (n + k, window)).
                    const auto length = end - start;

                    for (int ch = 0; ch < 2; ++ch)
                    {
                        auto last = length - 1;

                        while (last >= 0 && opposedAt[last / 2][2 * (last % 2) + ch] == 0)
                            --last;

                        sinceOpposed[ch] = last >= 0 ? juce::jmin (length - 1 - last, opposedWindow)
                                                     : juce::jmin (sinceOpposed[ch] + length, opposedWindow);
                        count[ch] = 0;
                    }

                    continue;
                }

                mean = startMean;
                deviation = startDeviation;
                change = startChange;
                previous = startPrevious;

                for (i = start; i < end; ++i)
                    countSample (step (load (i)));
            }

            if ((nonFinite[0] | nonFinite[1] | nonFinite[2] | nonFinite[3]) != 0)
                return std::nullopt;

            Record* records2[2] { &rec0, &rec1 };

            for (int ch = 0; ch < 2; ++ch)
            {
                auto& rec = *records2[ch];
                const auto lane = 2 * ch;
                rec.wetMean = mean[lane];
                rec.dryMean = mean[lane + 1];
                rec.wetDeviation = deviation[lane];
                rec.dryDeviation = deviation[lane + 1];
                rec.wetChange = change[lane];
                rec.dryChange = change[lane + 1];
                rec.previousWet = previous[lane];
                rec.previousDry = previous[lane + 1];
                rec.samplesSinceDryOpposed = sinceOpposed[ch];
                rec.count = count[ch];
            }

            return stuck;
        }
    };
} // namespace

std::optional<bool> StuckOutputDetector::processStereo (Record& rec0, Record& rec1, const float* w0, const float* d0, const float* w1,
                                                      const float* d1, int numSamples, float a, float b, int limit, int opposedWindow) noexcept
{
    return applyWidest<StereoInLanes> (rec0, rec1, w0, d0, w1, d1, numSamples, a, b, limit, opposedWindow);
}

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

    const auto stereo = numDetected == 2 ? processStereo (rec0, rec1, wet.getReadPointer (0), dry.getReadPointer (0), wet.getReadPointer (1),
                                                         dry.getReadPointer (1), numSamples, a, b, limit, opposedWindow)
                                         : std::nullopt;

    if (stereo.has_value())
    {
        stuck = *stereo;
    }
    else if (numDetected == 2)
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
