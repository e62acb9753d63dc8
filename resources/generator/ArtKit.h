#pragma once

#include <juce_graphics/juce_graphics.h>

// Shared materials of the image generator: the plug-in's typefaces, its colours and the few
// drawing helpers that every picture uses (engraved lettering, soft shadows, file output).
namespace ArtKit
{
    struct Typefaces
    {
        juce::Typeface::Ptr jostBlack;
        juce::Typeface::Ptr montserratLight;
        juce::Typeface::Ptr montserratMedium;
        juce::Typeface::Ptr montserratBold;

        bool isComplete() const;
    };

    // Loads the four typefaces from the plug-in's font folder.
    Typefaces loadTypefaces (const juce::File& fontFolder);

    juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, float extraKerning = 0.0f);

    // The plug-in's palette: the editor draws its captions in black and red over the light
    // faceplate, its knob values in cream, its header buttons in dark greys.
    namespace Colours
    {
        const juce::Colour accentRed { 0xff8e232f };
        const juce::Colour cream { 0xffe8e4d6 };
        const juce::Colour brightLabel { 0xfff2f0e9 };
        const juce::Colour darkLabel { 0xff1c1c1c };
        const juce::Colour ink { 0xff2a2826 };
        const juce::Colour plateTop { 0xffe9e5db };
        const juce::Colour plateBottom { 0xffdcd7cb };
        const juce::Colour chassis { 0xffbdb7aa };
        const juce::Colour headerTop { 0xff252527 };
        const juce::Colour headerBottom { 0xff161618 };
        const juce::Colour well { 0xff151516 };
    }

    // Text cut into the faceplate: a light edge below the letters, then the ink.
    void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                           const juce::Font& font, juce::Justification justification,
                           juce::Colour inkColour = Colours::ink, float highlightAlpha = 0.55f);

    // A line cut into the faceplate, with the same light lower edge as the lettering.
    void drawEngravedLine (juce::Graphics& g, juce::Line<float> line, float thickness,
                           juce::Colour inkColour = Colours::ink, float highlightAlpha = 0.5f);

    // A soft round shadow: a radial fall-off from full strength at innerRadius to nothing at
    // outerRadius, so no blur pass is needed.
    void drawRoundShadow (juce::Graphics& g, juce::Point<float> centre, float innerRadius,
                          float outerRadius, float alpha);

    // A soft rectangular shadow built from nested rounded rectangles of falling alpha.
    void drawSoftRectShadow (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius,
                             float spread, float alpha);

    // A rounded cut-out in the faceplate: dark floor, inner shadow on the upper edge, light
    // lip on the lower edge.
    void drawRecessedWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius,
                           juce::Colour floorColour = Colours::well);

    // A counter-sunk cross-head screw of the given radius.
    void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

    // Writes the image as a PNG with its alpha channel; returns false when the file could not
    // be written.
    bool writePng (const juce::Image& image, const juce::File& file);
}
