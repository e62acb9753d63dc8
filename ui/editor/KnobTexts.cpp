/*
 * Turns knob values into short display texts and typed text back into values, and keeps the
 * clip-mode fader on whole modes. The volume and filter texts handle their "OFF" ends and pass
 * every other value on to the decibel and frequency texts. Both parsers trim the text, drop an
 * optional suffix and hand the rest to parseStrictNumber, returning the current value for anything
 * it rejects so a bad entry leaves the knob where it was.
 */
#include "KnobTexts.h"

#include "BriskotaneAudioProcessorEditor.h"

#include <cmath>

juce::String clipModeName (int index)
{
    static const char* const names[] = { "HARD", "SOFT", "TUBE", "TAPE", "DIODE", "FET", "IRON", "CONSOLE", "EXCITER", "CRUSH" };
    // The index is clamped to 0 .. 9, so an out-of-range index gives the name at the nearer end
    // rather than reading past the table.
    return names[juce::jlimit (0, 9, index)];
}

namespace KnobTexts
{
    juce::String knobDecibelText (double value)
    {
        // One decimal place: -0.04 becomes "-0.0" here and is then shown as "0.0dB".
        auto text = juce::String (value, 1);

        // A value just below zero rounds to "-0.0", which reads as a fault on a level.
        if (text == "-0.0")
            text = "0.0";

        return text + "dB";
    }

    juce::String knobPercentText (double value)
    {
        return juce::String (juce::roundToInt (value)) + "%";
    }

    juce::String knobVolumeText (double value)
    {
        // The boundary itself is "OFF": -60.5 gives "OFF" while -60.4 gives "-60.4dB".
        if (value <= -60.5)
            return "OFF";

        return knobDecibelText (value);
    }

    juce::String knobHighPassText (double value)
    {
        // Values from 4.999 up are shown, so 5.0 reads "5" and 4.998 reads "OFF".
        if (value < 4.999)
            return "OFF";

        return knobFrequencyText (value);
    }

    juce::String knobLowPassText (double value)
    {
        if (value >= 19999.0)
            return "OFF";

        return knobFrequencyText (value);
    }

    juce::String knobFrequencyText (double value)
    {
        if (value < 1000.0)
            return juce::String (juce::roundToInt (value));

        // Worked cases: 1500 gives "1.50k" and 12500 gives "12.5k". A value of 999.6 stays on the
        // hertz branch and rounds to "1000".
        return juce::String (value / 1000.0, value < 10000.0 ? 2 : 1) + "k";
    }

    juce::String knobClipModeText (double value)
    {
        return clipModeName (juce::roundToInt (value));
    }

    double parseKnobDecibels (const juce::String& text, double current, double low, double high)
    {
        auto t = text.trim();

        if (t.isEmpty())
            return current;

        // The jmax keeps the substring end from going below zero. Text that is only "dB" comes out
        // empty here, parseStrictNumber rejects it, and current is returned.
        if (t.endsWithIgnoreCase ("dB"))
            t = t.substring (0, juce::jmax (0, t.length() - 2)).trim();

        if (const auto number = parseStrictNumber (t))
            return juce::jlimit (low, high, *number);

        return current;
    }

    double parseKnobPercent (const juce::String& text, double current)
    {
        auto t = text.trim();

        if (t.isEmpty())
            return current;

        if (t.endsWithChar ('%'))
            t = t.dropLastCharacters (1).trim();

        if (const auto number = parseStrictNumber (t))
            return juce::jlimit (0.0, 100.0, *number);

        return current;
    }

    std::optional<double> parseStrictNumber (const juce::String& text)
    {
        auto t = text.trim();

        if (t.isEmpty())
            return std::nullopt;

        bool sawDigit = false, sawPoint = false, sawComma = false;
        bool first = true;

        // The loop's increment clears first after every character, including after the continue
        // for a sign, so a sign is accepted only as the first character: "+-1" is rejected at the
        // "-".
        for (auto p = t.getCharPointer(); ! p.isEmpty(); first = false)
        {
            const auto c = p.getAndAdvance();

            if (c >= '0' && c <= '9')
                sawDigit = true;
            else if (c == '.' && ! sawPoint)
                sawPoint = true;
            else if (c == ',' && ! sawComma)
                sawComma = true;
            else if ((c == '+' || c == '-') && first)
                continue;
            else
                return std::nullopt;
        }

        // A lone sign or point has no digit and is rejected. "1.000,5" holds both separators and
        // is rejected too, because the meaning of such text is unclear.
        if (! sawDigit || (sawPoint && sawComma))
            return std::nullopt;

        // A single comma is read as a decimal point: "1,5" becomes "1.5", giving 1.5.
        if (sawComma)
            t = t.replaceCharacter (',', '.');

        const auto value = t.getDoubleValue();

        // This catches a value that does not fit in a double, such as an overlong run of digits.
        if (! std::isfinite (value))
            return std::nullopt;

        return value;
    }
} // namespace KnobTexts

//==============================================================================
// The clip-mode fader stops on whole modes, and the mode's name under it follows every change,
// the host's automation included.
void BriskotaneAudioProcessorEditor::snapClipModeSelector()
{
    // A value of 2.4 gives index 2 and is put back to 2.0, and the label reads "TUBE". A value of
    // 12 is clamped to 9 and reads "CRUSH".
    const auto value = clipModeSelector.getValue();
    const int index = juce::jlimit (0, 9, juce::roundToInt (value));

    // Only an off-grid value is rewritten, and without notification, so setting it does not call
    // the fader's listeners again.
    if (std::abs (value - (double) index) > 1.0e-6)
        clipModeSelector.setValue ((double) index, juce::dontSendNotification);

    clipModeLabel.setText (clipModeName (index), juce::dontSendNotification);
}
