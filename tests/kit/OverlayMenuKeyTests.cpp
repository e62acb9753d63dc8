/*
 * Exercises the kit's fading overlay, the state menu and the key listener that forwards shortcuts
 * to the editor, then runs the animations on real timers. The overlay tests drive the animation by
 * hand: each advance() call moves it one fixed tick, and the test reads the opacity afterwards,
 * with countFlashes turning a run of ticks into a count of peaks. Menu clicks are posted rather
 * than handled at once, so each click is followed by TestHelpers::flushMessages before its effects
 * are checked. FakeEditor implements the shortcut host interface and records every command id it
 * receives, so a key test can check both the return of keyPressed and what reached the editor. The
 * timer test allows up to five rounds, because a slow message loop would make the timing checks
 * meaningless.
 */
#include "KitTestSupport.h"

#include "support/TestHelpers.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/EphemeralOverlay.h"
#include "ui/kit/InfoKeyListener.h"
#include "ui/kit/OzvStateMenu.h"
#include "ui/kit/ShortcutHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
    // Runs the overlay's ticks until it stops; returns how many times it reached its peak.
    int countFlashes (EphemeralOverlay& overlay, float peak, int maxTicks = 2000)
    {
        // Counts rising edges only: a flash is counted when the alpha comes within 0.003 of the
        // peak after a tick that was not there. A peak held for several ticks therefore counts
        // once.
        int flashes = 0;
        bool atPeak = false;

        // The maxTicks cap makes a stuck animation end the loop and fail the count instead of
        // hanging the test.
        for (int tick = 0; tick < maxTicks && overlay.isAnimating(); ++tick)
        {
            overlay.advance();
            const bool nowAtPeak = std::abs (overlay.getAlpha() - peak) < 0.003f;

            if (nowAtPeak && ! atPeak)
                ++flashes;

            atPeak = nowAtPeak;
        }

        return flashes;
    }

    // Stands in for the editor: records the commands the listener sends it.
    struct FakeEditor : juce::Component, OzvDialog::ShortcutHost
    {
        // The defaults let keys through; the tests flip textFocused and shortcutsOn to check that
        // the listener backs off.
        bool isTextEditorFocused() const override { return textFocused; }
        bool areShortcutsEnabled() const override { return shortcutsOn; }
        void handleCommandMessage (int commandId) override { commands.push_back (commandId); }

        bool textFocused = false;
        bool shortcutsOn = true;
        std::vector<int> commands;
    };
} // namespace

TEST (EphemeralOverlay, StartsHiddenAndNeverTakesClicks)
{
    EphemeralOverlay overlay;
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_FALSE (overlay.isAnimating());

    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (EphemeralOverlay, FlashBlinksTheAskedNumberOfTimesThenHides)
{
    struct Case { int repeats; int flashes; };
    // A repeat count of 0 gives one flash, the same as 1.
    const Case cases[] { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 3, 3 } };

    for (const auto& c : cases)
    {
        EphemeralOverlay overlay;
        // The arguments are the peak opacity, the fade-in and fade-out lengths in ms, and the
        // repeat count.
        overlay.flash (0.4f, 50, 300, c.repeats);
        EXPECT_TRUE (overlay.isVisible());
        EXPECT_EQ (countFlashes (overlay, 0.4f), c.flashes) << c.repeats;
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_FALSE (overlay.isAnimating());
        EXPECT_EQ (overlay.getAlpha(), 0.0f);
    }

    // Time runs 1/60 s per tick: a 150 ms fade-in takes nine ticks.
    EphemeralOverlay overlay;
    // At 1/60 s per tick, 8 ticks cover about 133 ms, still short of the 150 ms fade-in, and the
    // ninth reaches 150 ms.
    overlay.flash (0.6f, 150, 150, 1);
    for (int i = 0; i < 8; ++i)
        overlay.advance();
    EXPECT_LT (overlay.getAlpha(), 0.6f);
    overlay.advance();
    EXPECT_NEAR (overlay.getAlpha(), 0.6f, 0.003f);

    // A zero length behaves as 1 ms: done on the first tick.
    overlay.flash (0.5f, 0, 0, 1);
    // A single tick of about 16.7 ms covers the whole 1 ms fade-in, and the next tick covers the 1
    // ms fade-out.
    overlay.advance();
    EXPECT_NEAR (overlay.getAlpha(), 0.5f, 0.003f);
    overlay.advance();
    EXPECT_FALSE (overlay.isVisible());
}

