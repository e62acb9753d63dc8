#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Questions to the X server about the test's windows, asked over a connection of the test's
// own (so the plug-in's and the host's connections are left alone). The connection opens before
// JUCE starts and stays open: it creates the window-manager atoms a bare Xvfb lacks, which both
// JUCE copies in the process (the host's and the plug-in's) need before they open a window.
namespace XDisplay
{
    using WindowId = unsigned long;

    // The window's children, bottom to top.
    std::vector<WindowId> children (WindowId window);

    // Where the window lies on the screen, in pixels; empty when there is no such window.
    juce::Rectangle<int> screenBounds (WindowId window);

    bool isViewable (WindowId window);

    // True while the server knows the window (it has not been destroyed).
    bool exists (WindowId window);

    // True when the window is this ancestor or lies anywhere inside it.
    bool isInside (WindowId window, WindowId ancestor);

    // The window that has the keyboard focus: where the server sends key presses.
    WindowId inputFocus();

    // What the screen shows in this area (as the user sees it, windows on top included);
    // an invalid image when the area lies off the screen.
    juce::Image grabScreen (juce::Rectangle<int> area);

    // The deepest window under the pointer, and where the pointer is on the screen.
    WindowId windowUnderPointer();
    juce::Point<int> pointerPosition();
} // namespace XDisplay
