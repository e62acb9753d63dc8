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
    // Opens the plug-in's editor with the window's top-left corner at this screen position.
    explicit HostWindow (HostedPlugin& plugin, juce::Point<int> topLeft = { 40, 40 });

    // Closes the window if it is still open.
    ~HostWindow();

    // Deletes the editor at once, then the window. Does nothing the second time.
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

    // Runs the loop until the plug-in's area of the screen passes the check; false when the
    // timeout passes first. Use it for everything a fade or a repaint brings: on a busy machine
    // the plug-in's timers run late, and a fade that steps once per timer tick (the bypass dim)
    // waits for a whole repaint of the window at every step, which takes seconds in all in a
    // sanitizer build beside other tests.
    bool waitForPicture (const std::function<bool (const juce::Image&)>& check,
                         int timeoutMs = HostedPlugin::defaultTimeoutMs) const;

    // The plug-in's area once the watched part (editor coordinates) has stopped changing: two
    // pictures 150 ms apart agree. An invalid image when it never settles within the timeout.
    juce::Image settledPluginArea (juce::Rectangle<int> watched, int timeoutMs = 5000) const;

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

    JUCE_DECLARE_NON_COPYABLE (HostWindow)
};
