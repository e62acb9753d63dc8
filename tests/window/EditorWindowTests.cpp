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

// JUCE's host lends every plug-in window the same run loop; the plug-in's interface must keep
// running on it while any of its windows stays open (the build mends JUCE 7.0.5's wrapper, which
// forgot the loop when one window closed).
TEST (EditorWindow, TheWindowLeftOpenAnswersWhileTheOtherIsClosed)
{
    HostedPlugin first, second;
    HostWindow firstWindow (first, { 20, 40 });
    HostWindow secondWindow (second, { 800, 40 });

    firstWindow.close();

    XInput input (secondWindow);
    input.click ({ 159, 39 });
    EXPECT_TRUE (second.waitForValue ("Bypass", [] (float v) { return v > 0.5f; }));
}

// The latency a DAW compensates for arrives through the plug-in's message loop.
TEST (EditorWindow, LatencyReachesTheHostWhileTheOtherWindowIsClosed)
{
    HostedPlugin first, second;
    AudioPump audio ({ &first, &second });
    HostWindow firstWindow (first, { 20, 40 });
    HostWindow secondWindow (second, { 800, 40 });

    firstWindow.close();
    second.setValue ("Oversampling", 0.5f);
    EXPECT_TRUE (second.waitForLatency (6)) << second.instance().getLatencySamples();
    secondWindow.close();
    EXPECT_TRUE (second.waitForLatency (6)) << second.instance().getLatencySamples();
}
