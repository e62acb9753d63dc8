// Clicks, commands and keys: the button routes, each command id, the shortcut keys through the
// window's peer, the g key, the drawer's fades, and one rule for double clicks on every knob.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    using namespace EditorTestSupport;

    float plain (BriskotaneAudioProcessor& p, const char* id)
    {
        return p.valueTreeState.getRawParameterValue (id)->load();
    }

    // The drawer fades in from transparent over 150 ms on the desktop animator's 20 ms ticks.
    // Timed from just before it opens, in a round the loop kept pace in, the fade's last tick
    // came within a gap of the loop of its due time and was seen within another: the fade-in
    // seen is at most 150 ms, a tick, two gaps and some slack.
    constexpr juce::uint32 drawerFadeInBoundMs = 150u + 20u + 2 * LoopWatch::longestFreeGapMs + 50u;

    // The window on the desktop, so keys arrive through its peer as they do from a host. A test
    // that needs more of the window (the keyboard focus) waits for it itself.
    struct DesktopWindow
    {
        DesktopWindow() : processor (makePreparedProcessor()), editor (openEditor (*processor))
        {
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            TestHelpers::flushMessages();
        }

        ~DesktopWindow()
        {
            editor.reset();
            TestHelpers::flushMessages();
        }

        // A key through the peer, handled before handleKeyPress returns; what the key posted in
        // turn (the window's update after a parameter change) has run when this returns.
        bool press (const juce::KeyPress& key)
        {
            auto* peer = editor->getPeer();
            const bool used = peer != nullptr && peer->handleKeyPress (key);
            TestHelpers::flushMessages();
            return used;
        }

        std::unique_ptr<BriskotaneAudioProcessor> processor;
        std::unique_ptr<BriskotaneAudioProcessorEditor> editor;
    };
} // namespace

TEST (EditorButtons, ModeButtonsCycleAndToggleTheirParametersAsOneGestureEach)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));

    TestHelpers::setPlain (*p, "SafeLimiterMode", 0.0f);
    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return e.limiterModeButton.getButtonText() == "OFF"; }))
        << "the window shows the limiter mode the host set";

    const char* limiterTexts[] = { "SAFE", "AGGRO", "OFF", "SAFE" };

    for (int i = 0; i < 4; ++i)
    {
        click (e.limiterModeButton);
        EXPECT_EQ (juce::roundToInt (plain (*p, "SafeLimiterMode")), (i + 1) % 3);
        EXPECT_EQ (e.limiterModeButton.getButtonText(), limiterTexts[i]);
        EXPECT_EQ ((int) e.limiterModeButton.getProperties()["modeIndex"], (i + 1) % 3);
    }

    const bool dualMonoBefore = plain (*p, "DualMono") > 0.5f;
    click (e.channelModeButton);
    EXPECT_NE (plain (*p, "DualMono") > 0.5f, dualMonoBefore);
    EXPECT_EQ (e.channelModeButton.getButtonText(), dualMonoBefore ? "STEREO" : "DUAL MONO");

    const bool postBefore = plain (*p, "MSPostClip") > 0.5f;
    click (e.msPositionButton);
    EXPECT_EQ (e.msPositionButton.getButtonText(), postBefore ? "M/S: PRE" : "M/S: POST");

    // Delta is the processor's own switch, not a parameter.
    click (e.deltaButton);
    EXPECT_TRUE (p->deltaEnabled.load());
    EXPECT_EQ (e.deltaButton.getButtonText(), "DELTA: ON");
    click (e.deltaButton);
    EXPECT_FALSE (p->deltaEnabled.load());
    EXPECT_EQ (e.deltaButton.getButtonText(), "DELTA: OFF");

    click (e.shortcutsButton);
    EXPECT_FALSE (p->uiShortcutsEnabled.load());
    EXPECT_FALSE (e.shortcutsButton.getToggleState());
    click (e.shortcutsButton);
    EXPECT_TRUE (p->uiShortcutsEnabled.load());

    // A header click blinks the clicked button.
    click (e.limiterModeButton);
    EXPECT_EQ (e.clickFlash.getParentComponent(), &e.headerDrawer);
    EXPECT_EQ (e.clickFlash.getBounds(), e.limiterModeButton.getBounds());
}

