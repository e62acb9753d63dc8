#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The clip-mode index to its name in capitals: "HARD" .. "CRUSH"; below 0 is "HARD", above 9
// "CRUSH".
juce::String clipModeName (int index);

// What the window's knobs and faders show while they are handled, and how they read a typed
// value. Shorter than the host's texts: one decimal, no space before "dB", "OFF" in capitals,
// "k" without "Hz" for the filters. Pure functions, safe on any thread.
namespace KnobTexts
{
    // One decimal and "dB"; never "-0.0dB".
    juce::String knobDecibelText (double value);

    // The rounded value and "%".
    juce::String knobPercentText (double value);

    // "OFF" from -60.5 dB down, otherwise as knobDecibelText.
    juce::String knobVolumeText (double value);

    // "OFF" below 4.999 Hz, otherwise the frequency text.
    juce::String knobHighPassText (double value);

    // "OFF" from 19999 Hz up, otherwise the frequency text.
    juce::String knobLowPassText (double value);

    // Whole hertz below 1 kHz ("120"), then kilohertz with two decimals below 10 kHz ("1.50k")
    // and one from 10 kHz on ("12.5k").
    juce::String knobFrequencyText (double value);

    // The clip mode's name for the nearest whole mode.
    juce::String knobClipModeText (double value);

    // A typed level: an optional "dB" suffix in any case, then a plain number limited to
    // low .. high. Text it cannot read gives back current, so the knob does not move.
    double parseKnobDecibels (const juce::String& text, double current, double low, double high);

    // A typed amount: one optional "%" at the end, then a plain number limited to 0 .. 100.
    double parseKnobPercent (const juce::String& text, double current);

    // A plain decimal number and nothing else: digits, one "." or one "," (a decimal comma),
    // and a sign only in front. No exponents, no inner spaces, no other minus signs.
    std::optional<double> parseStrictNumber (const juce::String& text);
} // namespace KnobTexts
