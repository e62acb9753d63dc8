// The clip-mode formulas, their curves, the tone filters, the DC blend and the tuning values.

#include "EngineTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTestRig;
using ClipShapers::ShaperSettings;
using ClipShapers::ShaperState;

namespace
{
    // Converts decibels to a linear gain, for example -6 dB gives 10^(-0.3), about 0.501, and -4.7
    // dB gives about 0.582.
    float dbToGain (double db) { return static_cast<float> (std::pow (10.0, db / 20.0)); }

    // Steady-state gain of a record for a sine at hz, as the ratio of output to input power
    // over whole seconds (peaks of a sampled sine would depend on where the samples fall).
    double measuredGain (Biquad record, double hz, double rate)
    {
        // The record is taken by value, so clearing and running it here leaves the caller's filter
        // state untouched, and each measurement starts from zero memory.
        record.clearState();
        double powerIn = 0.0, powerOut = 0.0;
        // One second of samples, for example 48000 at 48 kHz; the first second lets the filter
        // settle and only the second is measured.
        const auto settle = static_cast<int> (rate);

        for (int i = 0; i < 2 * settle; ++i)
        {
            const auto x = static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
            const auto y = record.process (x);

            if (i >= settle)
            {
                // Power is summed in double so two seconds of squared floats lose no precision.
                powerIn += (double) x * (double) x;
                powerOut += (double) y * (double) y;
            }
        }

        // The square root of the power ratio is the amplitude gain, the same quantity magnitudeAt
        // reports, so the two can be compared in dB.
        return std::sqrt (powerOut / powerIn);
    }
} // namespace