TEST (EditorButtons, TheOversamplingButtonRestsForHalfASecondAfterAClick)
{
    // The button rests for 500 ms from the moment its click is handled, and the window's 100 ms
    // timer lets it take clicks again. A round is timed from just before its first click; when
    // the loop kept pace, the click was handled and the button seen taking clicks again within
    // a gap of the loop each, so the rest seen is at most 500 ms, a tick, two gaps and some
    // slack. When the loop was held up, the round cannot say how long the rest lasted, nor
    // whether a click came inside it, and another is made.
    auto p = makePreparedProcessor();
    TestHelpers::setPlain (*p, "Oversampling", 0.0f);
    auto editor = openEditor (*p);
    auto& button = editor->oversamplingButton;
    ASSERT_TRUE (waitForFirstTick (*editor));

    const auto choice = [&p] { return juce::roundToInt (plain (*p, "Oversampling")); };

    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);

        // Every round starts at ZERO, with the button taking clicks.
        TestHelpers::setPlain (*p, "Oversampling", 0.0f);
        ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return button.isEnabled() && button.getButtonText() == "ZERO"; }));

        LoopWatch watch;
        click (button);
        watch.look();
        EXPECT_EQ (choice(), 1);
        EXPECT_EQ (button.getButtonText(), "HQ");
        const bool restingAfterClick = ! button.isEnabled();

        // A second click while it rests does nothing.
        click (button);
        watch.look();
        const int afterClickWhileResting = choice();

        ASSERT_TRUE (watch.waitFor ([&] { return button.isEnabled(); })) << "the button never takes clicks again";
        const auto rested = watch.elapsedMs();
        EXPECT_GE (rested, 500u);

        // The next click is taken, and the one after it falls into the new rest.
        click (button);
        watch.look();
        click (button);
        watch.look();
        const int afterNextClicks = choice();
        const auto textAfterNextClicks = button.getButtonText();

        if (! watch.keptPace())
            continue;

        EXPECT_TRUE (restingAfterClick);
        EXPECT_EQ (afterClickWhileResting, 1);
        EXPECT_LE (rested, 500u + 100u + 2 * LoopWatch::longestFreeGapMs + 50u);
        EXPECT_EQ (afterNextClicks, 2);
        EXPECT_EQ (textAfterNextClicks, "ULTRA");
        return;
    }

    GTEST_SKIP() << "the message loop was held up in every round";
}

