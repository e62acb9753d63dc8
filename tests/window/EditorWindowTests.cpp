// The plug-in's window in a host window, driven by real X input.

#include "window/WindowHarness.h"

#include <gtest/gtest.h>

TEST (WindowHarness, PointsInTheEditorLandOnThePluginsOwnWindow)
{
    HostedPlugin plugin;
    HostWindow window (plugin);
    ASSERT_NE (window.pluginWindowId(), 0u);
    ASSERT_NE (window.pluginWindowId(), window.hostWindowId());

    const auto bounds = window.pluginScreenBounds();
    EXPECT_EQ (bounds.getWidth(), window.editor()->getWidth());
    EXPECT_EQ (bounds.getHeight(), window.editor()->getHeight());
    EXPECT_EQ (bounds.getPosition(), window.editor()->getScreenPosition());

    window.screenshot ("harness-open");

    XInput input (window);

    for (const auto corner : { juce::Point<int> (0, 0), juce::Point<int> (bounds.getWidth() - 1, bounds.getHeight() - 1) })
    {
        input.moveTo (corner);
        EXPECT_EQ (XDisplay::pointerPosition(), bounds.getPosition() + corner);
        EXPECT_EQ (XDisplay::windowUnderPointer(), window.pluginWindowId()) << corner.toString();
    }
}

TEST (WindowHarness, AClickReachesThePlugin)
{
    HostedPlugin plugin;
    HostWindow window (plugin);
    XInput input (window);
    ASSERT_LT (plugin.value ("Bypass"), 0.5f);

    // The Bypass switch of the window JUCE generates until the designed one exists.
    input.click ({ 159, 39 });
    EXPECT_TRUE (plugin.waitForValue ("Bypass", [] (float v) { return v > 0.5f; }));
    window.screenshot ("harness-clicked");

    input.click ({ 159, 39 });
    EXPECT_TRUE (plugin.waitForValue ("Bypass", [] (float v) { return v < 0.5f; }));

    // Its Ceiling slider, dragged from the top of its range to the left.
    input.drag ({ 291, 358 }, { 191, 358 });
    EXPECT_TRUE (plugin.waitForValue ("Ceiling", [] (float v) { return v > 0.2f && v < 0.9f; })) << plugin.text ("Ceiling");
}

TEST (EditorWindow, TwoInstancesPlayWhileOneWindowCloses)
{
    HostedPlugin first, second;
    AudioPump audio ({ &first, &second });

    HostWindow firstWindow (first, { 20, 40 });
    HostWindow secondWindow (second, { 800, 40 });
    ASSERT_TRUE (firstWindow.isOpen() && secondWindow.isOpen());

    for (size_t i = 0; i < 2; ++i)
        ASSERT_TRUE (audio.waitForMoreBlocks (i, 20)) << i;

    firstWindow.close();

    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (audio.waitForMoreBlocks (i, 50)) << i;
        EXPECT_GT (audio.lastPeak (i), 0.1f) << i;
        EXPECT_FALSE (audio.sawNonFinite (i)) << i;
    }

    // The closed one opens again while both play, and both windows answer the mouse.
    HostWindow reopened (first, { 20, 40 });
    ASSERT_TRUE (reopened.isOpen());

    XInput secondInput (secondWindow);
    secondInput.click ({ 159, 39 });
    EXPECT_TRUE (second.waitForValue ("Bypass", [] (float v) { return v > 0.5f; }));

    XInput firstInput (reopened);
    firstInput.click ({ 159, 39 });
    EXPECT_TRUE (first.waitForValue ("Bypass", [] (float v) { return v > 0.5f; }));

    EXPECT_TRUE (audio.waitForMoreBlocks (0, 20));
    EXPECT_FALSE (audio.sawNonFinite (0));
}

// JUCE 7.0.5's VST3 wrapper on Linux keeps one entry per open editor for the host's run loop and,
// when one editor closes, forgets every entry of that loop: with a host that lends all its
// windows the same loop (JUCE's own host does), the plug-in's interface then stops (no input, no
// timers) until another of its windows opens. Enabled once the wrapper keeps the other entries.
TEST (EditorWindow, DISABLED_TheWindowLeftOpenAnswersWhileTheOtherIsClosed)
{
    HostedPlugin first, second;
    HostWindow firstWindow (first, { 20, 40 });
    HostWindow secondWindow (second, { 800, 40 });

    firstWindow.close();

    XInput input (secondWindow);
    input.click ({ 159, 39 });
    EXPECT_TRUE (second.waitForValue ("Bypass", [] (float v) { return v > 0.5f; }, 5000));
}
