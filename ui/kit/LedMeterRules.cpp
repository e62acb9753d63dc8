/*
 * Helpers shared by both LED meters: the layout of the two LED columns, the brightness of the
 * partly lit LED and the per-tick smoothing. All sizes are in component pixels, and brightness
 * stays within 0..1.
 */
#include "LedMeterRules.h"

namespace LedMeterRules
{
    void computeLayout (int width, int height, bool topDown, Column& left, Column& right)
    {
        const float h = (float) juce::jmax (height - 2, 0);
        // 276 is the full column height, 15 × 17 + 14 × 1.5. A shorter component scales the LEDs
        // and gaps by the same factor, and a taller one never enlarges them.
        const float s = juce::jmin (h / 276.0f, 1.0f);
        const float led = 17.0f * s;
        const float gap = 1.5f * s;
        const float w = (float) juce::jmax (width - 2, 0);
        // Centres the two LEDs and the gap between them across the width inside the 1 px margin.
        // The y0 line does the same for the column's height.
        const float x0 = (w - (2.0f * led + gap)) * 0.5f + 1.0f;
        const float x1 = x0 + led + gap;
        const float y0 = (h - (15.0f * led + 14.0f * gap)) * 0.5f + 1.0f;
        const float pitch = led + gap;

        for (int i = 0; i < numLeds; ++i)
        {
            const float y = y0 + (float) (topDown ? i : (numLeds - 1 - i)) * pitch;
            left[(size_t) i] = { x0, y, led, led };
            right[(size_t) i] = { x1, y, led, led };
        }
    }

    float partialGlow (float c)
    {
        // Smoothstep 3c² − 2c³: slow near both ends, so the glow grows gently as the level leaves
        // the previous threshold.
        const float s = (3.0f - 2.0f * c) * c * c;

        if (s < partialCut)
            return 0.0f;

        // Maps s from partialCut..1 onto partialMin..partialMax. For example, c = 1 gives s = 1
        // and so 0.92, which is never full brightness.
        return juce::jlimit (0.0f, partialMax, (s - partialCut) / (1.0f - partialCut) * (partialMax - partialMin) + partialMin);
    }

    bool smoothLevel (float& level, float target)
    {
        const float old = level;
        // Rising uses 0.45 of the remaining distance per tick and falling uses 0.15, so LEDs light
        // quickly and fade slowly.
        float next = old + (target - old) * (target > old ? riseSmoothing : fallSmoothing);

        // Without the snap the level would only approach its target and keep reporting tiny
        // changes.
        if (std::abs (next - target) < snapEpsilon)
            next = target;

        level = juce::jlimit (0.0f, 1.0f, next);
        return std::abs (level - old) > repaintEpsilon;
    }

    void paintLed (juce::Graphics& g, juce::Rectangle<float> square, float level, juce::Colour colour)
    {
        const auto inset = juce::Rectangle<float> (square.getX() + 0.08f, square.getY() + 0.08f,
                                                   juce::jmax (square.getWidth() - 0.16f, 0.0f),
                                                   juce::jmax (square.getHeight() - 0.16f, 0.0f));

        g.setColour (juce::Colour (unlitColour));
        g.fillRect (inset);

        if (level > 0.001f)
        {
            g.setColour (colour.withAlpha ((juce::uint8) juce::roundToInt (255.0f * juce::jmin (level, 1.0f))));
            g.fillRect (inset);
        }
    }
} // namespace LedMeterRules