TEST (EditorCommands, EveryCommandIdDoesItsOneThing)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // 0xB7A1: the drawer, its label and the saved setting. The fade-in is timed from just
    // before the command; a round in which the loop was held up cannot say how long it took,
    // and the drawer is closed and opened again.
    bool drawerFadeTimed = false;

    for (int round = 0; round < 5 && ! drawerFadeTimed; ++round)
    {
        SCOPED_TRACE (round);

        if (e.drawerButton.getToggleState())
            e.handleCommandMessage (0xB7A1);   // left open by the round before

        LoopWatch watch;
        e.handleCommandMessage (0xB7A1);
        EXPECT_TRUE (p->uiAdvPanelOpen.load());
        EXPECT_TRUE (e.headerDrawer.isVisible());
        EXPECT_TRUE (e.drawerButton.getToggleState());
        ASSERT_TRUE (watch.waitFor ([&] { return ! animator.isAnimating (&e.headerDrawer); })) << "the drawer's fade-in ends";
        EXPECT_EQ (e.drawerButton.getButtonText(), "-");
        EXPECT_FLOAT_EQ (e.headerDrawer.getAlpha(), 1.0f);

        if (watch.keptPace())
        {
            EXPECT_LE (watch.elapsedMs(), drawerFadeInBoundMs) << "the drawer's fade-in takes 150 ms";
            drawerFadeTimed = true;
        }
    }

    // Closed, the label cross-fades back to "+" over 150 ms on the button's 16 ms ticks: at most
    // 150 ms, a tick, two gaps of the loop and some slack, timed as the fade-in is. A round the
    // loop was held up in opens the drawer and closes it again.
    constexpr juce::uint32 labelCrossFadeBoundMs = 150u + 16u + 2 * LoopWatch::longestFreeGapMs + 50u;
    bool labelFadeTimed = false;

    for (int round = 0; round < 5 && ! labelFadeTimed; ++round)
    {
        SCOPED_TRACE (round);

        if (! e.drawerButton.getToggleState())
            e.handleCommandMessage (0xB7A1);   // closed by the round before

        LoopWatch watch;
        e.handleCommandMessage (0xB7A1);
        EXPECT_FALSE (p->uiAdvPanelOpen.load());
        EXPECT_FALSE (e.headerDrawer.isVisible());
        ASSERT_TRUE (watch.waitFor ([&] { return ! e.drawerButton.isFading(); })) << "the label's cross-fade ends";
        EXPECT_EQ (e.drawerButton.getButtonText(), "+");

        if (watch.keptPace())
        {
            EXPECT_LE (watch.elapsedMs(), labelCrossFadeBoundMs) << "the label cross-fades over 150 ms";
            labelFadeTimed = true;
        }
    }

    // 0xB7A2: switches slot and the highlight follows.
    ASSERT_TRUE (p->isStateA.load());
    e.handleCommandMessage (0xB7A2);
    EXPECT_FALSE (p->isStateA.load());
    EXPECT_TRUE (e.slotBButton.isHighlightForced());
    EXPECT_FALSE (e.slotAButton.isHighlightForced());
    e.handleCommandMessage (0xB7A2);
    EXPECT_TRUE (p->isStateA.load());
    EXPECT_TRUE (e.slotAButton.isHighlightForced());

    // 0xB7A3: Bypass both ways.
    e.handleCommandMessage (0xB7A3);
    EXPECT_FLOAT_EQ (plain (*p, "Bypass"), 1.0f);
    e.handleCommandMessage (0xB7A3);
    EXPECT_FLOAT_EQ (plain (*p, "Bypass"), 0.0f);

    // 0xB7A4: the active slot's setup is copied into the other one.
    TestHelpers::setPlain (*p, "Drive", 64.0f);
    e.handleCommandMessage (0xB7A4);
    e.handleCommandMessage (0xB7A2);
    EXPECT_NEAR (plain (*p, "Drive"), 64.0f, 1.0e-3f);
    EXPECT_EQ (e.updateSuppressCount.load(), 0);
    e.handleCommandMessage (0xB7A2);

    // 0xB7AB and 0xB7AC act as clicks on ">" and "<", which blink.
    e.handleCommandMessage (0xB7AB);
    EXPECT_EQ (e.clickFlash.getBounds(), e.nextPresetButton.getBounds());
    e.handleCommandMessage (0xB7AC);
    EXPECT_EQ (e.clickFlash.getBounds(), e.prevPresetButton.getBounds());

    if (! drawerFadeTimed || ! labelFadeTimed)
        GTEST_SKIP() << "the message loop was held up in every round: the drawer's fade-in or its label's cross-fade was never timed";
}

TEST (EditorCommands, IdsWithoutACommandAndCommandsDuringShutdownDoNothing)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));

    juce::MemoryBlock before;
    p->getStateInformation (before);

    for (int id : { 0xB7A5, 0xB7A6, 0xB7A7, 0xB7A8, 0xB7A9, 0xB7A0, 0xB7AD, 0, -1, 0x7fffffff })
        e.handleCommandMessage (id);

    // Nothing may follow later either: whatever they posted runs, and the window's timers and
    // fades get some turns.
    TestHelpers::flushMessages();
    pump (50);
    juce::MemoryBlock after;
    p->getStateInformation (after);
    EXPECT_EQ (before, after);
    EXPECT_FALSE (e.headerDrawer.isVisible());

    e.shuttingDown.store (true);
    e.handleCommandMessage (0xB7A3);
    e.handleCommandMessage (0xB7A1);
    EXPECT_FLOAT_EQ (plain (*p, "Bypass"), 0.0f);
    EXPECT_FALSE (p->uiAdvPanelOpen.load());
    e.shuttingDown.store (false);
}