//==============================================================================
TEST (ClipShapers, EveryModeAtChosenPoints)
{
    // Two calls from cleared memory: the second shows each mode's memory, low-pass and DC step.
    // Reference values from an independent double-precision evaluation of the formulas.
    struct Point
    {
        int mode;
        float X, g, envelope, slew;
        float first, second;
    };

    // Three input sets are repeated for each mode 0 to 9. In modes 2, 4, 5 and 9 the second value
    // is the first times 0.99, the dcCoefficient set below; for example 0.6630707 × 0.99 =
    // 0.6564400, and -1.0 becomes -0.99.
    const Point points[] {
        { 0, 0.50f, 1.00f, 0.30f, 0.05f, 0.5000000f, 0.5000000f },
        { 0, -2.00f, 0.28f, 0.60f, 0.20f, -1.0000000f, -1.0000000f },
        { 0, 0.90f, 0.50f, 0.00f, 0.00f, 0.9000000f, 0.9000000f },
        { 1, 0.50f, 1.00f, 0.30f, 0.05f, 0.9410966f, 0.9410966f },
        { 1, -2.00f, 0.28f, 0.60f, 0.20f, -1.0074783f, -1.0074783f },
        { 1, 0.90f, 0.50f, 0.00f, 0.00f, 0.9633737f, 0.9633737f },
        { 2, 0.50f, 1.00f, 0.30f, 0.05f, 0.6630707f, 0.6564400f },
        { 2, -2.00f, 0.28f, 0.60f, 0.20f, -1.0000000f, -0.9900000f },
        { 2, 0.90f, 0.50f, 0.00f, 0.00f, 0.8551100f, 0.8465589f },
        { 3, 0.50f, 1.00f, 0.30f, 0.05f, 0.5185686f, 0.7468946f },
        { 3, -2.00f, 0.28f, 0.60f, 0.20f, -0.8440135f, -0.9666608f },
        { 3, 0.90f, 0.50f, 0.00f, 0.00f, 0.7462913f, 0.9003481f },
        { 4, 0.50f, 1.00f, 0.30f, 0.05f, 0.4205186f, 0.4163134f },
        { 4, -2.00f, 0.28f, 0.60f, 0.20f, -1.0000000f, -0.9900000f },
        { 4, 0.90f, 0.50f, 0.00f, 0.00f, 0.7804446f, 0.7726401f },
        { 5, 0.50f, 1.00f, 0.30f, 0.05f, 0.3535891f, 0.3500532f },
        { 5, -2.00f, 0.28f, 0.60f, 0.20f, -1.0000000f, -0.9900000f },
        { 5, 0.90f, 0.50f, 0.00f, 0.00f, 0.7667831f, 0.7591153f },
        { 6, 0.50f, 1.00f, 0.30f, 0.05f, 0.9860616f, 0.9862803f },
        { 6, -2.00f, 0.28f, 0.60f, 0.20f, -1.0000000f, -1.0000000f },
        { 6, 0.90f, 0.50f, 0.00f, 0.00f, 0.9976789f, 0.9977040f },
        { 7, 0.50f, 1.00f, 0.30f, 0.05f, 0.6226944f, 0.6229311f },
        { 7, -2.00f, 0.28f, 0.60f, 0.20f, -1.0000000f, -1.0000000f },
        { 7, 0.90f, 0.50f, 0.00f, 0.00f, 0.9439747f, 0.9439982f },
        { 8, 0.50f, 1.00f, 0.30f, 0.05f, 0.7639862f, 0.7769669f },
        { 8, -2.00f, 0.28f, 0.60f, 0.20f, -0.4198362f, -0.4350372f },
        { 8, 0.90f, 0.50f, 0.00f, 0.00f, 0.6877788f, 0.6987067f },
        { 9, 0.50f, 1.00f, 0.30f, 0.05f, 0.2783825f, 0.2755987f },
        { 9, -2.00f, 0.28f, 0.60f, 0.20f, -1.0000000f, -0.9900000f },
        { 9, 0.90f, 0.50f, 0.00f, 0.00f, 0.4280331f, 0.4237528f },
    };

    ShaperSettings settings;
    // The 0.99 here is what the reference table was computed with; changing it changes every
    // second value that carries the DC step.
    settings.dcCoefficient = 0.99f;

    for (const auto& pt : points)
    {
        // A fresh state for each point keeps one point's memory out of the next; only the two
        // calls of the same point share it.
        ShaperState state {};
        const auto first = ClipShapers::shapeMode (pt.mode, pt.X, pt.g, pt.envelope, pt.slew, state, settings);
        const auto second = ClipShapers::shapeMode (pt.mode, pt.X, pt.g, pt.envelope, pt.slew, state, settings);
        // 2e-6 allows float rounding against the double-precision references while still catching
        // a formula change.
        EXPECT_NEAR (first, pt.first, 2.0e-6f) << "mode " << pt.mode << " X " << pt.X << " g " << pt.g;
        EXPECT_NEAR (second, pt.second, 2.0e-6f) << "mode " << pt.mode << " X " << pt.X << " g " << pt.g;
    }
}

TEST (ClipShapers, NamedCornersOfTheFormulas)
{
    ShaperSettings settings;
    ShaperState state {};

    // Soft at full intensity on the largest input.
    EXPECT_NEAR (ClipShapers::normalisedTanh (3.0f, 3.5f), 1.00183f, 1.0e-5f);
    // The same input of 3.0 through mode 1 lands below the normalisedTanh value above, so
    // shapeMode shapes the input further than the bare tanh.
    EXPECT_NEAR (ClipShapers::shapeMode (1, 3.0f, 1.0f, 0.0f, 0.0f, state, settings), 0.98816f, 1.0e-5f);

    // Tube without bias is a plain asymmetric tanh (first DC step from cleared memory passes it).
    settings.staticBias = settings.dynBias = false;

    // The two signs use different steepness, 4.4 and 6.4, and dividing by tanh(k) maps an input of
    // ±1 to exactly ±1.
    for (const auto X : { 0.4f, -0.4f })
    {
        // The state is cleared for each sign so the DC step of the first call cannot leak into the
        // second.
        state = {};
        const auto k = X >= 0.0f ? 4.4f : 6.4f;
        EXPECT_NEAR (ClipShapers::shapeMode (2, X, 1.0f, 0.7f, 0.0f, state, settings), std::tanh (k * X) / std::tanh (k), 1.0e-6f);
    }

    // FET: a transient amount of 0 is the same as the transient switch off.
    ShaperSettings noAmount, switchedOff;
    noAmount.transientAmount = 0.0f;
    switchedOff.transient = false;
    ShaperState a {}, b {};

    // Both states advance in lockstep over 50 samples, so any memory the transient path keeps must
    // also match; ASSERT_EQ demands bit-exact equality and stops at the first difference.
    for (int i = 0; i < 50; ++i)
    {
        const auto X = 0.8f * std::sin (0.3f * (float) i);
        ASSERT_EQ (ClipShapers::shapeMode (5, X, 0.6f, 0.4f, 0.5f, a, noAmount),
                   ClipShapers::shapeMode (5, X, 0.6f, 0.4f, 0.5f, b, switchedOff));
    }
}