TEST (EphemeralOverlay, HoldAndReleaseContinueFromTheCurrentOpacity)
{
    EphemeralOverlay overlay;
    // Twenty ticks is well past the nine a 150 ms fade-in needs. The overlay should then stop
    // animating but stay visible at the peak.
    overlay.fadeInAndHold (0.8f, 150);
    for (int i = 0; i < 20; ++i)
        overlay.advance();
    EXPECT_NEAR (overlay.getAlpha(), 0.8f, 0.003f);
    EXPECT_FALSE (overlay.isAnimating()) << "holds at the peak";
    EXPECT_TRUE (overlay.isVisible());

    // After four ticks of a 150 ms fade-out (about 67 ms) the alpha should sit well between 0.8
    // and 0. The bounds are loose, so the test does not depend on the exact curve.
    overlay.fadeOutAndHide (150);
    for (int i = 0; i < 4; ++i)
        overlay.advance();
    const float midway = overlay.getAlpha();
    EXPECT_GT (midway, 0.2f);
    EXPECT_LT (midway, 0.7f);

    // Back in mid-fade: no jump, it rises from where it is.
    overlay.fadeInAndHold (0.8f, 150);
    // Calling fadeInAndHold does not change the alpha by itself; only the next tick moves it.
    EXPECT_NEAR (overlay.getAlpha(), midway, 0.003f);
    overlay.advance();
    EXPECT_GT (overlay.getAlpha(), midway);
    // A single tick of a 150 ms rise can add only part of the remaining climb, so anything above
    // midway + 0.2 would mean a jump.
    EXPECT_LT (overlay.getAlpha(), midway + 0.2f);

    // Fading out hides at the end whatever repeat count an earlier flash left.
    overlay.flash (0.3f, 50, 50, 5);
    overlay.advance();
    overlay.fadeOutAndHide (50);
    for (int i = 0; i < 10; ++i)
        overlay.advance();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.isAnimating());
}

TEST (EphemeralOverlay, PaintsOnlyTheRoundedCorners)
{
    EphemeralOverlay overlay;
    overlay.setSize (100, 60);
    overlay.setFillColour (juce::Colour (0xffffffff));
    // From the checks below, the last two radii round the bottom corners: the top corners stay
    // filled and the bottom corners are left empty.
    overlay.setCornerRadii (0.0f, 0.0f, 12.0f, 12.0f);

    auto image = KitTestSupport::render (overlay);
    EXPECT_GE (image.getPixelAt (0, 0).getAlpha(), 250);
    EXPECT_GE (image.getPixelAt (99, 0).getAlpha(), 250);
    EXPECT_EQ (image.getPixelAt (0, 59).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (99, 59).getAlpha(), 0);
    EXPECT_GE (image.getPixelAt (50, 59).getAlpha(), 250);

    // A single radius of 0 squares every corner, so the bottom-left pixel is painted again.
    overlay.setCornerRadius (0.0f);
    image = KitTestSupport::render (overlay);
    EXPECT_EQ (image.getPixelAt (0, 59).getAlpha(), 255);
}

TEST (OzvStateMenu, ItemsRunTheirActionThenDismiss)
{
    for (bool pasteEnabled : { false, true })
    {
        std::vector<juce::String> calls;
        // Each call returns a closure that records its name. The names are string literals, so the
        // stored pointers stay valid.
        auto action = [&calls] (const char* name) { return [&calls, name] { calls.push_back (name); }; };

        // The title becomes the first item's text. The paste action is offered only when
        // pasteEnabled is set, and dismiss runs after any item's action.
        OzvDialog::OzvStateMenu menu ("Copy A to B", pasteEnabled, action ("first"), action ("copy"),
                                      action ("paste"), action ("reset"), action ("dismiss"));
        // The height is four 32 px rows, so each item gets a full-width 32 px slot stacked in
        // order.
        menu.setSize (200, 4 * 32);

        const char* texts[] { "Copy A to B", "Copy state", "Paste state", "Reset to default" };

        for (int i = 0; i < 4; ++i)
        {
            auto& item = menu.getItem (i);
            EXPECT_EQ (item.getButtonText(), texts[i]);
            EXPECT_EQ (item.getBounds(), juce::Rectangle<int> (0, i * 32, 200, 32));
            EXPECT_TRUE (item.brightText);
            EXPECT_EQ (item.indent, 16);
            EXPECT_TRUE ((bool) item.getProperties()["ozvStateMenuButton"]);
            // Only the paste item, index 2, follows the pasteEnabled flag; the other three are
            // always enabled.
            EXPECT_EQ (item.isEnabled(), i != 2 || pasteEnabled);
        }

        // Rounded at the top of the first item and the bottom of the last only.
        EXPECT_EQ (menu.getItem (0).getCornerRadius (0), 12.0f);
        EXPECT_EQ (menu.getItem (0).getCornerRadius (2), 0.0f);
        EXPECT_EQ (menu.getItem (1).getCornerRadius (0), 0.0f);
        EXPECT_EQ (menu.getItem (3).getCornerRadius (3), 12.0f);
        EXPECT_EQ (menu.getItem (3).getCornerRadius (1), 0.0f);

        // triggerClick only posts the click. Nothing runs until the message queue is flushed, and
        // then the item's action runs before dismiss.
        menu.getItem (2).triggerClick();
        ASSERT_TRUE (TestHelpers::flushMessages()) << "the posted click is handled";

        if (pasteEnabled)
            EXPECT_EQ (calls, (std::vector<juce::String> { "paste", "dismiss" }));
        else
            EXPECT_TRUE (calls.empty()) << "a disabled paste does nothing";

        calls.clear();
        menu.getItem (3).triggerClick();
        ASSERT_TRUE (TestHelpers::flushMessages()) << "the posted click is handled";
        EXPECT_EQ (calls, (std::vector<juce::String> { "reset", "dismiss" }));
    }
}

