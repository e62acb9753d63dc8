// The advanced and information panels in a host window, driven by real X input: the g key, a
// tuning slider heard in the processed output, the logo and the shortcuts switch carried by the
// project into a new instance.

#include "window/WindowHarness.h"

#include <gtest/gtest.h>

namespace
{
    // Where the controls sit in the editor: the advanced panel at (12, 64), its EXCITER slider
    // at (92, 38, 147, 26) inside it with a 54-pixel text box on the right; the information
    // panel at (8, 72, 240, 288) with SHORTCUTS at (56, 232, 128, 32) inside it; the logo at
    // (32, 0, 128, 64).
    const juce::Point<int> exciterTrackLeft { 12 + 92 + 8, 64 + 38 + 13 };
    const juce::Point<int> exciterTrackRight { 12 + 92 + 147 - 54 - 8, 64 + 38 + 13 };
    const juce::Point<int> exciterTextBox { 12 + 92 + 147 - 27, 64 + 38 + 13 };
    const juce::Point<int> logo { 96, 32 };
    const juce::Point<int> shortcutsButton { 8 + 56 + 64, 72 + 232 + 16 };
    const juce::Rectangle<int> advancedPanelArea { 12, 64, 728, 264 };
    const juce::Rectangle<int> infoPanelArea { 8, 72, 240, 288 };
    const juce::Rectangle<int> infoButtonsArea { 8 + 56, 72 + 152, 128, 112 };
    const juce::Point<int> emptyFaceplate { 700, 455 };

    // The instance's output for a fixed stereo signal, from a fresh preparation, so that two
    // renders with the same settings match sample for sample.
    std::vector<float> render (HostedPlugin& plugin)
    {
        auto& p = plugin.instance();
        const int blockSize = plugin.getBlockSize();
        p.releaseResources();
        p.prepareToPlay (plugin.getSampleRate(), blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> out;

        for (int b = 0; b < 24; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.8f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f
                                                              * (float) (b * blockSize + i) / (float) plugin.getSampleRate()));

            p.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
        }

        return out;
    }

    float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        float d = a.size() == b.size() ? 0.0f : 1.0e9f;

        for (size_t i = 0; i < juce::jmin (a.size(), b.size()); ++i)
            d = juce::jmax (d, std::abs (a[i] - b[i]));

        return d;
    }

    // How many pixels of an area differ between two captures of the window.
    int changedPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
    {
        int changed = 0;

        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
                if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                    ++changed;

        return changed;
    }

    // The shortcuts setting as the instance saves it with the project.
    bool savedShortcutsSetting (HostedPlugin& plugin)
    {
        const auto state = plugin.savedState();

        if (state == nullptr)
        {
            ADD_FAILURE() << "no plug-in state in the host's block";
            return true;
        }

        return state->getBoolAttribute ("uiShortcutsEnabled", true);
    }

    // Sends b with the shortcuts off and checks that it leaves Bypass alone. g, which belongs to
    // the window whatever the shortcuts setting says, goes after it: the advanced panel that g
    // opens shows the window has handled the b as well (it handles its keys in the order they
    // came), so the check cannot pass before the b had its chance. Bypass then gets the moment a
    // change takes to reach the host, and a second g puts the panel away again.
    void expectBIgnored (HostedPlugin& plugin, const HostWindow& window, XInput& input)
    {
        ASSERT_TRUE (window.waitForKeyboardFocus()) << "the window does not have the keys";
        const auto before = window.settledPluginArea (advancedPanelArea);
        input.key ("b");
        input.key ("g");
        ASSERT_TRUE (window.waitForPicture ([&] (const juce::Image& shot) { return changedPixels (before, shot, advancedPanelArea) > 5000; }))
            << "the keys never reached the window";

        ASSERT_TRUE (MessageLoop::pumpPast (300));
        EXPECT_LT (plugin.value ("Bypass"), 0.5f) << "b bypassed with the shortcuts off";

        input.key ("g");
        ASSERT_TRUE (window.waitForPicture ([&] (const juce::Image& shot) { return changedPixels (before, shot, advancedPanelArea) < 50; }))
            << "the advanced panel did not go";
    }
} // namespace