TEST (ClipShapers, EveryCallHearsTheSettingsItIsGiven)
{
    // The wet amount and the level are worked out once per drive value; a caller that changes
    // the drive switch or a mode's level between two calls must still hear the change.
    ClipEngine engine;
    // The DC blockers need a rate before shapeSample can run.
    engine.prepareDcBlockers (48000.0f); // Hard: no DC blend
    ShaperSettings settings;
    // The lambda captures settings by reference, so each later edit to settings is seen by the
    // next call.
    const auto shape = [&] { return engine.shapeSample (0.2f, ClipMode::Hard, 1.0f, 0.0f, 0.0f, 0, settings); };

    // Full drive: 3.5 times the input, fully wet, at the -4.7 dB trim (the tone filters are flat).
    const auto driven = shape();
    // 0.2 driven by 3.5 is 0.7, and the -4.7 dB trim brings it to about 0.408.
    EXPECT_NEAR (driven, 0.7f * dbToGain (-4.7), 1.0e-6f);

    settings.drive = false;
    // With drive off the sample comes back exactly as given, with no trim or tone applied.
    EXPECT_EQ (shape(), 0.2f);

    settings.drive = true;
    settings.modeGainDb[0] = -6.0f;
    // The mode level of -6 dB for mode 0 scales the driven result by about 0.501 on the very next
    // call.
    EXPECT_NEAR (shape(), driven * dbToGain (-6.0), 1.0e-6f);
}

TEST (ClipShapers, AmountCurvesRiseToTheirKneeAtHalfDrive)
{
    struct Case
    {
        // Each curve is a plain function of the drive amount, so all three are checked by the same
        // table.
        float (*fn) (float);
        float knee, power;
    };

    const Case cases[] { { ClipShapers::wetCurve, 0.45f, 1.35f },
                         { ClipShapers::intensityCurve, 0.28f, 1.85f },
                         { ClipShapers::toneCurve, 0.38f, 1.45f } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.fn (-1.0f), 0.0f);
        EXPECT_EQ (c.fn (0.0f), 0.0f);
        // Below half drive each curve is a straight line to its knee, so a quarter of the drive
        // gives half the knee.
        EXPECT_NEAR (c.fn (0.25f), 0.5f * c.knee, 1.0e-7f);
        EXPECT_NEAR (c.fn (0.5f), c.knee, 1.0e-7f);
        // Above half drive the rest rises as a power curve; for wetCurve at 0.75 that is 0.5^1.35
        // ≈ 0.392, times 0.55 plus 0.45, about 0.666.
        EXPECT_NEAR (c.fn (0.75f), std::pow (0.5f, c.power) * (1.0f - c.knee) + c.knee, 1.0e-6f);
        EXPECT_NEAR (c.fn (1.0f), 1.0f, 1.0e-7f);
        // Inputs outside 0..1 clamp, so -1 reads 0 and 2 reads 1.
        EXPECT_NEAR (c.fn (2.0f), 1.0f, 1.0e-7f);
    }
}

