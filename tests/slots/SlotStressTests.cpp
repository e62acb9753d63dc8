// Threads at once: host automation and audio on one thread, state saves and restores on a host
// thread, slot switches and copies on the message thread. Built with ThreadSanitizer this is
// the race check of the slots; as a plain test it checks that everything stays consistent.

#include "SlotTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace SlotTestSupport;

TEST (SlotStress, AutomationSlotSwitchesAndStateRestoresRunTogether)
{
    BriskotaneAudioProcessor p;
    // Prepared first so that processBlock can run on the audio thread.
    p.prepareToPlay (48000.0, 256);

    TestHelpers::setPlain (p, "Drive", 20.0f);
    p.setSlotPresetKey (0, "User/A");
    // savedA has A active, Drive 20 and key User/A, and savedB has B active with Drive 60. The
    // host thread restores these two in turn.
    const auto savedA = stateOf (p);
    p.selectSlotB();
    TestHelpers::setPlain (p, "Drive", 60.0f);
    p.setSlotPresetKey (1, "User/B");
    const auto savedB = stateOf (p);

    std::atomic<bool> running { true };
    std::atomic<int> audioRounds { 0 }, hostRounds { 0 };
    constexpr const char* automated[] = { "Drive", "Input", "Ceiling", "Bypass", "OutputLPF", "MidVolume" };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // A fixed seed makes the automated values repeat from run to run.
        juce::Random random (1);

        while (running.load())
        {
            // Bypass is among the automated parameters, so its handling also runs against the
            // switches.
            for (const auto* id : automated)
                p.valueTreeState.getParameter (id)->setValueNotifyingHost (random.nextFloat());

            TestHelpers::fillSine (buffer, 48000.0, 220.0, 0.5f);
            p.processBlock (buffer, midi);
            audioRounds.fetch_add (1);
        }
    });

    std::thread host ([&]
    {
        while (running.load())
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            const auto& source = (hostRounds.load() % 2) == 0 ? savedA : savedB;
            // Each round restores one saved block and then the block just taken, so the whole
            // state keeps changing under the other two threads.
            p.setStateInformation (source.getData(), static_cast<int> (source.getSize()));
            p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
            hostRounds.fetch_add (1);
        }
    });

    // This thread is the message thread: the editor's calls, and the timers in between.
    const auto end = juce::Time::getMillisecondCounter() + 1500;
    int messageRounds = 0;

    while (juce::Time::getMillisecondCounter() < end)
    {
        if ((messageRounds % 2) == 0)
            p.selectSlotB();
        else
            p.selectSlotA();

        juce::MemoryBlock snapshot;

        // Reads the slot just selected and writes its snapshot into the other slot.
        if (p.readSlotSnapshot (messageRounds % 2, snapshot))
            p.writeSlotSnapshot ((messageRounds + 1) % 2, snapshot);

        p.copySlot (messageRounds % 2, (messageRounds + 1) % 2);
        p.captureSlotBaseline (messageRounds % 2);

        // Every seventh round also loads the factory default and sets the other slot's metadata
        // from A's baseline values.
        if ((messageRounds % 7) == 0)
        {
            p.loadFactoryDefaultIntoSlot (messageRounds % 2);
            p.setSlotMetadata ((messageRounds + 1) % 2, "Factory/Default", true, true, p.getSlotBaselineValues (0));
        }

        // Called once, at round 20.
        if (messageRounds == 20)
            p.loadDefaultPresetIfNeeded();
        p.uiAdvPanelOpen = (messageRounds % 3) == 0;
        juce::ignoreUnused (p.getSlotPresetKey (0), p.getSlotBaselineBlob (1), p.isSlotDirty (0), p.getSlotStateRevision());

        // Lets queued messages and timers run for about a millisecond between rounds.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        ++messageRounds;
    }

    // The threads are stopped and joined before any check reads the processor.
    running.store (false);
    audio.join();
    host.join();

    EXPECT_GT (audioRounds.load(), 10);
    EXPECT_GT (hostRounds.load(), 5);
    EXPECT_GT (messageRounds, 10);

    EXPECT_EQ (p.valueTreeState.copyState().getType().toString(), "BRISKOTANEParams");

    for (int slot = 0; slot < 2; ++slot)
    {
        // Whatever the interleaving, each slot's dirty flag must agree with its mask, and each
        // stored snapshot must still be a compatible tree.
        EXPECT_EQ (p.isSlotDirty (slot), p.getSlotDirtyMask (slot) != 0);
        EXPECT_TRUE (p.isCompatibleSnapshot (storedSnapshot (p, slot)));
    }

    // Quiet again, a restore is exact.
    p.setStateInformation (savedA.getData(), static_cast<int> (savedA.getSize()));
    EXPECT_TRUE (p.isStateA.load());
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 20.0f);
    EXPECT_EQ (p.getSlotPresetKey (0), "User/A");
}