TEST (EditorKeys, ShortcutKeysReachTheCommandsThroughTheWindow)
{
    DesktopWindow w;
    auto& p = *w.processor;
    auto& e = *w.editor;

    EXPECT_TRUE (w.press (letter ('b')));
    EXPECT_FLOAT_EQ (plain (p, "Bypass"), 1.0f);
    EXPECT_TRUE (w.press (letter ('B')));
    EXPECT_FLOAT_EQ (plain (p, "Bypass"), 0.0f);

    EXPECT_TRUE (w.press (letter ('i')));
    EXPECT_TRUE (p.uiAdvPanelOpen.load());
    EXPECT_TRUE (w.press (letter ('a')));
    EXPECT_FALSE (p.isStateA.load());

    // With the shortcuts off, only g still works.
    p.uiShortcutsEnabled.store (false);
    EXPECT_FALSE (w.press (letter ('b')));
    EXPECT_FLOAT_EQ (plain (p, "Bypass"), 0.0f);
    EXPECT_FALSE (w.press (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));

    EXPECT_TRUE (w.press (letter ('g')));
    EXPECT_TRUE (e.advancedPanelShown);
    EXPECT_TRUE (e.advancedPanel.isVisible());
    EXPECT_TRUE (w.press (letter ('G')));
    EXPECT_FALSE (e.advancedPanel.isVisible());
    p.uiShortcutsEnabled.store (true);

    // Other keys are left to the host.
    EXPECT_FALSE (w.press (letter ('x')));
}

TEST (EditorKeys, LettersTypedIntoAFieldStayInTheField)
{
    DesktopWindow w;
    auto& p = *w.processor;
    auto& e = *w.editor;

    // A text field in the window has the focus, as a knob's typed entry or a dialog's name does.
    juce::TextEditor field;
    e.addAndMakeVisible (field);
    field.setBounds (300, 200, 100, 24);
    e.toFront (true);

    for (const char c : { 'g', 'b', 'i' })
    {
        field.grabKeyboardFocus();

        if (! TestHelpers::pumpUntil ([&] { return field.hasKeyboardFocus (false); }))
            GTEST_SKIP() << "no keyboard focus under this X server";

        EXPECT_TRUE (e.isTextEditorFocused());
        EXPECT_TRUE (isTextEditorFocused());
        w.press (letter (c));
    }

    EXPECT_FALSE (e.advancedPanel.isVisible());
    EXPECT_FALSE (e.headerDrawer.isVisible());
    EXPECT_FLOAT_EQ (plain (p, "Bypass"), 0.0f);
    EXPECT_EQ (field.getText(), "gbi");

    // With the focus back on the window itself, the same keys are shortcuts again.
    e.grabKeyboardFocus();
    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return e.hasKeyboardFocus (false); })) << "the window takes the focus back";
    EXPECT_FALSE (e.isTextEditorFocused());

    e.removeChildComponent (&field);
}

