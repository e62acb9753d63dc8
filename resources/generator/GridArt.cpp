/*
 * Draws a design sheet of the editor's layout at three times its size on a 2470 x 1634 canvas. It
 * holds a title, a grid of 8 and 16 px lines with coordinate labels every 64, the header rule, one
 * tinted and named box per EditorGeometry rectangle, and a colour key underneath. Every position
 * comes from EditorGeometry, mapped through one scale-then-translate transform, so the sheet
 * follows changes to those rectangles with no edits here.
 */
#include "GridArt.h"
#include "EditorGeometry.h"

namespace GridArt
{
    namespace Geo = EditorGeometry;

    juce::Image renderGrid (const ArtKit::Typefaces& faces)
    {
        // The canvas fits the 2256 x 1440 sheet (752 x 480 at 3x) with 107 px either side, 130 px
        // above for the title and axis labels, and 64 px below for the key, whose text ends near
        // 1622.
        constexpr int imageWidth = 2470;
        constexpr int imageHeight = 1634;
        constexpr float scale = 3.0f;

        juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);
        juce::Graphics g (image);

        g.fillAll (juce::Colour (0xff132030));

        const auto sheetWidth = (float) Geo::width * scale;
        const auto sheetHeight = (float) Geo::height * scale;
        // Centred across: (2470 - 2256) / 2 = 107.
        const auto origin = juce::Point<float> (((float) imageWidth - sheetWidth) * 0.5f, 130.0f);

        g.setFont (ArtKit::makeFont (faces.jostBlack, 44.0f, 0.04f));
        g.setColour (juce::Colour (0xffe8e4d6));
        g.drawText ("BRISKOTANE", juce::Rectangle<float> (origin.x, 36.0f, 600.0f, 60.0f), juce::Justification::centredLeft, false);
        g.setFont (ArtKit::makeFont (faces.montserratMedium, 22.0f, 0.2f));
        g.setColour (juce::Colour (0xff8fa9c4));
        g.drawText ("LAYOUT GRID   752 x 480   UNIT 16 PX   SHOWN AT 3X", juce::Rectangle<float> (origin.x + 330.0f, 36.0f, 1400.0f, 60.0f),
                    juce::Justification::centredLeft, false);

        // An editor point (x, y) lands at origin + 3 (x, y); the drive knob box (240, 112, 128,
        // 128) becomes (827, 466, 384, 384).
        const auto toSheet = juce::AffineTransform::scale (scale).translated (origin);

        // Fine lines every 8 px, strong lines every 16 px (the layout unit), labels every 64.
        for (int x = 0; x <= Geo::width; x += 8)
        {
            // The loops reach the right and bottom edges because 752 and 480 are multiples of 8,
            // and of 16, so the edges are strong lines. Neither is a multiple of 64, so the edges
            // get neither the 1.6 px stroke nor a label.
            const auto sx = origin.x + (float) x * scale;
            g.setColour (juce::Colour (0xff8fb5dc).withAlpha (x % 16 == 0 ? 0.16f : 0.07f));
            g.drawLine (sx, origin.y, sx, origin.y + sheetHeight, x % 64 == 0 ? 1.6f : 1.0f);
        }

        for (int y = 0; y <= Geo::height; y += 8)
        {
            const auto sy = origin.y + (float) y * scale;
            g.setColour (juce::Colour (0xff8fb5dc).withAlpha (y % 16 == 0 ? 0.16f : 0.07f));
            g.drawLine (origin.x, sy, origin.x + sheetWidth, sy, y % 64 == 0 ? 1.6f : 1.0f);
        }

        g.setFont (ArtKit::makeFont (faces.montserratMedium, 15.0f));
        g.setColour (juce::Colour (0xff8fa9c4));

        // Labels stop at the last multiple of 64 in range: 0 to 704 across, 0 to 448 down. Column
        // labels are centred 26 px above the sheet; row labels are right-aligned in the 70 px to
        // its left.
        for (int x = 0; x <= Geo::width; x += 64)
            g.drawText (juce::String (x), juce::Rectangle<float> (origin.x + (float) x * scale - 30.0f, origin.y - 26.0f, 60.0f, 20.0f),
                        juce::Justification::centred, false);

        for (int y = 0; y <= Geo::height; y += 64)
            g.drawText (juce::String (y), juce::Rectangle<float> (origin.x - 70.0f, origin.y + (float) y * scale - 10.0f, 60.0f, 20.0f),
                        juce::Justification::centredRight, false);

        g.setColour (juce::Colour (0xffe8e4d6));
        g.drawRect (juce::Rectangle<float> (origin.x, origin.y, sheetWidth, sheetHeight), 3.0f);
        g.setColour (juce::Colour (0xffe8e4d6).withAlpha (0.5f));
        // The header rule lies 64 x 3 = 192 px below the sheet's top.
        g.drawLine (origin.x, origin.y + Geo::headerHeight * scale, origin.x + sheetWidth, origin.y + Geo::headerHeight * scale, 2.0f);

