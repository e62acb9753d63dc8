// Opening and closing the window: with and without a prepared processor, before the first
// prepare, and while other threads change parameters.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    using namespace EditorTestSupport;
} // namespace

TEST (EditorLifecycle, OpensAtItsFixedSizeAndClosesWithAndWithoutAPreparedProcessor)
{
    for (const bool prepared : { false, true })
    {
        auto p = prepared ? makePreparedProcessor() : std::make_unique<BriskotaneAudioProcessor>();
        auto editor = openEditor (*p);
        ASSERT_NE (editor, nullptr) << "prepared " << prepared;
        EXPECT_EQ (editor->getWidth(), 752);
        EXPECT_EQ (editor->getHeight(), 480);
        EXPECT_FALSE (editor->isResizable());

        // Its timer runs once on the processor as it is; what the window had posted when it
        // closed then finds it gone.
        EXPECT_TRUE (waitForFirstTick (*editor)) << "prepared " << prepared;
        editor.reset();
        TestHelpers::flushMessages();
    }
}

TEST (EditorLifecycle, AWindowOpenedLongAfterTheLastOneClosedDoesNotDecodeItsFaceplatesAgain)
{
    auto p = makePreparedProcessor();
    const void* first = nullptr;

    {
        auto editor = openEditor (*p);
        ASSERT_TRUE (editor->backgroundImage.isValid());
        ASSERT_TRUE (editor->monoBackgroundImage.isValid());
        first = editor->backgroundImage.getPixelData();
    }

    // The image cache lets go of what nobody holds once its timeout has passed; its own timer
    // may do so in the loop, and the release makes sure of it however little the loop ran.
    juce::ImageCache::setCacheTimeout (10);
    pump (100);
    juce::ImageCache::releaseUnusedImages();

    auto editor = openEditor (*p);
    EXPECT_EQ (editor->backgroundImage.getPixelData(), first);
    juce::ImageCache::setCacheTimeout (5000);
}

TEST (EditorLifecycle, AWindowOpenedBeforeTheFirstPrepareBringsTheDefaultPreset)
{
    BriskotaneAudioProcessor p;
    ASSERT_EQ (p.getSlotPresetKey (BriskotaneAudioProcessor::slotA), juce::String());

    auto editor = openEditor (p);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (p.getSlotPresetKey (BriskotaneAudioProcessor::slotA), "Factory/Default");

    // The window shows the preset's values from its first paint, and whatever the opening
    // posted leaves them so.
    ASSERT_TRUE (TestHelpers::flushMessages());
    EXPECT_NEAR (editor->driveKnob.getValue(), 0.0, 1.0e-3);
    EXPECT_EQ (editor->clipModeLabel.getText(), clipModeName (juce::roundToInt (p.valueTreeState.getRawParameterValue ("ClipMode")->load())));
    EXPECT_EQ (editor->slotPresetKeys[0], "Factory/Default");

    // A later prepare does not load it again over the user's changes: not at once, and not in
    // the loop that follows (the preset's timer ticks every millisecond when it runs).
    TestHelpers::setPlain (p, "Drive", 25.0f);
    p.prepareToPlay (48000.0, 512);
    TestHelpers::flushMessages();
    pump (100);
    EXPECT_NEAR (editor->driveKnob.getValue(), 25.0, 1.0e-3);
}

TEST (EditorLifecycle, ParameterChangesFromAnotherThreadWhileWindowsOpenAndClose)
{
    auto p = makePreparedProcessor();
    std::atomic<bool> running { true };
    std::atomic<int> changes { 0 };

    // Host automation of every tracked parameter, non-stop, from the "audio thread".
    std::thread automation ([&]
    {
        juce::Random random (7);

        while (running.load())
        {
            for (const auto* id : trackedParameterIds)
            {
                if (auto* parameter = p->valueTreeState.getParameter (id))
                    parameter->setValueNotifyingHost (random.nextFloat());

                changes.fetch_add (1);
            }
        }
    });

    // Closed at once or after some loop, with updates on their way either way: the times vary on
    // purpose, and nothing is looked at until the rounds are over.
    for (int round = 0; round < 12; ++round)
    {
        auto editor = openEditor (*p);
        ASSERT_NE (editor, nullptr);
        pump (round % 3 == 0 ? 0 : 40);
        editor.reset();   // while the other thread keeps changing parameters
        pump (5);
    }

    running.store (false);
    automation.join();
    EXPECT_GT (changes.load(), 1000);

    // A window opened afterwards still follows the parameters.
    auto editor = openEditor (*p);
    TestHelpers::setPlain (*p, "ClipMode", 9.0f);
    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return editor->clipModeLabel.getText() == "CRUSH"; }));
}
