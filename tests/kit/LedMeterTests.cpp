/*
 * Tests the gain-reduction and peak LED bars against a real processor whose meter atomics the
 * fixture writes as the audio thread would. Each delivery stores per-channel values and bumps
 * meterUpdateCount. Each advance() is one display tick: it reads those values and moves the
 * displayed dB by the meter's rule. It then eases each of the 15 LEDs per column toward full
 * brightness at or past the LED's threshold, or toward a partial glow just short of it. State is
 * read back through getDisplayedDb, getLedLevel and getLedBounds; one test renders the component
 * to check its colours.
 */
#include "KitTestSupport.h"

#include "processor/BriskotaneAudioProcessor.h"
#include "ui/kit/GRLedBar.h"
#include "ui/kit/PeakLedBar.h"

#include <gtest/gtest.h>

namespace
{
    // The audio thread's side of the meters, written by hand: each delivery is a new chunk.
    struct MeterFixture : ::testing::Test
    {
        // Bumping meterUpdateCount after the stores is what marks a new chunk; without it the
        // meter counts ticks as stale.
        void deliverGainReduction (float left, float right)
        {
            processor.meters.gainReductionDb[0].store (left);
            processor.meters.gainReductionDb[1].store (right);
            processor.meters.meterUpdateCount.fetch_add (1);
        }

        void deliverPeak (float left, float right)
        {
            processor.meters.peakDb[0].store (left);
            processor.meters.peakDb[1].store (right);
            processor.meters.meterUpdateCount.fetch_add (1);
        }

        // Delivers before every tick so the count keeps rising and the stale rule never fires.
        // Uses 80 ticks by default and 400 where the display must travel far.
        template <typename Meter, typename Deliver>
        void settle (Meter& meter, Deliver deliver, int ticks = 80)
        {
            for (int i = 0; i < ticks; ++i)
            {
                deliver();
                meter.advance();
            }
        }

        BriskotaneAudioProcessor processor;
    };

    // Mirrors the partial-glow curve: a smoothstep s = (3 - 2c)c² of how far c (0 to 1) the level
    // is toward an LED's threshold. Below s = 0.08 the LED stays dark; above it, s maps from
    // 0.08..1 onto 0.1..0.92. For c = 0.5, s = 0.5 and the glow is 0.42 / 0.92 x 0.82 + 0.1, about
    // 0.474.
    float expectedPartial (float c)
    {
        const float s = (3.0f - 2.0f * c) * c * c;
        return s < 0.08f ? 0.0f : juce::jlimit (0.0f, 0.92f, (s - 0.08f) / 0.92f * 0.82f + 0.1f);
    }
} // namespace

TEST_F (MeterFixture, GainReductionLightsFromTheTopWithAPartialGlow)
{
    GRLedBar meter (processor);
    meter.setSize (40, 280);

    // Held -0.75 dB: LED 0 lit, LED 1 halfway to its threshold, the rest dark.
    settle (meter, [&] { deliverGainReduction (-0.75f, -0.75f); });
    EXPECT_FLOAT_EQ (meter.getLedLevel (0, 0), 1.0f);
    EXPECT_NEAR (meter.getLedLevel (0, 1), 0.474f, 0.002f);
    EXPECT_NEAR (meter.getLedLevel (0, 1), expectedPartial (0.5f), 0.002f);
    for (int i = 2; i < 15; ++i)
        EXPECT_EQ (meter.getLedLevel (0, i), 0.0f) << i;

    // Thresholds, one table: a held level lights exactly the LEDs at or above it.
    struct Case { float db; int lit; };
    // -0.4 lights nothing while -0.5 lights LED 0, so thresholds are inclusive; -24 and anything
    // deeper light all 15.
    const Case cases[] { { -0.4f, 0 }, { -0.5f, 1 }, { -6.0f, 7 }, { -13.0f, 10 }, { -24.0f, 15 }, { -60.0f, 15 } };

    for (const auto& c : cases)
    {
        settle (meter, [&] { deliverGainReduction (c.db, 0.0f); }, 400);

        for (int i = 0; i < 15; ++i)
        {
            // An unlit LED may still glow partially, but the partial curve tops out at 0.92, below
            // the 0.93 bound.
            if (i < c.lit)
                EXPECT_EQ (meter.getLedLevel (0, i), 1.0f) << c.db << " LED " << i;
            else
                EXPECT_LT (meter.getLedLevel (0, i), 0.93f) << c.db << " LED " << i;
        }

        EXPECT_EQ (meter.getLedLevel (1, 0), 0.0f) << "the right column shows channel 1";
    }

    // LED 0 is the top one.
    EXPECT_LT (meter.getLedBounds (0, 0).getY(), meter.getLedBounds (0, 14).getY());
}

