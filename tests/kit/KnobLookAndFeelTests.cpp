#include "KitTestSupport.h"

#include "ui/kit/HoverLevelSource.h"
#include "ui/kit/OvalyxHitboxLNF.h"
#include "ui/kit/Ozv1176LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    struct HoverButton : juce::TextButton, HoverLevelSource
    {
        float getHoverLevel() const override { return level; }
        float level = 0.0f;
    };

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

    const auto lit = veil (lnf, plain, true, false).getPixelAt (40, 20);
    EXPECT_EQ (lit.getAlpha(), 0xcc);
    EXPECT_NEAR (lit.getRed(), 0x1c, 1);
    EXPECT_EQ (veil (lnf, plain, false, true).getPixelAt (40, 20).getAlpha(), 0xcc);
    EXPECT_EQ (veil (lnf, plain, true, false).getPixelAt (0, 0).getAlpha(), 0) << "corner 12 is rounded off";

    HoverButton hitbox;
    hitbox.setSize (80, 40);
    hitbox.level = 0.5f;
    EXPECT_EQ (veil (lnf, hitbox, false, false).getPixelAt (40, 20).getAlpha(), 102);
    hitbox.level = 0.001f;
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
    EXPECT_EQ (knobs.getSliderThumbRadius (tube), 12);

    juce::Slider narrow (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    narrow.setSize (10, 200);
    EXPECT_EQ (knobs.getSliderThumbRadius (narrow), 5);
}
