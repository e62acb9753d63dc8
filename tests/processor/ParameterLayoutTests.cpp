/*
 * Checks the processor's parameter set against a fixed table of ids, names, groups, ranges,
 * defaults, labels and default texts in host order, and checks that the four groups and the five
 * choice lists come out in order. Every test builds its own BriskotaneAudioProcessor and reaches
 * parameters either by index through getParameters or by id through the local param helper. The
 * curve tests pin normalised-to-plain points, round trips over the whole travel and clamping of
 * out-of-range input. The text tests call the ParameterText free functions directly, then go
 * through the parameters themselves to see those texts and the framework's clamping in use.
 */
#include "processor/ParameterLayout.h"
#include "processor/ParameterText.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    // One expected parameter: id, display name, group id, plain range ends, default in plain
    // units, unit label and the text shown at the default.
    struct ParameterRow
    {
        const char* id;
        const char* name;
        const char* group;
        float minimum;
        float maximum;
        float defaultPlain;
        const char* label;
        const char* defaultText;
    };

    // Flattened host order: Bypass first, OutputLPF last.
    const ParameterRow parameterTable[] = {
        { "Bypass", "Bypass", "general", 0.0f, 1.0f, 0.0f, "", "Off" },
        { "Input", "In", "general", -24.0f, 24.0f, 0.0f, "dB", "0.00 dB" },
        { "Output", "Out", "general", -24.0f, 24.0f, 0.0f, "dB", "0.00 dB" },
        { "MidVolume", "Mid", "general", -61.0f, 12.0f, 0.0f, "dB", "0.00 dB" },
        { "SideVolume", "Side", "general", -61.0f, 12.0f, 0.0f, "dB", "0.00 dB" },
        { "MSPostClip", "M/S Positioning", "advanced", 0.0f, 1.0f, 0.0f, "", "Pre Clipping" },
        { "SafeLimiterMode", "Limiter Mode", "advanced", 0.0f, 2.0f, 1.0f, "", "Safe" },
        { "Oversampling", "Oversampling", "advanced", 0.0f, 2.0f, 0.0f, "", "ZERO" },
        { "Ceiling", "Ceiling", "clipping", -48.0f, 0.0f, 0.0f, "dB", "0.00 dB" },
        { "Drive", "Drive", "clipping", 0.0f, 100.0f, 0.0f, "", "0.00" },
        { "ClipMode", "Mode", "clipping", 0.0f, 9.0f, 0.0f, "", "Hard" },
        { "DualMono", "Channel Mode (ignored in mono)", "clipping", 0.0f, 1.0f, 0.0f, "", "Stereo" },
        { "OutputHPF", "HPF", "eq", 0.0f, 500.0f, 0.0f, "Hz", "Off" },
        { "OutputLPF", "LPF", "eq", 5.0f, 20000.0f, 20000.0f, "Hz", "Off" },
    };

    // Looks a parameter up by id in the value tree state and records a non-fatal failure naming
    // the id when the lookup returns null.
    juce::RangedAudioParameter& param (BriskotaneAudioProcessor& p, const char* id)
    {
        auto* found = p.valueTreeState.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }
} // namespace

TEST (ParameterLayout, TableOfIdsNamesGroupsRangesDefaultsAndLabels)
{
    BriskotaneAudioProcessor p;
    const auto& params = p.getParameters();
    // The loop below uses each table row's index as a parameter index, so the count must equal the
    // table's fourteen rows before any index is used.
    ASSERT_EQ (params.size(), 14);

    for (size_t i = 0; i < std::size (parameterTable); ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);

        // Row i must be parameter i, because the table is in host order; the cast fails the test
        // instead of crashing if a parameter is not ranged.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        // Asking for up to 100 characters keeps long names, such as the channel-mode one, from
        // being truncated before the comparison.
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getLabel(), row.label);
        EXPECT_EQ (ranged->getNormalisableRange().start, row.minimum);
        EXPECT_EQ (ranged->getNormalisableRange().end, row.maximum);
        // The default is held normalised, so it is converted back to plain units before the
        // comparison; for example the LPF default must come back as 20000 Hz.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultPlain);
        // Nothing has been set yet, so the current text is the default's text; this is where the
        // LPF at 20000 Hz and the HPF at 0 Hz must both read "Off".
        EXPECT_EQ (ranged->getCurrentValueAsText(), row.defaultText);
        EXPECT_EQ (ranged->getVersionHint(), 0);
        EXPECT_FALSE (ranged->isMetaParameter());
        // Oversampling is the only row expected to be non-automatable; every other parameter must
        // be automatable.
        EXPECT_EQ (ranged->isAutomatable(), juce::String (row.id) != "Oversampling");

        // The first group on the parameter's group path must carry the table's group id.
        auto* group = p.getParameterTree().getGroupsForParameter (ranged).getFirst();
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getID(), row.group);
    }
}

