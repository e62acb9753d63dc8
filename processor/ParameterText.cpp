/*
 * Turns parameter values into display text and typed text back into values, and holds the curves
 * that map normalised knob travel to plain values for the four curved ranges. The Off texts line
 * up with the curve edges: volumes read Off at or below -60.5 dB, the HPF below 4.999 Hz and the
 * LPF from 19999 Hz, while typing "off" gives -61 dB, 0 Hz or 20000 Hz. Parsing accepts only a
 * plain signed decimal with an optional unit and returns 0 for anything else. Each From0To1
 * function limits travel to 0..1, and each To0To1 clamps the plain value before inverting it.
 */
#include "ParameterText.h"

#include <cmath>

namespace ParameterText
{
    juce::String dbToText (float value, int)
    {
        // A small negative such as -0.004 rounds to "-0.00", which is shown as "0.00" so that zero
        // never carries a sign.
        auto text = juce::String (static_cast<double> (value), 2, false);

        if (text == "-0.00")
            text = "0.00";

        return text + " dB";
    }

    juce::String hzToText (float value, int)
    {
        // Rounds to whole hertz, so 99.6 shows as "100 Hz".
        return juce::String (juce::roundToInt (value)) + " Hz";
    }

    juce::String volumeValueToText (float value, int)
    {
        // -60.5 lies halfway between the -61 floor and -60, so -60.4 still shows as dB text.
        return value <= -60.5f ? juce::String ("Off") : dbToText (value);
    }

    juce::String hpfValueToText (float value, int)
    {
        // A value just under 5 Hz, such as 4.9995, still shows as "5 Hz", while 4.9 reads Off.
        return value < 4.999f ? juce::String ("Off") : hzToText (value);
    }

    juce::String lpfValueToText (float value, int)
    {
        // Values from 19999 Hz up read Off; lpfTo0To1 maps the same values to 1.
        return value >= 19999.0f ? juce::String ("Off") : hzToText (value);
    }

    juce::String boolToOnOffText (bool value, int)
    {
        return value ? "On" : "Off";
    }

    bool onOffTextToBool (const juce::String& text)
    {
        const auto trimmed = text.trim();
        // Only "on" or "true" in any case, or "1", mean on; any other text, including "2", gives
        // off.
        return trimmed.equalsIgnoreCase ("on") || trimmed.equalsIgnoreCase ("true") || trimmed == "1";
    }

    static juce::String dropEnd (const juce::String& text, int count)
    {
        // jmin keeps the drop within the string, and the trim removes a space before the unit, so
        // "3 dB" leaves "3".
        return text.dropLastCharacters (juce::jmin (count, text.length())).trim();
    }

    float parseValueText (const juce::String& rawText)
    {
        auto text = rawText.trim();
        double multiplier = 1.0;

        // "khz" is tested before "hz", which it also ends with. Only one unit is stripped, so "1.5
        // kHz" becomes "1.5" with a multiplier of 1000.
        if (text.endsWithIgnoreCase ("khz"))
        {
            text = dropEnd (text, 3);
            multiplier = 1000.0;
        }
        else if (text.endsWithIgnoreCase ("k"))
        {
            text = dropEnd (text, 1);
            multiplier = 1000.0;
        }
        else if (text.endsWithIgnoreCase ("hz"))
        {
            text = dropEnd (text, 2);
        }
        else if (text.endsWithIgnoreCase ("db"))
        {
            text = dropEnd (text, 2);
        }

        // A percent sign is dropped after any unit, so "50%" reads 50.
        if (text.endsWithChar ('%'))
            text = dropEnd (text, 1);

        // An empty field, or one that held only a unit, gives 0.
        if (text.isEmpty())
            return 0.0f;

        bool sawDigit = false;
        bool sawPoint = false;

        // Only a leading sign, digits and a single decimal point pass; exponents, commas, inner
        // spaces or a second point return 0.
        for (int i = 0; i < text.length(); ++i)
        {
            const auto c = text[i];

            if (c >= '0' && c <= '9')
                sawDigit = true;
            else if ((c == '+' || c == '-') && i == 0)
                continue;
            else if (c == '.' && ! sawPoint)
                sawPoint = true;
            else
                return 0.0f;
        }

        // getDoubleValue parses in the C locale whatever the process locale says.
        const auto number = text.getDoubleValue();

        // A lone sign or point has no digit and gives 0; an overflowing digit string that parses
        // to infinity also gives 0.
        if (! sawDigit || ! std::isfinite (number))
            return 0.0f;

        // For example, "2k" gives 2000.
        return static_cast<float> (number * multiplier);
    }

    float volumeTextToValue (const juce::String& text)
    {
        // "off" gives -61, the range floor, which volumeTo0To1 maps to 0.
        return text.trim().equalsIgnoreCase ("off") ? -61.0f : parseValueText (text);
    }

    float hpfTextToValue (const juce::String& text)
    {
        return text.trim().equalsIgnoreCase ("off") ? 0.0f : parseValueText (text);
    }

    float lpfTextToValue (const juce::String& text)
    {
        return text.trim().equalsIgnoreCase ("off") ? 20000.0f : parseValueText (text);
    }
} // namespace ParameterText

