/*
 * Tests two look-and-feels of the kit by painting off-screen components into software images and
 * reading their pixels and thumb radii. The hitbox look-and-feel draws only a rounded dark veil
 * behind a button and never its text. The veil's strength comes from the over/down flags, or from
 * the button's own HoverLevelSource level when it has one. The knob look-and-feel falls back to
 * LookAndFeel_V4 when a slider's knob_type names no picture. Otherwise it scales knob pictures and
 * turns them about their centre, and keeps fader caps inside the slider box.
 */
#include "KitTestSupport.h"

#include "ui/kit/HoverLevelSource.h"
#include "ui/kit/OvalyxHitboxLNF.h"
#include "ui/kit/Ozv1176LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    // A button that also reports its own hover level, so the veil can be driven by that level
    // instead of by the over/down flags.
    struct HoverButton : juce::TextButton, HoverLevelSource
    {
        float getHoverLevel() const override { return level; }
        float level = 0.0f;
    };

    // Calls only drawButtonBackground on a transparent image of the button's size, so any pixel
    // left in it belongs to the veil.
    juce::Image veil (OvalyxHitboxLNF& lnf, juce::Button& button, bool over, bool down)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        lnf.drawButtonBackground (g, button, juce::Colours::red, over, down);
        return image;
    }

    juce::Image paintSlider (juce::Slider& slider)
    {
        return KitTestSupport::render (slider);
    }

    bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
} // namespace

TEST (OvalyxHitboxLNF, VeilShowsOnlyWhileHoveredOrAtTheButtonsOwnLevel)
{
    OvalyxHitboxLNF lnf;

    juce::TextButton plain ("INFO");
    plain.setSize (80, 40);
    EXPECT_TRUE (KitTestSupport::isFullyTransparent (veil (lnf, plain, false, false)));

    // Hovered alone gives the veil at full strength: alpha 0xcc (204) at the centre and a red
    // channel near 0x1c. Pressed alone gives the same alpha.
    const auto lit = veil (lnf, plain, true, false).getPixelAt (40, 20);
    EXPECT_EQ (lit.getAlpha(), 0xcc);
    EXPECT_NEAR (lit.getRed(), 0x1c, 1);
    EXPECT_EQ (veil (lnf, plain, false, true).getPixelAt (40, 20).getAlpha(), 0xcc);
    EXPECT_EQ (veil (lnf, plain, true, false).getPixelAt (0, 0).getAlpha(), 0) << "corner 12 is rounded off";

    HoverButton hitbox;
    hitbox.setSize (80, 40);
    hitbox.level = 0.5f;
    // With a HoverLevelSource the level scales the full strength, 0.5 x 204 = 102, even though
    // over and down are both false.
    EXPECT_EQ (veil (lnf, hitbox, false, false).getPixelAt (40, 20).getAlpha(), 102);
    hitbox.level = 0.001f;
    // A level of 0.001 leaves nothing visible although over and down are both true, so the
    // button's own level replaces the flags.
    EXPECT_TRUE (KitTestSupport::isFullyTransparent (veil (lnf, hitbox, true, true)));

    // The text is never drawn.
    juce::Image text (juce::Image::ARGB, 80, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g (text);
        lnf.drawButtonText (g, plain, true, true);
    }
    EXPECT_TRUE (KitTestSupport::isFullyTransparent (text));
}

