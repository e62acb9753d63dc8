#include "editor/EditorTestSupport.h"
#include "presets/PresetManager.h"
#include "ui/editor/PresetCalloutContent.h"
#include "ui/editor/PresetListing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
    // This program opens real windows: the X server needs the window-manager atoms first.
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    using EditorTestSupport::pump;

    juce::uint32 now() { return juce::Time::getMillisecondCounter(); }

    // Counts the host-facing gestures and changes of one parameter.
    struct ParameterWatch : juce::AudioProcessorParameter::Listener
    {
        explicit ParameterWatch (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~ParameterWatch() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }

        juce::AudioProcessorParameter& parameter;
        int changes = 0, gestures = 0;
    };

    struct Window : EditorTestSupport::FocusedWindow
    {
        juce::String display() const { return editor->presetDisplay.getButtonText(); }

        juce::String key() const { return processor->getSlotPresetKey (processor->isStateA.load() ? 0 : 1); }

        juce::CallOutBox* browser() const { return dynamic_cast<juce::CallOutBox*> (editor->presetCallout.getComponent()); }

        PresetCalloutContent* browserContent() const
        {
            auto* box = browser();
            return box != nullptr && box->getNumChildComponents() > 0
                       ? dynamic_cast<PresetCalloutContent*> (box->getChildComponent (0)) : nullptr;
        }

        // Runs the loop until the browser is open and at rest: its fade has ended and the
        // placement it makes a millisecond after opening or folding has run.
        bool browserAtRest() const
        {
            auto& animator = juce::Desktop::getInstance().getAnimator();
            return TestHelpers::runOneMillisecondTimersSetSoFar()
                && TestHelpers::pumpUntil ([this, &animator] { return browser() != nullptr && ! animator.isAnimating (browser()); });
        }
    };

    juce::File presetFile (BriskotaneAudioProcessor& p, const juce::String& key)
    {
        return p.getPresetManager()->resolvePresetKey (key);
    }

    // Removes a preset a test wrote, however the test ends, so later tests list only the factory set.
    struct RemoveAtEnd
    {
        ~RemoveAtEnd() { file.deleteFile(); }
        juce::File file;
    };
} // namespace

TEST (PresetBar, DisplayNamesThePresetAndMarksItModified)
{
    Window w;
    ASSERT_TRUE (w.caughtUp());
    EXPECT_EQ (w.key(), "Factory/Default");
    EXPECT_EQ (w.display(), " Default ");

    w.set ("Drive", w.value ("Drive") > 0.5f ? 0.1f : 0.9f);
    ASSERT_TRUE (w.caughtUp());
    EXPECT_EQ (w.display(), " Default * ");

    // Loading the same preset again clears the mark.
    w.editor->loadPresetByKey ("Factory/Default");
    ASSERT_TRUE (w.caughtUp());
    EXPECT_EQ (w.display(), " Default ");
    EXPECT_FALSE (w.processor->isSlotDirty (0));
}

TEST (PresetBar, StepsThroughTheListInNaturalOrder)
{
    struct Case { const char* from; int direction; const char* expected; };

    for (const auto& c : std::initializer_list<Case> {
             { "Factory/Default", +1, "Factory/Dirty Sides" },
             { "Factory/Default", -1, "Factory/A Taste Of Tube" },
             { "Factory/Very Excited Bass", +1, "Factory/808 & Bass Smasher" },
             { "Factory/808 & Bass Smasher", -1, "Factory/Very Excited Bass" } })
    {
        Window w;
        w.editor->loadPresetByKey (c.from);
        w.editor->stepPreset (c.direction);
        ASSERT_TRUE (w.caughtUp());
        EXPECT_EQ (w.key(), c.expected) << c.from << " " << c.direction;
        EXPECT_EQ (w.display(), presetDisplayText (presetDisplayName (c.expected), false));
    }

    // A key that is not listed counts as the first entry: ">" loads the second, "<" the last.
    Window w;
    w.processor->setSlotPresetKey (0, "User/Not There");
    w.editor->invalidateSlotCache (0);
    w.editor->stepPreset (+1);
    EXPECT_EQ (w.key(), "Factory/808 Juice");

    w.processor->setSlotPresetKey (0, "User/Not There");
    w.editor->invalidateSlotCache (0);
    w.editor->stepPreset (-1);
    EXPECT_EQ (w.key(), "Factory/Very Excited Bass");
}