TEST (OzvStateMenu, AnActionThatDeletesTheMenuIsSafeAndEmptyActionsStillDismiss)
{
    int dismissed = 0;
    // Every item action is null. Clicking the copy item still has to run dismiss exactly once.
    auto menu = std::make_unique<OzvDialog::OzvStateMenu> ("Copy B to A", true, nullptr, nullptr, nullptr, nullptr,
                                                           [&] { ++dismissed; });
    menu->getItem (1).triggerClick();
    ASSERT_TRUE (TestHelpers::flushMessages()) << "the posted click is handled";
    EXPECT_EQ (dismissed, 1);

    OzvDialog::OzvStateMenu* raw = nullptr;
    // The first item's action destroys the menu from inside its own click handling. The menu must
    // survive this without running dismiss afterwards.
    menu = std::make_unique<OzvDialog::OzvStateMenu> ("Copy B to A", true, [&] { menu.reset(); }, nullptr, nullptr, nullptr,
                                                      [&] { ++dismissed; });
    // A raw pointer is kept because the click resets the unique_ptr that owns the menu.
    raw = menu.get();
    raw->getItem (0).triggerClick();
    ASSERT_TRUE (TestHelpers::flushMessages()) << "the posted click is handled";
    EXPECT_EQ (menu, nullptr);
    EXPECT_EQ (dismissed, 1) << "a menu that is gone does not dismiss again";
}

TEST (InfoKeyListener, MapsLettersAndShiftArrowsToTheEditorCommands)
{
    using juce::KeyPress;
    using juce::ModifierKeys;

    const ModifierKeys none;
    const ModifierKeys shift (ModifierKeys::shiftModifier);
    const ModifierKeys ctrlShift (ModifierKeys::shiftModifier | ModifierKeys::ctrlModifier);

    // A letter maps to the same command id with or without shift. Shift-arrows map whatever other
    // modifiers are added. Plain arrows, other letters and return give 0, meaning the key is not
    // handled.
    struct Case { KeyPress key; int command; };
    const Case cases[] {
        { KeyPress ('i', none, 'i'), 0xB7A1 },   { KeyPress ('i', shift, 'I'), 0xB7A1 },
        { KeyPress ('a', none, 'a'), 0xB7A2 },   { KeyPress ('a', shift, 'A'), 0xB7A2 },
        { KeyPress ('b', none, 'b'), 0xB7A3 },   { KeyPress ('b', shift, 'B'), 0xB7A3 },
        { KeyPress ('c', none, 'c'), 0xB7A4 },   { KeyPress ('c', shift, 'C'), 0xB7A4 },
        { KeyPress ('p', none, 'p'), 0xB7AA },   { KeyPress ('p', shift, 'P'), 0xB7AA },
        { KeyPress (KeyPress::rightKey, shift, 0), 0xB7AB },
        { KeyPress (KeyPress::leftKey, shift, 0), 0xB7AC },
        { KeyPress (KeyPress::rightKey, ctrlShift, 0), 0xB7AB },
        { KeyPress (KeyPress::rightKey, none, 0), 0 },
        { KeyPress (KeyPress::leftKey, none, 0), 0 },
        { KeyPress ('g', none, 'g'), 0 },
        { KeyPress ('x', none, 'x'), 0 },
        { KeyPress (KeyPress::returnKey, none, 0), 0 },
    };

    FakeEditor editor;
    OzvDialog::InfoKeyListener listener (editor);

    for (const auto& c : cases)
    {
        editor.commands.clear();
        // The editor is passed as the originating component, as it would be for a real key press.
        const bool handled = listener.keyPressed (c.key, &editor);

        EXPECT_EQ (handled, c.command != 0) << c.key.getTextDescription();

        if (c.command != 0)
            EXPECT_EQ (editor.commands, std::vector<int> { c.command }) << c.key.getTextDescription();
        else
            EXPECT_TRUE (editor.commands.empty()) << c.key.getTextDescription();
    }
}

