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

    // The browser hangs under the header from y = 55, its list 4 px inside: row i's middle.
    juce::Point<int> browserRow (int row) { return { 260, 55 + 4 + row * 28 + 14 }; }

    // The state menu of A hangs under it from y = 55: item i's middle.
    juce::Point<int> stateMenuItem (int item) { return { 500, 55 + item * 32 + 16 }; }

    // A call-out box closes itself shortly after it opens unless the plug-in's window has the
    // keyboard focus, as it has when a user works in it: give it the focus first.
    void focusPlugin (const HostWindow& window, XInput& input)
    {
        input.xdotool ({ "windowfocus", "--sync", juce::String ((juce::int64) window.pluginWindowId()) });
        MessageLoop::pump (100);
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
    input.click (slotB);
    input.click (presetDisplay);
    MessageLoop::pump (300);
    input.click (browserRow (8));
    ASSERT_TRUE (plugin.waitForText ("Ceiling", "-0.99 dB")) << plugin.text ("Ceiling");
    const auto onB = plugin.allValues();

    // Then slot A: the browser opens under the header and its seventh row is "Dirty Sides".
    input.click (slotA);
    input.click (presetDisplay);
    MessageLoop::pump (300);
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
    firstInput.click (presetDisplay);
    MessageLoop::pump (300);
    firstInput.click (browserRow (6));
    ASSERT_TRUE (first.waitForText ("Ceiling", "-1.04 dB")) << first.text ("Ceiling");
    const auto copied = first.allValues();
    ASSERT_FALSE (sameValues (second.allValues(), copied));

    // A right click on A opens its state menu; "Copy state" is its second item.
    firstInput.click (slotA, 3);
    MessageLoop::pump (300);
    firstWindow.screenshot ("state-menu");
    firstInput.click (stateMenuItem (1));
    MessageLoop::pump (200);

    // "Paste state" in the second window's menu makes the second instance sound like the first.
    focusPlugin (secondWindow, secondInput);
    secondInput.click (slotA, 3);
    MessageLoop::pump (300);
    secondInput.click (stateMenuItem (2));
    EXPECT_TRUE (waitForValues (second, copied));
}
