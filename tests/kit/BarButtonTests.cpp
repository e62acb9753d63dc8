/*
 * Tests the bar button's label fitting, colours, animations, pointer and key handling, outline
 * shape and label fonts through its public methods. Animations are driven by hand: a subclass
 * returns a test-owned clock from now(), and each test adds milliseconds to it and then calls
 * advanceAnimation() so the level or fade is recomputed at a known time. Colours are checked on
 * pixels rendered by KitTestSupport, either at the button's centre or anywhere in the image.
 * Properties such as "role", "modeIndex" and "menuHoverLock" are set on the component before the
 * check that depends on them.
 */
#include "KitTestSupport.h"

#include "support/TestHelpers.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/EmbeddedTypefaces.h"

#include <gtest/gtest.h>

namespace
{
    // A button whose animation clock the test moves by hand.
    struct ClockedBarButton : BarButton
    {
        ClockedBarButton() : BarButton ("button", makeMontserratMediumFont (14.0f)) {}

        // Time only moves when a test adds to clock, so every eased value below is exact for the
        // milliseconds added since the animation began.
        juce::uint32 now() const override { return clock; }

        juce::uint32 clock = 1000;
    };

    juce::Colour fillAtCentre (BarButton& button)
    {
        // The centre pixel is read as the fill; tests that check it leave the label empty or
        // sample before setting text.
        return KitTestSupport::render (button).getPixelAt (button.getWidth() / 2, button.getHeight() / 2);
    }
} // namespace

TEST (BarButton, EllipsisFitsTheLabelAreaAndKeepsEdgeSpaces)
{
    const auto font = makeMontserratMediumFont (14.0f);
    const juce::String longName ("Get That Loop Singing Through The Night");
    const auto fullWidth = BarButton::measureTextWidth (longName, font);

    EXPECT_EQ (BarButton::fitTextWithEllipsis ("Default", font, 200), "Default");
    // Rounding the measured width up leaves room for the whole name, so it comes back unchanged
    // with no ellipsis.
    EXPECT_EQ (BarButton::fitTextWithEllipsis (longName, font, (int) std::ceil (fullWidth)), longName);
    // A width of zero is expected to leave the name untouched rather than cutting it down to an
    // ellipsis.
    EXPECT_EQ (BarButton::fitTextWithEllipsis (longName, font, 0), longName);

    for (int maxWidth : { 40, 80, 120, 200 })
    {
        const auto fitted = BarButton::fitTextWithEllipsis (longName, font, maxWidth);
        EXPECT_TRUE (fitted.endsWith ("...")) << fitted;
        EXPECT_LE (BarButton::measureTextWidth (fitted, font), (float) maxWidth) << fitted;
        // Removing the three dots and any trailing space must leave a prefix of the original name.
        EXPECT_TRUE (longName.startsWith (fitted.dropLastCharacters (3).trimEnd())) << fitted;

        // As much of the name as fits: one more character would not.
        const int kept = fitted.dropLastCharacters (3).length();
        // Built the same way as the fitted text; when the next character is a space, trimming
        // makes it no longer than the fitted text, so the if skips it.
        const auto oneMore = longName.substring (0, kept + 1).trimEnd() + "...";
        if (oneMore.length() > fitted.length())
        {
            EXPECT_GT (BarButton::measureTextWidth (oneMore, font), (float) maxWidth) << fitted;
        }
    }

    const auto spaced = BarButton::fitTextWithEllipsis (" " + longName + " ", font, 100);
    // Edge spaces survive the cut: the leading one stays, and the trailing one follows the dots.
    EXPECT_TRUE (spaced.startsWith (" ") && spaced.endsWith ("... ")) << spaced;
    EXPECT_FALSE (spaced.startsWith ("  "));

    // At 3 pixels no character of the name fits, yet the edge spaces and the dots are still
    // returned even though they are wider than the limit.
    EXPECT_EQ (BarButton::fitTextWithEllipsis (" " + longName + " ", font, 3), " ...");
    EXPECT_EQ (BarButton::fitTextWithEllipsis (longName, font, 3), "...");
}