TEST (InfoKeyListener, StaysOutOfTheWayOfTextFieldsDisabledShortcutsAndAGoneEditor)
{
    const juce::KeyPress b ('b', {}, 'b');
    const juce::KeyPress shiftRight (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0);

    auto editor = std::make_unique<FakeEditor>();
    OzvDialog::InfoKeyListener listener (*editor);

    // While a text editor has focus, shortcut letters must reach the text field, so the listener
    // refuses them.
    editor->textFocused = true;
    EXPECT_FALSE (listener.keyPressed (b, editor.get()));

    editor->textFocused = false;
    // With shortcuts switched off, both letters and shift-arrows are refused and nothing reaches
    // the editor.
    editor->shortcutsOn = false;
    EXPECT_FALSE (listener.keyPressed (b, editor.get()));
    EXPECT_FALSE (listener.keyPressed (shiftRight, editor.get()));
    EXPECT_TRUE (editor->commands.empty());

    editor->shortcutsOn = true;
    EXPECT_TRUE (listener.keyPressed (b, editor.get()));
    EXPECT_EQ (editor->commands.size(), 1u);

    // Once the editor is destroyed, a press with no originating component is refused.
    editor.reset();
    EXPECT_FALSE (listener.keyPressed (b, nullptr));

    // A component that is not a shortcut host gets nothing.
    juce::Component plain;
    // The plain component does not implement the shortcut host interface, so the listener has no
    // editor to forward to and returns false.
    OzvDialog::InfoKeyListener unrelated (plain);
    EXPECT_FALSE (unrelated.keyPressed (b, &plain));
}

TEST (KitAnimations, RealTimersFinishAndStop)
{
    // The same animations on their own 16 ms timers, as they run in the editor. The overlay
    // moves a fixed step of 1/60 s per tick: two flashes of 50 ms in and 300 ms out take it 42
    // ticks, 700 ms of its own time and a little less of the clock's. The button's highlight
    // follows the clock for 150 ms. Timed from just before they start, in a round the loop kept
    // pace in, each animation's last tick came within a gap of the loop of its due time and was
    // seen within another: each ends within its time, a tick, two gaps and some slack. A stalled
    // loop stretches the overlay's flashes over seconds, and such a round is made again.
    using TestHelpers::LoopWatch;
    // The overlay bound is two 350 ms flashes plus one 16 ms tick, two free gaps of the loop and
    // 50 ms of slack. The highlight bound is built the same way from its 150 ms.
    constexpr juce::uint32 overlayBoundMs = 2 * (50u + 300u) + 16u + 2 * LoopWatch::longestFreeGapMs + 50u;
    constexpr juce::uint32 highlightBoundMs = 150u + 16u + 2 * LoopWatch::longestFreeGapMs + 50u;

    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);

        LoopWatch watch;
        EphemeralOverlay overlay;
        overlay.flash (0.4f, 50, 300, 2);

        BarButton button ("A", juce::Font (14.0f));
        button.setSize (60, 30);
        button.animateHighlightTo (1.0f);

        // Each optional records the elapsed time the first time its animation is seen stopped, so
        // a later poll cannot move it.
        std::optional<juce::uint32> overlayEnded, highlightEnded;
        EXPECT_TRUE (watch.waitFor ([&]
        {
            if (! overlayEnded && ! overlay.isAnimating())
                overlayEnded = watch.elapsedMs();

            if (! highlightEnded && ! button.isAnimating())
                highlightEnded = watch.elapsedMs();

            return overlayEnded && highlightEnded;
        })) << "both animations end and stop their timers";
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_FLOAT_EQ (button.getHoverLevel(), 1.0f);

        // If the loop fell behind this round, the times are meaningless, so the round is retried
        // instead of judged.
        if (! watch.keptPace())
            continue;

        ASSERT_TRUE (overlayEnded && highlightEnded);
        EXPECT_LE (*overlayEnded, overlayBoundMs) << "the overlay's two flashes take 700 ms";
        EXPECT_LE (*highlightEnded, highlightBoundMs) << "the button's highlight takes 150 ms";
        return;
    }

    GTEST_SKIP() << "the message loop was held up in every round";
}
