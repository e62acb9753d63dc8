/*
 * Holds the drawing kit the background renderer builds on. It loads the four typefaces from a font
 * folder and turns them into sized fonts. It draws engraved text and lines as a light copy shifted
 * half a unit down with the ink on top. It draws shadows from gradients or stacked translucent
 * shapes instead of a blur. It draws recessed wells and cross-head screws, and writes finished
 * images out as PNG files.
 */
#include "ArtKit.h"

namespace ArtKit
{
    // True only when all four faces loaded; since a failed load leaves just that pointer null, one
    // call after loadTypefaces is enough to check the set.
    bool Typefaces::isComplete() const
    {
        return jostBlack != nullptr && montserratLight != nullptr
            && montserratMedium != nullptr && montserratBold != nullptr;
    }

    // Returns an empty pointer when the file can't be read or holds no bytes, so a missing font
    // shows up as null rather than as an error.
    static juce::Typeface::Ptr loadTypeface (const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data) || data.getSize() == 0)
            return {};

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    Typefaces loadTypefaces (const juce::File& fontFolder)
    {
        Typefaces faces;
        faces.jostBlack = loadTypeface (fontFolder.getChildFile ("JostBlack.ttf"));
        faces.montserratLight = loadTypeface (fontFolder.getChildFile ("MontserratLight.ttf"));
        faces.montserratMedium = loadTypeface (fontFolder.getChildFile ("MontserratMedium.ttf"));
        faces.montserratBold = loadTypeface (fontFolder.getChildFile ("MontserratBold.ttf"));
        return faces;
    }

    juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, float extraKerning)
    {
        return juce::Font (typeface).withHeight (height).withExtraKerningFactor (extraKerning);
    }

    void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                           const juce::Font& font, juce::Justification justification,
                           juce::Colour inkColour, float highlightAlpha)
    {
        g.setFont (font);

        // The highlight goes down first, 0.5 units lower, so the ink then covers all of it but a
        // thin light rim under each letter; an alpha of zero or less draws only the ink.
        if (highlightAlpha > 0.0f)
        {
            g.setColour (juce::Colours::white.withAlpha (highlightAlpha));
            g.drawText (text, area.translated (0.0f, 0.5f), justification, false);
        }

        g.setColour (inkColour);
        g.drawText (text, area, justification, false);
    }

    void drawEngravedLine (juce::Graphics& g, juce::Line<float> line, float thickness,
                           juce::Colour inkColour, float highlightAlpha)
    {
        if (highlightAlpha > 0.0f)
        {
            g.setColour (juce::Colours::white.withAlpha (highlightAlpha));
            g.drawLine (line.getStartX(), line.getStartY() + 0.5f, line.getEndX(), line.getEndY() + 0.5f, thickness);
        }

        g.setColour (inkColour);
        g.drawLine (line, thickness);
    }

    void drawRoundShadow (juce::Graphics& g, juce::Point<float> centre, float innerRadius,
                          float outerRadius, float alpha)
    {
        // Radial gradient: full alpha at the centre, transparent at outerRadius, with the stops
        // added below shaping the curve between.
        juce::ColourGradient fallOff (juce::Colours::black.withAlpha (alpha), centre,
                                      juce::Colours::transparentBlack, centre.translated (outerRadius, 0.0f), true);
        // With drawScrew's radii 0.8r and 1.5r, innerStop is about 0.533 and the next stop lands
        // at 0.533 + 0.467 × 0.45 ≈ 0.743 with 35% alpha.
        const auto innerStop = juce::jlimit (0.0, 0.99, (double) (innerRadius / outerRadius));
        fallOff.addColour (innerStop, juce::Colours::black.withAlpha (alpha));
        fallOff.addColour (innerStop + (1.0 - innerStop) * 0.45, juce::Colours::black.withAlpha (alpha * 0.35f));
        g.setGradientFill (fallOff);
        g.fillEllipse (juce::Rectangle<float> (outerRadius * 2.0f, outerRadius * 2.0f).withCentre (centre));
    }

    void drawSoftRectShadow (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius,
                             float spread, float alpha)
    {
        constexpr int steps = 12;

        // Rings go from widest to narrowest and overlap, so the area nearest the shape gets every
        // ring; with alpha 0.22 the outermost ring is 0.22 / 12 × 1.6 × 0.3 ≈ 0.009 and the
        // innermost about 0.028.
        for (int i = steps; i >= 1; --i)
        {
            const auto t = (float) i / (float) steps;
            const auto grow = spread * t;
            // Each ring adds a little, so the sum falls smoothly towards the outside.
            g.setColour (juce::Colours::black.withAlpha (alpha / (float) steps * 1.6f * (1.0f - t * 0.7f)));
            g.fillRoundedRectangle (area.expanded (grow), cornerRadius + grow);
        }
    }

    void drawRecessedWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius,
                           juce::Colour floorColour)
    {
        // Light lip where the cut meets the plate's lower edge.
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        // The dark rim drawn next covers this lip except the strip it reaches past at the bottom,
        // about 0.75 units below the well.
        g.fillRoundedRectangle (area.translated (0.0f, 1.0f).expanded (0.5f), cornerRadius + 0.5f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (area.expanded (0.75f), cornerRadius + 0.75f);

        g.setGradientFill (juce::ColourGradient (floorColour.darker (0.35f), area.getX(), area.getY(),
                                                 floorColour.brighter (0.08f), area.getX(), area.getBottom(), false));
        g.fillRoundedRectangle (area, cornerRadius);

        // Inner shadow cast by the upper edge.
        juce::Graphics::ScopedSaveState state (g);
        // The clip limits the inner-shadow strokes to the well; the save state restores the
        // caller's clip when the function returns.
        juce::Path clip;
        clip.addRoundedRectangle (area, cornerRadius);
        g.reduceClipRegion (clip);

        // Each stroke is shifted further up and made thicker, so only its lower run falls inside
        // the clip; the overlapping 9% strokes build up darkest along the top edge.
        for (int i = 0; i < 6; ++i)
        {
            g.setColour (juce::Colours::black.withAlpha (0.09f));
            g.drawRoundedRectangle (area.translated (0.0f, -1.0f - (float) i * 0.6f).expanded (0.5f + (float) i * 0.6f),
                                    cornerRadius + (float) i * 0.6f, 1.2f + (float) i * 0.9f);
        }
    }

    void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
    {
        const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

        drawRoundShadow (g, centre.translated (0.0f, 0.6f), radius * 0.8f, radius * 1.5f, 0.35f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9d7d2), head.getX(), head.getY(),
                                                 juce::Colour (0xff77746e), head.getRight(), head.getBottom(), false));
        g.fillEllipse (head);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawEllipse (head, 0.5f);

        const auto slotLength = radius * 0.78f;
        // At radius 3.6 the slot is 0.79 wide and reaches 2.8 each way from the centre; the 0.6
        // floor keeps tiny screws' slots visible.
        const auto slotWidth = juce::jmax (0.6f, radius * 0.22f);

        for (int i = 0; i < 2; ++i)
        {
            const auto angle = slotAngle + (float) i * juce::MathConstants<float>::halfPi;
            const auto dx = std::cos (angle) * slotLength;
            const auto dy = std::sin (angle) * slotLength;
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.drawLine (centre.x - dx, centre.y - dy + 0.35f, centre.x + dx, centre.y + dy + 0.35f, slotWidth);
            g.setColour (juce::Colour (0xff3a3834));
            g.drawLine (centre.x - dx, centre.y - dy, centre.x + dx, centre.y + dy, slotWidth);
        }
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // Fails only when the parent folder can't be made; an existing folder still counts as
        // success.
        if (! file.getParentDirectory().createDirectory())
            return false;

        juce::MemoryOutputStream bytes;

        if (! juce::PNGImageFormat().writeImageToStream (image, bytes))
            return false;

        return file.replaceWithData (bytes.getData(), bytes.getDataSize());
    }
}