TEST (BarButton, RoleColoursAsPaintedByRoleModeAndState)
{
    struct Case
    {
        const char* role;
        int modeIndex;      // -1: property absent
        bool toggled;
        juce::uint32 fill;
        juce::uint32 label;
    };

    // Each row gives the fill and label colour expected for a role, mode and toggle state; tube
    // mode 7 and unknown or empty roles expect the same pair as the plain "mode" row.
    const Case cases[] {
        { "clip", 0, false, 0xff2d2d2d, 0xffffffff },   // limiter "Off"
        { "clip", 1, false, 0xff8e232f, 0xffffffff },   // "Safe"
        { "clip", 2, false, 0xffffffff, 0xff8e232f },   // "Aggro"
        { "clip", -1, false, 0xff2d2d2d, 0xffffffff },
        { "mode", 3, false, 0xff2d2d2d, 0xffffffff },
        { "oversampling", 2, false, 0xffffffff, 0xff8e232f },
        { "tube", 0, false, 0xff8e232f, 0xffffffff },
        { "tube", 1, false, 0xffffffff, 0xff8e232f },
        { "tube", 2, false, 0xfff15a29, 0xffffffff },
        { "tube", 3, false, 0xffffffff, 0xfff15a29 },
        { "tube", 7, false, 0xff2d2d2d, 0xffffffff },
        { "manual", -1, true, 0xffd368ac, 0xffffffff },
        { "shortcut", -1, false, 0xff2d2d2d, 0xffffffff },
        { "Clip", 1, true, 0xff8e232f, 0xffffffff },    // roles are case-sensitive: toggle look
        { "", -1, false, 0xff2d2d2d, 0xffffffff },
    };

    for (const auto& c : cases)
    {
        BarButton button ("", makeMontserratBoldFont (30.0f));
        button.setSize (120, 40);
        // Without this flag the role and mode properties are not consulted.
        button.useRoleColours = true;
        button.getProperties().set ("role", c.role);

        // A mode of -1 leaves the property unset, to check the look when it is missing.
        if (c.modeIndex >= 0)
            button.getProperties().set ("modeIndex", c.modeIndex);

        button.setToggleState (c.toggled, juce::dontSendNotification);

        EXPECT_EQ (fillAtCentre (button).getARGB(), c.fill) << c.role << " " << c.modeIndex;

        // Wide glyphs give enough label pixels for the label colour to be found in the rendered
        // image.
        button.setLabelTextImmediate ("MMM");
        EXPECT_TRUE (KitTestSupport::containsColour (KitTestSupport::render (button), juce::Colour (c.label)))
            << c.role << " " << c.modeIndex;
    }
}

TEST (BarButton, PlainAndDisabledLooks)
{
    ClockedBarButton button;
    button.setSize (100, 30);

    EXPECT_EQ (fillAtCentre (button).getARGB(), 0xff383838u);

    // Rising to full over 150 ms, the highlight is expected to lighten the plain fill.
    button.animateHighlightTo (1.0f);
    button.clock += 150;
    button.advanceAnimation();
    EXPECT_EQ (fillAtCentre (button).getARGB(), 0xff4c4c4cu);

    // Disabled: no highlight whatever the level.
    button.setEnabled (false);
    EXPECT_EQ (fillAtCentre (button).getARGB(), 0xff383838u);

    // With role colours a disabled button is drawn translucent; only the alpha of that look is
    // checked.
    button.useRoleColours = true;
    const auto veiled = fillAtCentre (button);
    EXPECT_EQ (veiled.getAlpha(), 0x8c);
}

TEST (BarButton, HighlightEasesOverOneHundredFiftyMilliseconds)
{
    ClockedBarButton button;
    button.setSize (100, 30);

    button.animateHighlightTo (1.0f);
    EXPECT_TRUE (button.isAnimating());

    button.clock += 75;
    button.advanceAnimation();
    // Half the 150 ms gives half the level, since smoothstep is symmetric about its midpoint.
    EXPECT_FLOAT_EQ (button.getHoverLevel(), 0.5f);
    EXPECT_TRUE (button.isAnimating());

    button.clock += 75;
    button.advanceAnimation();
    EXPECT_FLOAT_EQ (button.getHoverLevel(), 1.0f);
    EXPECT_FALSE (button.isAnimating());

    // Smoothstep: a quarter of the way in time is 0.15625 of the way in level.
    button.animateHighlightTo (0.0f);
    // 37 ms is about 0.247 of 150 ms, and smoothstep 3t² − 2t³ gives about 0.152 there, within
    // 0.01 of the quarter-time value 0.15625.
    button.clock += 37;
    button.advanceAnimation();
    EXPECT_NEAR (button.getHoverLevel(), 1.0f - 0.15625f, 0.01f);
}

TEST (BarButton, MenuHoverLockKeepsTheHighlightAfterThePointerLeaves)
{
    for (bool locked : { false, true })
    {
        ClockedBarButton button;
        button.setSize (100, 30);
        // With the lock set, leaving the button should not lower the highlight.
        button.getProperties().set ("menuHoverLock", locked);

        button.mouseEnter (KitTestSupport::mouseEvent (button, { 10.0f, 10.0f }, {}));
        // 200 ms is past the 150 ms ease, so the level has settled.
        button.clock += 200;
        button.advanceAnimation();
        ASSERT_FLOAT_EQ (button.getHoverLevel(), 1.0f);

        // x = 200 lies outside the 100-pixel-wide button.
        button.mouseExit (KitTestSupport::mouseEvent (button, { 200.0f, 10.0f }, {}));
        button.clock += 200;
        button.advanceAnimation();
        EXPECT_FLOAT_EQ (button.getHoverLevel(), locked ? 1.0f : 0.0f);

        // The owner releases a locked highlight itself when its menu closes.
        button.animateHighlightTo (0.0f);
        button.clock += 200;
        button.advanceAnimation();
        EXPECT_FLOAT_EQ (button.getHoverLevel(), 0.0f);
    }
}

