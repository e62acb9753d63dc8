#pragma once

#include "window/HostWindow.h"

// Real X input for one host window, sent with xdotool through the X server's test extension, as
// a user's mouse and keyboard would send it. Points are in the editor's own coordinates (the
// plug-in's layout: BYP at (654, 15, 50, 34) is clicked at (679, 32)).
//
// A call returns once the X server has the input. The plug-in handles it the next time the
// message loop runs, strictly in the order it was sent, and nothing here waits for what it
// does: the test waits for that (HostedPlugin's and HostWindow's polls), and must, before
// anything that needs it: a check, a picture, or input that lands right only once the earlier
// input has acted (a row of a browser that a click has just opened, a key after the click that
// gives the window the keys). Within one gesture the loop runs between the steps of a drag, as
// a hand takes its time; a new press at the spot of the last one comes after the double-click
// time, so the two never join into one double click.
class XInput
{
public:
    explicit XInput (const HostWindow& window);

    void moveTo (juce::Point<int> at);

    // A click with this mouse button, with heldKey ("alt", "shift") held down through it.
    void click (juce::Point<int> at, int button = 1, const juce::String& heldKey = {});

    void doubleClick (juce::Point<int> at);

    // Several clicks in one go, gapMs apart by the X server's clock. The loop does not run
    // meanwhile, so the plug-in handles them one right after the other.
    void clicks (juce::Point<int> at, int count, int gapMs);

    // Presses at from, moves to to in steps (the loop runs after each), releases there.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 12);

    // Types text as key strokes into whatever has the keyboard focus.
    void type (const juce::String& text);

    // One key or chord by its X name: "Return", "Escape", "shift+Right", "b".
    void key (const juce::String& keyName);

    // Runs xdotool with these arguments.
    bool xdotool (const juce::StringArray& args);

private:
    juce::StringArray moveArgs (juce::Point<int> at) const;

    // Waits out the double-click time when the last press was at this spot, then notes this one.
    void beforePressAt (juce::Point<int> at);

    const HostWindow& window;
    juce::Point<int> lastPressAt;
    juce::uint32 lastPressTime = 0;
};
