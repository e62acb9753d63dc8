#pragma once

#include "window/HostedPlugin.h"
#include "window/XDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A DAW's plug-in window: a desktop window with a title bar holding the editor that the hosted
// plug-in creates (JUCE's VST3 host embeds the plug-in's own X window in it). Opening waits
// until the plug-in's window is on the screen; closing deletes the editor before the window
// that holds it, as the embedding needs. Message thread only.
class HostWindow
{
public:
    // Opens the plug-in's editor with the window's top-left corner at this screen position, and
    // returns once the editor has painted itself there and stands still.
    explicit HostWindow (HostedPlugin& plugin, juce::Point<int> topLeft = { 40, 40 });

    // Closes the window if it is still open.
    ~HostWindow();

    // Deletes the editor at once (the loop runs first only if the window was resized less than
    // a moment ago), then the window. Does nothing the second time.
    void close();

    bool isOpen() const noexcept { return frame != nullptr; }

    // The host's side of the editor (JUCE's window for a VST3 view); null once closed.
    juce::AudioProcessorEditor* editor() const noexcept { return view.get(); }

    // The host's top-level X window and the plug-in's own X window inside it.
    XDisplay::WindowId hostWindowId() const;
    XDisplay::WindowId pluginWindowId() const;

    // Where the plug-in's own window lies on the screen, as the X server reports it.
    juce::Rectangle<int> pluginScreenBounds() const;

    // A point given in the editor's own coordinates (as the plug-in lays out its controls), on
    // the screen.
    juce::Point<int> toScreen (juce::Point<int> editorPoint) const;

    // Saves a picture of the window as the screen shows it (title bar and editor) to
    // <build>/window-shots/<name>.png and returns the file.
    juce::File screenshot (const juce::String& name) const;

    // The plug-in's area of the screen as an image for pixel checks (editor coordinates), also
    // saved as <build>/window-shots/<name>.png.
    juce::Image capturePluginArea (const juce::String& name) const;

    // The same without saving.
    juce::Image grabPluginArea() const;

    // The same for one part of it only (editor coordinates): a picture of the whole area's size
    // that holds nothing outside the part. Quick to take, for a check that must not miss
    // something short, such as a button's blink: the loop runs on while a slow picture of the
    // whole area is taken (a sanitizer build on a busy machine takes a third of a second).
    juce::Image grabPluginArea (juce::Rectangle<int> part) const;

    // True when the server sends key presses to the plug-in's window (or a window inside it,
    // such as the key window JUCE gives an embedded editor). A click in the editor gives it the
    // keys once the plug-in has handled the click; a key sent before that goes elsewhere.
    bool hasKeyboardFocus() const;

    // Runs the loop until the plug-in's window has the keyboard focus; false on a timeout.
    bool waitForKeyboardFocus (int timeoutMs = HostedPlugin::defaultTimeoutMs) const;

    // Runs the loop until the plug-in's area of the screen passes the check; false when the
    // timeout passes first. Use it for everything a fade or a repaint brings: on a busy machine
    // the plug-in's timers run late, and a fade that steps once per timer tick (the bypass dim)
    // waits for a whole repaint of the window at every step, which takes seconds in all in a
    // sanitizer build beside other tests.
    bool waitForPicture (const std::function<bool (const juce::Image&)>& check,
                         int timeoutMs = HostedPlugin::defaultTimeoutMs) const;

    // The plug-in's area once it passes the check (none: any picture) and the watched part
    // (editor coordinates) has then stayed the same (but for a text field's blinking caret)
    // through 150 ms of loop that did not stall
    // (MessageLoop::pumpSteadily): the end of a fade or a repaint, which the check alone cannot
    // tell from its middle, and which two pictures a fixed time apart cannot either (a stalled
    // loop moves no fade). An invalid image when that never came within the timeout.
    juce::Image waitForStillPicture (const std::function<bool (const juce::Image&)>& check, juce::Rectangle<int> watched,
                                     int timeoutMs = HostedPlugin::defaultTimeoutMs) const;

    // The plug-in's area once the picture in `area` differs from `before` in more than this share
    // of its pixels and has then stood still (waitForStillPicture): what a click or a key brought
    // to that part of the window, at its end. An invalid image on a timeout.
    juce::Image waitForChange (const juce::Image& before, juce::Rectangle<int> area, float share,
                               int timeoutMs = HostedPlugin::defaultTimeoutMs) const;

    // The plug-in's area once the watched part has stopped changing (waitForStillPicture without
    // a check). Only for a reference picture before something starts, or a picture for the
    // documentation: it cannot tell a fade that has not begun yet from one that has ended.
    // Fails the test and returns an invalid image when it never settles within the timeout.
    juce::Image settledPluginArea (juce::Rectangle<int> watched, int timeoutMs = HostedPlugin::defaultTimeoutMs) const;

    // The share (0..1) of pixels in an area that differ by more than a little between two
    // pictures of the plug-in's area.
    static float changedShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

    // Saves a picture to <build>/window-shots/<name>.png.
    static juce::File save (const juce::Image& image, const juce::String& name);

    // The folder screenshots go to.
    static juce::File shotFolder();

private:
    struct Frame;

    HostedPlugin& plugin;
    std::unique_ptr<juce::AudioProcessorEditor> view;
    std::unique_ptr<Frame> frame;
    XDisplay::WindowId pluginWindow = 0;
    juce::uint32 resizedAt = 0;

    JUCE_DECLARE_NON_COPYABLE (HostWindow)
};