TEST (EditorDrawer, ADrawerClosedHalfWayAndOpenedAgainFadesFullyIn)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    e.setVisible (true);
    ASSERT_TRUE (waitForFirstTick (e));
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // Closed 60 ms into its 150 ms fade-in, and opened again 40 ms later while that fade still
    // runs; the fade-in after the reopen is timed. A stalled loop can let the fade end before
    // the close or the reopen, and a loop held up after the reopen cannot say how long the new
    // fade took: until one round has closed it half-way and another (or the same) has timed
    // the fade, another is made.
    bool closedHalfWay = false, reopenTimed = false;

    for (int round = 0; round < 5 && ! (closedHalfWay && reopenTimed); ++round)
    {
        SCOPED_TRACE (round);

        if (e.drawerButton.getToggleState())
            e.handleCommandMessage (0xB7A1);   // left open by the round before

        e.handleCommandMessage (0xB7A1);
        pump (60);
        const bool fadingAtClose = animator.isAnimating (&e.headerDrawer);
        e.handleCommandMessage (0xB7A1);
        pump (40);
        const bool fadingAtReopen = animator.isAnimating (&e.headerDrawer);
        LoopWatch watch;
        e.handleCommandMessage (0xB7A1);
        closedHalfWay = closedHalfWay || (fadingAtClose && fadingAtReopen);

        ASSERT_TRUE (watch.waitFor ([&] { return e.headerDrawer.getAlpha() >= 1.0f; }));
        EXPECT_TRUE (e.headerDrawer.isVisible());

        if (watch.keptPace())
        {
            EXPECT_LE (watch.elapsedMs(), drawerFadeInBoundMs) << "the reopened drawer fades in over 150 ms";
            reopenTimed = true;
        }

        // And it stays open, through the first close's delayed restack among the rest.
        pump (300);
        EXPECT_TRUE (e.headerDrawer.isVisible());
        EXPECT_FLOAT_EQ (e.headerDrawer.getAlpha(), 1.0f);
    }

    // Closed after a full fade and opened again: it fades in again from transparent, rather than
    // popping up at the opacity it was left with, and over the same 150 ms. A round in which the
    // loop was held up cannot say how long the fade took, and is made again.
    bool fullCloseTimed = false;

    for (int round = 0; round < 5 && ! fullCloseTimed; ++round)
    {
        SCOPED_TRACE (round);

        e.handleCommandMessage (0xB7A1);
        pump (300);
        ASSERT_FALSE (e.headerDrawer.isVisible());
        LoopWatch watch;
        e.handleCommandMessage (0xB7A1);
        EXPECT_TRUE (e.headerDrawer.isVisible());
        EXPECT_LT (e.headerDrawer.getAlpha(), 0.5f);
        EXPECT_TRUE (animator.isAnimating (&e.headerDrawer));
        ASSERT_TRUE (watch.waitFor ([&] { return e.headerDrawer.getAlpha() >= 1.0f; }));

        if (watch.keptPace())
        {
            EXPECT_LE (watch.elapsedMs(), drawerFadeInBoundMs) << "the drawer fades in again over 150 ms";
            fullCloseTimed = true;
        }
    }

    if (! closedHalfWay)
        GTEST_SKIP() << "the message loop was held up in every round: the drawer was never closed half-way";

    if (! reopenTimed || ! fullCloseTimed)
        GTEST_SKIP() << "the message loop was held up in every round: a fade-in was never timed";
}

TEST (EditorDrawer, ClosingOneWindowLeavesAnotherWindowsFadesRunning)
{
    auto p2 = makePreparedProcessor();
    auto second = openEditor (*p2);
    second->setVisible (true);
    ASSERT_TRUE (waitForFirstTick (*second));

    auto& animator = juce::Desktop::getInstance().getAnimator();

    // Both windows are fading their drawers in when the first one closes, and the second's
    // fade still ends in its 150 ms. A round in which the loop was held up cannot say how long
    // that fade took, and is made again with a new first window.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);

        auto p1 = makePreparedProcessor();
        auto first = openEditor (*p1);
        first->setVisible (true);
        ASSERT_TRUE (waitForFirstTick (*first));

        if (second->drawerButton.getToggleState())
            second->handleCommandMessage (0xB7A1);   // left open by the round before

        first->handleCommandMessage (0xB7A1);
        LoopWatch watch;
        second->handleCommandMessage (0xB7A1);
        ASSERT_TRUE (animator.isAnimating (&second->headerDrawer));
        ASSERT_LT (second->headerDrawer.getAlpha(), 1.0f);

        first.reset();
        EXPECT_TRUE (animator.isAnimating (&second->headerDrawer));

        ASSERT_TRUE (watch.waitFor ([&] { return second->headerDrawer.getAlpha() >= 1.0f; }));
        EXPECT_FALSE (animator.isAnimating (&second->headerDrawer));

        if (! watch.keptPace())
            continue;

        EXPECT_LE (watch.elapsedMs(), drawerFadeInBoundMs) << "the second window's drawer fades in over 150 ms";
        return;
    }

    GTEST_SKIP() << "the message loop was held up in every round";
}

