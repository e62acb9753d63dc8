#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The knobs' default reading of typed numbers. Kept in its own namespace: the editor has a
// stricter parser of the same name for its own knobs, and the two must never be mixed up.
namespace KitNumberParser
{
    // A plain decimal number: digits, an optional leading sign, one "." or one "," as the
    // decimal separator (not both). No exponent, no units, no letters. Independent of the
    // process locale.
    std::optional<double> parseStrictNumber (const juce::String& text);

    // Cuts to two decimals toward zero, as typed ("0.129" gives 0.12), but first nudges the
    // value by a tiny amount so that a decimal the user typed exactly survives its binary
    // form (0.29 × 100 is 28.999999999999996 in doubles, which must still give 0.29).
    double truncateToHundredths (double value);
} // namespace KitNumberParser
