// The plug-in's window in a DAW's window, driven by real X input: what a user's clicks, drags and
// typing do is read back on the host's side, as a DAW sees it.

#include "window/WindowHarness.h"

#include <gtest/gtest.h>

namespace
{
    // Where the window's controls sit (editor coordinates), as the faceplate art places them.
    namespace Controls
    {
        const juce::Rectangle<int> bypassButton { 654, 15, 50, 34 };
        const juce::Rectangle<int> drawerButton { 608, 15, 34, 34 };
        const juce::Rectangle<int> drawer { 512, 72, 224, 256 };
        const juce::Rectangle<int> oversamplingButton = juce::Rectangle<int> (48, 16, 128, 32) + drawer.getPosition();
        const juce::Rectangle<int> driveKnob { 240, 112, 128, 128 };
        const juce::Rectangle<int> ceilingKnob { 384, 112, 128, 128 };
    } // namespace Controls

    constexpr int windowWidth = 752;
    constexpr int windowHeight = 480;

    // The oversampling button stays disabled for half a second after a click, plus up to one tick
    // of the window's 100 ms timer; a busy machine runs that timer late.
    constexpr int oversamplingHoldMs = 1000;

    bool isOn (float v)  { return v > 0.5f; }
    bool isOff (float v) { return v < 0.5f; }

    // Mean brightness (0..255) of an area of a picture.
    float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
    {
        area = area.getIntersection (image.getBounds());
        double sum = 0.0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += (double) image.getPixelAt (x, y).getBrightness() * 255.0;

        return area.isEmpty() ? 0.0f : (float) (sum / (double) (area.getWidth() * area.getHeight()));
    }

    // Share of pixels in an area that differ by more than a little between two pictures.
    float changedShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int changed = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = a.getPixelAt (x, y);
                const auto q = b.getPixelAt (x, y);

                if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                        + std::abs (p.getBlue() - q.getBlue()) > 24)
                    ++changed;
            }

        return (float) changed / (float) (area.getWidth() * area.getHeight());
    }
} // namespace

TEST (WindowHarness, PointsInTheEditorLandOnThePluginsOwnWindow)
{
    HostedPlugin plugin;
    HostWindow window (plugin);
    ASSERT_NE (window.pluginWindowId(), 0u);
    ASSERT_NE (window.pluginWindowId(), window.hostWindowId());

    const auto bounds = window.pluginScreenBounds();
    EXPECT_EQ (bounds.getWidth(), windowWidth);
    EXPECT_EQ (bounds.getHeight(), windowHeight);
    EXPECT_EQ (bounds.getPosition(), window.editor()->getScreenPosition());

    XInput input (window);

    for (const auto corner : { juce::Point<int> (0, 0), juce::Point<int> (windowWidth - 1, windowHeight - 1) })
    {
        input.moveTo (corner);
        EXPECT_EQ (XDisplay::pointerPosition(), bounds.getPosition() + corner);
        EXPECT_EQ (XDisplay::windowUnderPointer(), window.pluginWindowId()) << corner.toString();
    }

    window.screenshot ("at-rest");
}

TEST (EditorWindow, BypassButtonSwitchesTheHostsBypass)
{
    HostedPlugin plugin;
    HostWindow window (plugin);
    XInput input (window);
    ASSERT_TRUE (isOff (plugin.value ("Bypass")));

    // The dim covers everything below the header while Bypass is on.
    const juce::Rectangle<int> belowHeader { 0, 64, windowWidth, windowHeight - 64 };
    const auto before = meanBrightness (window.settledPluginArea (belowHeader), belowHeader);
    const auto brightness = [&] (const juce::Image& shot) { return meanBrightness (shot, belowHeader); };

    input.click (Controls::bypassButton.getCentre());
    EXPECT_TRUE (plugin.waitForValue ("Bypass", isOn));
    EXPECT_EQ (plugin.text ("Bypass"), "On");
    EXPECT_TRUE (window.waitForPicture ([&] (const juce::Image& shot) { return brightness (shot) < before * 0.5f; }))
        << "no dim: " << before << " -> " << brightness (window.grabPluginArea());
    window.screenshot ("bypassed");

    input.click (Controls::bypassButton.getCentre());
    EXPECT_TRUE (plugin.waitForValue ("Bypass", isOff));
    EXPECT_TRUE (window.waitForPicture ([&] (const juce::Image& shot) { return std::abs (brightness (shot) - before) < before * 0.05f; }))
        << "the dim stayed: " << before << " -> " << brightness (window.grabPluginArea());
}

