#include "KitTestSupport.h"

#include "ui/kit/PanelPainter.h"
#include "ui/kit/ShadowImageCache.h"
#include "ui/kit/StackBlur.h"

#include <gtest/gtest.h>

TEST (PanelStyle, StyleMakersGiveTheDocumentedColours)
{
    const auto d = defaultPanelStyle();
    EXPECT_EQ (d.bodyTopColour.getARGB(), 0xde0f0f12u);
    EXPECT_EQ (d.bodyBottomColour.getARGB(), 0xd1030305u);
    EXPECT_EQ (d.shadow1Colour.getARGB(), 0x7a000000u);
    EXPECT_EQ (d.shadow2Blur, 32);
    EXPECT_FLOAT_EQ (d.cornerRadius, 18.0f);

    const auto c = calloutPanelStyle (juce::Colour (0xff4c4c4c));
    EXPECT_EQ (c.shadow2Colour.getARGB(), 0x246e6e6eu);
    EXPECT_EQ (c.bodyTopColour.getARGB(), 0xe6646464u);
    EXPECT_EQ (c.bodyBottomColour.getARGB(), 0xd63d3d3du);
    EXPECT_EQ (c.rimColour.getARGB(), 0x2effffffu);
    EXPECT_EQ (c.shadow1Blur, 36);

    const PanelStyle fresh;
    EXPECT_EQ (fresh.shadow1Colour.getARGB(), 0u);
    EXPECT_EQ (fresh.shadow2Blur, 28);
}

TEST (ShadowImageCache, BlursEachDistinctShadowOnceAndSkipsTransparentOnes)
{
    juce::Image canvas (juce::Image::ARGB, 300, 300, true, juce::SoftwareImageType());
    juce::Graphics g (canvas);
    const juce::Rectangle<float> area (40.0f, 40.0f, 101.0f, 57.0f);

    const auto before = ShadowImageCache::size();

    drawShadowImage (g, area, 12.0f, juce::Colour (0x00ff0000), 20, 3.0f, 4.0f);
    EXPECT_EQ (ShadowImageCache::size(), before) << "a transparent shadow must not touch the cache";

    drawShadowImage (g, area, 12.0f, juce::Colour (0x40000000), 20, 3.0f, 4.0f);
    EXPECT_EQ (ShadowImageCache::size(), before + 1);

    // Same size, radius, blur and colour: drawn again from the cache, even when moved.
    drawShadowImage (g, area.translated (30.0f, 5.0f), 12.0f, juce::Colour (0x40000000), 20, 3.0f, 9.0f);
    EXPECT_EQ (ShadowImageCache::size(), before + 1);

    // Only the red differs: a separate image.
    drawShadowImage (g, area, 12.0f, juce::Colour (0x40010000), 20, 3.0f, 4.0f);
    EXPECT_EQ (ShadowImageCache::size(), before + 2);

    // Radii that agree to 1/100 share; blurs below 2 count as 2.
    drawShadowImage (g, area, 12.001f, juce::Colour (0x40000000), 20, 3.0f, 4.0f);
    EXPECT_EQ (ShadowImageCache::size(), before + 2);
    const auto& blurTwo = getCachedShadowImage (50, 50, 4.0f, juce::Colour (0x40000000), 2);
    const auto& blurZero = getCachedShadowImage (50, 50, 4.0f, juce::Colour (0x40000000), 0);
    EXPECT_EQ (&blurTwo, &blurZero);
    EXPECT_EQ (blurTwo.getWidth(), 50 + 2 * 10);

    // A panel repainted with one style adds nothing after its first paint.
    drawPanel (g, { 20.0f, 20.0f, 200.0f, 150.0f }, defaultPanelStyle());
    const auto afterFirstPanel = ShadowImageCache::size();
    drawPanel (g, { 20.0f, 20.0f, 200.0f, 150.0f }, defaultPanelStyle());
    EXPECT_EQ (ShadowImageCache::size(), afterFirstPanel);
}

TEST (ShadowImageCache, RenderedShadowHasTheMarginsAndASoftEdge)
{
    const auto zeroWidth = renderBlurredShadow (0, 40, 6.0f, juce::Colours::black, 8);
    EXPECT_EQ (zeroWidth.getWidth(), 1 + 2 * 22);
    EXPECT_EQ (zeroWidth.getHeight(), 40 + 2 * 22);

    // Above 254 the blur is limited but the margin keeps the asked-for size.
    const auto huge = renderBlurredShadow (10, 10, 2.0f, juce::Colours::black, 300);
    EXPECT_EQ (huge.getWidth(), 10 + 2 * 606);

    const auto shadow = renderBlurredShadow (100, 60, 12.0f, juce::Colours::black, 16);
    const int m = 2 * 16 + 6;
    const int cy = m + 30;

    // Solid in the middle, fading through the edge, empty far outside.
    EXPECT_GT (shadow.getPixelAt (m + 50, cy).getAlpha(), 240);
    const auto edge = shadow.getPixelAt (m, cy).getAlpha();
    EXPECT_GT (edge, 60);
    EXPECT_LT (edge, 200);
    EXPECT_EQ (shadow.getPixelAt (1, cy).getAlpha(), 0);

    // Left and right edges blur alike.
    EXPECT_NEAR (shadow.getPixelAt (m + 3, cy).getAlpha(), shadow.getPixelAt (m + 100 - 4, cy).getAlpha(), 2);
}