        // One named rectangle in editor pixels; its colour ties it to an entry in the key at the
        // bottom.
        struct Box
        {
            const char* name;
            juce::Rectangle<float> area;
            juce::Colour colour;
        };

        const juce::Colour controlColour (0xff62d0ff);
        const juce::Colour captionColour (0xffffb35c);
        const juce::Colour meterColour (0xff9cff8a);
        const juce::Colour headerColour (0xffd368ac);
        const juce::Colour letteringColour (0xffe8e4d6);

        // Lowercase names mark text areas and uppercase names mark controls. The two filter
        // captions take the lettering colour because the faceplate carries them, not the editor.
        const Box boxes[] = {
            { "LOGO / INFO", Geo::logoArea, headerColour },
            { "<", Geo::prevPresetButton, headerColour },
            { "PRESET", Geo::presetDisplay, headerColour },
            { ">", Geo::nextPresetButton, headerColour },
            { "A", Geo::slotAButton, headerColour },
            { "B", Geo::slotBButton, headerColour },
            { "+", Geo::drawerButton, headerColour },
            { "BYP", Geo::bypassButton, headerColour },
            { "INPUT", Geo::inputFader, controlColour },
            { "OUTPUT", Geo::outputFader, controlColour },
            { "DRIVE", Geo::driveKnob, controlColour },
            { "CEILING", Geo::ceilingKnob, controlColour },
            { "HPF", Geo::hpfKnob, controlColour },
            { "MID", Geo::midKnob, controlColour },
            { "SIDE", Geo::sideKnob, controlColour },
            { "LPF", Geo::lpfKnob, controlColour },
            { "CLIP MODE", Geo::clipModeSelector, controlColour },
            { "mode name", Geo::clipModeLabel, captionColour },
            { "in", Geo::inCaption, captionColour },
            { "out", Geo::outCaption, captionColour },
            { "drive", Geo::driveCaption, captionColour },
            { "ceiling", Geo::ceilingCaption, captionColour },
            { "mid", Geo::midCaption, captionColour },
            { "side", Geo::sideCaption, captionColour },
            { "hpf", Geo::hpfCaption, letteringColour },
            { "lpf", Geo::lpfCaption, letteringColour },
            { "GR", Geo::grMeter, meterColour },
            { "PEAK", Geo::peakMeter, meterColour },
        };

        const auto labelFont = ArtKit::makeFont (faces.montserratBold, 16.0f, 0.05f);

        for (const auto& box : boxes)
        {
            // Only the rectangle is mapped to the sheet; fonts and stroke widths stay in sheet
            // pixels.
            const auto area = box.area.transformedBy (toSheet);
            g.setColour (box.colour.withAlpha (0.10f));
            g.fillRect (area);
            g.setColour (box.colour.withAlpha (0.9f));
            g.drawRect (area, 2.0f);

            g.setFont (labelFont);
            g.drawText (box.name, area.reduced (6.0f, 4.0f), juce::Justification::topLeft, false);

            // Knob boxes get their centre cross and the circle the image fills.
            if (box.area.getWidth() == box.area.getHeight() && box.colour == controlColour)
            {
                // The square test alone would also catch the 34 x 34 header buttons, so the colour
                // test is what leaves only the six knob boxes.
                const auto c = area.getCentre();
                g.drawLine (c.x - 14.0f, c.y, c.x + 14.0f, c.y, 1.5f);
                g.drawLine (c.x, c.y - 14.0f, c.x, c.y + 14.0f, 1.5f);
                g.setColour (box.colour.withAlpha (0.4f));
                g.drawEllipse (area, 1.5f);
            }
        }

        // Key along the bottom.
        const auto keyY = origin.y + sheetHeight + 30.0f;
        // Five entries 440 px apart from the sheet's left edge; the last starts at 1867 and its
        // text box ends at 2319, inside the 2470 canvas.
        const std::pair<const char*, juce::Colour> key[] = {
            { "HEADER BUTTONS", headerColour }, { "KNOBS AND FADERS", controlColour },
            { "CAPTIONS THE EDITOR DRAWS", captionColour }, { "LED METERS", meterColour },
            { "FACEPLATE LETTERING", letteringColour }
        };
        auto keyX = origin.x;
        g.setFont (ArtKit::makeFont (faces.montserratMedium, 18.0f, 0.1f));

        for (const auto& entry : key)
        {
            g.setColour (entry.second);
            g.fillRect (juce::Rectangle<float> (keyX, keyY + 4.0f, 22.0f, 14.0f));
            g.setColour (juce::Colour (0xffc9d6e4));
            g.drawText (entry.first, juce::Rectangle<float> (keyX + 32.0f, keyY, 420.0f, 22.0f), juce::Justification::centredLeft, false);
            keyX += 440.0f;
        }

        return image;
    }
}
