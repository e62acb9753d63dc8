#pragma once

#include "support/TestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace KitTestSupport
{
    // A mouse event on the component at the position with the given modifiers, as the
    // component's own mouse callbacks receive it.
    inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::ModifierKeys mods, int numberOfClicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();

        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
                                 numberOfClicks, false);
    }

    inline juce::ModifierKeys leftButton()  { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    inline juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

    // The component painted alone onto a transparent ARGB image of its size.
    inline juce::Image render (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                           true, juce::SoftwareImageType());
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    inline bool containsColour (const juce::Image& image, juce::Colour colour)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;

        return false;
    }

    inline bool isFullyTransparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    // Puts the window on the (virtual) screen in front and waits until target holds the keyboard
    // focus, asking for it again on every turn: the X server hands a new window the focus some
    // turns of the message loop after it appears, and a stalled loop makes that late, never
    // wrong. False when the focus never came.
    inline bool showWithKeyboardFocus (juce::Component& window, juce::Component& target)
    {
        if (! window.isOnDesktop())
        {
            window.addToDesktop (0);
            window.setVisible (true);
        }

        window.toFront (true);

        return TestHelpers::pumpUntil ([&target]
        {
            if (target.hasKeyboardFocus (false))
                return true;

            target.grabKeyboardFocus();
            return target.hasKeyboardFocus (false);
        });
    }

    // A bare Xvfb has no window manager, so atoms such as WM_PROTOCOLS do not exist yet and JUCE,
    // which only looks them up when it starts, would hand X the atom 0 when it opens a window.
    // The connection that creates them stays open while the program runs, because Xvfb forgets its
    // atoms when its last client leaves, and is closed when the program ends.
    class WindowManagerAtoms
    {
    public:
        WindowManagerAtoms()
        {
            x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);

            if (x11 == nullptr)
                return;

            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);

            auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
            closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));

            if (openDisplay == nullptr || internAtom == nullptr || closeDisplay == nullptr)
                return;

            display = openDisplay (nullptr);

            if (display == nullptr)
                return;

            for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                      "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL" })
                internAtom (display, name, 0);
        }

        // The library stays loaded: what Xlib keeps for the whole process (locale and resource
        // tables) must stay reachable from its globals, or the leak checker counts it as lost.
        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                closeDisplay (display);
        }

        WindowManagerAtoms (const WindowManagerAtoms&) = delete;
        WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

    private:
        using CloseDisplay = int (*) (void*);

        void* x11 = nullptr;
        void* display = nullptr;
        CloseDisplay closeDisplay = nullptr;
    };

    // Called before JUCE starts (from a static initialiser); every later call finds the same
    // connection.
    inline void createWindowManagerAtoms()
    {
        static WindowManagerAtoms atoms;
    }
} // namespace KitTestSupport
