// The open window follows the processor: host automation from any thread, a host state restore,
// a slot revision change, and the bus layout; parameter changes off the message thread never
// post a message.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    using namespace EditorTestSupport;

    // Sets a parameter as host automation does: normalised, with the host notified.
    void automate (BriskotaneAudioProcessor& p, const char* id, float plainValue)
    {
        auto* parameter = p.valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    struct Automation
    {
        const char* id;
        float value;
    };

    const Automation hostMoves[] = {
        { "ClipMode", 7.0f },
        { "SafeLimiterMode", 0.0f },
        { "DualMono", 1.0f },
        { "MSPostClip", 1.0f },
        { "Oversampling", 1.0f },
        { "Drive", 80.0f },
        { "Ceiling", -6.0f },
        { "Bypass", 1.0f },
    };

    // True once everything another thread raised has reached the window: its own update, every
    // control's attachment, and the bypass dim's fade.
    bool windowHasCaughtUp (const BriskotaneAudioProcessorEditor& e)
    {
        for (const auto* attachment : { e.inputAttachment.get(), e.outputAttachment.get(), e.ceilingAttachment.get(),
                                        e.driveAttachment.get(), e.midAttachment.get(), e.sideAttachment.get(),
                                        e.hpfAttachment.get(), e.lpfAttachment.get(), e.clipModeAttachment.get() })
            if (attachment != nullptr && attachment->isUpdatePending())
                return false;

        return ! (e.bypassAttachment != nullptr && e.bypassAttachment->isUpdatePending())
            && ! e.offThreadUpdates.requested.load()
            && ! e.isUpdatePending()
            && ! e.bypassDim.isAnimating();
    }

    void expectWindowShowsHostMoves (BriskotaneAudioProcessorEditor& e)
    {
        EXPECT_EQ (e.clipModeLabel.getText(), "CONSOLE");
        EXPECT_EQ (e.limiterModeButton.getButtonText(), "OFF");
        EXPECT_EQ ((int) e.limiterModeButton.getProperties()["modeIndex"], 0);
        EXPECT_EQ (e.channelModeButton.getButtonText(), "DUAL MONO");
        EXPECT_EQ (e.msPositionButton.getButtonText(), "M/S: POST");
        EXPECT_EQ (e.oversamplingButton.getButtonText(), "HQ");
        EXPECT_NEAR (e.driveKnob.getValue(), 80.0, 1.0e-3);
        EXPECT_NEAR (e.ceilingKnob.getValue(), -6.0, 1.0e-3);
        EXPECT_DOUBLE_EQ (e.clipModeSelector.getValue(), 7.0);
        EXPECT_TRUE (e.bypassButton.getToggleState());
        EXPECT_TRUE (e.bypassDim.isVisible());
    }
} // namespace

TEST (EditorSync, HostAutomationFromTheAudioThreadShowsInTheOpenWindow)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));

    std::thread audio ([&]
    {
        for (const auto& move : hostMoves)
            automate (*p, move.id, move.value);
    });
    audio.join();

    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return windowHasCaughtUp (e); })) << "the window takes in the moves and the dim's fade ends";
    expectWindowShowsHostMoves (e);
    EXPECT_NEAR (e.bypassDim.getAlpha(), 0.8f, 0.01f);

    // Bypass off again: the dim fades out and hides.
    std::thread ([&] { automate (*p, "Bypass", 0.0f); }).join();
    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return windowHasCaughtUp (e); })) << "the window takes in the move and the dim's fade ends";
    EXPECT_FALSE (e.bypassDim.isVisible());
    EXPECT_FALSE (e.bypassButton.getToggleState());
}

TEST (EditorSync, AChangeOffTheMessageThreadRaisesAFlagInsteadOfPostingAMessage)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));
    ASSERT_FALSE (e.isUpdatePending());

    // The message loop is not running while the other thread changes the parameter.
    std::thread ([&] { automate (*p, "ClipMode", 4.0f); }).join();

    EXPECT_FALSE (e.isUpdatePending());
    EXPECT_TRUE (e.offThreadUpdates.requested.load());
    EXPECT_EQ (e.clipModeLabel.getText(), "HARD");

    // The window's poller turns the flag into the same update within a few milliseconds of loop;
    // 200 ms unless the loop was held up.
    LoopWatch polled;
    ASSERT_TRUE (polled.waitFor ([&] { return ! e.offThreadUpdates.requested.load(); })) << "the poller takes the flag";
    EXPECT_EQ (e.clipModeLabel.getText(), "DIODE");

    if (polled.keptPace())
    {
        EXPECT_LE (polled.elapsedMs(), 200u);
    }

    // On the message thread the update is triggered directly.
    automate (*p, "ClipMode", 5.0f);
    EXPECT_TRUE (e.isUpdatePending());
    EXPECT_FALSE (e.offThreadUpdates.requested.load());

    LoopWatch posted;
    ASSERT_TRUE (posted.waitFor ([&] { return e.clipModeLabel.getText() == "FET"; }));

    if (posted.keptPace())
    {
        EXPECT_LE (posted.elapsedMs(), 200u);
    }
}

