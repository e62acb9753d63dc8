// The float engine against the same engine run in double: every clip mode at 1x, 2x and 4x
// with the filters, mid/side, in mono, stereo and dual mono, with a moving drive and ceiling, a
// mode change and chunks of every length, on sines, noise, transients and DC steps. The float
// engine runs the plug-in's own oversampler, the double one JUCE's. What is left between the two
// is float rounding, far below anything audible. The same outputs then go through the safety
// limiter in each of its modes, float after float and double after double.

#include "EngineTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <type_traits>

using namespace EngineTestRig;

namespace
{
    // Every rate the engine, the oversamplers and the limiter are prepared with.
    constexpr double hostRate = 48000.0;
    // The largest chunk any run hands the engine or limiter, and the size the buffers and
    // oversamplers are prepared for.
    constexpr int blockSize = 512;
    constexpr int segment = 2400; // 50 ms of each kind of input

    // Sines, seeded noise, decaying bursts and DC steps, different on each channel.
    std::vector<std::vector<float>> testSignal()
    {
        // Four segments per channel, 9600 samples each. Mono setups read only channel 0.
        std::vector<std::vector<float>> in (2, std::vector<float> (4 * segment));
        // Fixed seed, so every test run sees the same noise. Channel 0 draws its 2400 values
        // before channel 1, so the channels differ.
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        const auto twoPi = juce::MathConstants<double>::twoPi;

        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto& v = in[ch];

            for (int i = 0; i < segment; ++i)
            {
                const auto t = i / hostRate;
                const auto idx = static_cast<size_t> (i);
                // A 110 Hz sine on the left and 130 Hz on the right, plus 3100 Hz shifted by one
                // radian on the right. The peak can reach 1.0.
                v[idx] = static_cast<float> (0.7 * std::sin (twoPi * (110.0 + 20.0 * (double) ch) * t)
                                             + 0.3 * std::sin (twoPi * 3100.0 * t + (double) ch));
                v[idx + segment] = 0.9f * noise (random);
                // In each 600-sample period only the first 12 samples sound: 1.4 decaying by
                // exp(-k/40) (about 1.06 at k = 11), times a 900 Hz sine. The rest is silence.
                v[idx + 2 * segment] = static_cast<float> ((i % 600 < 12 ? 1.4 : 0.0) * std::exp (-(i % 600) / 40.0)
                                                           * std::sin (twoPi * 900.0 * t));
                // Each 600 samples the level flips: left 0.8 or right 0.3, then -0.6 on both. That
                // gives two rises and two falls per segment.
                v[idx + 3 * segment] = (i / 600) % 2 == 0 ? 0.8f - 0.5f * (float) ch : -0.6f;
            }
        }