//==============================================================================
TEST (ClipShapers, ToneFiltersMatchTheirTable)
{
    constexpr double rate = 48000.0;
    ClipEngine engine;

    for (int mode = 0; mode < ClipEngine::numModes; ++mode)
    {
        // Each mode has one row giving two peak frequencies and gains.
        const auto& row = ToneFilters::toneEqTable[(size_t) mode];
        // A tone amount of 1.0 is full tone, where the EQ amount multiplies the table gains.
        engine.designToneFilters (mode, 1.0f, (float) rate);

        // The default EQ amount of 2 doubles the table's gains at full tone.
        const std::pair<const Biquad*, std::pair<float, float>> peaks[] { { &engine.toneFilters().channel (0).tonePeak1, { row.freq1, 2.0f * row.gain1 } },
                                                                         { &engine.toneFilters().channel (1).tonePeak2, { row.freq2, 2.0f * row.gain2 } } };

        for (const auto& [record, fg] : peaks)
        {
            const auto [freq, gainDb] = fg;
            // The designed response at the peak frequency, in dB, must equal twice the table gain
            // within 0.001 dB.
            EXPECT_NEAR (20.0 * std::log10 (record->magnitudeAt (freq, rate)), gainDb, 1.0e-3) << "mode " << mode;

            // The running filter does what its design says, on and off the peak.
            for (const auto hz : { (double) freq, (double) freq / 3.0, (double) freq * 3.0 })
            {
                // Probes at 0.45 × rate (21.6 kHz) or above, or at 10 Hz or below, are skipped;
                // for example a 12 kHz peak times 3 gives 36 kHz and is not measured.
                if (hz < 0.45 * rate && hz > 10.0)
                {
                    // measuredGain copies the record, so running a sine through it does not
                    // disturb the engine's filters.
                    EXPECT_NEAR (20.0 * std::log10 (measuredGain (*record, hz, rate)),
                                 20.0 * std::log10 (record->magnitudeAt (hz, rate)), 0.01)
                        << "mode " << mode << " at " << hz << " Hz";
                }
            }
        }
    }

    // Tape's low-pass slides from 20 kHz down to 10 kHz with the tone amount.
    engine.designToneFilters (ClipMode::Tape, 0.0f, (float) rate);
    // At zero tone the low-pass sits at 20 kHz and the first peak is flat, 0 dB at 100 Hz.
    EXPECT_FLOAT_EQ (engine.toneFilters().channel (0).toneLowPass.designFreq, 20000.0f);
    EXPECT_NEAR (20.0 * std::log10 (engine.toneFilters().channel (0).tonePeak1.magnitudeAt (100.0, rate)), 0.0, 1.0e-4);
    engine.designToneFilters (ClipMode::Tape, 1.0f, (float) rate);
    EXPECT_FLOAT_EQ (engine.toneFilters().channel (0).toneLowPass.designFreq, 10000.0f);
    // At full tone the low-pass is designed at 10 kHz and passes half the power there, a gain of
    // about 0.707.
    EXPECT_NEAR (engine.toneFilters().channel (1).toneLowPass.magnitudeAt (10000.0, rate), std::sqrt (0.5), 2.0e-3);
}

TEST (ClipShapers, HardAtFullDriveIsDrivenTonedAndTrimmed)
{
    // A small sine at the tone peak never clips: the gain is 3.5 (push 2.5 at full intensity),
    // +1.6 dB of tone and the -4.7 dB trim.
    constexpr double rate = 48000.0;
    // One channel, no oversampling, Hard at drive 1 and ceiling 1, in 4800-sample chunks.
    EngineRig rig (rate, 1, 1, ClipMode::Hard, 1.0f, 1.0f, 4800);
    juce::AudioBuffer<float> chunk (1, 4800);
    float peak = 0.0f;

    for (int c = 0; c < 10; ++c)
    {
        // The phase runs on across chunks through c * 4800 + i, so the ten chunks form one second
        // of continuous sine.
        for (int i = 0; i < 4800; ++i)
            chunk.setSample (0, i, 0.01f * (float) std::sin (juce::MathConstants<double>::twoPi * 2800.0 * (c * 4800 + i) / rate));

        ASSERT_TRUE (rig.process (chunk));

        // Only the last chunk is measured, after the tone filters have settled.
        if (c == 9)
            peak = chunk.getMagnitude (0, 0, 4800);
    }

    // 3.5 × 10^((1.6 - 4.7) / 20) is about 3.5 × 0.700 ≈ 2.45.
    EXPECT_NEAR (peak / 0.01f, 3.5f * dbToGain (1.6 - 4.7), 0.01f);
    // A 0.01 input never reaches the ceiling, so the engine reports no gain reduction.
    EXPECT_EQ (rig.engine.engineGainReductionDb (0), 0.0f);
}