TEST (PresetBar, LoadingKeepsBypassAndGivesTheHostOneGestureAtMost)
{
    Window w;
    auto& bypass = *w.processor->valueTreeState.getParameter ("Bypass");

    {
        ParameterWatch watch (bypass);
        w.editor->loadPresetByKey ("Factory/Kick Clip");
        EXPECT_EQ (bypass.getValue(), 0.0f);
        EXPECT_EQ (watch.gestures, 0);   // the preset leaves Bypass off, as it was
    }

    w.set ("Bypass", 1.0f);

    {
        ParameterWatch watch (bypass);
        w.editor->loadPresetByKey ("Factory/Dirty Sides");
        EXPECT_EQ (bypass.getValue(), 1.0f);
        EXPECT_EQ (watch.gestures, 1);   // the preset's "off" is put back to on in one gesture
    }

    EXPECT_EQ (w.key(), "Factory/Dirty Sides");
    ASSERT_TRUE (w.caughtUp());
    EXPECT_EQ (w.display(), " Dirty Sides ");
}

TEST (PresetBar, AMissingKeyLoadsTheDefault)
{
    Window w;
    w.editor->loadPresetByKey ("Factory/Kick Clip");
    w.editor->loadPresetByKey ("User/Gone For Good");
    EXPECT_EQ (w.key(), "Factory/Default");

    // With no default either, nothing is loaded and the slot forgets its key.
    w.editor->loadPresetByKey ("Factory/Kick Clip");
    const auto drive = w.value ("Drive");
    ASSERT_TRUE (presetFile (*w.processor, "Factory/Default").deleteFile());
    w.editor->loadPresetByKey ("User/Gone For Good");
    EXPECT_EQ (w.key(), "");
    EXPECT_EQ (w.value ("Drive"), drive);
    ASSERT_TRUE (w.caughtUp());
    EXPECT_EQ (w.display(), " Default ");
}

TEST (PresetBar, AFileThatCannotBeReadChangesNothingAndSaysSo)
{
    Window w;
    w.editor->loadPresetByKey ("Factory/Kick Clip");
    w.set ("Drive", w.value ("Drive") > 0.5f ? 0.1f : 0.9f);
    ASSERT_TRUE (w.caughtUp());
    const auto drive = w.value ("Drive");
    ASSERT_EQ (w.display(), " Kick Clip * ");

    const auto broken = presetFile (*w.processor, "User/Broken");
    const RemoveAtEnd removeBroken { broken };
    ASSERT_TRUE (broken.replaceWithText ("this is not a preset"));

    const auto revision = w.processor->getSlotStateRevision();
    w.editor->loadPresetByKey ("User/Broken");

    // The window says the file could not be read, over the preset display. Looked at before the
    // loop runs: the notice takes itself down after a while, and a stalled turn could outlast it.
    auto& notice = w.editor->presetLoadNotice;
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getText(), "Could not load preset");
    EXPECT_EQ (notice.getBounds(), w.editor->presetDisplay.getBounds());

    ASSERT_TRUE (w.caughtUp());
    EXPECT_EQ (w.key(), "Factory/Kick Clip");
    EXPECT_EQ (w.value ("Drive"), drive);
    EXPECT_TRUE (w.processor->isSlotDirty (0));
    EXPECT_EQ (w.display(), " Kick Clip * ");
    EXPECT_EQ (w.processor->getSlotStateRevision(), revision);

    // And the notice goes.
    EXPECT_TRUE (TestHelpers::pumpUntil ([&notice] { return ! notice.isVisible(); })) << "the notice stayed";
}