        return in;
    }

    enum class Layout
    {
        mono,
        stereo,
        dualMono
    };

    const std::vector<int> evenChunks { blockSize };
    // Used cyclically; they sum to 1196 per round. None exceeds blockSize, and the odd sizes put
    // the chunk boundaries off any block grid.
    const std::vector<int> unevenChunks { 1, 3, 37, 509, 4, 129, 2, 511 };

    struct Setup
    {
        const char* name;
        float drive, ceiling, hpfOn, lpfOn, mid, side, msPost;
        Layout layout;
        float lowCutHz;
        bool driveFromZero;  // the drive ramps up from 0 over the first 30 ms
        float ceilingLater;  // where the ceiling ramps to a third of the way in (0: it stays)
        int modeBefore;      // the mode the engine starts in, changed to the one measured a quarter of the way in (-1: none)
        const std::vector<int>* chunks;
    };

    // Fields in Setup order: name, drive, ceiling, hpfOn, lpfOn, mid, side, msPost, layout,
    // lowCutHz, driveFromZero, ceilingLater, modeBefore, chunks.
    const Setup setups[] {
        { "plain", 0.6f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, Layout::stereo, 0.0f, false, 0.0f, -1, &evenChunks },
        { "filters and low-cuts", 0.6f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, Layout::stereo, 20.0f, false, 0.0f, -1, &evenChunks },
        { "mid/side before", 0.8f, 0.7f, 0.0f, 0.0f, 1.3f, 0.5f, 0.0f, Layout::stereo, 0.0f, false, 0.0f, -1, &evenChunks },
        { "mid/side after, dual mono", 1.0f, 0.7f, 0.0f, 0.0f, 0.8f, 1.6f, 1.0f, Layout::dualMono, 0.0f, false, 0.0f, -1, &evenChunks },
        { "drive rising from zero", 0.6f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, Layout::stereo, 20.0f, true, 0.0f, -1, &evenChunks },
        { "mono, uneven chunks, ceiling falling", 0.7f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, Layout::mono, 0.0f, true, 0.5f, -1, &unevenChunks },
        { "mono after a mode change", 0.9f, 0.8f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, Layout::mono, 20.0f, false, 0.0f, 4, &evenChunks },
        { "dual mono, uneven chunks, after a mode change", 0.5f, 0.9f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, Layout::dualMono, 0.0f, true, 0.6f, 5, &unevenChunks },
        { "stereo, uneven chunks, ceiling falling after a mode change", 0.8f, 1.0f, 0.0f, 0.0f, 1.2f, 0.8f, 0.0f, Layout::stereo, 0.0f, false, 0.45f, 4, &unevenChunks },
    };

    template <typename Sample>
    std::vector<std::vector<Sample>> runEngine (const Setup& s, int mode, int factor, const std::vector<std::vector<float>>& in)
    {
        // Dual mono still runs two channels; only mono runs one.
        const auto channels = s.layout == Layout::mono ? 1 : 2;
        // With driveFromZero the drive ramp is built at 0, so the setTargetValue after prepare is
        // what moves it up.
        auto ramps = parkedRamps (hostRate, { .inputGain = 2.0f, // +6 dB
                                              .ceiling = s.ceiling,
                                              .drive = s.driveFromZero ? 0.0f : s.drive,
                                              .midGain = s.mid,
                                              .sideGain = s.side,
                                              .msPost = s.msPost,
                                              .hpfHz = 80.0f,
                                              .lpfHz = 9000.0f,
                                              .hpfOn = s.hpfOn,
                                              .lpfOn = s.lpfOn });

        BasicClipEngine<Sample> engine;
        // Starts modeBefore modes ahead of the measured one, wrapping over numModes. For example,
        // mode 1 with modeBefore 4 starts in mode 5.
        engine.clipMode = s.modeBefore >= 0 ? (mode + s.modeBefore) % ClipEngine::numModes : mode;
        engine.dualMono = s.layout == Layout::dualMono;
        engine.tuning.setPreLowCutHz (s.lowCutHz);
        engine.tuning.setPostLowCutHz (s.lowCutHz);
        // Both oversamplers are built for every run. Only one is passed on, chosen by Sample
        // below.
        auto juceOversampler = makeOversampler<Sample> (factor, channels, blockSize);
        // One design per 2x stage: 2x uses this one, and 4x adds a second stage.
        std::vector<PolyphaseOversampler<float>::StageDesign> designs { { 0.05f, -90.0f, 0.06f, -75.0f } };

        if (factor > 2)
            designs.push_back ({ 0.10f, -80.0f, 0.12f, -65.0f });

        PolyphaseOversampler<float> ownOversampler (channels, designs, blockSize);
        // The engine is told the oversampled rate, for example 4 × 48000 = 192000 at 4x.
        engine.prepare (hostRate, blockSize, static_cast<float> (factor * hostRate), ramps);

        // Set after prepare, so the ramp moves from 0 instead of starting at its target.
        if (s.driveFromZero)
            ramps.driveRamp.setTargetValue (s.drive);

        const auto total = static_cast<int> (in[0].size());
        std::vector<std::vector<Sample>> out ((size_t) channels, std::vector<Sample> ((size_t) total));
        juce::AudioBuffer<Sample> chunk (channels, blockSize);
        size_t next = 0;

        for (int start = 0; start < total;)
        {
            // Cycles through the chunk list and clips to what is left. With 512-sample chunks,
            // 9600 samples give 18 full chunks and a final 384.
            const auto n = juce::jmin ((*s.chunks)[next++ % s.chunks->size()], total - start);

            // As the block pipeline does: a new mode starts from cleared memories.
            if (start >= total / 4 && engine.clipMode != mode)
            {
                engine.clipMode = mode;
                engine.resetModeState();
            }

            // Repeated on every chunk from sample 3200 on, always with the same target.
            if (s.ceilingLater > 0.0f && start >= total / 3)
                ramps.ceilingRamp.setTargetValue (s.ceilingLater);

            // Never larger than the blockSize the buffer was made with. Passing avoidReallocating
            // keeps the existing storage.
            chunk.setSize (channels, n, false, false, true);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    chunk.setSample (ch, i, static_cast<Sample> (in[(size_t) ch][(size_t) (start + i)]));

            auto ok = true;

            // At 1x the oversamplers are not used. if constexpr picks the plug-in's own
            // oversampler for float and JUCE's for double at compile time.
            if (factor == 1)
                ok = engine.processNative (chunk, ramps, static_cast<float> (hostRate));
            else if constexpr (std::is_same_v<Sample, float>)
                ok = engine.processOversampled (chunk, ramps, static_cast<float> (hostRate), &ownOversampler, factor, blockSize, channels);
            else
                ok = engine.processOversampled (chunk, ramps, static_cast<float> (hostRate), juceOversampler.get(), factor, blockSize, channels);

            EXPECT_TRUE (ok);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    out[(size_t) ch][(size_t) (start + i)] = chunk.getSample (ch, i);

            start += n;
        }

        return out;
    }

    // Each limiter mode is switched in from another one as the signal starts, so its 30 ms
    // enable and release ramps move before it settles.
    struct LimiterCase
    {
        const char* name;
        int mode, preparedMode;
    };

    const LimiterCase limiterCases[] { { "Off", 0, 1 }, { "Safe", 1, 2 }, { "Aggro", 2, 0 } };

    // The engine's output through the safety limiter, chunk by chunk as the block pipeline runs it.
    template <typename Sample>
    std::vector<std::vector<Sample>> runLimiter (const LimiterCase& c, const std::vector<std::vector<Sample>>& engineOut)
    {
        // One channel for mono setups, two otherwise.
        const auto channels = static_cast<int> (engineOut.size());
        BasicSafetyLimiter<Sample> limiter;
        // Prepared in a different mode from the one update asks for, so the first chunk starts the
        // transition ramps.
        limiter.prepare (hostRate, c.preparedMode, channels);

        auto out = engineOut;
        const auto total = static_cast<int> (out[0].size());
        juce::AudioBuffer<Sample> chunk (channels, blockSize);

        // Fixed 512-sample chunks whatever the setup's chunk list; the last chunk is 384.
        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, total - start);
            chunk.setSize (channels, n, false, false, true);

            for (size_t ch = 0; ch < out.size(); ++ch)
                std::copy_n (out[ch].begin() + start, n, chunk.getWritePointer ((int) ch));

            // Called before every chunk with the same mode, as the pipeline does.
            limiter.update (c.mode, static_cast<Sample> (hostRate));
            limiter.process (chunk);

            for (size_t ch = 0; ch < out.size(); ++ch)
                std::copy_n (chunk.getReadPointer ((int) ch), n, out[ch].begin() + start);
        }

        return out;
    }

    struct Difference
    {
        // Starts far below any real figure, so the first takeWorst replaces it.
        double db = -400.0, peak = 0.0; // error power against the reference's, largest error

        void takeWorst (const Difference& d)
        {
            db = std::max (db, d.db);
            peak = std::max (peak, d.peak);
        }
    };

    Difference differenceOf (const std::vector<std::vector<float>>& single, const std::vector<std::vector<double>>& reference)
    {
        double errorPower = 0.0, referencePower = 0.0, peak = 0.0;

        for (size_t ch = 0; ch < reference.size(); ++ch)
        {
            for (size_t i = 0; i < reference[ch].size(); ++i)
            {
                // The float sample is widened before subtracting, so the error itself carries no
                // float rounding.
                const auto e = (double) single[ch][i] - reference[ch][i];
                errorPower += e * e;
                referencePower += reference[ch][i] * reference[ch][i];
                peak = std::max (peak, std::abs (e));
            }
        }

        // Error power relative to the reference's power, in dB. The 1e-300 floors keep identical
        // outputs or silent references from giving log of zero or a division by zero. The peak is
        // absolute, not relative.
        return { 10.0 * std::log10 (std::max (errorPower, 1.0e-300) / std::max (referencePower, 1.0e-300)), peak };
    }
} // namespace