TEST (ClipShapers, DriveSwitchOffIsTheSameAsDriveZero)
{
    for (int mode = 0; mode < ClipEngine::numModes; ++mode)
    {
        // One rig runs at drive 0 and the other at full drive with the drive toggle off; all other
        // settings are the same.
        EngineRig atZero (48000.0, 2, 1, mode, 0.0f, 0.5f, 512);
        EngineRig switchedOff (48000.0, 2, 1, mode, 1.0f, 0.5f, 512);
        switchedOff.engine.tuning.setToggle (TuningValues::drive, false);

        for (int c = 0; c < 4; ++c)
        {
            juce::AudioBuffer<float> a (2, 512), b (2, 512);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    a.setSample (ch, i, 0.9f * (float) std::sin (0.05 * (c * 512 + i) + ch) + 0.1f);

            b.makeCopyOf (a);
            atZero.process (a);
            switchedOff.process (b);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "mode " << mode;
        }
    }
}

TEST (ClipShapers, StereoMismatchDrivesTheLeftChannelHarder)
{
    for (const auto drive : { 0.0f, 1.0f })
    {
        EngineRig rig (48000.0, 2, 1, ClipMode::Soft, drive, 1.0f, 512);
        // Dual mono lets the mismatch act per channel.
        rig.engine.dualMono = true;
        rig.engine.tuning.setStereoMismatch (0.05f);
        juce::AudioBuffer<float> chunk (2, 512);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                chunk.setSample (ch, i, 0.05f * (float) std::sin (0.02 * i));

        rig.process (chunk);

        const auto left = chunk.getMagnitude (0, 0, 512), right = chunk.getMagnitude (1, 0, 512);

        // At drive 0 the mismatch has no effect, so the two channels must match exactly.
        if (drive == 0.0f)
            EXPECT_EQ (left, right);
        else
            EXPECT_GT (left, right * 1.02f);
    }
}

