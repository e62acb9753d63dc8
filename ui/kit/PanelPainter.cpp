/*
 * Paints a raised panel. drawPanel clips to the panel's rounded shape, lays down two cached
 * blurred shadows through drawShadowImage, fills the body gradient, adds top and bottom highlight
 * bands and strokes the rim.
 */
#include "PanelPainter.h"

#include "ShadowImageCache.h"

void drawShadowImage (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour colour,
                      int blur, float spread, float offsetY)
{
    if (colour.getAlpha() == 0)
        return;

    // The blur is raised to at least 2, as the cache does. The margin 2 × b + 6 equals the border
    // that renderBlurredShadow leaves around the shape, so subtracting it puts the unblurred shape
    // exactly on the spread area.
    const int b = juce::jmax (2, blur);
    const int margin = 2 * b + 6;

    const int sw = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, area.getWidth() + 2.0f * spread)));
    const int sh = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, area.getHeight() + 2.0f * spread)));

    const auto& image = getCachedShadowImage (sw, sh, cornerRadius, colour, b);

    // Example: an area at (10, 20) of 100 × 50, with spread 8, offset 16 and blur 52, gives a 116
    // × 66 shape, a margin of 110 and an origin of (-108, -82).
    const int px = juce::roundToInt (area.getX() - spread) - margin;
    const int py = juce::roundToInt (area.getY() - spread + offsetY) - margin;

    if (image.isValid() && ! g.isClipEmpty())
    {
        // An image is drawn at the opacity of the current colour: a caller that last painted
        // with a translucent colour would otherwise fade or lose the shadow.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (1.0f);
        g.drawImageAt (image, px, py);
    }
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const PanelStyle& style)
{
    const juce::Graphics::ScopedSaveState saved (g);

    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    {
        juce::Path shape;
        shape.addRoundedRectangle (area, style.cornerRadius);
        // Everything after this, shadows included, is confined to the rounded shape; the saved
        // state drops the clip on return.
        g.reduceClipRegion (shape);
    }

    drawShadowImage (g, area, style.cornerRadius, style.shadow1Colour, style.shadow1Blur,
                     style.shadow1Spread, style.shadow1OffsetY);
    drawShadowImage (g, area, style.cornerRadius, style.shadow2Colour, style.shadow2Blur,
                     style.shadow2Spread, style.shadow2OffsetY);

    g.setGradientFill (juce::ColourGradient (style.bodyTopColour, x, y, style.bodyBottomColour, x, y + h, false));
    g.fillRoundedRectangle (area, style.cornerRadius);

    const float ix = x + 1.5f;
    const float iy = y + 1.5f;
    const float iw = juce::jmax (0.0f, w - 3.0f);
    const float ih = juce::jmax (0.0f, h - 3.0f);
    const float cx = ix + iw * 0.5f;

    // The top band reaches 46% of the height and the bottom band 52%, each capped at the 1.5 px
    // inset interior; for h = 100 they are 46 and 52 px and meet near the middle.
    const float th = juce::jmin (ih, h * 0.46f);
    g.setGradientFill (juce::ColourGradient (style.topHighlightColour, cx, iy,
                                             style.topHighlightColour.withAlpha ((juce::uint8) 0), cx, iy + th, false));
    g.fillRect (juce::Rectangle<float> (ix, iy, iw, th));

    const float bh = juce::jmin (ih, h * 0.52f);
    const float by = iy + ih - bh;
    g.setGradientFill (juce::ColourGradient (style.bottomHighlightColour.withAlpha ((juce::uint8) 0), cx, by,
                                             style.bottomHighlightColour, cx, by + bh, false));
    g.fillRect (juce::Rectangle<float> (ix, by, iw, bh));

    // Insetting by half a pixel keeps a 1 px stroke, which is centred on its path, inside the
    // clip.
    g.setColour (style.rimColour);
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f),
                            style.cornerRadius, style.rimThickness);
}
