// The preset browser, preset stepping and A/B compare in a host window, driven by real X input.

#include "window/WindowHarness.h"

#include <gtest/gtest.h>

namespace
{
    // Where the header's controls are in the window (editor coordinates).
    const juce::Point<int> presetDisplay { 344, 32 };
    const juce::Point<int> nextPreset { 499, 32 };
    const juce::Point<int> slotA { 545, 32 };
    const juce::Point<int> slotB { 579, 32 };

    // The browser hangs under the header from y = 55, 344 wide from x = 172, its list 4 px
    // inside: row i's middle. Its top five rows are always there.
    juce::Point<int> browserRow (int row) { return { 260, 55 + 4 + row * 28 + 14 }; }
    const juce::Rectangle<int> browserTop { 172, 55, 344, 140 };

    // The state menu of A (four rows of 32, 160 wide) hangs under it from y = 55: item i's middle.
    juce::Point<int> stateMenuItem (int item) { return { 500, 55 + item * 32 + 16 }; }
    const juce::Rectangle<int> stateMenuArea { 465, 55, 160, 128 };

    // A call-out box closes itself shortly after it opens unless the plug-in's window has the
    // keyboard focus, as it has when a user works in it: give it the focus first. The server
    // tells the plug-in before any input sent after this, so the plug-in knows it by the time it
    // opens a box.
    void focusPlugin (const HostWindow& window, XInput& input)
    {
        input.xdotool ({ "windowfocus", "--sync", juce::String ((juce::int64) window.pluginWindowId()) });
        ASSERT_TRUE (window.waitForKeyboardFocus()) << "the plug-in's window did not take the focus";
    }

    // Clicks that open a call-out box (the browser, a state menu) in an area whose picture was
    // `under` before, and the box once it has faded in and stands still, in its place: a row of
    // it clicked earlier would land on whatever is there before the box. Invalid, with a test
    // failure, when no box came.
    juce::Image openBox (const HostWindow& window, const juce::Image& under, juce::Rectangle<int> area)
    {
        const auto shown = window.waitForChange (under, area, 0.5f);
        EXPECT_TRUE (shown.isValid()) << "nothing opened in " << area.toString();
        return shown;
    }

    bool sameValues (const std::vector<float>& a, const std::vector<float>& b)
    {
        if (a.size() != b.size())
            return false;

        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs (a[i] - b[i]) > 1.0e-4f)
                return false;

        return true;
    }

    // Waits until the host reads these values; on a timeout, says which parameters differ.
    ::testing::AssertionResult waitForValues (const HostedPlugin& plugin, const std::vector<float>& expected)
    {
        if (MessageLoop::pumpUntil ([&] { return sameValues (plugin.allValues(), expected); }, HostedPlugin::defaultTimeoutMs))
            return ::testing::AssertionSuccess();

        auto failure = ::testing::AssertionFailure();
        const auto actual = plugin.allValues();
        const auto& parameters = const_cast<HostedPlugin&> (plugin).instance().getParameters();

        for (size_t i = 0; i < actual.size() && i < expected.size(); ++i)
            if (std::abs (actual[i] - expected[i]) > 1.0e-4f)
                failure << parameters[(int) i]->getName (100) << " " << actual[i] << " instead of " << expected[i] << "; ";

        return failure;
    }
} // namespace

TEST (BrowserWindow, APickFromTheBrowserAStepAndTheSlotsReachTheHost)
{
    HostedPlugin plugin;
    HostWindow window (plugin);
    XInput input (window);
    focusPlugin (window, input);

    // Slot B first: "Kick Clip", the browser's ninth row.
    auto under = window.settledPluginArea (browserTop);
    input.click (slotB);
    input.click (presetDisplay);
    ASSERT_TRUE (openBox (window, under, browserTop).isValid());
    input.click (browserRow (8));
    ASSERT_TRUE (plugin.waitForText ("Ceiling", "-0.99 dB")) << plugin.text ("Ceiling");
    const auto onB = plugin.allValues();

    // Then slot A: the browser opens under the header and its seventh row is "Dirty Sides".
    under = window.settledPluginArea (browserTop);
    input.click (slotA);
    input.click (presetDisplay);
    ASSERT_TRUE (openBox (window, under, browserTop).isValid());
    window.screenshot ("browser-open");
    input.click (browserRow (6));
    EXPECT_TRUE (plugin.waitForText ("Ceiling", "-1.04 dB")) << plugin.text ("Ceiling");
    EXPECT_TRUE (plugin.waitForText ("Mode", "Diode")) << plugin.text ("Mode");

    // ">" steps to the next preset in the list.
    input.click (nextPreset);
    EXPECT_TRUE (plugin.waitForText ("Ceiling", "-0.52 dB")) << plugin.text ("Ceiling");
    const auto onA = plugin.allValues();

    // Each slot button brings its own setup back, as it was left.
    input.click (slotB);
    EXPECT_TRUE (waitForValues (plugin, onB));
    window.settledPluginArea ({ 0, 0, 752, 480 }); // the knobs drawn where B has them
    window.screenshot ("slot-b");

    input.click (slotA);
    EXPECT_TRUE (waitForValues (plugin, onA));
}

TEST (BrowserWindow, CopyStateInOneWindowPasteStateInAnother)
{
    HostedPlugin first, second;
    HostWindow firstWindow (first, { 20, 40 });
    HostWindow secondWindow (second, { 800, 40 });
    XInput firstInput (firstWindow);
    XInput secondInput (secondWindow);

    // The first instance gets a setup of its own: a preset from its browser.
    focusPlugin (firstWindow, firstInput);
    const auto firstUnderBrowser = firstWindow.settledPluginArea (browserTop);
    firstInput.click (presetDisplay);
    ASSERT_TRUE (openBox (firstWindow, firstUnderBrowser, browserTop).isValid());
    firstInput.click (browserRow (6));
    ASSERT_TRUE (first.waitForText ("Ceiling", "-1.04 dB")) << first.text ("Ceiling");
    const auto copied = first.allValues();
    ASSERT_FALSE (sameValues (second.allValues(), copied));

    // A right click on A opens its state menu; "Copy state" is its second item.
    const auto firstUnderMenu = firstWindow.settledPluginArea (stateMenuArea);
    firstInput.click (slotA, 3);
    ASSERT_TRUE (openBox (firstWindow, firstUnderMenu, stateMenuArea).isValid());
    firstWindow.screenshot ("state-menu");
    firstInput.click (stateMenuItem (1));

    // The menu fades out and is dismissed as the fade ends; until then it holds every click of
    // the plug-in's windows, and a click in the other window would only close it. So: the fade
    // has ended, and the loop has run on long enough for the dismissal due with it.
    ASSERT_TRUE (firstWindow.waitForPicture ([&] (const juce::Image& shot) { return HostWindow::changedShare (firstUnderMenu, shot, stateMenuArea) < 0.02f; }))
        << "the state menu did not close";
    ASSERT_TRUE (MessageLoop::pumpSteadily (150));

    // "Paste state" in the second window's menu makes the second instance sound like the first.
    focusPlugin (secondWindow, secondInput);
    const auto secondUnderMenu = secondWindow.settledPluginArea (stateMenuArea);
    secondInput.click (slotA, 3);
    ASSERT_TRUE (openBox (secondWindow, secondUnderMenu, stateMenuArea).isValid());
    secondInput.click (stateMenuItem (2));
    EXPECT_TRUE (waitForValues (second, copied));
}