TEST (BarButton, RightClickCallsBackAndNeverClicks)
{
    ClockedBarButton button;
    button.setSize (100, 30);
    button.setVisible (true);
    // Toggling on click lets the test tell whether the right press clicked.
    button.setClickingTogglesState (true);
    // Clicks on press, so a left press clicks even without a real pointer over the button.
    button.setTriggeredOnMouseDown (true);

    int clicks = 0, rightClicks = 0;
    button.onClick = [&] { ++clicks; };
    button.onRightClick = [&] (const juce::MouseEvent&) { ++rightClicks; };

    const auto inside = juce::Point<float> (50.0f, 15.0f);
    button.mouseDown (KitTestSupport::mouseEvent (button, inside, KitTestSupport::rightButton()));
    button.mouseUp (KitTestSupport::mouseEvent (button, inside, KitTestSupport::rightButton()));

    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());
    button.clock += 200;
    button.advanceAnimation();
    // The right press still leaves the highlight rising to full.
    EXPECT_FLOAT_EQ (button.getHoverLevel(), 1.0f);

    // The same button does click on a left press.
    button.mouseDown (KitTestSupport::mouseEvent (button, inside, KitTestSupport::leftButton()));
    button.mouseUp (KitTestSupport::mouseEvent (button, inside, KitTestSupport::leftButton()));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (rightClicks, 1);
    EXPECT_TRUE (button.getToggleState());
}

TEST (BarButton, KeysNeverClick)
{
    ClockedBarButton button;
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // Returning false leaves both keys for other handlers to use.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));

    // A button clicks through a posted message: once everything posted has been handled, a
    // click a key had started would have come.
    ASSERT_TRUE (TestHelpers::flushMessages());
    EXPECT_EQ (clicks, 0);
}

TEST (BarButton, OutlineRoundsOnlyTheChosenCorners)
{
    ClockedBarButton button;
    const juce::Rectangle<float> bounds (0.0f, 0.0f, 100.0f, 40.0f);

    button.setCornerRadii (0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE (button.getOutlinePath (bounds).contains (0.5f, 0.5f));
    EXPECT_TRUE (button.getOutlinePath (bounds).contains (99.5f, 39.5f));

    // Radii of 12 as the first and third arguments round the two left corners, as the checks at x
    // = 0.5 show, while the right corners stay square.
    button.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
    // Kept as a reference so the next check can compare its address with a later call.
    const auto& path = button.getOutlinePath (bounds);
    EXPECT_FALSE (path.contains (0.5f, 0.5f));
    EXPECT_FALSE (path.contains (0.5f, 39.5f));
    EXPECT_TRUE (path.contains (99.5f, 0.5f));
    EXPECT_TRUE (path.contains (99.5f, 39.5f));

    // Painting again with the same bounds reuses the same path.
    EXPECT_EQ (&path, &button.getOutlinePath (bounds));
}

TEST (BarButton, LabelCrossFadeRunsOnceAndSettles)
{
    ClockedBarButton button;
    button.setSize (100, 30);
    button.setLabelTextImmediate ("A");

    button.setLabelTextAnimated ("A");
    // Asking for the label that is already shown starts no fade.
    EXPECT_FALSE (button.isFading()) << "the same label while no fade runs does nothing";

    button.setLabelTextAnimated ("B");
    EXPECT_TRUE (button.isFading());
    // The button text changes at once, while the old text is kept to fade out from.
    EXPECT_EQ (button.getFadeFromText(), "A");
    EXPECT_EQ (button.getButtonText(), "B");

    button.clock += 75;
    button.advanceAnimation();
    // Halfway through the 150 ms fade the progress is one half.
    EXPECT_FLOAT_EQ (button.getFadeProgress(), 0.5f);

    button.clock += 75;
    button.advanceAnimation();
    EXPECT_FALSE (button.isFading());
    EXPECT_FLOAT_EQ (button.getFadeProgress(), 1.0f);
    // Once settled, the fade source catches up with the shown text, so a later fade starts from
    // it.
    EXPECT_EQ (button.getFadeFromText(), "B");
    EXPECT_FALSE (button.isAnimating());
}

TEST (BarButton, LabelAlwaysDrawsInAnEmbeddedFace)
{
    BarButton button ("A", juce::Font ("Montserrat", 17.0f, juce::Font::bold));
    // A font asked for by family name is drawn in the embedded bold typeface, keeping the
    // requested height.
    EXPECT_EQ (button.getLabelFont().getTypefacePtr().get(), getMontserratBoldTypeface().get());
    EXPECT_FLOAT_EQ (button.getLabelFont().getHeight(), 17.0f);

    button.setLabelFont (juce::Font (12.0f));
    // A font with no embedded family is expected to draw in the embedded medium face.
    EXPECT_EQ (button.getLabelFont().getTypefacePtr().get(), getMontserratMediumTypeface().get());

    button.setLabelFont (makeJostFont (20.0f));
    // A Jost font is expected to map to the embedded Jost black face.
    EXPECT_EQ (button.getLabelFont().getTypefacePtr().get(), getJostBlackTypeface().get());
}
