/*
 * Builds the advanced panel's page, toggle and value texts, and turns typed text into slider
 * values. The page functions wrap any integer into the four pages. valueText takes its precision
 * from decimalsForStep. A typed entry passes through parseTypedValue, which strips one unit before
 * the strict parse, then through settleTypedValue, which clamps and snaps it.
 */
#include "AdvancedPanelTexts.h"

#include "ui/kit/KitNumberParser.h"

#include <cmath>
#include <cstring>

namespace AdvancedPanelTexts
{
    juce::String pageButtonText (int page)
    {
        static const char* const names[numPages] { "DSP", "DRIVE", "COMP", "METER" };
        // Taking the modulo twice keeps negative pages in range: page -1 gives ((-1 % 4) + 4) % 4
        // = 3, which is "METER".
        const int index = ((page % numPages) + numPages) % numPages;
        return juce::String ("PAGE: ") + names[index] + " >";
    }

    int nextPage (int page)
    {
        return (((page + 1) % numPages) + numPages) % numPages;
    }

    juce::String toggleText (const juce::String& name, bool on)
    {
        return name + (on ? " ON" : " OFF");
    }

    int decimalsForStep (double step)
    {
        constexpr int mostDecimals = 6;

        // Zero, negative, NaN and infinite steps fall back to two decimals; the negated comparison
        // is what catches NaN.
        if (! (step > 0.0) || ! std::isfinite (step))
            return 2;

        double scaledStep = step;

        for (int decimals = 0; decimals < mostDecimals; ++decimals)
        {
            // Relative tolerance: 0.001 is not exactly representable, 0.001 * 1000 is 1 only
            // to within rounding.
            if (std::abs (scaledStep - std::round (scaledStep)) <= 1.0e-6 * juce::jmax (1.0, scaledStep))
                return decimals;

            // Scales by ten until the step is whole: 0.25 becomes 2.5, then 25, so it needs 2
            // decimals.
            scaledStep *= 10.0;
        }

        return mostDecimals;
    }

    juce::String valueText (double value, double step, const juce::String& suffix)
    {
        const int decimals = decimalsForStep (step);
        const double scale = std::pow (10.0, decimals);
        double rounded = std::round (value * scale) / scale;

        if (rounded == 0.0)
            rounded = 0.0; // drops the sign of -0.0

        return (decimals == 0 ? juce::String (juce::roundToInt (rounded)) : juce::String (rounded, decimals)) + suffix;
    }

    std::optional<double> parseTypedValue (const juce::String& text)
    {
        auto number = text.trim();

        for (const char* unit : { "dB", "Hz", "x" })
        {
            if (number.endsWithIgnoreCase (unit))
            {
                number = number.dropLastCharacters ((int) std::strlen (unit)).trimEnd();
                break;
            }
        }

        return KitNumberParser::parseStrictNumber (number);
    }

    double settleTypedValue (double typed, double minimum, double maximum, double step)
    {
        double value = juce::jlimit (minimum, maximum, typed);

        if (step > 0.0)
            value = juce::jlimit (minimum, maximum, minimum + step * std::round ((value - minimum) / step));

        return value;
    }
} // namespace AdvancedPanelTexts
