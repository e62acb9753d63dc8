// The plug-in's window in a DAW's window, driven by real X input: what a user's clicks, drags and
// typing do is read back on the host's side, as a DAW sees it.

#include "window/WindowHarness.h"

#include <gtest/gtest.h>

#include <tuple>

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
    const juce::Rectangle<int> wholeWindow { 0, 0, windowWidth, windowHeight };

    // The oversampling button rests for half a second after a click, by the plug-in's clock from
    // the moment it handles the click; the window's 100 ms timer then enables it again.
    constexpr int oversamplingRestMs = 500;
    constexpr int windowTimerMs = 100;

    // A knob's value read-out stays this long after the knob was let go or typed into, then fades.
    constexpr int readOutHoldMs = 2500;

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

    float changedShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return HostWindow::changedShare (a, b, area);
    }

    // How far a picture has come in an area on the way from one picture to another: 0 at the
    // first, 1 at the second; the opacity of a fade between them.
    float fadeProgress (const juce::Image& from, const juce::Image& to, const juce::Image& shot, juce::Rectangle<int> area)
    {
        double along = 0.0, length = 0.0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto a = from.getPixelAt (x, y), b = to.getPixelAt (x, y), c = shot.getPixelAt (x, y);

                for (const auto& [start, end, now] : { std::tuple<int, int, int> { a.getRed(), b.getRed(), c.getRed() },
                                                       std::tuple<int, int, int> { a.getGreen(), b.getGreen(), c.getGreen() },
                                                       std::tuple<int, int, int> { a.getBlue(), b.getBlue(), c.getBlue() } })
                {
                    along += (double) (now - start) * (double) (end - start);
                    length += (double) (end - start) * (double) (end - start);
                }
            }

        return length > 0.0 ? (float) (along / length) : 0.0f;
    }

    // Waits until a click on the oversampling button, whose step the host saw at stepSeenAt, no
    // longer falls in the button's rest: the half second has passed (it began before the step
    // could be seen), and the loop has then run, without stalling, long enough for the window's
    // timer to enable the button. No picture tells the resting button from the ready one in
    // every mode, so this is the product's own time, measured rather than guessed.
    bool waitOutTheRest (juce::uint32 stepSeenAt)
    {
        const auto since = (int) (juce::Time::getMillisecondCounter() - stepSeenAt);

        if (since < oversamplingRestMs)
            MessageLoop::pump (oversamplingRestMs - since);

        return MessageLoop::pumpSteadily (windowTimerMs + 50);
    }

    // True once the window has handled everything sent to it so far: the pointer is moved onto
    // BYP, which lights up under it, and the plug-in handles its input in the order it was sent.
    // For a check that something did NOT happen, which would otherwise pass before the input it
    // is about had even arrived.
    ::testing::AssertionResult handledSoFar (const HostWindow& window, XInput& input)
    {
        const auto unlit = window.settledPluginArea (Controls::bypassButton);
        input.moveTo (Controls::bypassButton.getCentre());

        if (window.waitForPicture ([&] (const juce::Image& shot) { return changedShare (unlit, shot, Controls::bypassButton) > 0.3f; }))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "BYP never lit up under the pointer: the window is not handling its input";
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
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return XDisplay::pointerPosition() == bounds.getPosition() + corner; }))
            << XDisplay::pointerPosition().toString();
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
    // The dim at its end, for the picture as well.
    EXPECT_TRUE (window.waitForStillPicture ([&] (const juce::Image& shot) { return brightness (shot) < before * 0.5f; }, belowHeader).isValid())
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
    const auto open = window.waitForChange (closed, Controls::drawer, 0.3f);
    ASSERT_TRUE (open.isValid()) << "the drawer did not open";
    HostWindow::save (open, "drawer-open");

    // ZERO -> HQ -> ULTRA -> ZERO; HQ and ULTRA report the same latency (4x at 48 kHz). Each
    // click comes once the rest that the one before began is over.
    const std::pair<const char*, int> steps[] = { { "HQ", 6 }, { "ULTRA", 6 }, { "ZERO", 0 } };
    juce::uint32 stepSeenAt = 0;

    for (const auto& [choice, latency] : steps)
    {
        if (stepSeenAt != 0)
        {
            ASSERT_TRUE (waitOutTheRest (stepSeenAt));
        }

        input.click (Controls::oversamplingButton.getCentre());
        EXPECT_TRUE (plugin.waitForText ("Oversampling", choice)) << choice << ": " << plugin.text ("Oversampling");
        stepSeenAt = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (plugin.waitForLatency (latency)) << choice << ": " << plugin.instance().getLatencySamples();
    }

    // A second click 150 ms after the first, within the button's rest, does nothing: one step,
    // not two. The loop does not run while xdotool sends them, so the plug-in handles the two
    // one right after the other; whether the second stepped shows by the end of the rest, when
    // the loop has handled both.
    ASSERT_TRUE (waitOutTheRest (stepSeenAt));
    input.clicks (Controls::oversamplingButton.getCentre(), 2, 150);
    EXPECT_TRUE (plugin.waitForText ("Oversampling", "HQ")) << plugin.text ("Oversampling");
    stepSeenAt = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (waitOutTheRest (stepSeenAt));
    EXPECT_EQ (plugin.text ("Oversampling"), "HQ");
    EXPECT_TRUE (plugin.waitForLatency (6));
    window.settledPluginArea (Controls::drawer); // the button drawn ready again
    window.screenshot ("drawer-hq");

    // Once the rest is over the button answers again.
    input.click (Controls::oversamplingButton.getCentre());
    EXPECT_TRUE (plugin.waitForText ("Oversampling", "ULTRA")) << plugin.text ("Oversampling");

    EXPECT_FALSE (audio.sawNonFinite (0));
}

