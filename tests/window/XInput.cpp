#include "window/XInput.h"

#include "window/ExternalTool.h"
#include "window/MessageLoop.h"

namespace
{
    // Within JUCE's double-click time, and far enough apart to be two presses.
    constexpr int doubleClickGapMs = 90;

    // The loop between the steps of a drag: a hand's pace.
    constexpr int dragStepMs = 20;

    // Presses closer than this to each other count as the same spot for JUCE's multiple clicks.
    constexpr int sameSpotPixels = 8;
} // namespace

XInput::XInput (const HostWindow& windowIn) : window (windowIn) {}

juce::StringArray XInput::moveArgs (juce::Point<int> at) const
{
    const auto screen = window.toScreen (at);
    // No --sync: it waits for a motion that never comes when the pointer is already there. The
    // server handles the test extension's events in order, so the next press lands here anyway.
    return { "mousemove", juce::String (screen.x), juce::String (screen.y) };
}

bool XInput::xdotool (const juce::StringArray& args)
{
    juce::StringArray command { "xdotool" };
    command.addArray (args);
    return ExternalTool::run (command);
}

void XInput::beforePressAt (juce::Point<int> at)
{
    // Pacing by the X server's clock, which stamps the presses: JUCE joins presses at one spot
    // within its double-click time into a double (or triple) click.
    const auto since = (int) (juce::Time::getMillisecondCounter() - lastPressTime);
    const auto doubleClickMs = juce::MouseEvent::getDoubleClickTimeout();

    if (lastPressTime != 0 && at.getDistanceFrom (lastPressAt) < sameSpotPixels && since <= doubleClickMs)
        MessageLoop::pump (doubleClickMs + 50 - since);

    lastPressAt = at;
    lastPressTime = juce::Time::getMillisecondCounter();
}

void XInput::moveTo (juce::Point<int> at)
{
    xdotool (moveArgs (at));
}

void XInput::click (juce::Point<int> at, int button, const juce::String& heldKey)
{
    // Arriving first, then pressing, as a hand does: the plug-in sees the pointer enter before
    // the press.
    beforePressAt (at);
    moveTo (at);

    if (heldKey.isEmpty())
        xdotool ({ "click", juce::String (button) });
    else
        xdotool ({ "keydown", heldKey, "click", juce::String (button), "keyup", heldKey });
}

void XInput::doubleClick (juce::Point<int> at)
{
    clicks (at, 2, doubleClickGapMs);
}

void XInput::clicks (juce::Point<int> at, int count, int gapMs)
{
    beforePressAt (at);
    auto args = moveArgs (at);
    args.addArray ({ "click", "--repeat", juce::String (count), "--delay", juce::String (gapMs), "1" });
    xdotool (args);
    lastPressTime = juce::Time::getMillisecondCounter();
}

void XInput::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    beforePressAt (from);
    moveTo (from);
    xdotool ({ "mousedown", "1" });

    for (int i = 1; i <= steps; ++i)
    {
        MessageLoop::pump (dragStepMs);
        const auto t = (float) i / (float) steps;
        const auto at = from.toFloat() + (to - from).toFloat() * t;
        moveTo (at.roundToInt());
    }

    xdotool ({ "mouseup", "1" });
}

void XInput::type (const juce::String& text)
{
    xdotool ({ "type", "--delay", "40", "--", text });
}

void XInput::key (const juce::String& keyName)
{
    xdotool ({ "key", keyName });
}
