#include "window/XDisplay.h"

#include "kit/KitTestSupport.h"

// Xlib's macros (None, Bool, Status ...) stay inside this file.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    // Before main, so the atoms exist when either JUCE in the process connects.
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    // Closed at exit, so a leak-checking build finds nothing left open.
    struct Connection
    {
        Connection() : display (XOpenDisplay (nullptr)) {}
        ~Connection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        Connection (const Connection&) = delete;
        Connection& operator= (const Connection&) = delete;

        Display* const display;
    };

    Display* display()
    {
        static Connection connection;
        return connection.display;
    }

    // Errors such as BadWindow for a window that has just gone are answers here, not faults.
    int ignoreErrors (Display*, XErrorEvent*) { return 0; }

    struct ScopedErrorTrap
    {
        ScopedErrorTrap() : previous (XSetErrorHandler (ignoreErrors)) {}
        ~ScopedErrorTrap()
        {
            XSync (display(), False);
            XSetErrorHandler (previous);
        }

        int (*previous) (Display*, XErrorEvent*);
    };
} // namespace

namespace XDisplay
{
    std::vector<WindowId> children (WindowId window)
    {
        std::vector<WindowId> result;

        if (display() == nullptr || window == 0)
            return result;

        ScopedErrorTrap trap;
        Window root = 0, parent = 0;
        Window* list = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display(), window, &root, &parent, &list, &count) != 0 && list != nullptr)
        {
            result.assign (list, list + count);
            XFree (list);
        }

        return result;
    }

    bool isViewable (WindowId window)
    {
        if (display() == nullptr || window == 0)
            return false;

        ScopedErrorTrap trap;
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display(), window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    bool exists (WindowId window)
    {
        if (display() == nullptr || window == 0)
            return false;

        ScopedErrorTrap trap;
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display(), window, &attributes) != 0;
    }

    bool isInside (WindowId window, WindowId ancestor)
    {
        if (display() == nullptr || window == 0 || ancestor == 0)
            return false;

        ScopedErrorTrap trap;
        const auto rootWindow = DefaultRootWindow (display());

        while (window != 0 && window != rootWindow)
        {
            if (window == ancestor)
                return true;

            Window root = 0, parent = 0;
            Window* list = nullptr;
            unsigned int count = 0;

            if (XQueryTree (display(), window, &root, &parent, &list, &count) == 0)
                return false;

            if (list != nullptr)
                XFree (list);

            window = parent;
        }

        return false;
    }

    WindowId inputFocus()
    {
        if (display() == nullptr)
            return 0;

        ScopedErrorTrap trap;
        Window focus = 0;
        int revertTo = 0;
        XGetInputFocus (display(), &focus, &revertTo);
        return focus;
    }

    juce::Rectangle<int> screenBounds (WindowId window)
    {
        if (display() == nullptr || window == 0)
            return {};

        ScopedErrorTrap trap;
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display(), window, &attributes) == 0)
            return {};

        int x = 0, y = 0;
        Window child = 0;

        if (XTranslateCoordinates (display(), window, DefaultRootWindow (display()), 0, 0, &x, &y, &child) == 0)
            return {};

        return { x, y, attributes.width, attributes.height };
    }

    juce::Image grabScreen (juce::Rectangle<int> area)
    {
        if (display() == nullptr || area.isEmpty())
            return {};

        ScopedErrorTrap trap;
        XImage* shot = XGetImage (display(), DefaultRootWindow (display()), area.getX(), area.getY(),
                                  (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

        if (shot == nullptr)
            return {};

        // A true-colour screen: each mask picks one channel.
        const auto channel = [] (unsigned long pixel, unsigned long mask)
        {
            if (mask == 0)
                return (juce::uint8) 0;

            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;

            return (juce::uint8) (((pixel & mask) >> shift) * 255 / (mask >> shift));
        };

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (shot, x, y);
                image.setPixelAt (x, y, juce::Colour (channel (pixel, shot->red_mask), channel (pixel, shot->green_mask),
                                                      channel (pixel, shot->blue_mask)));
            }

        XDestroyImage (shot);
        return image;
    }

    WindowId windowUnderPointer()
    {
        if (display() == nullptr)
            return 0;

        ScopedErrorTrap trap;
        Window window = DefaultRootWindow (display());

        for (;;)
        {
            Window root = 0, child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int mask = 0;

            if (XQueryPointer (display(), window, &root, &child, &rootX, &rootY, &x, &y, &mask) == 0 || child == 0)
                return window;

            window = child;
        }
    }

    juce::Point<int> pointerPosition()
    {
        if (display() == nullptr)
            return {};

        ScopedErrorTrap trap;
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        XQueryPointer (display(), DefaultRootWindow (display()), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return { rootX, rootY };
    }
} // namespace XDisplay