//==============================================================================
TEST (ClipEngineDcBlend, FadesAndCrossFadesTakeTheirLengthAtTheEngineRate)
{
    for (const auto factor : { 1, 2 })
    {
        constexpr double rate = 48000.0;
        const auto engineRate = rate * factor;
        // The lengths are counted in engine samples and divided back to host samples; 1440 at both
        // factors, since floor(48000 × 0.03) = 1440 and floor(96000 × 0.03) / 2 = 1440.
        const auto blendLength = static_cast<int> (std::floor (engineRate * 0.03)) / factor;  // host samples
        // The 4 ms cross-fade is 192 host samples at both factors: round(192) and round(384) / 2.
        const auto setLength = juce::roundToInt (engineRate * 0.004) / factor;

        EngineRig rig (rate, 2, factor, ClipMode::Hard, 0.0f, 1.0f, 4096);
        auto& e = rig.engine;

        const auto run = [&] (int numSamples)
        {
            juce::AudioBuffer<float> chunk (2, numSamples);

            for (int i = 0; i < numSamples; ++i)
            {
                // Opposite constant levels on the two channels give each DC blocker an offset to
                // act on.
                chunk.setSample (0, i, 0.3f);
                chunk.setSample (1, i, -0.3f);
            }

            ASSERT_TRUE (rig.process (chunk));
        };

        const auto selectMode = [&] (int mode)
        {
            e.clipMode = mode;
            // The mode change and resetModeState go together, and it is this pair that starts the
            // fades checked below.
            e.resetModeState();
        };

        run (64);
        // Hard blocks no DC, so the blend starts at 0.
        EXPECT_EQ (e.dcBlend().blendRamp (0).getCurrentValue(), 0.0f);

        // Hard to Diode: the blocker fades in over 30 ms.
        selectMode (ClipMode::Diode);
        // One sample short of the length the ramp is still moving; the single sample after it
        // finishes, which pins the length exactly.
        run (blendLength - 1);
        EXPECT_TRUE (e.dcBlend().blendRamp (0).isSmoothing()) << factor;
        EXPECT_LT (e.dcBlend().blendRamp (1).getCurrentValue(), 1.0f);
        run (1);
        EXPECT_FALSE (e.dcBlend().blendRamp (0).isSmoothing()) << factor;
        EXPECT_EQ (e.dcBlend().blendRamp (1).getCurrentValue(), 1.0f);
        EXPECT_FALSE (e.dcBlend().isCrossfading());

        // Diode to FET: both block DC, so they cross-fade to a cleared blocker over 4 ms.
        const auto setBefore = e.dcBlend().currentSet();
        selectMode (ClipMode::FET);
        run (setLength - 1);
        EXPECT_TRUE (e.dcBlend().isCrossfading()) << factor;
        EXPECT_EQ (e.dcBlend().currentSet(), setBefore);
        run (1);
        EXPECT_FALSE (e.dcBlend().isCrossfading()) << factor;
        EXPECT_EQ (e.dcBlend().currentSet(), 1 - setBefore);
        // Once the cross-fade ends its ramp returns to 0, while the blend stays fully on.
        EXPECT_EQ (e.dcBlend().crossfadeRamp (0).getCurrentValue(), 0.0f);
        EXPECT_EQ (e.dcBlend().blendRamp (0).getCurrentValue(), 1.0f);

        // FET to Console: the blocker fades out over 30 ms, and a Hard-clipped DC comes back whole.
        selectMode (ClipMode::Console);
        run (blendLength);
        EXPECT_FALSE (e.dcBlend().blendRamp (0).isSmoothing());
        EXPECT_EQ (e.dcBlend().blendRamp (0).getCurrentValue(), 0.0f);
    }
}

TEST (ClipEngineDcBlend, DiodeAtDriveZeroRemovesAnOffset)
{
    // One second at drive 0 in a single block, so only the Diode path's DC handling changes the
    // signal.
    EngineRig rig (48000.0, 1, 1, ClipMode::Diode, 0.0f, 1.0f, 48000);
    juce::AudioBuffer<float> chunk (1, 48000);

    for (int i = 0; i < 48000; ++i)
        chunk.setSample (0, i, 0.5f + 0.1f * (float) std::sin (0.1 * i));

    rig.process (chunk);

    // One second of a 15 Hz high-pass leaves no trace of the offset, but the tone passes.
    float mean = 0.0f;

    // The mean of the last 1000 samples measures what is left of the 0.5 offset.
    for (int i = 47000; i < 48000; ++i)
        mean += chunk.getSample (0, i) / 1000.0f;

    EXPECT_NEAR (mean, 0.0f, 2.0e-3f);
    // The 0.1 tone must still come through nearly whole.
    EXPECT_GT (chunk.getMagnitude (0, 47000, 1000), 0.09f);
}

