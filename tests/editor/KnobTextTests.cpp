// The knobs' value texts and typed-entry parsers, as one table each.

#include "ui/editor/KnobTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    using Formatter = juce::String (*) (double);

    // One row of the formatting table: the formatter to call, the value it is given and the exact
    // text it must return; `what` names the row in a failure message.
    struct TextCase
    {
        const char* what;
        // A plain function pointer, so every KnobTexts formatter that takes a double and returns a
        // String fits this one column.
        Formatter format;
        double value;
        const char* expected;
    };

    // Rows sit on each side of a switch-over. Volume at -60.5 reads OFF but -60.4 shows "-60.4dB".
    // Low-pass 19990 rounds up to "20.0k" while 19999 is already OFF. Clip mode 6.6 rounds to
    // index 7, CONSOLE.
    const TextCase textCases[] = {
        { "decibels round half away from zero", KnobTexts::knobDecibelText, -3.26, "-3.3dB" },
        { "decibels never show a negative zero", KnobTexts::knobDecibelText, -0.04, "0.0dB" },
        { "decibels at exactly zero", KnobTexts::knobDecibelText, 0.0, "0.0dB" },
        { "decibels keep one decimal", KnobTexts::knobDecibelText, 12.0, "12.0dB" },
        { "decibels at the floor", KnobTexts::knobDecibelText, -48.0, "-48.0dB" },
        { "percent rounds", KnobTexts::knobPercentText, 49.6, "50%" },
        { "percent at zero", KnobTexts::knobPercentText, 0.0, "0%" },
        { "percent at full", KnobTexts::knobPercentText, 100.0, "100%" },
        { "volume off at -60.5", KnobTexts::knobVolumeText, -60.5, "OFF" },
        { "volume off below", KnobTexts::knobVolumeText, -80.0, "OFF" },
        { "volume just above off", KnobTexts::knobVolumeText, -60.4, "-60.4dB" },
        { "volume at zero", KnobTexts::knobVolumeText, -0.01, "0.0dB" },
        { "high-pass off below 4.999", KnobTexts::knobHighPassText, 4.99, "OFF" },
        { "high-pass at 5", KnobTexts::knobHighPassText, 5.0, "5" },
        { "high-pass rounds whole hertz", KnobTexts::knobHighPassText, 999.4, "999" },
        { "high-pass hertz with no unit", KnobTexts::knobHighPassText, 120.4, "120" },
        { "high-pass at 1 kHz", KnobTexts::knobHighPassText, 1000.0, "1.00k" },
        { "high-pass two decimals below 10 kHz", KnobTexts::knobHighPassText, 1500.0, "1.50k" },
        { "low-pass two decimals below 10 kHz", KnobTexts::knobLowPassText, 9990.0, "9.99k" },
        { "low-pass one decimal from 10 kHz", KnobTexts::knobLowPassText, 12500.0, "12.5k" },
        { "low-pass just below off", KnobTexts::knobLowPassText, 19990.0, "20.0k" },
        { "low-pass off at 19999", KnobTexts::knobLowPassText, 19999.0, "OFF" },
        { "low-pass off above", KnobTexts::knobLowPassText, 20000.0, "OFF" },
        { "clip mode by nearest index", KnobTexts::knobClipModeText, 6.6, "CONSOLE" },
        { "clip mode first", KnobTexts::knobClipModeText, 0.0, "HARD" },
        { "clip mode last", KnobTexts::knobClipModeText, 9.0, "CRUSH" },
    };

    // Picks the parser and the range that a parse row runs through, so one table covers all three.
    enum class Parser
    {
        input,     // decibels, -24 .. 24
        ceiling,   // decibels, -48 .. 0
        drive      // percent
    };

    struct ParseCase
    {
        const char* typed;
        Parser parser;
        // The knob's value before typing; a refused text gives this back as the result.
        double current;
        double expected;
    };

    // Maps a Parser to its KnobTexts call with its limits; input and ceiling share the decibel
    // parser and differ only in range.
    double parse (Parser parser, const juce::String& text, double current)
    {
        switch (parser)
        {
            case Parser::input:   return KnobTexts::parseKnobDecibels (text, current, -24.0, 24.0);
            case Parser::ceiling: return KnobTexts::parseKnobDecibels (text, current, -48.0, 0.0);
            case Parser::drive:   return KnobTexts::parseKnobPercent (text, current);
        }

        // Reached only for a value outside the three enumerators, and then gives back the current
        // value as a refused text would.
        return current;
    }

    // Numbers out of range are limited, not refused: "30" on input gives 24 and "150%" on drive
    // gives 100. Unreadable or empty text, a wrong unit or a misplaced sign gives back `current`,
    // so "abc" returns 1.0 and "%75" returns 10.0. A comma counts as the decimal point, so "0,5"
    // is 0.5, but "1,5.0", which has both, is refused.
    const ParseCase parseCases[] = {
        { "6 dB", Parser::input, 1.0, 6.0 },
        { "6dB", Parser::input, 1.0, 6.0 },
        { "6 DB", Parser::input, 1.0, 6.0 },
        { "+6", Parser::input, 1.0, 6.0 },
        { "  -3.5  ", Parser::input, 1.0, -3.5 },
        { "30", Parser::input, 1.0, 24.0 },
        { "-30", Parser::input, 1.0, -24.0 },
        { "0,5", Parser::input, 1.0, 0.5 },
        { ".5", Parser::input, 1.0, 0.5 },
        { "7.", Parser::input, 1.0, 7.0 },
        { "abc", Parser::input, 1.0, 1.0 },
        { "6 dBm", Parser::input, 1.0, 1.0 },
        { "", Parser::input, 1.0, 1.0 },
        { "dB", Parser::input, 1.0, 1.0 },
        { "-60", Parser::ceiling, -1.0, -48.0 },
        { "3", Parser::ceiling, -1.0, 0.0 },
        { "-6", Parser::ceiling, -1.0, -6.0 },
        { "75%", Parser::drive, 10.0, 75.0 },
        { "75 %", Parser::drive, 10.0, 75.0 },
        { "75", Parser::drive, 10.0, 75.0 },
        { "150%", Parser::drive, 10.0, 100.0 },
        { "-5", Parser::drive, 10.0, 0.0 },
        { "%75", Parser::drive, 10.0, 10.0 },
        { "75%%", Parser::drive, 10.0, 10.0 },
        { "0,5", Parser::drive, 10.0, 0.5 },
        { "1,5.0", Parser::drive, 10.0, 10.0 },
    };

    // One input to parseStrictNumber; `value` is compared only when `accepted` is true.
    struct StrictCase
    {
        const char* text;
        bool accepted;
        double value;
    };

    // Only an optional leading sign, digits and one decimal separator pass. Exponents, inner
    // spaces, repeated or trailing signs, doubled separators, and words such as inf and nan are
    // refused.
    const StrictCase strictCases[] = {
        { "3.5", true, 3.5 },
        { "+3,5", true, 3.5 },
        { "-12", true, -12.0 },
        { ".5", true, 0.5 },
        { "7.", true, 7.0 },
        { "3.5.1", false, 0.0 },
        { "3,5.1", false, 0.0 },
        { "3,,5", false, 0.0 },
        { "1e3", false, 0.0 },
        { "3 5", false, 0.0 },
        { "\xe2\x88\x92" "3", false, 0.0 },   // a Unicode minus sign
        { "-", false, 0.0 },
        { "+", false, 0.0 },
        { ".", false, 0.0 },
        { "5-", false, 0.0 },
        { "--5", false, 0.0 },
        { "inf", false, 0.0 },
        { "nan", false, 0.0 },
        { "", false, 0.0 },
    };
} // namespace