TEST (ParameterLayout, GroupsInOrderWithTheirNames)
{
    BriskotaneAudioProcessor p;
    // Passing false lists only direct children, so any nested group would not count toward the
    // four.
    const auto groups = p.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 4);

    const std::pair<const char*, const char*> expected[] = {
        { "general", "General" }, { "advanced", "Advanced" }, { "clipping", "Clipping" }, { "eq", "EQ" }
    };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (groups[i]->getID(), expected[i].first);
        EXPECT_EQ (groups[i]->getName(), expected[i].second);
        EXPECT_EQ (groups[i]->getSeparator(), "/");
    }
}

TEST (ParameterLayout, ChoicesInIndexOrder)
{
    BriskotaneAudioProcessor p;
    // Each list is in index order, so entry 0 is what the bottom of the range selects; ClipMode's
    // ten entries match its 0 to 9 range in the table.
    const std::pair<const char*, juce::StringArray> expected[] = {
        { "ClipMode", { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" } },
        { "SafeLimiterMode", { "Off", "Safe", "Aggro" } },
        { "Oversampling", { "ZERO", "HQ", "ULTRA" } },
        { "MSPostClip", { "Pre Clipping", "Post Clipping" } },
        { "DualMono", { "Stereo", "Dual Mono" } },
    };

    for (const auto& [id, choices] : expected)
    {
        // The cast also proves these five are choice parameters and not plain ranged ones.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&param (p, id));
        ASSERT_NE (choice, nullptr) << id;
        EXPECT_EQ (choice->choices, choices) << id;
    }
}

//==============================================================================
TEST (ParameterCurves, KnownPointsOfEachCurve)
{
    BriskotaneAudioProcessor p;

    struct Point
    {
        const char* id;
        float normalised;
        float plain;
    };

    // The points show where curves bend. Ceiling's midpoint is -12 dB, not the linear -24. Volume
    // is -60 dB at 0.005 and 0 dB at 0.5. The HPF reaches 5 Hz at 0.005 and 100 Hz at 0.5. The LPF
    // is 5000 Hz at 0.5 and flat at 20000 from 0.995 up. Input and Drive are linear midpoints.
    const Point points[] = {
        { "Ceiling", 0.0f, -48.0f },
        { "Ceiling", 0.5f, -12.0f },
        { "Ceiling", 1.0f, 0.0f },
        { "MidVolume", 0.0f, -61.0f },
        { "MidVolume", 0.005f, -60.0f },
        { "MidVolume", 0.5f, 0.0f },
        { "SideVolume", 1.0f, 12.0f },
        { "OutputHPF", 0.0f, 0.0f },
        { "OutputHPF", 0.005f, 5.0f },
        { "OutputHPF", 0.5f, 100.0f },
        { "OutputHPF", 1.0f, 500.0f },
        { "OutputLPF", 0.0f, 5.0f },
        { "OutputLPF", 0.5f, 5000.0f },
        { "OutputLPF", 0.995f, 20000.0f },
        { "OutputLPF", 0.997f, 20000.0f },
        { "OutputLPF", 1.0f, 20000.0f },
        { "Input", 0.5f, 0.0f },
        { "Drive", 0.5f, 50.0f },
    };

    for (const auto& pt : points)
    {
        auto& prm = param (p, pt.id);
        // The tolerance is 0.001 in plain units, so a dB or Hz value must land within a
        // thousandth.
        EXPECT_NEAR (prm.convertFrom0to1 (pt.normalised), pt.plain, 1.0e-3f) << pt.id << " at " << pt.normalised;
    }

    // Both top ends of the low-pass normalise to the very top and read "Off".
    auto& lpf = param (p, "OutputLPF");
    // Exact equality is required: 19999 Hz and 20000 Hz both map to exactly 1.0, not merely close
    // to it.
    EXPECT_EQ (lpf.convertTo0to1 (19999.0f), 1.0f);
    EXPECT_EQ (lpf.convertTo0to1 (20000.0f), 1.0f);
}

TEST (ParameterCurves, RoundTripsAcrossTheWholeTravel)
{
    BriskotaneAudioProcessor p;

    // Only these four are checked, since they are the curves with bends.
    for (const auto* id : { "Ceiling", "MidVolume", "OutputHPF", "OutputLPF" })
    {
        auto& prm = param (p, id);

        for (int step = 0; step <= 1000; ++step)
        {
            // Step 0 to 1000 divided by 1000 covers 0.000 to 1.000 in 1001 points, both ends
            // included.
            const auto x = static_cast<float> (step) / 1000.0f;

            // The top half percent of the low-pass is a flat "Off" zone.
            if (juce::String (id) == "OutputLPF" && x >= 0.995f)
                continue;

            const auto plain = prm.convertFrom0to1 (x);
            // The curve must invert to within 2e-5 of x. The skipped LPF top would fail here,
            // because many x in it map to 20000 Hz and come back as 1.0.
            EXPECT_NEAR (prm.convertTo0to1 (plain), x, 2.0e-5f) << id << " at " << x;
        }
    }
}

TEST (ParameterCurves, OutOfRangeInputsAreClamped)
{
    using namespace ParameterCurves;
    // These are the ParameterCurves free functions; any input past either end gives that end, e.g.
    // -1 gives -48 dB, and an LPF of 1 Hz, below its 5 Hz floor, gives 0.
    EXPECT_EQ (ceilingFrom0To1 (-1.0f), -48.0f);
    EXPECT_EQ (ceilingFrom0To1 (2.0f), 0.0f);
    EXPECT_EQ (volumeFrom0To1 (-0.1f), -61.0f);
    EXPECT_EQ (volumeTo0To1 (100.0f), 1.0f);
    EXPECT_EQ (hpfTo0To1 (-5.0f), 0.0f);
    EXPECT_EQ (lpfTo0To1 (1.0f), 0.0f);
}

//==============================================================================
TEST (ParameterText, ValueTextsOfEveryKind)
{
    using namespace ParameterText;

    struct Case
    {
        // Every converter takes a value and an int; the loop passes 0 as the int for every case.
        juce::String (*fn) (float, int);
        float value;
        const char* text;
    };

    // Rounding cases: -0.001 and -0.004 dB both print "0.00 dB" with no minus sign, and 99.6 Hz
    // rounds to "100 Hz". The "Off" thresholds sit between the paired values: volume -60.5 is Off
    // while -60.4 shows; HPF 4.99 is Off while 4.999 reads "5 Hz"; LPF 19999 is Off while 19998
    // shows.
    const Case cases[] = {
        { dbToText, -12.0f, "-12.00 dB" },
        { dbToText, 6.5f, "6.50 dB" },
        { dbToText, -0.001f, "0.00 dB" },
        { dbToText, -0.004f, "0.00 dB" },
        { dbToText, 0.0f, "0.00 dB" },
        { dbToText, 24.0f, "24.00 dB" },
        { hzToText, 12000.0f, "12000 Hz" },
        { hzToText, 99.6f, "100 Hz" },
        { volumeValueToText, -60.5f, "Off" },
        { volumeValueToText, -61.0f, "Off" },
        { volumeValueToText, -60.4f, "-60.40 dB" },
        { volumeValueToText, 0.0f, "0.00 dB" },
        { hpfValueToText, 4.99f, "Off" },
        { hpfValueToText, 0.0f, "Off" },
        { hpfValueToText, 4.999f, "5 Hz" },
        { hpfValueToText, 250.0f, "250 Hz" },
        { lpfValueToText, 20000.0f, "Off" },
        { lpfValueToText, 19999.0f, "Off" },
        { lpfValueToText, 19998.0f, "19998 Hz" },
        { lpfValueToText, 5000.0f, "5000 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.fn (c.value, 0), c.text) << c.value;

    EXPECT_EQ (boolToOnOffText (true, 0), "On");
    EXPECT_EQ (boolToOnOffText (false, 0), "Off");
}

TEST (ParameterText, TypedTextParsers)
{
    using namespace ParameterText;

    struct Case
    {
        float (*fn) (const juce::String&);
        const char* text;
        float value;
    };

    // parseValueText takes an optional sign and a dB, Hz or % unit, with or without a space; k or
    // kHz, in any case, multiplies by 1000. Text it cannot read yields 0: a split unit, letters,
    // empty input, exponents, two dots, a lone or trailing sign, or a bare k. A leading dot is
    // accepted. The typed parsers add "off" in any case and with spaces, mapped to -61, 0 and
    // 20000.
    const Case cases[] = {
        { parseValueText, "-6 dB", -6.0f },
        { parseValueText, "+3dB", 3.0f },
        { parseValueText, "3 d B", 0.0f },
        { parseValueText, "2.5k", 2500.0f },
        { parseValueText, "12 kHz", 12000.0f },
        { parseValueText, "12KHZ", 12000.0f },
        { parseValueText, "440 Hz", 440.0f },
        { parseValueText, "50%", 50.0f },
        { parseValueText, "  7.25  ", 7.25f },
        { parseValueText, "abc", 0.0f },
        { parseValueText, "", 0.0f },
        { parseValueText, "1e3", 0.0f },
        { parseValueText, "1.2.3", 0.0f },
        { parseValueText, "-", 0.0f },
        { parseValueText, "3-", 0.0f },
        { parseValueText, "k", 0.0f },
        { parseValueText, ".5", 0.5f },
        { volumeTextToValue, "OFF", -61.0f },
        { volumeTextToValue, " off ", -61.0f },
        { volumeTextToValue, "-12 dB", -12.0f },
        { hpfTextToValue, "off", 0.0f },
        { hpfTextToValue, "120 Hz", 120.0f },
        { lpfTextToValue, "Off", 20000.0f },
        { lpfTextToValue, "8k", 8000.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.fn (c.text), c.value) << '"' << c.text << '"';

    // Only on, true and 1 are true, ignoring case and surrounding spaces; yes and "1.0" are false.
    const std::pair<const char*, bool> bools[] = {
        { "on", true }, { " ON ", true }, { "True", true }, { "1", true }, { "yes", false }, { "0", false }, { "off", false }, { "1.0", false }
    };

    for (const auto& [text, expected] : bools)
        EXPECT_EQ (onOffTextToBool (text), expected) << text;
}

TEST (ParameterText, ParametersUseTheirTextsAndTheFrameworkClampsTypedValues)
{
    BriskotaneAudioProcessor p;

    // Typed 30 dB is above Input's 24 dB top, so the normalised result clamps and reads back as
    // 24.
    EXPECT_FLOAT_EQ (param (p, "Input").convertFrom0to1 (param (p, "Input").getValueForText ("30 dB")), 24.0f);
    EXPECT_FLOAT_EQ (param (p, "MidVolume").convertFrom0to1 (param (p, "MidVolume").getValueForText ("OFF")), -61.0f);
    EXPECT_FLOAT_EQ (param (p, "OutputHPF").convertFrom0to1 (param (p, "OutputHPF").getValueForText ("off")), 0.0f);
    EXPECT_EQ (param (p, "Bypass").getValueForText ("On"), 1.0f);
    // A normalised 0.5 on Ceiling prints "-12.00 dB", matching the curve point tested above.
    EXPECT_EQ (param (p, "Ceiling").getText (0.5f, 100), "-12.00 dB");
    EXPECT_EQ (param (p, "Drive").getText (param (p, "Drive").convertTo0to1 (49.96f), 100), "49.96");
    // ClipMode index 8 is the ninth entry, "Exciter".
    EXPECT_EQ (param (p, "ClipMode").getText (param (p, "ClipMode").convertTo0to1 (8.0f), 100), "Exciter");
}