TEST (PresetBar, AKeyWhoseFileIsOutOfReachIsShownAndKept)
{
    Window w;
    const auto file = presetFile (*w.processor, "User/Travelling");
    const RemoveAtEnd removeFile { file };
    ASSERT_TRUE (presetFile (*w.processor, "Factory/Kick Clip").copyFileTo (file));
    w.editor->loadPresetByKey ("User/Travelling");
    ASSERT_TRUE (w.caughtUp());
    ASSERT_EQ (w.display(), " Travelling ");

    // The file is away for a moment (being replaced, a folder out of reach).
    const auto away = file.getParentDirectory().getParentDirectory().getChildFile ("away.tmp");
    const RemoveAtEnd removeAway { away };
    ASSERT_TRUE (file.moveFileTo (away));
    w.editor->updatePresetDisplay();
    ASSERT_TRUE (w.caughtUp());

    EXPECT_EQ (w.display(), " Travelling ");
    EXPECT_EQ (w.key(), "User/Travelling");
    EXPECT_EQ (w.editor->getEditorSlotKey (0), "User/Travelling");

    ASSERT_TRUE (away.moveFileTo (file));
}

TEST (PresetBar, SlotKeysReadOnAnotherThreadAreAlwaysWhole)
{
    // Another thread reads the window's slot keys while the message thread steps through the
    // presets: every read is a whole key of the list (a ThreadSanitizer build checks the rest).
    Window w;
    juce::StringArray keys;

    for (const auto& entry : makePresetStepList (w.processor->getPresetManager()->listPresetKeys()))
        keys.add (entry.key);

    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 }, strangers { 0 };

    std::thread reader ([&]
    {
        while (! stop.load())
        {
            const auto key = w.editor->getEditorSlotKey (0);
            strangers += (key.isNotEmpty() && ! keys.contains (key)) ? 1 : 0;
            ++reads;
        }
    });

    while (reads.load() == 0)
        std::this_thread::yield();

    for (int step = 0; step < 24; ++step)
        w.editor->stepPreset (+1);

    stop.store (true);
    reader.join();
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (strangers.load(), 0);
    EXPECT_EQ (w.editor->getEditorSlotKey (0), w.processor->getSlotPresetKey (0));
}

TEST (PresetBrowser, FreshHomeOpensUnderTheHeaderAndFoldsInPlace)
{
    Window w;
    w.editor->showPresetBrowser();
    ASSERT_TRUE (w.browserAtRest());

    auto* box = w.browser();
    auto* content = w.browserContent();
    ASSERT_NE (box, nullptr);
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (172, 55, 344, 316));
    EXPECT_EQ (content->getNumRows(), 21);
    EXPECT_EQ (content->getVisibleRows()[1].label, "Default");
    EXPECT_TRUE (content->getVisibleRows()[1].current);
    EXPECT_TRUE (content->getList().isRowSelected (1));

    // The three preset buttons stay lit while it is open.
    for (auto* b : { &w.editor->prevPresetButton, &w.editor->presetDisplay, &w.editor->nextPresetButton })
        EXPECT_TRUE ((bool) b->getProperties()["menuHoverLock"]);

    content->listBoxItemClicked (0, KitTestSupport::mouseEvent (content->getList(), { 10.0f, 10.0f }, KitTestSupport::leftButton()));
    ASSERT_TRUE (w.browserAtRest());
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (172, 55, 344, 148));

    // Closed (the box leaves the window) and opened again, FACTORY is still folded.
    const juce::Component::SafePointer<juce::Component> closed (box);
    w.editor->closePresetBrowser();
    EXPECT_EQ (w.browser(), nullptr);
    EXPECT_TRUE (TestHelpers::pumpUntil ([&closed] { return closed == nullptr; })) << "the closed browser stayed";

    for (auto* b : { &w.editor->prevPresetButton, &w.editor->presetDisplay, &w.editor->nextPresetButton })
        EXPECT_FALSE ((bool) b->getProperties()["menuHoverLock"]);

    w.editor->showPresetBrowser();
    ASSERT_TRUE (w.browserAtRest());
    ASSERT_NE (w.browser(), nullptr);
    EXPECT_EQ (w.browser()->getBounds(), juce::Rectangle<int> (172, 55, 344, 148));
    EXPECT_EQ (w.browserContent()->getNumRows(), 5);
}

