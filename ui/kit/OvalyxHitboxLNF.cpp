/*
 * Draws only a hover or press veil for buttons and never their text, so a button using it works as
 * an invisible hit area.
 */
#include "OvalyxHitboxLNF.h"

#include "HoverLevelSource.h"

void OvalyxHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    float strength = 0.0f;

    if (const auto* source = dynamic_cast<const HoverLevelSource*> (&button))
    {
        strength = source->getHoverLevel();

        // Nearly zero hover draws nothing at all rather than an invisible fill.
        if (strength <= 0.001f)
            return;
    }
    else
    {
        if (! (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown))
            return;

        strength = 1.0f;
    }

    // At full strength the alpha is 0.8 × 255 = 204.
    const float a = 0.8f * strength;
    const auto alpha = a <= 0.0f ? juce::uint8 (0) : a >= 1.0f ? juce::uint8 (255) : (juce::uint8) juce::roundToInt (a * 255.0f);

    g.setColour (juce::Colour (0xff1c1c1c).withAlpha (alpha));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), 12.0f);
}

void OvalyxHitboxLNF::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
