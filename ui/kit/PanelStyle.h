#pragma once

#include <juce_graphics/juce_graphics.h>

// How a raised panel looks: two soft shadows, a vertical body gradient, top and bottom
// highlight bands and a thin rim. A plain value; styles are cheap to build on every paint.
struct PanelStyle
{
    juce::Colour shadow1Colour { 0x00000000 };
    int shadow1Blur = 52;
    float shadow1Spread = 8.0f;
    float shadow1OffsetY = 16.0f;

    juce::Colour shadow2Colour { 0x00000000 };
    int shadow2Blur = 28;
    float shadow2Spread = 2.0f;
    float shadow2OffsetY = 3.0f;

    juce::Colour bodyTopColour { 0x00000000 };
    juce::Colour bodyBottomColour { 0x00000000 };
    juce::Colour rimColour { 0x00000000 };
    juce::Colour topHighlightColour { 0x00000000 };
    juce::Colour bottomHighlightColour { 0x00000000 };

    float cornerRadius = 18.0f;
    float rimThickness = 1.0f;
};

// The dark glass of dialogs and the editor's panels.
PanelStyle defaultPanelStyle();

// A panel tinted from one base colour, as the preset browser uses.
PanelStyle calloutPanelStyle (juce::Colour base);
