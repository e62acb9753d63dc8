// The information panel: its fade in and out, closing on a click elsewhere, the two web pages
// and the shortcuts switch that travels with the project.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    using namespace EditorTestSupport;

    // The panel fades in from transparent over 150 ms on the window's animator, which ticks
    // every 20 ms. Timed from just before the click, in a round the loop kept pace in, the
    // click was handled and the fade's last tick seen within a gap of the loop each: the fade
    // seen is at most 150 ms, a tick, two gaps and some slack.
    constexpr juce::uint32 panelFadeInBoundMs = 150u + 20u + 2 * LoopWatch::longestFreeGapMs + 50u;

    // A press on the component as the window's outside-click listener hears it.
    void pressOn (BriskotaneAudioProcessorEditor& e, juce::Component& c, juce::Point<int> where)
    {
        e.infoPanelAutoCloser.mouseDown (KitTestSupport::mouseEvent (c, where.toFloat(), KitTestSupport::leftButton()));
    }

    struct InfoFixture : ::testing::Test
    {
        InfoFixture() : processor (makePreparedProcessor()) {}

        ~InfoFixture() override
        {
            editor.reset();
            TestHelpers::flushMessages();
        }

        BriskotaneAudioProcessorEditor& open()
        {
            editor.reset();
            editor = openEditor (*processor);
            editor->webAddressOpener.setLauncher ([this] (const juce::URL& url)
            {
                opened.add (url.toString (true));
                return true;
            });
            EXPECT_TRUE (TestHelpers::flushMessages()) << "what the new window posted was never handled";
            return *editor;
        }

        bool isFullyOpen() const
        {
            return editor->infoPanel.isVisible() && editor->infoPanel.getAlpha() > 0.99f;
        }

        // Opens the panel with the logo and waits out its fade.
        bool openPanel()
        {
            return click (editor->infoPanelHitbox, [this] { return isFullyOpen(); });
        }

        std::unique_ptr<BriskotaneAudioProcessor> processor;
        std::unique_ptr<BriskotaneAudioProcessorEditor> editor;
        juce::StringArray opened;
    };
} // namespace

TEST_F (InfoFixture, TheLogoFadesThePanelInAndOutAndAQuickReopenStillShowsIt)
{
    auto& e = open();
    EXPECT_FALSE (e.infoPanel.isVisible());

    // The fade follows the clock, so a click handled late, or a turn of the loop that stalled
    // right after it, rightly takes it to its end in one step: only a look within 140 ms of the
    // click says whether it faded, and a round without one is tried again. Nor can a round in
    // which the loop was held up say how long the fade took: until one round has seen it under
    // way and another (or the same) has timed it to its end, another is made.
    bool lookedInTime = false, fadeTimed = false;

    for (int attempt = 0; attempt < 10 && ! (lookedInTime && fadeTimed); ++attempt)
    {
        SCOPED_TRACE (attempt);

        if (e.infoPanel.isVisible())
            click (e.infoPanelHitbox);

        LoopWatch watch;
        const auto clicked = juce::Time::getMillisecondCounter();
        click (e.infoPanelHitbox);
        const auto alpha = e.infoPanel.getAlpha();
        EXPECT_TRUE (e.infoPanel.isVisible());

        if (juce::Time::getMillisecondCounter() - clicked < 140)
        {
            EXPECT_LT (alpha, 0.99f) << "it fades in rather than appearing";
            lookedInTime = true;
        }

        EXPECT_TRUE (watch.waitFor ([this] { return isFullyOpen(); })) << "the fade ends with the panel fully open";

        if (watch.keptPace())
        {
            EXPECT_LE (watch.elapsedMs(), panelFadeInBoundMs) << "the panel fades in over 150 ms";
            fadeTimed = true;
        }
    }

    EXPECT_TRUE (lookedInTime) << "every click was handled too late to see the fade";

    // Closed at once (it takes no more clicks), then opened again in the middle of a fade: the
    // reopened panel still ends fully open, from transparent over the same 150 ms. The close
    // comes once the fade has begun; when it came 140 ms or more after the opening click (the
    // loop stalled), the fade may already have ended, and the round is tried again, as it is
    // when the loop was held up during the reopened panel's fade.
    click (e.infoPanelHitbox);
    EXPECT_FALSE (e.infoPanel.isVisible());
    bool closedMidway = false, reopenTimed = false;

    for (int attempt = 0; attempt < 10 && ! (closedMidway && reopenTimed); ++attempt)
    {
        SCOPED_TRACE (attempt);

        const auto openedAt = juce::Time::getMillisecondCounter();
        click (e.infoPanelHitbox);
        ASSERT_TRUE (TestHelpers::pumpUntil ([&e] { return e.infoPanel.getAlpha() > 0.0f; })) << "the fade never began";
        click (e.infoPanelHitbox);
        closedMidway = closedMidway || juce::Time::getMillisecondCounter() - openedAt < 140;
        EXPECT_FALSE (e.infoPanel.isVisible());

        LoopWatch watch;
        click (e.infoPanelHitbox);
        EXPECT_TRUE (watch.waitFor ([this] { return isFullyOpen(); })) << "reopened after a close midway";

        if (watch.keptPace())
        {
            EXPECT_LE (watch.elapsedMs(), panelFadeInBoundMs) << "the reopened panel fades in over 150 ms";
            reopenTimed = true;
        }

        if (! (closedMidway && reopenTimed))
            click (e.infoPanelHitbox);
    }

    EXPECT_TRUE (closedMidway) << "every close came too late to fall in the fade";

    // A new window starts with it closed.
    auto& reopened = open();
    EXPECT_FALSE (reopened.infoPanel.isVisible());

    if (! fadeTimed || ! reopenTimed)
        GTEST_SKIP() << "the message loop was held up in every round: a fade-in was never timed";
}