TEST (Ozv1176LookAndFeel, SlidersWithoutAnImageLookExactlyLikeV4)
{
    Ozv1176LookAndFeel knobs;
    juce::LookAndFeel_V4 v4;

    // An empty kind leaves knob_type unset, and a name with no picture must fall through the same
    // way; both are compared pixel for pixel with plain V4.
    for (const char* kind : { "", "nonexistent" })
    {
        juce::Slider a (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        juce::Slider b (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);

        for (auto* s : { &a, &b })
        {
            s->setSize (90, 90);
            s->setValue (0.3, juce::dontSendNotification);
            if (*kind != 0)
                s->getProperties().set ("knob_type", kind);
        }

        a.setLookAndFeel (&knobs);
        b.setLookAndFeel (&v4);
        EXPECT_TRUE (sameImages (paintSlider (a), paintSlider (b))) << kind;
        a.setLookAndFeel (nullptr);
        b.setLookAndFeel (nullptr);
    }

    juce::Slider tube (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    tube.setSize (200, 40);
    tube.getProperties().set ("tube_mode_slider", true);
    // The tube_mode_slider flag gives 12; a 10 px wide vertical slider gets 5, half its width.
    EXPECT_EQ (knobs.getSliderThumbRadius (tube), 12);

    juce::Slider narrow (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    narrow.setSize (10, 200);
    EXPECT_EQ (knobs.getSliderThumbRadius (narrow), 5);
}

TEST (Ozv1176LookAndFeel, FaderCapsUseHalfTheirPixelsAndAQuarterOfTheLargerSideAsThumbRadius)
{
    Ozv1176LookAndFeel knobs;

    struct Case { const char* type; int width; int height; int radius; };
    // All three cap pictures give radius 20, a quarter of the larger side: 80 / 4 = 20, and 78 / 4
    // = 19.5 is still reported as 20.
    const Case cases[] { { "slider", 80, 48, 20 }, { "sliderBlue", 80, 78, 20 }, { "sliderWhite", 48, 78, 20 } };

    for (const auto& c : cases)
    {
        const auto image = knobs.getKnobImage (c.type);
        ASSERT_TRUE (image.isValid()) << c.type;
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);

        juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader.setSize (40, 200);
        fader.getProperties().set ("knob_type", c.type);
        EXPECT_EQ (knobs.getSliderThumbRadius (fader), c.radius) << c.type;
    }

    for (const char* knob : { "red", "orange", "black", "white" })
        EXPECT_TRUE (knobs.getKnobImage (knob).isValid()) << knob;

    // The clip-mode fader reports 12 whatever its cap.
    juce::Slider tube (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    tube.getProperties().set ("tube_mode_slider", true);
    tube.getProperties().set ("knob_type", "sliderWhite");
    EXPECT_EQ (knobs.getSliderThumbRadius (tube), 12);
}

TEST (Ozv1176LookAndFeel, KnobTurnsAboutItsCentreAndCapsStayInTheirBox)
{
    Ozv1176LookAndFeel knobs;

    // A red knob halfway between -2.5 and 2.5 radians is upright: the picture scaled to the box.
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.getProperties().set ("knob_type", "red");
    knob.setSize (128, 100);

    juce::Image drawn (juce::Image::ARGB, 128, 100, true, juce::SoftwareImageType());
    {
        juce::Graphics g (drawn);
        // Value 0.5 of the -2.5 to 2.5 radian sweep is angle 0, so the drawing must match the
        // unturned picture.
        knobs.drawRotarySlider (g, 0, 0, 128, 100, 0.5f, -2.5f, 2.5f, knob);
    }

    juce::Image expected (juce::Image::ARGB, 128, 100, true, juce::SoftwareImageType());
    {
        juce::Graphics g (expected);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The transform treats the picture as 256 px square: its centre moves to the origin, it is
        // scaled to the box's 100 px height, then centred at (64, 50).
        g.drawImageTransformed (knobs.getKnobImage ("red"),
                                juce::AffineTransform::translation (-128.0f, -128.0f).scaled (100.0f / 256.0f).translated (64.0f, 50.0f));
    }

    // Only every third pixel in each direction is compared.
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 128; x += 3)
            ASSERT_EQ (drawn.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;

    // Centred at x 64, the knob spans x 14 to 114, so x 10 falls outside it.
    EXPECT_EQ (drawn.getPixelAt (10, 50).getAlpha(), 0) << "the 100 px knob leaves the sides of a 128 px box empty";

    // Rows a fader cap covers, for one cap position.
    auto capRows = [&] (const char* type, juce::Slider::SliderStyle style, float pos)
    {
        juce::Slider fader (style, juce::Slider::NoTextBox);
        fader.getProperties().set ("knob_type", type);
        fader.setSize (40, 200);

        juce::Image image (juce::Image::ARGB, 40, 200, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            // A vertical fader gets pos as a pixel position (0 to 200 here); the rotary style goes
            // through drawRotarySlider with pos as a proportion of a 0 to 1 range.
            if (style == juce::Slider::LinearVertical)
                knobs.drawLinearSlider (g, 0, 0, 40, 200, pos, 0.0f, 0.0f, style, fader);
            else
                knobs.drawRotarySlider (g, 0, 0, 40, 200, pos, 0.0f, 1.0f, fader);
        }

        juce::Range<int> rows;
        bool any = false;

        // Builds the smallest row range holding every pixel above half alpha; any marks whether
        // the first such row has started the range yet.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 40; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                {
                    rows = any ? rows.getUnionWith (juce::Range<int> (y, y + 1)) : juce::Range<int> (y, y + 1);
                    any = true;
                }

        return rows;
    };

    // The blue cap (drawn 40 x 39) sits on the bottom edge at 0 and on the top edge at 1; the
    // picture's soft rim may leave a pixel or two below half strength.
    const auto low = capRows ("sliderBlue", juce::Slider::RotaryVerticalDrag, 0.0f);
    const auto high = capRows ("sliderBlue", juce::Slider::RotaryVerticalDrag, 1.0f);
    // At 0 the cap ends near row 200 and spans about 39 rows, the blue cap's 78 px picture drawn
    // at half size.
    EXPECT_NEAR (low.getEnd(), 200, 3);
    EXPECT_NEAR (low.getLength(), 39, 4);
    EXPECT_NEAR (high.getStart(), 0, 3);

    // The grey cap centred on the position, but never leaving the box.
    const auto middle = capRows ("slider", juce::Slider::LinearVertical, 100.0f);
    EXPECT_NEAR ((middle.getStart() + middle.getEnd()) * 0.5, 100.0, 2.0);
    // At positions 2 and 199 a centred cap would cross the box edge, yet its rows must stay within
    // 0 to 200.
    EXPECT_GE (capRows ("slider", juce::Slider::LinearVertical, 2.0f).getStart(), 0);
    EXPECT_LE (capRows ("slider", juce::Slider::LinearVertical, 199.0f).getEnd(), 200);
}
