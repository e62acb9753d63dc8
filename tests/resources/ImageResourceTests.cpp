// The embedded pictures as the editor and the knob look-and-feel load them: through the
// image cache from the generated resource directory.

#include <gtest/gtest.h>

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <cstring>

namespace
{
    enum class ImageUse
    {
        background,   // drawn over the whole window: must be opaque everywhere
        knob,         // turned about its centre: transparent corners, pointer at twelve o'clock
        faderCap,     // moved without turning
        designSheet   // carried along, never drawn
    };

    struct ImageCase
    {
        const char* name;
        const char* data;
        int size;
        int width;
        int height;
        ImageUse use;
    };

    const ImageCase imageCases[] = {
        { "BRISKOTANE GRID.png", BinaryData::BRISKOTANE_GRID_png, BinaryData::BRISKOTANE_GRID_pngSize, 2470, 1634, ImageUse::designSheet },
        { "BRISKOTANE_SLIDER_BLUE.png", BinaryData::BRISKOTANE_SLIDER_BLUE_png, BinaryData::BRISKOTANE_SLIDER_BLUE_pngSize, 80, 78, ImageUse::faderCap },
        { "BRISKOTANE_SLIDER_WHITE.png", BinaryData::BRISKOTANE_SLIDER_WHITE_png, BinaryData::BRISKOTANE_SLIDER_WHITE_pngSize, 48, 78, ImageUse::faderCap },
        { "BRISKOTANE_BG.png", BinaryData::BRISKOTANE_BG_png, BinaryData::BRISKOTANE_BG_pngSize, 1504, 960, ImageUse::background },
        { "BRISKOTANE_BG_MONO.png", BinaryData::BRISKOTANE_BG_MONO_png, BinaryData::BRISKOTANE_BG_MONO_pngSize, 1504, 960, ImageUse::background },
        { "BRISKOTANE_KNOB_BLACK.png", BinaryData::BRISKOTANE_KNOB_BLACK_png, BinaryData::BRISKOTANE_KNOB_BLACK_pngSize, 128, 128, ImageUse::knob },
        { "briskotane_KNOB_ORANGE.png", BinaryData::briskotane_KNOB_ORANGE_png, BinaryData::briskotane_KNOB_ORANGE_pngSize, 128, 128, ImageUse::knob },
        { "BRISKOTANE_KNOB_RED.png", BinaryData::BRISKOTANE_KNOB_RED_png, BinaryData::BRISKOTANE_KNOB_RED_pngSize, 256, 256, ImageUse::knob },
        { "BRISKOTANE_KNOB_WHITE.png", BinaryData::BRISKOTANE_KNOB_WHITE_png, BinaryData::BRISKOTANE_KNOB_WHITE_pngSize, 256, 256, ImageUse::knob },
        { "briskotane_SLIDER.png", BinaryData::briskotane_SLIDER_png, BinaryData::briskotane_SLIDER_pngSize, 80, 48, ImageUse::faderCap },
    };

    juce::Image loadThroughCache (const ImageCase& c)
    {
        return juce::ImageCache::getFromMemory (c.data, c.size);
    }

    // Sum of the colour difference of two pixels, alpha included.
    int pixelDistance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
             + std::abs (a.getBlue() - b.getBlue()) + std::abs (a.getAlpha() - b.getAlpha());
    }
}

TEST (ImageResources, EveryImageIsAn8BitRgbaPngOfItsSize)
{
    for (const auto& c : imageCases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_NE (c.data, nullptr);
        ASSERT_GT (c.size, 33);

        // The header as stored: signature, then IHDR with width, height, bit depth 8 and
        // colour type 6 (RGB with alpha).
        const auto* bytes = reinterpret_cast<const unsigned char*> (c.data);
        const unsigned char signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        EXPECT_EQ (std::memcmp (bytes, signature, sizeof (signature)), 0);
        EXPECT_EQ (std::memcmp (bytes + 12, "IHDR", 4), 0);
        const auto readBigEndian = [bytes] (int offset)
        {
            return (int) ((unsigned) bytes[offset] << 24 | (unsigned) bytes[offset + 1] << 16
                          | (unsigned) bytes[offset + 2] << 8 | (unsigned) bytes[offset + 3]);
        };
        EXPECT_EQ (readBigEndian (16), c.width);
        EXPECT_EQ (readBigEndian (20), c.height);
        EXPECT_EQ (bytes[24], 8);
        EXPECT_EQ (bytes[25], 6);

        const auto image = loadThroughCache (c);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_TRUE (image.hasAlphaChannel());
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    }
}