TEST (EditorWindow, OversamplingCyclesFromTheDrawerAndTheHostFollowsItsLatency)
{
    HostedPlugin plugin (48000.0, 512);
    AudioPump audio ({ &plugin });
    HostWindow window (plugin);
    XInput input (window);
    ASSERT_EQ (plugin.text ("Oversampling"), "ZERO");
    ASSERT_TRUE (plugin.waitForLatency (0));

    const auto closed = window.settledPluginArea (Controls::drawer);
    input.click (Controls::drawerButton.getCentre());
    EXPECT_TRUE (window.waitForPicture ([&] (const juce::Image& shot) { return changedShare (closed, shot, Controls::drawer) > 0.3f; }))
        << "the drawer did not open";
    HostWindow::save (window.settledPluginArea (Controls::drawer), "drawer-open"); // once its fade-in has ended

    // ZERO -> HQ -> ULTRA -> ZERO; HQ and ULTRA report the same latency (4x at 48 kHz).
    const std::pair<const char*, int> steps[] = { { "HQ", 6 }, { "ULTRA", 6 }, { "ZERO", 0 } };

    for (const auto& [choice, latency] : steps)
    {
        input.click (Controls::oversamplingButton.getCentre());
        EXPECT_TRUE (plugin.waitForText ("Oversampling", choice)) << choice << ": " << plugin.text ("Oversampling");
        EXPECT_TRUE (plugin.waitForLatency (latency)) << choice << ": " << plugin.instance().getLatencySamples();
        MessageLoop::pump (oversamplingHoldMs);
    }

    // A second click 150 ms after the first, within the button's hold, does nothing: one step,
    // not two.
    input.clicks (Controls::oversamplingButton.getCentre(), 2, 150);
    EXPECT_TRUE (plugin.waitForText ("Oversampling", "HQ"));
    MessageLoop::pump (oversamplingHoldMs);
    EXPECT_EQ (plugin.text ("Oversampling"), "HQ");
    EXPECT_TRUE (plugin.waitForLatency (6));
    window.screenshot ("drawer-hq");

    EXPECT_FALSE (audio.sawNonFinite (0));
}

TEST (EditorWindow, DrawerReopenedWhileItFadesOutShows)
{
    HostedPlugin plugin;
    HostWindow window (plugin);
    XInput input (window);

    const auto closed = window.settledPluginArea (Controls::drawer);
    input.click (Controls::drawerButton.getCentre());
    ASSERT_TRUE (window.waitForPicture ([&] (const juce::Image& shot) { return changedShare (closed, shot, Controls::drawer) > 0.3f; }));
    const auto open = window.settledPluginArea (Controls::drawer);

    // Closed, and opened again 40 ms into its 150 ms fade-out.
    input.clicks (Controls::drawerButton.getCentre(), 2, 40);

    // The reopened drawer can look right at once and still be hidden when the fade-out ends, so
    // the check comes well after that end, on a picture that has stopped changing.
    MessageLoop::pump (500);
    const auto after = window.settledPluginArea (Controls::drawer);
    HostWindow::save (after, "drawer-quick-reopened");
    EXPECT_LT (changedShare (open, after, Controls::drawer), 0.02f) << "the drawer did not come back";
}

