/*
 * Paints the three fader cap images at twice their on-screen size, all through one routine:
 * renderCap takes a pixel size and a CapLook and layers, in order, a soft drop shadow, a vertical
 * gradient body, grip grooves, the indicator bar, a clipped top light and a dark outline. The
 * three public functions differ only in size, colours and orientation. The blue cap's 80 x 78 is
 * twice the 40 x 39 cap that the editor geometry and the preview assume.
 */
#include "FaderArt.h"
#include "ArtKit.h"

namespace FaderArt
{
    // Colours and orientation of one cap; vertical false turns the grooves and the indicator bar a
    // quarter turn, for a cap that slides sideways.
    struct CapLook
    {
        juce::Colour top;
        juce::Colour bottom;
        juce::Colour indicator;
        bool vertical = true;   // true: the cap moves up and down and its line runs across
    };

    static juce::Image renderCap (int width, int height, const CapLook& look)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);

        // The body leaves 4 px at each side and 2.5 px on top but 5.5 px below, room for the
        // shadow drawn 2.5 px lower. For 80 x 78 the body is 72 x 70 at (4, 2.5).
        const auto body = juce::Rectangle<float> (4.0f, 2.5f, (float) width - 8.0f, (float) height - 8.0f);
        const auto corner = 7.0f;

        ArtKit::drawSoftRectShadow (g, body.translated (0.0f, 2.5f).reduced (1.0f), corner, 3.5f, 0.55f);

        g.setGradientFill (juce::ColourGradient (look.top, 0.0f, body.getY(), look.bottom, 0.0f, body.getBottom(), false));
        g.fillRoundedRectangle (body, corner);

        // Grip grooves on both sides of the indicator line.
        const auto grooveCount = 3;
        const auto centre = body.getCentre();

        for (int side = -1; side <= 1; side += 2)
        {
            for (int i = 1; i <= grooveCount; ++i)
            {
                // Offsets are 12, 18 and 24 px either side of the centre, and grooves that would
                // come within 5 px of the body's ends are dropped. The blue cap (centre y 37.5,
                // allowed 7.5 to 67.5) keeps all three per side. The 48-tall slider cap (centre
                // 22.5, allowed 7.5 to 37.5) and the white cap (centre x 24, allowed 9 to 39) keep
                // only the 12 px groove.
                const auto offset = (float) side * (6.0f + (float) i * 6.0f);

                if (look.vertical)
                {
                    const auto y = centre.y + offset;

                    if (y < body.getY() + 5.0f || y > body.getBottom() - 5.0f)
                        continue;

                    // Each groove is a 2 px dark line with a 1 px light line just below it, so it
                    // reads as cut into the surface.
                    g.setColour (juce::Colours::black.withAlpha (0.32f));
                    g.fillRect (juce::Rectangle<float> (body.getX() + 7.0f, y - 1.0f, body.getWidth() - 14.0f, 2.0f));
                    g.setColour (juce::Colours::white.withAlpha (0.16f));
                    g.fillRect (juce::Rectangle<float> (body.getX() + 7.0f, y + 1.0f, body.getWidth() - 14.0f, 1.0f));
                }
                else
                {
                    const auto x = centre.x + offset;

                    if (x < body.getX() + 5.0f || x > body.getRight() - 5.0f)
                        continue;

                    g.setColour (juce::Colours::black.withAlpha (0.22f));
                    g.fillRect (juce::Rectangle<float> (x - 1.0f, body.getY() + 8.0f, 2.0f, body.getHeight() - 16.0f));
                    g.setColour (juce::Colours::white.withAlpha (0.5f));
                    g.fillRect (juce::Rectangle<float> (x + 1.0f, body.getY() + 8.0f, 1.0f, body.getHeight() - 16.0f));
                }
            }
        }

        // Indicator line across the middle: the value reads off its centre.
        const auto indicator = look.vertical
            ? juce::Rectangle<float> (body.getX() + 3.0f, centre.y - 2.5f, body.getWidth() - 6.0f, 5.0f)
            : juce::Rectangle<float> (centre.x - 2.5f, body.getY() + 3.0f, 5.0f, body.getHeight() - 6.0f);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRoundedRectangle (indicator.expanded (1.0f), 3.0f);
        g.setColour (look.indicator);
        g.fillRoundedRectangle (indicator, 2.5f);

        // Top light: a bright upper lip, a dark lower edge, a crisp outline.
        {
            // The clip to the body's rounded outline is scoped so that the final outline, drawn
            // after this block, is not clipped. Inside the clip, the white ring shifted down shows
            // mostly along the upper edge, and the black ring shifted up mostly along the lower
            // edge.
            juce::Graphics::ScopedSaveState state (g);
            juce::Path clip;
            clip.addRoundedRectangle (body, corner);
            g.reduceClipRegion (clip);
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.drawRoundedRectangle (body.translated (0.0f, 1.2f).reduced (0.8f), corner, 1.6f);
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.drawRoundedRectangle (body.translated (0.0f, -1.2f).reduced (0.8f), corner, 1.6f);
        }

        g.setColour (juce::Colours::black.withAlpha (0.75f));
        g.drawRoundedRectangle (body, corner, 1.2f);
        return image;
    }

    juce::Image renderBlueCap()
    {
        return renderCap (80, 78, { juce::Colour (0xff6f8eaf), juce::Colour (0xff2b4059), ArtKit::Colours::brightLabel, true });
    }

    juce::Image renderSliderCap()
    {
        return renderCap (80, 48, { juce::Colour (0xff5a5a5e), juce::Colour (0xff222224), ArtKit::Colours::brightLabel, true });
    }

    juce::Image renderWhiteCap()
    {
        // The indicator takes the accent colour rather than the light label colour the two
        // vertical caps use.
        return renderCap (48, 78, { juce::Colour (0xfffdfbf6), juce::Colour (0xffcfc9bc), ArtKit::Colours::accentRed, false });
    }
}
