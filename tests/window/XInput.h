#pragma once

#include "window/HostWindow.h"

// Real X input for one host window, sent with xdotool through the X server's test extension, as
// a user's mouse and keyboard would send it. Points are in the editor's own coordinates (the
// plug-in's layout: BYP at (654, 15, 50, 34) is clicked at (679, 32)).
//
// After every action the message loop runs for settleMs, so the plug-in has handled the event
// before the next one. A new press at the spot of the last one comes after the double-click
// time, so the two never join into one double click.
class XInput
{
public:
    explicit XInput (const HostWindow& window, int settleMs = 80);

    void moveTo (juce::Point<int> at);

    // A click with this mouse button, with heldKey ("alt", "shift") held down through it.
    void click (juce::Point<int> at, int button = 1, const juce::String& heldKey = {});

    void doubleClick (juce::Point<int> at);

    // Several clicks in one go, gapMs apart (by the X server's clock; the plug-in handles them
    // after the last one).
    void clicks (juce::Point<int> at, int count, int gapMs);

    // Presses at from, moves to to in steps (the loop runs after each), releases there.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 12);

    // Types text as key strokes into whatever has the keyboard focus.
    void type (const juce::String& text);

    // One key or chord by its X name: "Return", "Escape", "shift+Right", "b".
    void key (const juce::String& keyName);

    // Runs xdotool with these arguments, then the loop for settleMs.
    bool xdotool (const juce::StringArray& args);

private:
    juce::StringArray moveArgs (juce::Point<int> at) const;

    // Waits out the double-click time when the last press was at this spot, then notes this one.
    void beforePressAt (juce::Point<int> at);

    const HostWindow& window;
    int settleMs;
    juce::Point<int> lastPressAt;
    juce::uint32 lastPressTime = 0;
};
