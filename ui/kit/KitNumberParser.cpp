#include "KitNumberParser.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace KitNumberParser
{
    std::optional<double> parseStrictNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty())
            return std::nullopt;

        std::string ascii;
        ascii.reserve ((size_t) trimmed.length());

        int points = 0, commas = 0, index = 0;

        for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++index)
        {
            const auto c = p.getAndAdvance();

            if (c >= '0' && c <= '9')
                ascii.push_back ((char) c);
            else if ((c == '+' || c == '-') && index == 0)
                ascii.push_back ((char) c);
            else if (c == '.' && ++points == 1)
                ascii.push_back ('.');
            else if (c == ',' && ++commas == 1)
                ascii.push_back ('.');
            else
                return std::nullopt;
        }

        if (points + commas > 1)
            return std::nullopt;

        // std::from_chars never consults the locale, so a decimal comma in the user's system
        // settings cannot change what "1.5" means. It takes no leading "+".
        const char* first = ascii.data();
        const char* last = ascii.data() + ascii.size();

        if (first != last && *first == '+')
            ++first;

        double value = 0.0;
        const auto [end, error] = std::from_chars (first, last, value, std::chars_format::fixed);

        if (error != std::errc() || end != last || ! std::isfinite (value))
            return std::nullopt;

        // The C library counts a result that underflows into the subnormal range as out of
        // range too; std::from_chars lets it through.
        if (value != 0.0 && std::abs (value) < std::numeric_limits<double>::min())
            return std::nullopt;

        return value;
    }

    double truncateToHundredths (double value)
    {
        const double scaled = value * 100.0;

        // Far larger than the rounding error of the product, far smaller than anything a user
        // can type within two decimals.
        const double nudge = 1.0e-9 * juce::jmax (1.0, std::abs (scaled));

        return std::trunc (scaled + std::copysign (nudge, scaled)) / 100.0;
    }
} // namespace KitNumberParser