TEST (ImageResources, BackgroundsAreOpaqueEverywhere)
{
    // A see-through pixel would show whatever the host paints behind the window.
    for (const auto& c : imageCases)
    {
        if (c.use != ImageUse::background)
            continue;

        SCOPED_TRACE (c.name);
        const auto image = loadThroughCache (c);
        ASSERT_TRUE (image.isValid());
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int translucent = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (pixels.getPixelColour (x, y).getAlpha() != 255)
                    ++translucent;

        EXPECT_EQ (translucent, 0);
    }
}

TEST (ImageResources, KnobsAreRoundWithThePointerAtTwelveOClock)
{
    for (const auto& c : imageCases)
    {
        if (c.use != ImageUse::knob)
            continue;

        SCOPED_TRACE (c.name);
        const auto image = loadThroughCache (c);
        ASSERT_TRUE (image.isValid());
        const auto size = image.getWidth();
        const auto centre = size / 2;

        // Turned about its centre, a knob must not show a square: the corners are empty and
        // the middle is solid.
        for (const auto& corner : { juce::Point<int> (0, 0), { size - 1, 0 }, { 0, size - 1 }, { size - 1, size - 1 },
                                    { size / 8, size / 8 }, { size - 1 - size / 8, size - 1 - size / 8 } })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << "at " << corner.toString();

        EXPECT_EQ (image.getPixelAt (centre, centre).getAlpha(), 255);

        // The image is drawn upright at the middle of the travel, so its pointer points up:
        // across the cap, the upper half of the vertical axis differs clearly from the lower
        // half, while the left and right halves mirror each other (pixel centre - 1 - r
        // mirrors centre + r about the image's middle).
        int upDown = 0;
        int leftRight = 0;

        for (int r = size / 8; r < size * 5 / 16; ++r)
        {
            upDown = juce::jmax (upDown, pixelDistance (image.getPixelAt (centre, centre - 1 - r), image.getPixelAt (centre, centre + r)));
            leftRight = juce::jmax (leftRight, pixelDistance (image.getPixelAt (centre - 1 - r, centre), image.getPixelAt (centre + r, centre)));
        }

        EXPECT_GT (upDown, 200);
        EXPECT_LT (leftRight, 24);
    }
}

TEST (ImageResources, MonoBackgroundDiffersFromTheStereoOne)
{
    // The mono picture fades over the stereo one when the mid and side knobs are hidden; a
    // copy of the stereo picture would leave their scales standing with no knobs on them.
    const auto stereo = juce::ImageCache::getFromMemory (BinaryData::BRISKOTANE_BG_png, BinaryData::BRISKOTANE_BG_pngSize);
    const auto mono = juce::ImageCache::getFromMemory (BinaryData::BRISKOTANE_BG_MONO_png, BinaryData::BRISKOTANE_BG_MONO_pngSize);
    ASSERT_TRUE (stereo.isValid());
    ASSERT_TRUE (mono.isValid());

    // The mid knob's box (240, 336, 64, 64) at 2x.
    int differing = 0;

    for (int y = 672; y < 800; ++y)
        for (int x = 480; x < 608; ++x)
            if (pixelDistance (stereo.getPixelAt (x, y), mono.getPixelAt (x, y)) > 30)
                ++differing;

    EXPECT_GT (differing, 128 * 128 / 10);
}