namespace ParameterCurves
{
    // Ceiling: -48..-12 dB on the lower half of the travel, -12..0 dB on the upper half.
    float ceilingFrom0To1 (float x)
    {
        x = juce::jlimit (0.0f, 1.0f, x);
        // Two linear slopes meet at x 0.5 = -12 dB, 72 dB per unit below and 24 above; x 0.25
        // gives -30 dB.
        return x <= 0.5f ? -48.0f + 72.0f * x : -12.0f + 24.0f * (x - 0.5f);
    }

    float ceilingTo0To1 (float v)
    {
        v = juce::jlimit (-48.0f, 0.0f, v);
        // The inverse: -30 dB gives 18 × 0.5 / 36 = 0.25, and -6 dB gives 0.75.
        return v <= -12.0f ? (v + 48.0f) * 0.5f / 36.0f : 0.5f + (v + 12.0f) * 0.5f / 12.0f;
    }

    // Volumes: the bottom half percent is the "Off" zone, 0 dB sits at the centre.
    float volumeFrom0To1 (float x)
    {
        // Travel below 0 returns the floor; travel above 1 is capped at 1, which gives +12 dB.
        if (x < 0.0f)
            return -61.0f;

        x = juce::jmin (x, 1.0f);

        // Travel 0..0.005 spans -61..-60 dB, the Off zone; 0.005..0.5 spans -60..0 dB and 0.5..1
        // spans 0..+12 dB. So x 0.25 gives about -30.3 dB.
        if (x <= 0.005f)
            return x / 0.005f - 61.0f;

        if (x <= 0.5f)
            return (x - 0.005f) * 60.0f / 0.495f - 60.0f;

        return (x - 0.5f) * 24.0f;
    }

    float volumeTo0To1 (float v)
    {
        v = juce::jlimit (-61.0f, 12.0f, v);

        // Each segment is inverted, and the jlimits pin rounding error to the segment edges: 0 dB
        // returns 0.5 and -61 returns 0.
        if (v <= -60.0f)
            return (v + 61.0f) * 0.005f;

        if (v <= 0.0f)
            return juce::jlimit (0.005f, 0.5f, 0.005f + (v + 60.0f) * 0.495f / 60.0f);

        return juce::jlimit (0.5f, 1.0f, 0.5f + v * 0.5f / 12.0f);
    }

    // High-pass: "Off" below 5 Hz, linear to 100 Hz at the centre, exponential to 500 Hz.
    float hpfFrom0To1 (float x)
    {
        x = juce::jlimit (0.0f, 1.0f, x);

        // Travel 0..0.005 is 0..5 Hz, the Off zone; 0.005..0.5 is linear from 5 to 100 Hz.
        if (x <= 0.005f)
            return x * 5.0f / 0.005f;

        if (x <= 0.5f)
            return (x - 0.005f) * 95.0f / 0.495f + 5.0f;

        // 100 × 5^(2(x − 0.5)): x 0.75 gives about 224 Hz, and x 1 gives 500.
        return std::exp (std::log (5.0f) * 2.0f * (x - 0.5f)) * 100.0f;
    }

    float hpfTo0To1 (float v)
    {
        v = juce::jlimit (0.0f, 500.0f, v);

        if (v <= 5.0f)
            return v * 0.005f / 5.0f;

        if (v <= 100.0f)
            return juce::jlimit (0.005f, 0.5f, 0.005f + (v - 5.0f) * 0.495f / 95.0f);

        // The inverse of the log segment: 500 Hz gives 0.5 + 0.5 × 1 = 1.
        return juce::jlimit (0.5f, 1.0f, 0.5f + 0.5f * std::log (v / 100.0f) / std::log (5.0f));
    }

    // Low-pass: linear to 5 kHz at the centre, exponential above, the top half percent "Off".
    float lpfFrom0To1 (float x)
    {
        x = juce::jlimit (0.0f, 1.0f, x);

        // The top half percent returns the Off value of 20000 Hz outright.
        if (x >= 0.995f)
            return 20000.0f;

        if (x <= 0.5f)
            return 5.0f + x * 4995.0f * 2.0f;

        // 5000 × 4^((x − 0.5) / 0.495) reaches 20000 Hz at 0.995; x 0.7475 gives 10 kHz.
        return std::exp (std::log (4.0f) * (x - 0.5f) / 0.495f) * 5000.0f;
    }

    float lpfTo0To1 (float v)
    {
        v = juce::jlimit (5.0f, 20000.0f, v);

        // 19999 Hz and up return 1 rather than 0.995, so the Off value sits at the end of the
        // travel.
        if (v >= 19999.0f)
            return 1.0f;

        if (v <= 5000.0f)
            return juce::jlimit (0.0f, 0.5f, (v - 5.0f) * 0.5f / 4995.0f);

        // The log segment is capped at 0.995, so only Off values reach the top half percent.
        return juce::jlimit (0.5f, 0.995f, 0.5f + 0.495f * std::log (v / 5000.0f) / std::log (4.0f));
    }
} // namespace ParameterCurves