TEST (PresetBrowser, AFolderClickedWhileTheBrowserFadesInFoldsItToo)
{
    // The fade-in moves the box to where it stood when the fade began; a fold made meanwhile must
    // not be undone by it. The click comes before the message loop runs again after the browser
    // opens, so the fade is surely still running however long the first paint of the browser
    // takes; its end is waited for rather than timed.
    Window w;
    w.editor->showPresetBrowser();

    auto& animator = juce::Desktop::getInstance().getAnimator();
    auto* content = w.browserContent();
    ASSERT_NE (content, nullptr);
    ASSERT_TRUE (animator.isAnimating (w.browser()));
    content->listBoxItemClicked (0, KitTestSupport::mouseEvent (content->getList(), { 10.0f, 10.0f }, KitTestSupport::leftButton()));

    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return w.browser() == nullptr || ! animator.isAnimating (w.browser()); }));
    ASSERT_NE (w.browser(), nullptr);
    EXPECT_EQ (w.browser()->getBounds(), juce::Rectangle<int> (172, 55, 344, 148));
    EXPECT_EQ (w.browser()->getAlpha(), 1.0f);
}

TEST (PresetBrowser, APickLoadsThePresetAndCloses)
{
    Window w;
    w.editor->togglePresetBrowser();
    ASSERT_TRUE (w.browserAtRest());
    auto* content = w.browserContent();
    ASSERT_NE (content, nullptr);

    const auto& rows = content->getVisibleRows();
    int row = -1;

    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == "Factory/Snare Crack")
            row = (int) i;

    ASSERT_GE (row, 0);
    content->listBoxItemClicked (row, KitTestSupport::mouseEvent (content->getList(), { 10.0f, 10.0f }, KitTestSupport::leftButton()));
    ASSERT_TRUE (w.caughtUp());

    EXPECT_EQ (w.key(), "Factory/Snare Crack");
    EXPECT_EQ (w.display(), " Snare Crack ");
    EXPECT_EQ (w.browser(), nullptr);
}

TEST (PresetBrowser, ReopeningWithin220MsIsIgnored)
{
    using Editor = BriskotaneAudioProcessorEditor;
    Window w;

    // Each way of opening is tried while the block lasts, then once more after it. A stall of the
    // loop can hold an attempt past the 220 ms, where opening is right: that round proves
    // nothing, and another is played.
    bool blockSeen = false;

    for (int round = 0; round < 8 && ! blockSeen; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        w.editor->togglePresetBrowser();
        ASSERT_NE (w.browser(), nullptr);
        ASSERT_TRUE (TestHelpers::flushMessages());

        const auto closedAt = now();
        w.editor->togglePresetBrowser();   // closes, and blocks opening again for 220 ms
        EXPECT_EQ (w.browser(), nullptr);
        ASSERT_TRUE (TestHelpers::flushMessages());   // the close handled, as before a second click

        blockSeen = true;

        const std::pair<const char*, void (Editor::*)()> attempts[] { { "the display's click", &Editor::togglePresetBrowser },
                                                                      { "the shortcut", &Editor::showPresetBrowser } };

        for (const auto& [name, open] : attempts)
        {
            (w.editor.get()->*open)();
            const auto elapsed = now() - closedAt;

            if (elapsed < 220)
                EXPECT_EQ (w.browser(), nullptr) << name << " opened it " << elapsed << " ms after the close";
            else
                blockSeen = false;

            w.editor->closePresetBrowser();   // sets no block of its own
        }

        ASSERT_TRUE (TestHelpers::pumpUntil ([closedAt] { return now() - closedAt >= 260; }));
        w.editor->showPresetBrowser();
        EXPECT_NE (w.browser(), nullptr) << "still blocked " << (now() - closedAt) << " ms after the close";
        w.editor->closePresetBrowser();
        ASSERT_TRUE (TestHelpers::flushMessages());
    }

    // A browser closed any other way (here by a load) sets no block: it opens again straight
    // after the load, well inside 220 ms of it when the loop runs on time (a round where it did
    // not proves nothing), and again once the window's timer has seen the load's new slot
    // revision, which in a sanitizer build can come later than 220 ms.
    bool reopenedInTime = false;

    for (int round = 0; round < 8 && ! reopenedInTime; ++round)
    {
        SCOPED_TRACE ("load round " + std::to_string (round));
        w.editor->showPresetBrowser();
        ASSERT_NE (w.browser(), nullptr);
        ASSERT_TRUE (TestHelpers::flushMessages());

        const auto closedAt = now();
        w.editor->loadPresetByKey (round % 2 == 0 ? "Factory/Kick Clip" : "Factory/Dirty Sides");
        EXPECT_EQ (w.browser(), nullptr);

        w.editor->showPresetBrowser();
        const auto elapsed = now() - closedAt;
        EXPECT_NE (w.browser(), nullptr) << "blocked " << elapsed << " ms after a load closed it";
        reopenedInTime = elapsed < 220;
        w.editor->closePresetBrowser();
        ASSERT_TRUE (TestHelpers::flushMessages());

        w.editor->showPresetBrowser();
        ASSERT_NE (w.browser(), nullptr);
        w.editor->loadPresetByKey (round % 2 == 0 ? "Factory/Dirty Sides" : "Factory/Kick Clip");
        ASSERT_TRUE (TestHelpers::pumpUntil ([&w] { return w.timerHasSeenTheSlots(); }));
        EXPECT_EQ (w.browser(), nullptr);
        w.editor->showPresetBrowser();
        EXPECT_NE (w.browser(), nullptr) << "blocked once the timer had seen a load that closed it";
        w.editor->closePresetBrowser();
        ASSERT_TRUE (TestHelpers::flushMessages());
    }

    if (! blockSeen || ! reopenedInTime)
        GTEST_SKIP() << "the loop stalled in every round: " << (blockSeen ? "no reopening after a load" : "no attempt while blocked")
                     << " came inside 220 ms";
}