TEST (KnobTexts, FormatEveryKnobAsTheWindowShowsIt)
{
    for (const auto& c : textCases)
        EXPECT_EQ (c.format (c.value), juce::String (c.expected)) << c.what << " (" << c.value << ")";
}

TEST (KnobTexts, TypedValuesAreReadLimitedOrRefused)
{
    // EXPECT_DOUBLE_EQ is used, so a limited result must land exactly on its bound.
    for (const auto& c : parseCases)
        EXPECT_DOUBLE_EQ (parse (c.parser, juce::String::fromUTF8 (c.typed), c.current), c.expected) << "typed \"" << c.typed << "\"";
}

TEST (KnobTexts, StrictNumbersAcceptOnlyPlainDecimals)
{
    for (const auto& c : strictCases)
    {
        const auto result = KnobTexts::parseStrictNumber (juce::String::fromUTF8 (c.text));
        // A mismatch is reported here without stopping the loop; the dereference below checks both
        // flags, so a refused result is never read.
        EXPECT_EQ (result.has_value(), c.accepted) << "\"" << c.text << "\"";

        if (c.accepted && result.has_value())
        {
            EXPECT_DOUBLE_EQ (*result, c.value) << "\"" << c.text << "\"";
        }
    }

    // A number too large for a double is refused rather than turned into infinity.
    EXPECT_FALSE (KnobTexts::parseStrictNumber (juce::String::repeatedString ("9", 400)).has_value());
}

TEST (KnobTexts, ClipModeNamesAreClampedAtBothEnds)
{
    // The ten clip-mode names in index order, from 0 HARD to 9 CRUSH, matching the clip-mode rows
    // of the formatting table.
    const char* const names[] = { "HARD", "SOFT", "TUBE", "TAPE", "DIODE", "FET", "IRON", "CONSOLE", "EXCITER", "CRUSH" };

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (clipModeName (i), juce::String (names[i]));

    // Out-of-range indices take the nearest end instead of reading past the names; int's minimum
    // checks that the low end holds even at the limit of the type.
    EXPECT_EQ (clipModeName (-1), "HARD");
    EXPECT_EQ (clipModeName (std::numeric_limits<int>::min()), "HARD");
    EXPECT_EQ (clipModeName (10), "CRUSH");
}
