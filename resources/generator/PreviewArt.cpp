/*
 * Builds review images from the rendered art. renderPreview lays the faceplate, knob and cap
 * images on EditorGeometry's rectangles at twice the editor's size, with sample values, LED
 * meters, captions and header buttons. renderControlSheet lays every knob out at five positions
 * beside the three fader caps. The helpers place images the way the geometry describes: knobs
 * scaled to fit and turned by angleAt, caps drawn at half their image size, and meter LEDs on the
 * same grid as meterRowCentreY. Images are found by the keys the generator stores them under.
 */
#include "PreviewArt.h"
#include "EditorGeometry.h"

namespace PreviewArt
{
    namespace Geo = EditorGeometry;

    // Moves the image centre to the origin, scales it to fit the box, turns it and moves it to the
    // box centre, so the knob turns about its own centre. A 256 px knob in a 128 box gets s = 0.5.
    // Proportion 0.36 gives 1.25π + 1.5π x 0.36 = 1.79π, and 0.5 gives 2π, pointer straight up.
    static void drawKnob (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> box, float proportion)
    {
        const auto iw = (float) image.getWidth();
        const auto ih = (float) image.getHeight();
        const auto s = juce::jmin (box.getHeight() / ih, box.getWidth() / iw);
        const auto transform = juce::AffineTransform::translation (-iw * 0.5f, -ih * 0.5f)
                                   .scaled (s)
                                   .rotated (Geo::angleAt (proportion))
                                   .translated (box.getCentreX(), box.getCentreY());
        g.drawImageTransformed (image, transform);
    }

    static void drawBlueFader (juce::Graphics& g, const juce::Image& cap, juce::Rectangle<float> box, float proportion)
    {
        // The cap image is twice size, so halving 80 x 78 gives the editor's 40 x 39 cap.
        // Proportion 0 puts its top at the box bottom minus 39, and 1 puts it at the box top. For
        // the input fader (y 96, height 199) at 0.62 the top is 256 - 160 x 0.62 = 156.8, so the
        // centre is 176.3. That is what faderCentreY gives for 0.62 x 48 - 24 = 5.76 dB.
        const auto dw = (float) cap.getWidth() * 0.5f;
        const auto dh = (float) cap.getHeight() * 0.5f;
        const auto bottom = box.getY() + box.getHeight() - dh;
        const auto top = bottom + (box.getY() - bottom) * proportion;
        g.drawImage (cap, juce::Rectangle<float> (box.getX() + (box.getWidth() - dw) * 0.5f, top, dw, dh), juce::RectanglePlacement::stretchToFit);
    }

    static void drawMeter (juce::Graphics& g, juce::Rectangle<float> meter, int litFromTop, int litFromBottom, bool peak)
    {
        // Sizing matches meterRowCentreY: 15 rows of 17 px squares 1.5 px apart, scaled down when
        // the meter is shorter than 278 px, then centred. For the 272 px meters h is 270 and s =
        // 270 / 276, so the rows fill h exactly and y0 is 1.
        const auto h = juce::jmax (meter.getHeight() - 2.0f, 0.0f);
        const auto s = juce::jmin (h / 276.0f, 1.0f);
        const auto led = 17.0f * s;
        const auto gap = 1.5f * s;
        const auto w = juce::jmax (meter.getWidth() - 2.0f, 0.0f);
        const auto x0 = (w - (2.0f * led + gap)) * 0.5f + 1.0f;
        const auto y0 = (h - (15.0f * led + 14.0f * gap)) * 0.5f + 1.0f;

        for (int column = 0; column < 2; ++column)
        {
            for (int i = 0; i < 15; ++i)
            {
                // The gain-reduction meter counts i from the top row; the peak meter counts from
                // the bottom, so i 0 is row 14.
                const auto row = peak ? 14 - i : i;
                const auto square = juce::Rectangle<float> (meter.getX() + x0 + (float) column * (led + gap) + 0.08f,
                                                            meter.getY() + y0 + (float) row * (led + gap) + 0.08f,
                                                            led - 0.16f, led - 0.16f);
                g.setColour (juce::Colour (0xe6231f20));
                g.fillRect (square);

                // On the gain meter, column 1 lights one more LED than column 0; on the peak meter
                // it lights one fewer. In the preview the gain meter at 5 lights rows 0 to 4 and 0
                // to 5. The peak meter at 12 lights i 0 to 11 in column 0, so its top lit LED
                // takes the second colour, and i 0 to 10 in column 1.
                const auto lit = peak ? i < litFromBottom - column : i < litFromTop + column;

                if (lit)
                {
                    auto colour = juce::Colour (0xffe8e4d6);

                    // Only the peak meter changes colour: i 14, the top LED, takes one colour and
                    // i 11 to 13 another; every other lit LED keeps the default.
                    if (peak && i >= 14)
                        colour = juce::Colour (0xff8e232f);
                    else if (peak && i >= 11)
                        colour = juce::Colour (0xffe5ac15);

                    g.setColour (colour);
                    g.fillRect (square);
                }
            }
        }
    }

