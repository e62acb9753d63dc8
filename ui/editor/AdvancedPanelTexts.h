#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The advanced panel's texts and typed-value rules, apart from any component.
namespace AdvancedPanelTexts
{
    constexpr int numPages = 4;

    // "PAGE: DSP >", "PAGE: DRIVE >", "PAGE: COMP >", "PAGE: METER >"; any page number is
    // taken modulo the four pages.
    juce::String pageButtonText (int page);

    // The page the page button leads to: the next one, back to "DSP" after "METER".
    int nextPage (int page);

    // "MEMORY ON" / "MEMORY OFF" and the like.
    juce::String toggleText (const juce::String& name, bool on);

    // How many decimals a value moving in steps of `step` needs so that every step reads
    // differently: 0 for 1, 2 for 0.01, 3 for 0.001.
    int decimalsForStep (double step);

    // The value at its step's precision followed by the unit (" dB", "x" or nothing). A value
    // that rounds to zero never reads as "-0.00".
    juce::String valueText (double value, double step, const juce::String& suffix);

    // A typed value: a plain number with "." or "," as the decimal point, with or without
    // the unit the box shows ("dB", "x", "Hz", any case). Anything else is no number.
    std::optional<double> parseTypedValue (const juce::String& text);

    // A typed number brought into the slider's range and onto its step.
    double settleTypedValue (double typed, double minimum, double maximum, double step);
} // namespace AdvancedPanelTexts