TEST (PresetBrowser, ABrowserReopenedRightAfterALoadStaysOpen)
{
    Window w;

    // Reopened before the window's timer has seen the load's slot revision: whatever the timer's
    // phase, the browser stays open through its next ticks. These waits are fixed on purpose:
    // nothing may close the browser during them. Nothing runs the loop between the load and the
    // reopening, so the timer cannot come between them; a round in which it had would prove
    // nothing and is played again.
    for (int round = 0, attempts = 0; round < 4; ++attempts)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        ASSERT_LT (attempts, 12) << "the timer saw every load before the browser opened again";

        w.editor->loadPresetByKey (round % 2 == 0 ? "Factory/Kick Clip" : "Factory/Dirty Sides");
        w.editor->showPresetBrowser();
        ASSERT_NE (w.browser(), nullptr);

        const bool openedBeforeTheTimerSawTheLoad = ! w.timerHasSeenTheSlots();

        pump (30 * round + 10);   // a different phase of the timer in each round
        ASSERT_NE (w.browser(), nullptr);
        pump (250);

        // A stalled turn can hold the timer's tick past the wait: look only once it has seen the load.
        ASSERT_TRUE (TestHelpers::pumpUntil ([&w] { return w.timerHasSeenTheSlots(); }));
        EXPECT_NE (w.browser(), nullptr);
        w.editor->closePresetBrowser();
        ASSERT_TRUE (TestHelpers::flushMessages());

        if (openedBeforeTheTimerSawTheLoad)
            ++round;
    }

    // A change the open browser does not show yet still closes it, when the timer sees it.
    w.editor->showPresetBrowser();
    ASSERT_NE (w.browser(), nullptr);
    ASSERT_TRUE (TestHelpers::flushMessages());
    w.processor->selectSlotB();
    ASSERT_TRUE (TestHelpers::pumpUntil ([&w] { return w.timerHasSeenTheSlots(); }));
    EXPECT_EQ (w.browser(), nullptr);
}

TEST (PresetBrowser, ClosingFromAnotherThreadIsPosted)
{
    Window w;
    w.editor->showPresetBrowser();
    ASSERT_NE (w.browser(), nullptr);
    ASSERT_TRUE (TestHelpers::flushMessages());

    std::thread other ([&w] { w.editor->closePresetBrowser(); });
    other.join();
    EXPECT_NE (w.browser(), nullptr);   // not yet: it runs on the message thread

    ASSERT_TRUE (TestHelpers::flushMessages());   // the close it posted has run
    EXPECT_EQ (w.browser(), nullptr);
}