    static void drawHeaderButton (juce::Graphics& g, const ArtKit::Typefaces& faces, juce::Rectangle<float> area,
                                  const juce::String& text, float fontHeight, float tl, float tr, float bl, float br, bool bright)
    {
        juce::Path outline;
        // addRoundedRectangle takes one radius plus a flag for each corner, so the largest value
        // sets the radius and each non-zero value only selects its corner. With 12, 0, 12, 0 only
        // the left corners are rounded, so the previous button, the square preset display and the
        // next button join into one pill.
        outline.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                     juce::jmax (tl, tr, bl, br), juce::jmax (tl, tr, bl, br), tl > 0, tr > 0, bl > 0, br > 0);
        g.setColour (juce::Colour (0xff383838));
        g.fillPath (outline);
        g.setFont (ArtKit::makeFont (faces.montserratMedium, fontHeight));
        g.setColour (bright ? juce::Colour (0xfff2f0e9) : juce::Colour (0xff1c1c1c));
        // Text that does not fit is shortened with an ellipsis.
        g.drawText (text, area, juce::Justification::centred, true);
    }

    juce::Image renderPreview (const ArtKit::Typefaces& faces, const std::map<juce::String, juce::Image>& images, bool mono)
    {
        juce::Image image (juce::Image::ARGB, Geo::width * 2, Geo::height * 2, true);
        juce::Graphics g (image);
        // Everything below is drawn in editor pixels, doubled onto the 1504 x 960 image.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        // The faceplate image is already at twice the editor size, so scaling it by 0.5 under the
        // 2x transform maps it pixel for pixel.
        g.drawImageTransformed (images.at (mono ? "mono" : "background"), juce::AffineTransform::scale (0.5f));

        drawBlueFader (g, images.at ("sliderBlue"), Geo::inputFader, 0.62f);
        drawBlueFader (g, images.at ("sliderBlue"), Geo::outputFader, 0.5f);

        drawKnob (g, images.at ("red"), Geo::driveKnob, 0.36f);
        drawKnob (g, images.at ("white"), Geo::ceilingKnob, 0.42f);
        drawKnob (g, images.at ("black"), Geo::hpfKnob, 0.0f);
        drawKnob (g, images.at ("black"), Geo::lpfKnob, 1.0f);

        // The mono faceplate has no mid or side sockets, so those knobs, and their captions below,
        // are left out.
        if (! mono)
        {
            drawKnob (g, images.at ("black"), Geo::midKnob, 0.5f);
            drawKnob (g, images.at ("black"), Geo::sideKnob, 0.68f);
        }

        // Clip-mode cap at TUBE (index 2).
        const auto& whiteCap = images.at ("sliderWhite");
        // Half the 48 x 78 image gives a 24 x 39 cap, centred at x = clipModeX (2) = 236 + 284 x 2
        // / 9, about 299.1, and on the selector's vertical centre.
        const auto capW = (float) whiteCap.getWidth() * 0.5f;
        const auto capH = (float) whiteCap.getHeight() * 0.5f;
        const auto sel = Geo::clipModeSelector;
        g.drawImage (whiteCap, juce::Rectangle<float> (Geo::clipModeX (2) - capW * 0.5f, sel.getCentreY() - capH * 0.5f, capW, capH),
                     juce::RectanglePlacement::stretchToFit);

        drawMeter (g, Geo::grMeter, 5, 0, false);
        drawMeter (g, Geo::peakMeter, 0, 12, true);

        const auto captionFont = ArtKit::makeFont (faces.montserratMedium, 18.0f);
        const auto jost = ArtKit::makeFont (faces.jostBlack, 32.0f);
        const auto red = juce::Colour (0xff8e232f);

        g.setFont (captionFont);
        g.setColour (juce::Colours::black);
        g.drawText ("in", Geo::inCaption, juce::Justification::centred, false);
        g.drawText ("out", Geo::outCaption, juce::Justification::centred, false);

        if (! mono)
        {
            g.drawText ("mid", Geo::midCaption, juce::Justification::centred, false);
            g.drawText ("side", Geo::sideCaption, juce::Justification::centred, false);
        }

        g.setFont (jost);
        g.setColour (red);
        g.drawText ("DRIVE", Geo::driveCaption, juce::Justification::centred, false);
        g.drawText ("CEILING", Geo::ceilingCaption, juce::Justification::centred, false);
        g.drawText ("CONSOLE", Geo::clipModeLabel, juce::Justification::centred, false);

        // A value read-out over the drive knob, as while it is being turned.
        g.setFont (ArtKit::makeFont (faces.jostBlack, 32.0f));
        g.setColour (juce::Colour (0xffe8e4d6));
        // The 36% matches the drive knob's 0.36 position above.
        g.drawText ("36%", Geo::driveKnob, juce::Justification::centred, false);

        // Drawn last, over the faceplate's header. B, + and BYP get the dark text colour; the
        // others get the light one.
        drawHeaderButton (g, faces, Geo::prevPresetButton, "<", 18.0f, 12, 0, 12, 0, true);
        drawHeaderButton (g, faces, Geo::presetDisplay, "Master Push", 17.0f, 0, 0, 0, 0, true);
        drawHeaderButton (g, faces, Geo::nextPresetButton, ">", 18.0f, 0, 12, 0, 12, true);
        drawHeaderButton (g, faces, Geo::slotAButton, "A", 18.0f, 12, 0, 12, 0, true);
        drawHeaderButton (g, faces, Geo::slotBButton, "B", 18.0f, 0, 12, 0, 12, false);
        drawHeaderButton (g, faces, Geo::drawerButton, "+", 23.0f, 12, 12, 12, 12, false);
        drawHeaderButton (g, faces, Geo::bypassButton, "BYP", 18.0f, 12, 12, 12, 12, false);

        return image;
    }

    // A grid of 6 by 4 cells, each 140 px, drawn at 2x (1680 x 1120). Each knob row shows one look
    // at 0, 0.25, 0.5, 0.75 and 1, and the sixth column holds the three caps at half their image
    // size.
    juce::Image renderControlSheet (const std::map<juce::String, juce::Image>& images)
    {
        constexpr float cell = 140.0f;
        const char* knobs[] = { "red", "white", "black", "orange" };
        const float positions[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };

        juce::Image sheet (juce::Image::ARGB, (int) (cell * 6.0f * 2.0f), (int) (cell * 4.0f * 2.0f), true);
        juce::Graphics g (sheet);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.fillAll (ArtKit::Colours::plateTop);

        for (int row = 0; row < 4; ++row)
        {
            const auto& knob = images.at (knobs[row]);
            // The size is chosen from the image width: 256 px knobs go into 128 boxes, and all
            // others into 64 boxes.
            const auto size = knob.getWidth() == 256 ? 128.0f : 64.0f;

            for (int column = 0; column < 5; ++column)
            {
                const auto box = juce::Rectangle<float> (size, size).withCentre ({ cell * ((float) column + 0.5f), cell * ((float) row + 0.5f) });
                drawKnob (g, knob, box, positions[column]);
            }
        }

        // The caps fill rows 0 to 2 of the sixth column, centred at x = 5.5 x 140 = 770.
        const char* caps[] = { "sliderBlue", "slider", "sliderWhite" };

        for (int row = 0; row < 3; ++row)
        {
            const auto& cap = images.at (caps[row]);
            const auto w = (float) cap.getWidth() * 0.5f;
            const auto h = (float) cap.getHeight() * 0.5f;
            g.drawImage (cap, juce::Rectangle<float> (w, h).withCentre ({ cell * 5.5f, cell * ((float) row + 0.5f) }),
                         juce::RectanglePlacement::stretchToFit);
        }

        return sheet;
    }
}