TEST (FloatPrecision, EveryModeAndFactorStaysWithinFloatRoundingOfTheDoubleEngine)
{
    const auto in = testSignal();
    // Labels indexed by mode number, used only in messages and figures.
    const char* modeNames[] { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" };

    for (const auto factor : { 1, 2, 4 })
    {
        for (int mode = 0; mode < ClipEngine::numModes; ++mode)
        {
            // One running worst per limiter case, kept across all setups of this mode and factor.
            Difference worst, worstLimited[std::size (limiterCases)];

            for (const auto& s : setups)
            {
                const auto single = runEngine<float> (s, mode, factor, in);
                // Same setup, mode, factor and input; only the sample type and the oversampler
                // differ.
                const auto reference = runEngine<double> (s, mode, factor, in);
                const auto d = differenceOf (single, reference);

                // Both bounds must hold: at least 100 dB below the reference in relative RMS, and
                // no single sample off by 1e-4 or more.
                EXPECT_LT (d.db, -100.0) << modeNames[mode] << " " << factor << "x, " << s.name;
                EXPECT_LT (d.peak, 1.0e-4) << modeNames[mode] << " " << factor << "x, " << s.name;
                worst.takeWorst (d);

                for (size_t c = 0; c < std::size (limiterCases); ++c)
                {
                    const auto& lc = limiterCases[c];
                    // Each engine output goes through a limiter of its own precision, so the float
                    // chain is compared with the double chain end to end.
                    const auto dl = differenceOf (runLimiter (lc, single), runLimiter (lc, reference));

                    EXPECT_LT (dl.db, -100.0) << modeNames[mode] << " " << factor << "x, " << s.name << ", limiter " << lc.name;
                    EXPECT_LT (dl.peak, 1.0e-4) << modeNames[mode] << " " << factor << "x, " << s.name << ", limiter " << lc.name;
                    worstLimited[c].takeWorst (dl);
                }
            }

            // The worst over every setup for this mode and factor.
            std::printf ("[ figures  ] %-8s %dx: worst difference %.1f dB RMS, %.2e peak\n", modeNames[mode], factor, worst.db, worst.peak);
            std::printf ("[ figures  ] %-8s %dx, limiter", modeNames[mode], factor);

            // Cases are separated by ";" and the line ends after the last one.
            for (size_t c = 0; c < std::size (limiterCases); ++c)
                std::printf (" %s %.1f dB, %.2e%s", limiterCases[c].name, worstLimited[c].db, worstLimited[c].peak,
                             c + 1 < std::size (limiterCases) ? ";" : "\n");
        }
    }
}