TEST_F (MeterFixture, GainReductionReleasesByItsStepPerTick)
{
    GRLedBar meter (processor);
    meter.setSize (40, 280);

    deliverGainReduction (-20.0f, -20.0f);
    meter.advance();
    EXPECT_FLOAT_EQ (meter.getDisplayedDb (0), -20.0f) << "deeper reduction shows at once";

    float expected = -20.0f;
    int ticks = 0;

    // From -20 at the default 0.4 dB step, 50 ticks reach 0. The expected value snaps to 0 once
    // within 0.01 dB, absorbing float drift from the repeated adds.
    while (meter.getDisplayedDb (0) < 0.0f && ticks < 100)
    {
        deliverGainReduction (0.0f, 0.0f);
        meter.advance();
        ++ticks;
        expected = juce::jmin (0.0f, expected + 0.4f);
        if (expected > -0.01f)
            expected = 0.0f;
        ASSERT_NEAR (meter.getDisplayedDb (0), expected, 1.0e-4f) << ticks;
    }

    EXPECT_EQ (ticks, 50);

    // At 3 dB per tick, -20 goes -17, -14, ..., -2 in six ticks and clamps to 0 on the seventh.
    meter.setReleaseStep (3.0f);
    deliverGainReduction (-20.0f, -20.0f);
    meter.advance();
    ticks = 0;
    while (meter.getDisplayedDb (0) < 0.0f && ticks < 100)
    {
        deliverGainReduction (0.0f, 0.0f);
        meter.advance();
        ++ticks;
    }
    EXPECT_EQ (ticks, 7);

    // Out-of-range steps read back as 3.0 for 50 and as 0.01 for 0.
    meter.setReleaseStep (50.0f);
    EXPECT_FLOAT_EQ (meter.getReleaseStep(), 3.0f);
    meter.setReleaseStep (0.0f);
    EXPECT_FLOAT_EQ (meter.getReleaseStep(), 0.01f);
}

TEST_F (MeterFixture, BrightnessRisesFastAndFallsSlowly)
{
    GRLedBar meter (processor);
    meter.setSize (40, 280);

    deliverGainReduction (-30.0f, -30.0f);
    meter.advance();
    // Brightness rises 45 % of the remaining way per tick: 0 to 0.45, then 0.45 + 0.55 x 0.45 =
    // 0.6975.
    EXPECT_NEAR (meter.getLedLevel (0, 14), 0.45f, 1.0e-5f);
    meter.advance();
    EXPECT_NEAR (meter.getLedLevel (0, 14), 0.45f + 0.55f * 0.45f, 1.0e-5f);

    settle (meter, [&] { deliverGainReduction (-30.0f, -30.0f); });
    // LED 14 is now at 1.0. The three releases show -27, -24 and -21 dB, and only the last is
    // short of its threshold. That gives a target of about 0.168 (c = 0.25), so the level ends
    // near 1 - 0.832 x 0.15, about 0.875.
    meter.setReleaseStep (3.0f);

    // Released 3 dB per tick from -30: it dims by 15 % of the way per tick.
    for (int i = 0; i < 3; ++i)
    {
        deliverGainReduction (0.0f, 0.0f);
        meter.advance();
    }
    // Two ticks still at or below LED 14's threshold, then one with only a partial target.
    EXPECT_NEAR (meter.getLedLevel (0, 14), 1.0f + (expectedPartial (0.25f) - 1.0f) * 0.15f, 1.0e-5f);
}