TEST (EditorWindow, ShortcutKeysReachTheWindow)
{
    HostedPlugin plugin;
    HostWindow window (plugin);
    XInput input (window);

    // A click on the faceplate, away from every control, as a user gives the window the keys.
    input.click ({ 376, 460 });
    const auto closed = window.settledPluginArea (Controls::drawer);

    input.key ("i");
    EXPECT_TRUE (window.waitForPicture ([&] (const juce::Image& shot) { return changedShare (closed, shot, Controls::drawer) > 0.3f; }))
        << "i did not open the drawer";

    input.key ("b");
    EXPECT_TRUE (plugin.waitForValue ("Bypass", isOn));
    window.capturePluginArea ("keys-drawer-bypassed");

    input.key ("B");
    EXPECT_TRUE (plugin.waitForValue ("Bypass", isOff));
}

TEST (EditorWindow, VerticalDragOnDriveMovesTheHostsDrive)
{
    HostedPlugin plugin;
    HostWindow window (plugin);
    XInput input (window);
    ASSERT_EQ (plugin.value ("Drive"), 0.0f);

    const auto centre = Controls::driveKnob.getCentre();

    // The whole range takes 500 pixels of travel: 100 pixels up is a fifth of it.
    input.drag (centre, centre.translated (0, -100));
    EXPECT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return v > 0.15f && v < 0.25f; })) << plugin.value ("Drive");
    window.screenshot ("drive-dragged");

    // Sideways travel does not turn it; down turns it back.
    const auto afterUp = plugin.value ("Drive");
    input.drag (centre, centre.translated (80, 0));
    MessageLoop::pump (200);
    EXPECT_NEAR (plugin.value ("Drive"), afterUp, 0.01f);

    input.drag (centre, centre.translated (0, 60));
    EXPECT_TRUE (plugin.waitForValue ("Drive", [&] (float v) { return std::abs (v - (afterUp - 0.12f)) < 0.03f; }))
        << plugin.value ("Drive");

    // Alt-click puts it back to its default.
    input.xdotool ({ "keydown", "alt" });
    input.click (centre);
    input.xdotool ({ "keyup", "alt" });
    EXPECT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return v == 0.0f; })) << plugin.value ("Drive");
}

TEST (EditorWindow, ShiftDragOnDriveIsEightTimesFiner)
{
    HostedPlugin plugin;
    HostWindow window (plugin);
    XInput input (window);

    const auto centre = Controls::driveKnob.getCentre();
    input.xdotool ({ "keydown", "shift" });
    input.drag (centre, centre.translated (0, -160));
    input.xdotool ({ "keyup", "shift" });

    // 160 of 4000 pixels.
    EXPECT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return v > 0.03f && v < 0.05f; })) << plugin.value ("Drive");
}

TEST (EditorWindow, TypedEntryOnCeiling)
{
    struct Case
    {
        const char* typed;
        const char* finish;
        const char* expected;
    };

    // Typed values are clamped to the knob's -48..0 dB; text that is no number, or an entry left
    // with Escape, changes nothing (and the double click itself never resets the knob).
    const Case cases[] = {
        { "-6", "Return", "-6.00 dB" },
        { "-12", "Escape", "-6.00 dB" },
        { "abc", "Return", "-6.00 dB" },
        { "-60", "Return", "-48.00 dB" },
        { "3", "Return", "0.00 dB" },
    };

    HostedPlugin plugin;
    HostWindow window (plugin);
    XInput input (window);
    ASSERT_EQ (plugin.text ("Ceiling"), "0.00 dB");

    for (const auto& c : cases)
    {
        input.doubleClick (Controls::ceilingKnob.getCentre());
        input.type (c.typed);

        if (juce::String (c.typed) == "-6")
            window.screenshot ("ceiling-typing");

        input.key (c.finish);
        EXPECT_TRUE (plugin.waitForText ("Ceiling", c.expected, 3000))
            << c.typed << " + " << c.finish << ": " << plugin.text ("Ceiling");

        // The read-out shows for 2.5 s after an entry; the next double click needs none of it.
        MessageLoop::pump (300);
    }
}