//==============================================================================
TEST (TuningValues, DefaultsAndLimits)
{
    BriskotaneAudioProcessor p;
    auto& t = p.clipEngine.tuning;

    // Every toggle defaults to on.
    for (int toggle = 0; toggle < TuningValues::numToggles; ++toggle)
        EXPECT_TRUE (t.getToggle (toggle)) << toggle;

    // An index one past the last toggle reads false rather than failing.
    EXPECT_FALSE (t.getToggle (TuningValues::numToggles));

    struct Scalar
    {
        const char* name;
        void (TuningValues::*set) (float) noexcept;
        float (TuningValues::*get)() const noexcept;
        float defaultValue, low, high;
    };

    const Scalar scalars[] {
        { "exciter", &TuningValues::setExciterAmount, &TuningValues::getExciterAmount, 0.45f, 0.0f, 1.0f },
        { "rectifier", &TuningValues::setRectifierAmount, &TuningValues::getRectifierAmount, 0.18f, 0.0f, 0.5f },
        { "transient", &TuningValues::setTransientAmount, &TuningValues::getTransientAmount, 1.0f, 0.0f, 4.0f },
        { "pre low-cut", &TuningValues::setPreLowCutHz, &TuningValues::getPreLowCutHz, 0.0f, 0.0f, 500.0f },
        { "post low-cut", &TuningValues::setPostLowCutHz, &TuningValues::getPostLowCutHz, 0.0f, 0.0f, 500.0f },
        { "stereo mismatch", &TuningValues::setStereoMismatch, &TuningValues::getStereoMismatch, 0.0f, 0.0f, 0.05f },
        { "saturation push", &TuningValues::setSaturationPush, &TuningValues::getSaturationPush, 2.5f, 0.0f, 8.0f },
    };

    for (const auto& s : scalars)
    {
        // Each scalar is pushed 100 past each limit and must read back clamped to exactly that
        // limit.
        EXPECT_EQ ((t.*s.get)(), s.defaultValue) << s.name;
        (t.*s.set) (s.high + 100.0f);
        EXPECT_EQ ((t.*s.get)(), s.high) << s.name;
        (t.*s.set) (s.low - 100.0f);
        EXPECT_EQ ((t.*s.get)(), s.low) << s.name;
    }

    // The default trim of each mode, in dB, indexed by mode number.
    const float trims[] { -4.7f, -4.9f, -3.6f, -6.8f, -2.3f, 0.7f, -5.1f, -4.7f, -8.55f, -0.3f };

    for (int m = 0; m < 10; ++m)
    {
        EXPECT_EQ (t.getModeGainDb (m), 0.0f);
        EXPECT_EQ (t.getModeTrimDb (m), trims[m]);
        EXPECT_EQ (t.getModeEqAmount (m), 2.0f);
    }

    t.setModeGainDb (3, 9.0f);
    t.setModeTrimDb (3, -20.0f);
    t.setModeEqAmount (3, 0.0f);
    // The mode gain clamps at +6 dB, the trim at -12 dB and the EQ amount at 1.0 from below.
    EXPECT_EQ (t.getModeGainDb (3), 6.0f);
    EXPECT_EQ (t.getModeTrimDb (3), -12.0f);
    EXPECT_EQ (t.getModeEqAmount (3), 1.0f);

    // An index outside the ten modes is ignored and reads as neutral.
    t.setModeGainDb (10, 3.0f);
    t.setModeTrimDb (-1, 3.0f);
    EXPECT_EQ (t.getModeGainDb (10), 0.0f);
    EXPECT_EQ (t.getModeTrimDb (-1), 0.0f);
    // A neutral reading means gain 0 dB, trim 0 dB and an EQ amount of 1, not the default of 2.
    EXPECT_EQ (t.getModeEqAmount (42), 1.0f);

    t.setToggle (TuningValues::slew, false);
    EXPECT_FALSE (t.dspToggles.slew.load());
    // resetToDefaults restores both the toggles and the per-mode values, including the trim of
    // mode 3.
    t.resetToDefaults();
    EXPECT_TRUE (t.dspToggles.slew.load());
    EXPECT_EQ (t.getModeTrimDb (3), -6.8f);
}