TEST (EditorWindow, DrawerReopenedWhileItFadesOutShows)
{
    HostedPlugin plugin;
    HostWindow window (plugin);
    XInput input (window);

    const auto closed = window.settledPluginArea (Controls::drawer);
    input.click (Controls::drawerButton.getCentre());
    const auto open = window.waitForChange (closed, Controls::drawer, 0.3f);
    ASSERT_TRUE (open.isValid()) << "the drawer did not open";
    const auto buttonAtRest = window.settledPluginArea (Controls::drawerButton);

    // Closed and opened again: the two clicks, 40 ms apart by the X server's clock, reach the
    // plug-in together (the loop does not run while xdotool sends them), so the reopening comes
    // right at the start of the close's 150 ms fade-out. The button blinks as they are handled:
    // a blink of about a third of a second, so only the button is watched, in pictures quick
    // enough that the loop cannot run through the whole blink between two of them.
    input.clicks (Controls::drawerButton.getCentre(), 2, 40);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return changedShare (buttonAtRest, window.grabPluginArea (Controls::drawerButton), Controls::drawerButton) > 0.3f; }))
        << "the clicks never reached the window";

    // The reopened drawer can look right at once and still be hidden when the close's fade-out
    // (150 ms) and its restack (220 ms later) end, so the check comes once those have run, on a
    // picture that has stopped changing.
    ASSERT_TRUE (MessageLoop::pumpPast (300));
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
    ASSERT_TRUE (window.waitForKeyboardFocus()) << "the click did not give the window the keys";
    const auto closed = window.settledPluginArea (Controls::drawer);

    input.key ("i");
    EXPECT_TRUE (window.waitForPicture ([&] (const juce::Image& shot) { return changedShare (closed, shot, Controls::drawer) > 0.3f; }))
        << "i did not open the drawer";

    input.key ("b");
    EXPECT_TRUE (plugin.waitForValue ("Bypass", isOn));
    HostWindow::save (window.settledPluginArea (wholeWindow), "keys-drawer-bypassed"); // the drawer and the dim at their ends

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
    window.settledPluginArea (Controls::driveKnob); // the knob drawn where it went
    window.screenshot ("drive-dragged");

    // Sideways travel does not turn it: checked once the window has handled the whole drag, and
    // a moment after, for a change on its way to the host. Down turns it back.
    const auto afterUp = plugin.value ("Drive");
    input.drag (centre, centre.translated (80, 0));
    ASSERT_TRUE (handledSoFar (window, input));
    ASSERT_TRUE (MessageLoop::pumpPast (200));
    EXPECT_NEAR (plugin.value ("Drive"), afterUp, 0.01f);

    input.drag (centre, centre.translated (0, 60));
    EXPECT_TRUE (plugin.waitForValue ("Drive", [&] (float v) { return std::abs (v - (afterUp - 0.12f)) < 0.03f; }))
        << plugin.value ("Drive");

    // Alt-click puts it back to its default.
    input.click (centre, 1, "alt");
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

    // The entry opens over the knob's middle.
    const auto entryRow = juce::Rectangle<int> (0, 0, 96, 36).withCentre (Controls::ceilingKnob.getCentre());

    for (const auto& c : cases)
    {
        // The typing goes wherever the keys go when xdotool sends it: the double click, once the
        // window has handled it, gave them to the window.
        const auto beforeEntry = window.grabPluginArea();
        input.doubleClick (Controls::ceilingKnob.getCentre());
        ASSERT_TRUE (window.waitForKeyboardFocus()) << "the double click did not give the window the keys";
        input.type (c.typed);

        // For the documentation: the typed text on the knob.
        if (juce::String (c.typed) == "-6")
        {
            EXPECT_TRUE (window.waitForChange (beforeEntry, entryRow, 0.05f).isValid()) << "the typed text never showed";
            window.screenshot ("ceiling-typing");
        }

        // An entry that must change nothing is checked once the window has handled it.
        input.key (c.finish);
        ASSERT_TRUE (handledSoFar (window, input));
        EXPECT_TRUE (plugin.waitForText ("Ceiling", c.expected))
            << c.typed << " + " << c.finish << ": " << plugin.text ("Ceiling");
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
        ASSERT_TRUE (window.waitForKeyboardFocus()) << "the clicks did not give the window the keys";
        input.type ("-6");
        input.key ("Return");

        ASSERT_TRUE (plugin.waitForValue ("Bypass", isOn));
        ASSERT_TRUE (plugin.waitForText ("Ceiling", "-6.00 dB"));
        ASSERT_GT (plugin.value ("Drive"), 0.2f);

        // The reopened window shows no value read-outs, so the picture to compare with is taken
        // once they are gone: the ceiling's, the last, holds 2.5 s after the entry and then fades
        // for 0.5 s; the drive's went before it. No picture tells a read-out that holds from one
        // that stays, so the hold is waited out by the clock, with the loop running on past it,
        // and the fade by the picture standing still. The entry was handled before its value
        // could be seen, so a full hold from here outlasts it.
        ASSERT_TRUE (MessageLoop::pumpPast (readOutHoldMs));
        shown = window.settledPluginArea (wholeWindow);
        ASSERT_TRUE (shown.isValid());
        values = plugin.allValues();
        HostWindow::save (shown, "before-closing");
    }

    // Nothing may change as the window goes, nor in the moment after.
    ASSERT_TRUE (MessageLoop::pumpPast (300));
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
    const auto open = secondWindow.waitForChange (closed, Controls::drawer, 0.3f);
    ASSERT_TRUE (open.isValid()) << "the drawer did not open";
    input.click (Controls::drawerButton.getCentre());
    ASSERT_TRUE (secondWindow.waitForPicture ([&] (const juce::Image& shot) { return changedShare (closed, shot, Controls::drawer) < 0.02f; }));

    // Opened again, and the other window closes while the 150 ms fade-in runs: a picture shows
    // the drawer less than half faded in, and no loop runs between that picture and the close,
    // so the fade cannot move on meanwhile. A stalled loop (or a slow screen grab) can let the
    // fade pass half way before a picture shows it; then the drawer is closed again and the
    // round repeated, and after a few such rounds the test is skipped rather than failed.
    bool closedMidFade = false;

    for (int round = 0; round < 5 && ! closedMidFade; ++round)
    {
        float progress = 0.0f;
        input.click (Controls::drawerButton.getCentre());
        ASSERT_TRUE (MessageLoop::pumpUntil ([&]
        {
            progress = fadeProgress (closed, open, secondWindow.grabPluginArea(), Controls::drawer);
            return progress > 0.02f;
        })) << "the drawer did not open again";

        if (progress < 0.5f)
        {
            firstWindow.close();
            closedMidFade = true;
            break;
        }

        ASSERT_TRUE (secondWindow.waitForPicture ([&] (const juce::Image& shot) { return changedShare (open, shot, Controls::drawer) < 0.02f; }));
        input.click (Controls::drawerButton.getCentre());
        ASSERT_TRUE (secondWindow.waitForPicture ([&] (const juce::Image& shot) { return changedShare (closed, shot, Controls::drawer) < 0.02f; }));
    }

    if (! closedMidFade)
        GTEST_SKIP() << "the fade ran past half way before a picture showed it, in every round";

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