TEST (StackBlur, SpreadsAPointEvenlyAndKeepsItsEnergy)
{
    juce::Image image (juce::Image::SingleChannel, 41, 41, true, juce::SoftwareImageType());
    image.setPixelAt (20, 20, juce::Colour (0xffffffff));

    // A lone point at full strength loses most of itself to rounding down; a block keeps it.
    juce::Image block (juce::Image::ARGB, 41, 41, true, juce::SoftwareImageType());
    {
        juce::Graphics g (block);
        g.setColour (juce::Colours::white);
        g.fillRect (15, 15, 11, 11);
    }

    long before = 0;

    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            before += block.getPixelAt (x, y).getAlpha();

    stackBlurARGB (block, 4);

    long after = 0;

    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            after += block.getPixelAt (x, y).getAlpha();

    EXPECT_NEAR ((double) after, (double) before, (double) before * 0.03);
    EXPECT_EQ (block.getPixelAt (20, 20).getAlpha(), 255);
    EXPECT_EQ (block.getPixelAt (20, 12).getAlpha(), block.getPixelAt (20, 28).getAlpha());
    EXPECT_EQ (block.getPixelAt (12, 20).getAlpha(), block.getPixelAt (28, 20).getAlpha());
    EXPECT_GT (block.getPixelAt (12, 20).getAlpha(), 0);
    EXPECT_EQ (block.getPixelAt (5, 20).getAlpha(), 0);

    stackBlurSingleChannel (image, 3);
    EXPECT_EQ (image.getPixelAt (17, 20).getAlpha(), image.getPixelAt (23, 20).getAlpha());
}

TEST (PanelPainter, PaintsNothingOutsideThePanelShape)
{
    juce::Image image (juce::Image::ARGB, 300, 220, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        drawPanel (g, { 50.0f, 40.0f, 200.0f, 140.0f }, defaultPanelStyle());
    }

    // Outside the rectangle and in the rounded-off corners: untouched, shadows included.
    EXPECT_EQ (image.getPixelAt (150, 30).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (150, 190).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (40, 100).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (51, 41).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (248, 178).getAlpha(), 0);

    // Inside: the dark body, lighter at the top than at the bottom, with a rim at the edge.
    const auto top = image.getPixelAt (150, 50);
    const auto bottom = image.getPixelAt (150, 170);
    EXPECT_GT (top.getAlpha(), 200);
    EXPECT_GT (top.getBrightness(), bottom.getBrightness());
    EXPECT_GT (image.getPixelAt (150, 40).getBrightness(), image.getPixelAt (150, 44).getBrightness());
}

TEST (PanelPainter, ZeroWidthPanelDrawsNothingVisible)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        drawPanel (g, { 50.0f, 10.0f, 0.0f, 80.0f }, defaultPanelStyle());
    }

    EXPECT_TRUE (KitTestSupport::isFullyTransparent (image));
}

TEST (PanelPainter, ShadowsKeepTheirOwnColoursWhateverTheCallerPaintedWith)
{
    // A caller that paints with a translucent or clear colour just before must get the same panel.
    const juce::Rectangle<float> area (30.0f, 30.0f, 160.0f, 100.0f);

    auto paintAfter = [&] (juce::Colour lastColour)
    {
        juce::Image image (juce::Image::ARGB, 220, 170, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (lastColour);
        drawPanel (g, area, defaultPanelStyle());
        return image;
    };

    const auto reference = paintAfter (juce::Colour (0xff000000));

    for (const auto colour : { juce::Colour (0x00000000), juce::Colour (0x40ffffff) })
    {
        const auto image = paintAfter (colour);
        int differing = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                differing += image.getPixelAt (x, y) != reference.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "after painting with " << colour.toDisplayString (true);
    }

    // Drawn on its own, a shadow shows in its own colour after a clear colour too.
    juce::Image alone (juce::Image::ARGB, 220, 170, true, juce::SoftwareImageType());
    {
        juce::Graphics g (alone);
        g.setColour (juce::Colour (0x00000000));
        drawShadowImage (g, area, 18.0f, juce::Colour (0xff000000), 10, 0.0f, 0.0f);
    }
    EXPECT_EQ (alone.getPixelAt (110, 80).getAlpha(), 255);
}