TEST (TuningValues, ModeLevelIsHeardFromTheNextChunk)
{
    EngineRig rig (48000.0, 1, 1, ClipMode::Soft, 1.0f, 1.0f, 512);
    const auto run = [&]
    {
        juce::AudioBuffer<float> chunk (1, 512);

        for (int i = 0; i < 512; ++i)
            chunk.setSample (0, i, 0.02f * (float) std::sin (0.05 * i));

        rig.process (chunk);
        // Only the last 256 samples of each chunk are measured.
        return chunk.getMagnitude (0, 256, 256);
    };

    // A first run lets the filters settle, so before and after are measured under the same
    // conditions.
    run();
    const auto before = run();
    rig.engine.tuning.setModeGainDb (ClipMode::Soft, -6.0f);
    const auto after = run();
    // The -6 dB mode level must show up as a ratio of about 0.501 in the very next chunk.
    EXPECT_NEAR (after / before, dbToGain (-6.0), 0.01f);
}

TEST (ClipShapers, AModeChangeStartsTheNewModeFromClearedMemory)
{
    // Tape keeps a low-pass, a long memory and a slew memory; after a trip through Exciter it
    // must sound exactly like a Tape that never ran before.
    const auto chunkOf = [] (int c)
    {
        juce::AudioBuffer<float> chunk (1, 512);

        for (int i = 0; i < 512; ++i)
            chunk.setSample (0, i, 0.7f * (float) std::sin (0.03 * (c * 512 + i)) + 0.2f);

        return chunk;
    };

    EngineRig travelled (48000.0, 1, 1, ClipMode::Tape, 0.6f, 1.0f, 512);
    EngineRig fresh (48000.0, 1, 1, ClipMode::Tape, 0.6f, 1.0f, 512);

    for (const auto mode : { ClipMode::Tape, ClipMode::Exciter, ClipMode::Tape })
    {
        // The mode is changed and its state reset only on a real change, as the engine would on a
        // mode switch.
        if (mode != travelled.engine.clipMode)
        {
            travelled.engine.clipMode = mode;
            travelled.engine.resetModeState();
        }

        auto chunk = chunkOf (0);
        travelled.process (chunk);
    }

    auto expected = chunkOf (0);
    // The fresh rig's first chunk mirrors the travelled rig's first Tape chunk after the reset;
    // only the chunk that follows on each rig is compared.
    fresh.process (expected);

    auto again = chunkOf (0);
    travelled.process (again);
    auto expectedAgain = chunkOf (0);
    fresh.process (expectedAgain);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (again.getSample (0, i), expectedAgain.getSample (0, i)) << i;
}

TEST (ClipShapers, LowCutsAroundTheShaperSwitchOnAtFiveHertz)
{
    struct Case
    {
        float preHz, postHz;
        bool filtered;
    };

    // Cutoffs of 0 and 4.99 Hz sit below the 5 Hz switch-on, so those cases must pass the signal
    // untouched; 200 Hz before or after the shaper must filter it.
    const Case cases[] { { 0.0f, 0.0f, false }, { 4.99f, 4.99f, false }, { 200.0f, 0.0f, true }, { 0.0f, 200.0f, true } };

    for (const auto& c : cases)
    {
        // Hard at drive 0 passes the signal unchanged, so only the low-cuts can alter it.
        EngineRig rig (48000.0, 1, 1, ClipMode::Hard, 0.0f, 1.0f, 4800);
        rig.engine.tuning.setPreLowCutHz (c.preHz);
        rig.engine.tuning.setPostLowCutHz (c.postHz);
        juce::AudioBuffer<float> chunk (1, 4800);
        float inPeak = 0.0f, outPeak = 0.0f;

        for (int b = 0; b < 10; ++b)
        {
            for (int i = 0; i < 4800; ++i)
                chunk.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 30.0 * (b * 4800 + i) / 48000.0));

            inPeak = chunk.getMagnitude (0, 0, 4800);
            rig.process (chunk);
            outPeak = chunk.getMagnitude (0, 0, 4800);
        }

        // A 200 Hz second-order high-pass leaves a 30 Hz tone about 33 dB down.
        if (c.filtered)
            EXPECT_NEAR (20.0f * std::log10 (outPeak / inPeak), -33.0f, 1.0f) << c.preHz << " / " << c.postHz;
        else
            EXPECT_EQ (outPeak, inPeak) << c.preHz << " / " << c.postHz;
    }
}
