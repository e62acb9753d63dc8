/*
 * Builds the two stock panel looks as plain PanelStyle values; each sets every field itself rather
 * than relying on the struct's defaults.
 */
#include "PanelStyle.h"

PanelStyle defaultPanelStyle()
{
    PanelStyle style;
    style.shadow1Colour = juce::Colour (0x7a000000);
    style.shadow1Blur = 52;
    style.shadow1Spread = 8.0f;
    style.shadow1OffsetY = 16.0f;
    style.shadow2Colour = juce::Colour (0x3b000000);
    style.shadow2Blur = 32;
    style.shadow2Spread = 4.0f;
    style.shadow2OffsetY = 5.0f;
    style.bodyTopColour = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    style.bodyBottomColour = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    style.rimColour = juce::Colour (0x33ffffff);
    style.topHighlightColour = juce::Colour (0x1affffff);
    style.bottomHighlightColour = juce::Colour (0x3d000000);
    style.cornerRadius = 18.0f;
    style.rimThickness = 1.0f;
    return style;
}

// The tint comes from base in two places: the second shadow is base brightened, and the body
// gradient runs from a brightened to a darkened base, each with its own fixed alpha. The first
// shadow, rim and highlights do not depend on base.
PanelStyle calloutPanelStyle (juce::Colour base)
{
    PanelStyle style;
    style.shadow1Colour = juce::Colour (0x4c000000);
    style.shadow1Blur = 36;
    style.shadow1Spread = 5.0f;
    style.shadow1OffsetY = 10.0f;
    style.shadow2Colour = base.brighter (0.24f).withAlpha ((juce::uint8) 0x24);
    style.shadow2Blur = 24;
    style.shadow2Spread = 2.0f;
    style.shadow2OffsetY = 2.0f;
    style.bodyTopColour = base.brighter (0.16f).withAlpha ((juce::uint8) 0xe6);
    style.bodyBottomColour = base.darker (0.24f).withAlpha ((juce::uint8) 0xd6);
    style.rimColour = juce::Colour (0x2effffff);
    style.topHighlightColour = juce::Colour (0x08ffffff);
    style.bottomHighlightColour = juce::Colour (0x2e000000);
    style.cornerRadius = 18.0f;
    style.rimThickness = 1.0f;
    return style;
}
