#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// What the two LED meters share: the layout of two columns of 15 square LEDs, the glow of the
// LED next to the level, and the smoothing of each LED's brightness.
namespace LedMeterRules
{
    constexpr int numLeds = 15;

    constexpr float riseSmoothing = 0.45f;
    constexpr float fallSmoothing = 0.15f;
    constexpr float partialCut = 0.08f;
    constexpr float partialMin = 0.1f;
    constexpr float partialMax = 0.92f;
    constexpr float snapEpsilon = 0.002f;
    constexpr float repaintEpsilon = 0.003f;

    constexpr juce::uint32 unlitColour = 0xE6231F20;

    using Column = std::array<juce::Rectangle<float>, numLeds>;

    // Lays out both columns centred in a component of the given size with a 1 px margin, full
    // size 17 px squares 1.5 px apart, shrunk evenly when the component is shorter than 278 px.
    // LED 0 sits at the top when topDown, else at the bottom.
    void computeLayout (int width, int height, bool topDown, Column& left, Column& right);

    // The brightness of the LED just beyond the lit ones, c (0..1) of the way to its threshold:
    // a smoothstep glow between 0.1 and 0.92, never fully lit, nothing below a small cut.
    float partialGlow (float c);

    // Moves one LED's brightness towards target; returns true when it moved enough to repaint.
    bool smoothLevel (float& level, float target);

    // One LED: the unlit square, then its colour at the LED's brightness.
    void paintLed (juce::Graphics& g, juce::Rectangle<float> square, float level, juce::Colour colour);
} // namespace LedMeterRules