TEST (EditorWindow, ValuesStayWhenTheWindowClosesAndReopens)
{
    HostedPlugin plugin;
    std::vector<float> values;
    juce::Image shown;

    {
        HostWindow window (plugin);
        XInput input (window);

        input.click (Controls::bypassButton.getCentre());
        input.drag (Controls::driveKnob.getCentre(), Controls::driveKnob.getCentre().translated (0, -150));
        input.doubleClick (Controls::ceilingKnob.getCentre());
        input.type ("-6");
        input.key ("Return");

        ASSERT_TRUE (plugin.waitForValue ("Bypass", isOn));
        ASSERT_TRUE (plugin.waitForText ("Ceiling", "-6.00 dB"));
        ASSERT_GT (plugin.value ("Drive"), 0.2f);

        // Well past the value read-outs' 2.5 s hold and 0.5 s fade, even with late timers.
        MessageLoop::pump (4500);
        values = plugin.allValues();
        shown = window.settledPluginArea ({ 0, 0, windowWidth, windowHeight });
        HostWindow::save (shown, "before-closing");
    }

    MessageLoop::pump (300);
    EXPECT_EQ (plugin.allValues(), values) << "closing the window changed a value";

    HostWindow reopened (plugin);
    EXPECT_EQ (plugin.allValues(), values) << "opening the window changed a value";

    // It shows what it showed: the same knob positions, the same dim.
    const juce::Rectangle<int> areas[] = { Controls::driveKnob, Controls::ceilingKnob, Controls::bypassButton,
                                           { 0, 64, windowWidth, windowHeight - 64 } };
    const auto showsTheSame = [&] (const juce::Image& shot)
    {
        for (const auto& area : areas)
            if (changedShare (shown, shot, area) >= 0.02f)
                return false;

        return true;
    };

    EXPECT_TRUE (reopened.waitForPicture (showsTheSame));
    const auto again = reopened.capturePluginArea ("after-reopening");
    for (const auto& area : areas)
        EXPECT_LT (changedShare (shown, again, area), 0.02f) << area.toString();
    EXPECT_EQ (plugin.allValues(), values) << "the reopened window changed a value";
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
    secondInput.click (Controls::bypassButton.getCentre());
    EXPECT_TRUE (second.waitForValue ("Bypass", isOn));

    XInput firstInput (reopened);
    firstInput.click (Controls::bypassButton.getCentre());
    EXPECT_TRUE (first.waitForValue ("Bypass", isOn));

    EXPECT_TRUE (audio.waitForMoreBlocks (0, 20));
    EXPECT_FALSE (audio.sawNonFinite (0));
    EXPECT_FALSE (audio.sawNonFinite (1));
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
    input.click (Controls::bypassButton.getCentre());
    EXPECT_TRUE (second.waitForValue ("Bypass", isOn));
}

// A window that closes stops only its own animations: another window's drawer, fading in at
// that moment, still ends fully shown.
TEST (EditorWindow, ClosingOneWindowLetsAnotherFinishItsFade)
{
    HostedPlugin first, second;
    HostWindow firstWindow (first, { 20, 40 });
    HostWindow secondWindow (second, { 800, 40 });
    XInput input (secondWindow);

    // The drawer fully open, for reference, then closed again.
    const auto closed = secondWindow.settledPluginArea (Controls::drawer);
    input.click (Controls::drawerButton.getCentre());
    ASSERT_TRUE (secondWindow.waitForPicture ([&] (const juce::Image& shot) { return changedShare (closed, shot, Controls::drawer) > 0.3f; }));
    const auto open = secondWindow.settledPluginArea (Controls::drawer);
    input.click (Controls::drawerButton.getCentre());
    ASSERT_TRUE (secondWindow.waitForPicture ([&] (const juce::Image& shot) { return changedShare (closed, shot, Controls::drawer) < 0.02f; }));

    // Opened again, and the other window closes 30 ms into the 150 ms fade.
    XInput quick (secondWindow, 0);
    quick.click (Controls::drawerButton.getCentre());
    MessageLoop::pump (30);
    firstWindow.close();

    EXPECT_TRUE (secondWindow.waitForPicture ([&] (const juce::Image& shot) { return changedShare (open, shot, Controls::drawer) < 0.02f; }))
        << "the drawer stopped half faded";
    secondWindow.capturePluginArea ("fade-after-other-closed");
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