TEST (EditorSync, AHostStateRestoreShowsInTheOpenWindow)
{
    // A project saved with a different setup and slot B active.
    auto saved = makePreparedProcessor();
    TestHelpers::setPlain (*saved, "ClipMode", 8.0f);
    TestHelpers::setPlain (*saved, "Drive", 33.0f);
    TestHelpers::setPlain (*saved, "SafeLimiterMode", 2.0f);
    saved->setSlotPresetKey (0, "Factory/Dirty Sides");
    juce::MemoryBlock state;
    saved->getStateInformation (state);

    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));

    // Hosts restore on a thread of their own.
    std::thread ([&] { p->setStateInformation (state.getData(), (int) state.getSize()); }).join();

    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return e.clipModeLabel.getText() == "EXCITER"; }));
    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return e.slotPresetKeys[0] == "Factory/Dirty Sides" && windowHasCaughtUp (e); }));
    EXPECT_NEAR (e.driveKnob.getValue(), 33.0, 1.0e-3);
    EXPECT_EQ (e.limiterModeButton.getButtonText(), "AGGRO");
    EXPECT_EQ (e.lastSlotStateRevision, p->getSlotStateRevision());
}

TEST (EditorSync, TheTimerTakesTheSlotKeysAgainOnlyWhenTheRevisionMoves)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));

    const int before = p->getSlotStateRevision();
    EXPECT_EQ (e.lastSlotStateRevision, before);
    const auto keyBefore = e.slotPresetKeys[1];

    p->setSlotPresetKey (1, "User/Mine");
    ASSERT_NE (p->getSlotStateRevision(), before);
    EXPECT_EQ (e.slotPresetKeys[1], keyBefore);   // not before the next tick

    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return e.slotPresetKeys[1] == "User/Mine"; }));
    EXPECT_EQ (e.lastSlotStateRevision, p->getSlotStateRevision());

    // Keys written without a revision change are not picked up: the counter is the signal. The
    // timer ticks twice in the 250 ms; a stalled loop ticks it less, never wrongly more.
    {
        const juce::SpinLock::ScopedLockType lock (p->slotKeyLock);
        p->slotPresetKeys[1] = "User/Quiet";
    }

    pump (250);
    EXPECT_EQ (e.slotPresetKeys[1], "User/Mine");

    // A load in progress holds the timer back.
    e.presetLoadInProgress.store (true);
    p->setSlotPresetKey (1, "User/Later");
    pump (250);
    EXPECT_EQ (e.slotPresetKeys[1], "User/Mine");
    e.presetLoadInProgress.store (false);
    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return e.slotPresetKeys[1] == "User/Later"; }));
}

TEST (EditorSync, SlotSwitchesDoNotMarkThePresetModifiedButAKnobTurnAfterwardsDoes)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;

    // Make B differ from A, so the switch really changes parameters.
    e.buttonClicked (&e.slotBButton);
    TestHelpers::setPlain (*p, "Drive", 70.0f);
    ASSERT_TRUE (TestHelpers::flushMessages());   // the update the turn posted
    e.buttonClicked (&e.slotAButton);
    ASSERT_TRUE (TestHelpers::flushMessages());

    ASSERT_EQ (e.presetModifiedDirty.load(), 0);
    e.buttonClicked (&e.slotBButton);

    // The parameter callbacks ran synchronously inside the switch.
    EXPECT_NEAR (p->valueTreeState.getRawParameterValue ("Drive")->load(), 70.0f, 1.0e-3f);
    EXPECT_EQ (e.presetModifiedDirty.load(), 0);
    EXPECT_EQ (e.updateSuppressCount.load(), 0);
    EXPECT_TRUE (e.slotBButton.isHighlightForced());
    EXPECT_FALSE (e.slotAButton.isHighlightForced());

    TestHelpers::setPlain (*p, "Drive", 20.0f);
    EXPECT_EQ (e.presetModifiedDirty.load(), 1);
    EXPECT_TRUE (TestHelpers::pumpUntil ([&] { return e.presetModifiedDirty.load() == 0; })) << "the window's update takes the mark in";
}

TEST (EditorSync, BypassChangesNeverMarkThePresetModified)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));

    TestHelpers::setPlain (*p, "Bypass", 1.0f);
    EXPECT_EQ (e.presetModifiedDirty.load(), 0);
    EXPECT_EQ (e.bypassDirty.load(), 1);
    EXPECT_TRUE (e.bypassEngaged.load());
}