TEST_F (MeterFixture, PeakLightsFromTheBottomAndFallsByItsStep)
{
    PeakLedBar meter (processor);
    meter.setSize (40, 280);

    struct Case { float db; int lit; };
    // -100 lights nothing and -65 one LED; 0 dB and above light all 15.
    const Case cases[] { { -100.0f, 0 }, { -65.0f, 1 }, { -20.0f, 8 }, { -3.0f, 14 }, { 0.0f, 15 }, { 6.0f, 15 } };

    for (const auto& c : cases)
    {
        settle (meter, [&] { deliverPeak (c.db, c.db); }, 400);

        for (int i = 0; i < 15; ++i)
        {
            if (i < c.lit)
                EXPECT_EQ (meter.getLedLevel (1, i), 1.0f) << c.db << " LED " << i;
            else
                EXPECT_LT (meter.getLedLevel (1, i), 0.93f) << c.db << " LED " << i;
        }
    }

    EXPECT_GT (meter.getLedBounds (0, 0).getY(), meter.getLedBounds (0, 14).getY()) << "LED 0 at the bottom";
    EXPECT_EQ (PeakLedBar::peakLedColour (10).getARGB(), 0xFFE8E4D6u);
    EXPECT_EQ (PeakLedBar::peakLedColour (11).getARGB(), 0xFFE5AC15u);
    EXPECT_EQ (PeakLedBar::peakLedColour (14).getARGB(), 0xFF8E232Fu);

    // From 0 dB to silence: 1.3125 dB per tick, resting at -100 once past -99.
    settle (meter, [&] { deliverPeak (0.0f, 0.0f); }, 5);
    float expected = 0.0f;

    for (int tick = 1; tick <= 80; ++tick)
    {
        deliverPeak (-100.0f, -100.0f);
        meter.advance();
        expected -= 1.3125f;
        // Tick 75 is at -98.4375; tick 76 would reach -99.75 (76 x 1.3125), past -99, so the
        // display drops straight to -100.
        if (expected <= -99.0f)
            expected = -100.0f;
        ASSERT_NEAR (meter.getDisplayedDb (0), expected, 1.0e-3f) << tick;
    }

    EXPECT_EQ (meter.getDisplayedDb (0), -100.0f);
}

TEST_F (MeterFixture, StaleInputAndStoppedTransport)
{
    GRLedBar gr (processor);
    PeakLedBar peak (processor);
    gr.setSize (40, 280);
    peak.setSize (40, 280);

    deliverGainReduction (-12.0f, -12.0f);
    deliverPeak (-6.0f, -6.0f);
    gr.advance();
    peak.advance();

    // Five ticks without a new chunk hold the display; the sixth starts the fall-back.
    for (int i = 0; i < 5; ++i)
    {
        gr.advance();
        peak.advance();
    }
    EXPECT_FLOAT_EQ (gr.getDisplayedDb (0), -12.0f);
    EXPECT_FLOAT_EQ (peak.getDisplayedDb (0), -6.0f);

    // The sixth tick without a new count starts the fall-back. Gain reduction releases by its 0.4
    // dB step (-12 to -11.6), and the peak falls by 1.3125 dB (-6 to -7.3125).
    gr.advance();
    peak.advance();
    EXPECT_FLOAT_EQ (gr.getDisplayedDb (0), -11.6f);
    EXPECT_FLOAT_EQ (peak.getDisplayedDb (0), -7.3125f);

    // Chunks return: the first new count resets the stale rule.
    deliverGainReduction (-12.0f, -12.0f);
    deliverPeak (-6.0f, -6.0f);
    gr.advance();
    peak.advance();
    EXPECT_FLOAT_EQ (gr.getDisplayedDb (0), -12.0f);
    EXPECT_FLOAT_EQ (peak.getDisplayedDb (0), -6.0f);

    // A stopped host releases the gain reduction while the peak keeps following the audio.
    processor.meters.hostTransportState.store (1);
    // With hostTransportState at 1, gain reduction releases by its step despite a fresh -12 chunk,
    // while the peak shows its -6 at once.
    deliverGainReduction (-12.0f, -12.0f);
    deliverPeak (-6.0f, -6.0f);
    gr.advance();
    peak.advance();
    EXPECT_FLOAT_EQ (gr.getDisplayedDb (0), -11.6f);
    EXPECT_FLOAT_EQ (peak.getDisplayedDb (0), -6.0f);
    processor.meters.hostTransportState.store (0);
}