TEST (EditorKnobs, DoubleClickTypesAValueAndAltClickReturnsToTheDefault)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));

    struct Case
    {
        const char* id;
        InteractiveSlider& knob;
        float moved;
    };

    const Case cases[] = {
        { "Drive", e.driveKnob, 80.0f },
        { "Ceiling", e.ceilingKnob, -12.0f },
        { "Input", e.inputKnob, 6.0f },
        { "OutputLPF", e.lpfKnob, 5000.0f },
        { "MidVolume", e.midKnob, -20.0f },
        { "ClipMode", e.clipModeSelector, 6.0f },
    };

    for (const auto& c : cases)
    {
        auto* parameter = p->valueTreeState.getParameter (c.id);
        const float defaultPlain = parameter->convertFrom0to1 (parameter->getDefaultValue());
        TestHelpers::setPlain (*p, c.id, c.moved);
        TestHelpers::flushMessages();   // the window's update after the move

        const auto centre = c.knob.getLocalBounds().getCentre().toFloat();

        // A double click opens the typed entry and leaves the value alone.
        c.knob.mouseDoubleClick (KitTestSupport::mouseEvent (c.knob, centre, KitTestSupport::leftButton(), 2));
        EXPECT_TRUE (c.knob.isInlineEditing() || c.knob.getInputCapsule() != nullptr) << c.id;
        EXPECT_NEAR (plain (*p, c.id), c.moved, 1.0e-3f) << c.id;
        c.knob.closeInlineEditor();
        TestHelpers::flushMessages();

        // An Alt-click returns to the default.
        const juce::ModifierKeys altLeft (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        c.knob.mouseDown (KitTestSupport::mouseEvent (c.knob, centre, altLeft));
        c.knob.mouseUp (KitTestSupport::mouseEvent (c.knob, centre, juce::ModifierKeys (juce::ModifierKeys::altModifier)));
        TestHelpers::flushMessages();
        EXPECT_NEAR (plain (*p, c.id), defaultPlain, 1.0e-3f) << c.id;
    }
}

TEST (EditorKnobs, TypedValuesGoThroughTheKnobsOwnParsers)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;

    struct Case
    {
        InteractiveSlider& knob;
        const char* typed;
        double expected;
    };

    const Case cases[] = {
        { e.inputKnob, "30", 24.0 },
        { e.inputKnob, "-6 dB", -6.0 },
        { e.outputKnob, "0,5", 0.5 },
        { e.ceilingKnob, "-60", -48.0 },
        { e.ceilingKnob, "3", 0.0 },
        { e.driveKnob, "150%", 100.0 },
        { e.driveKnob, "75 %", 75.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.knob.getValueFromText (c.typed), c.expected, 1.0e-9) << c.typed;

    // Unreadable text leaves the knob where it is.
    e.driveKnob.setValue (42.0);
    EXPECT_NEAR (e.driveKnob.getValueFromText ("abc"), 42.0, 1.0e-9);

    // The shown texts are the window's own.
    EXPECT_EQ (e.inputKnob.getTextFromValue (-0.04), "0.0dB");
    EXPECT_EQ (e.driveKnob.getTextFromValue (49.6), "50%");
    EXPECT_EQ (e.lpfKnob.getTextFromValue (12500.0), "12.5k");
    EXPECT_EQ (e.lpfKnob.getTextFromValue (20000.0), "OFF");
    EXPECT_EQ (e.sideKnob.getTextFromValue (-70.0), "OFF");
    EXPECT_EQ (e.clipModeSelector.getTextFromValue (7.0), "CONSOLE");
}