TEST (AdvancedPanelWindow, GKeyOpensThePanelAndADraggedTuningSliderIsHeardUntilItIsSetBack)
{
    HostedPlugin plugin;

    // Exciter, driven hard: its EXCITER amount shapes what comes out.
    plugin.setValue ("Mode", 8.0f / 9.0f);
    plugin.setValue ("Drive", 0.8f);
    ASSERT_TRUE (plugin.waitForText ("Mode", "Exciter")) << plugin.text ("Mode");
    ASSERT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return std::abs (v - 0.8f) < 1.0e-4f; }));

    HostWindow window (plugin);
    XInput input (window);
    const auto before = render (plugin);

    // The window takes the keyboard on a click, then g shows the panel on its first page.
    input.click (emptyFaceplate);
    ASSERT_TRUE (window.waitForKeyboardFocus()) << "the click did not give the window the keys";
    const auto closed = window.settledPluginArea (advancedPanelArea);
    HostWindow::save (closed, "advanced-closed");
    input.key ("g");
    const auto opened = window.waitForStillPicture ([&] (const juce::Image& shot) { return changedPixels (closed, shot, advancedPanelArea) > 5000; },
                                                    advancedPanelArea);
    ASSERT_TRUE (opened.isValid()) << "the panel did not appear";
    HostWindow::save (opened, "advanced-open");

    // Dragging EXCITER to its top end is heard: the picture has stood still after the slider
    // moved, so the window has handled the whole drag...
    input.drag (exciterTrackLeft, exciterTrackRight + juce::Point<int> (40, 0));
    ASSERT_TRUE (window.waitForChange (opened, advancedPanelArea, 0.001f).isValid()) << "the slider did not move";
    const auto dragged = render (plugin);
    EXPECT_GT (largestDifference (before, dragged), 1.0e-3f);

    // ...and an Alt-click returns it to the value the window opened with: the output matches again.
    input.click (exciterTrackLeft, 1, "alt");
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return largestDifference (before, render (plugin)) == 0.0f; }))
        << "the Alt-click did not set it back: " << largestDifference (before, render (plugin));

    // A typed value in its text box is heard as well.
    input.doubleClick (exciterTextBox);
    input.key ("ctrl+a");
    input.type ("1");
    input.key ("Return");
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return largestDifference (dragged, render (plugin)) == 0.0f; }))
        << "typed 1 does not sound like the slider at its top end: " << largestDifference (dragged, render (plugin));

    window.settledPluginArea (advancedPanelArea); // the text box drawn with what was typed
    window.screenshot ("advanced-panel-typed");
}

TEST (AdvancedPanelWindow, TheLogoOpensTheInformationPanelAndShortcutsTravelWithTheProject)
{
    HostedPlugin plugin;
    ASSERT_TRUE (savedShortcutsSetting (plugin));

    juce::MemoryBlock savedState;
    {
        HostWindow window (plugin);
        XInput input (window);

        const auto closed = window.settledPluginArea (infoPanelArea);
        HostWindow::save (closed, "info-closed");
        input.click (logo);
        const auto opened = window.waitForStillPicture ([&] (const juce::Image& shot) { return changedPixels (closed, shot, infoButtonsArea) > 1000; },
                                                        infoPanelArea);
        ASSERT_TRUE (opened.isValid()) << "the panel did not appear";
        HostWindow::save (opened, "info-open");

        input.click (shortcutsButton);
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return ! savedShortcutsSetting (plugin); }));
        window.settledPluginArea (infoPanelArea); // the switch drawn off
        window.screenshot ("info-panel-shortcuts-off");

        // With shortcuts off the b key does nothing to Bypass.
        expectBIgnored (plugin, window, input);

        plugin.instance().getStateInformation (savedState);
    }

    // Restored into a new instance, the setting holds there too.
    HostedPlugin restored;
    restored.instance().setStateInformation (savedState.getData(), (int) savedState.getSize());
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return ! savedShortcutsSetting (restored); }));

    HostWindow window (restored);
    XInput input (window);
    input.click (emptyFaceplate);
    ASSERT_TRUE (window.waitForKeyboardFocus()) << "the click did not give the window the keys";
    expectBIgnored (restored, window, input);

    // Turned on again from the restored window, the b key works.
    const auto closed = window.settledPluginArea (infoPanelArea);
    input.click (logo);
    ASSERT_TRUE (window.waitForPicture ([&] (const juce::Image& shot) { return changedPixels (closed, shot, infoButtonsArea) > 1000; }))
        << "the panel did not appear";
    input.click (shortcutsButton);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return savedShortcutsSetting (restored); }));
    input.click (emptyFaceplate);
    input.key ("b");
    EXPECT_TRUE (restored.waitForValue ("Bypass", [] (float v) { return v > 0.5f; }));
}