TEST_F (MeterFixture, MonoProcessorShowsChannelZeroInBothColumns)
{
    BriskotaneAudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (mono));
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 1);

    // The meters are built after the layout change, so they see one output channel.
    GRLedBar gr (processor);
    PeakLedBar peak (processor);

    deliverGainReduction (-8.0f, 0.0f);
    deliverPeak (-10.0f, -100.0f);
    gr.advance();
    peak.advance();

    // Channel 1 was given 0 dB and -100 dB, yet column 1 shows channel 0's -8 and -10.
    EXPECT_FLOAT_EQ (gr.getDisplayedDb (1), -8.0f);
    EXPECT_FLOAT_EQ (peak.getDisplayedDb (1), -10.0f);
}

TEST_F (MeterFixture, LayoutShrinksEvenlyInAShortComponent)
{
    GRLedBar meter (processor);
    meter.setSize (30, 140);

    const auto first = meter.getLedBounds (0, 0);
    const auto second = meter.getLedBounds (0, 1);
    // Half the height halves everything: 17 px squares become 8.5 and 1.5 px gaps become 0.75.
    // That gives 15 x 8.5 + 14 x 0.75 = 138, which is 140 less the two 1 px margins.
    EXPECT_FLOAT_EQ (first.getWidth(), 8.5f);
    EXPECT_FLOAT_EQ (second.getY() - first.getBottom(), 0.75f);
    EXPECT_FLOAT_EQ (meter.getLedBounds (1, 0).getX() - first.getRight(), 0.75f);

    // Full size: 17 px squares filling 276 px, centred with a 1 px margin.
    meter.setSize (40, 278);
    // At full size 15 x 17 = 255 px leave 21 px of the 276 for 14 gaps, 1.5 px each.
    EXPECT_FLOAT_EQ (meter.getLedBounds (0, 0).getWidth(), 17.0f);
    EXPECT_FLOAT_EQ (meter.getLedBounds (0, 0).getY(), 1.0f);
    EXPECT_FLOAT_EQ (meter.getLedBounds (0, 14).getBottom(), 277.0f);

    // A resize starts the display again from rest.
    settle (meter, [&] { deliverGainReduction (-10.0f, -10.0f); });
    // Resizing resets both the displayed dB and the LED levels to rest, whatever had settled
    // before.
    meter.setSize (40, 200);
    EXPECT_EQ (meter.getDisplayedDb (0), 0.0f);
    EXPECT_EQ (meter.getLedLevel (0, 0), 0.0f);
}

TEST_F (MeterFixture, PaintsLitLedsInTheirColourOverTheUnlitBase)
{
    PeakLedBar meter (processor);
    meter.setSize (40, 278);
    // The left channel at +3 dB lights every LED, while the right at -100 leaves its column unlit.
    settle (meter, [&] { deliverPeak (3.0f, -100.0f); }, 200);

    const auto image = KitTestSupport::render (meter);
    const auto topLeft = meter.getLedBounds (0, 14).getCentre();
    const auto topRight = meter.getLedBounds (1, 14).getCentre();

    EXPECT_EQ (image.getPixelAt ((int) topLeft.x, (int) topLeft.y).getARGB(), 0xFF8E232Fu);
    const auto unlit = image.getPixelAt ((int) topRight.x, (int) topRight.y);
    // An unlit LED shows only the base: alpha 0xE6 with its colour near 0x23, 0x1F, 0x20.
    EXPECT_EQ (unlit.getAlpha(), 0xE6);
    EXPECT_NEAR (unlit.getRed(), 0x23, 1);
    EXPECT_NEAR (unlit.getGreen(), 0x1F, 1);
    EXPECT_NEAR (unlit.getBlue(), 0x20, 1);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}