TEST_F (InfoFixture, APressElsewhereClosesItButNotOnThePanelTheLogoOrUnderADialog)
{
    auto& e = open();
    ASSERT_TRUE (openPanel());

    const struct
    {
        const char* where;
        juce::Component* component;
        juce::Point<int> point;
        bool closes;
    } presses[] = {
        { "MANUAL", &e.manualButton, { 10, 10 }, false },
        { "SHORTCUTS", &e.shortcutsButton, { 100, 20 }, false },
        { "the panel's empty top", &e.infoPanel, { 120, 40 }, false },
        { "the logo", &e.infoPanelHitbox, { 60, 30 }, false },
        { "the drive knob", &e.driveKnob, { 64, 64 }, true },
        { "the peak meter", &e.peakMeter, { 10, 200 }, true },
        { "the window's corner", &e, { 740, 470 }, true },
    };

    for (const auto& press : presses)
    {
        if (! e.infoPanel.isVisible())
        {
            ASSERT_TRUE (openPanel()) << press.where;
        }

        pressOn (e, *press.component, press.point);
        EXPECT_EQ (e.infoPanel.isVisible(), ! press.closes) << press.where;
    }

    // With a dialog open nothing closes it, and toggling it leaves the dialog on top.
    if (! e.infoPanel.isVisible())
        click (e.infoPanelHitbox);

    // A dialog host as the window's dialog hosting shows one: over the whole window, counted.
    juce::Component dialog;
    dialog.setWantsKeyboardFocus (true);
    e.addAndMakeVisible (dialog);
    dialog.setBounds (e.getLocalBounds());
    e.currentDialog = &dialog;
    e.openDialogCount = 1;

    pressOn (e, e.driveKnob, { 64, 64 });
    EXPECT_TRUE (e.infoPanel.isVisible());

    e.toggleInfoPanel();
    EXPECT_EQ (e.getChildren().getLast(), &dialog);
    e.toggleInfoPanel();
    EXPECT_TRUE (e.infoPanel.isVisible());
    EXPECT_EQ (e.getChildren().getLast(), &dialog);

    e.openDialogCount = 0;
    e.currentDialog = nullptr;
    e.removeChildComponent (&dialog);
}

TEST_F (InfoFixture, WebButtonsHandTheirAddressesToTheOpenerAndKeepThePanelOpen)
{
    auto& e = open();
    ASSERT_TRUE (openPanel());

    click (e.manualButton);
    click (e.websiteButton);

    ASSERT_EQ (opened.size(), 2);
    EXPECT_EQ (opened[0], WebAddressOpener::manualAddress());
    EXPECT_EQ (opened[1], WebAddressOpener::websiteAddress());
    EXPECT_TRUE (opened[0].endsWith ("/manuals"));
    EXPECT_TRUE (e.infoPanel.isVisible());
}

TEST_F (InfoFixture, ShortcutsSwitchInvertsTheSettingWhichTravelsWithTheProject)
{
    auto& e = open();
    ASSERT_TRUE (processor->uiShortcutsEnabled.load());
    EXPECT_TRUE (e.shortcutsButton.getToggleState());

    click (e.shortcutsButton);
    EXPECT_FALSE (processor->uiShortcutsEnabled.load());
    EXPECT_FALSE (e.shortcutsButton.getToggleState());
    EXPECT_FALSE (e.areShortcutsEnabled());

    // Saved with the project and restored into a new instance, whose window shows it.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    auto restored = makePreparedProcessor();
    restored->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (restored->uiShortcutsEnabled.load());

    auto restoredEditor = openEditor (*restored);
    EXPECT_FALSE (restoredEditor->shortcutsButton.getToggleState());
    restoredEditor.reset();

    click (e.shortcutsButton);
    EXPECT_TRUE (processor->uiShortcutsEnabled.load());
    EXPECT_TRUE (e.shortcutsButton.getToggleState());
}
