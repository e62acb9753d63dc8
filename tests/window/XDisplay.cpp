/*
 * Answers questions about the test's windows over one Xlib connection, opened on first use and
 * kept in a function-local static until exit. Each query returns an empty answer (0, false, an
 * empty rectangle or image) when the connection failed or the id is 0, and otherwise runs under a
 * ScopedErrorTrap, so that an X error about a window that has gone makes the request fail instead
 * of ending the process. grabScreen reads the root window's pixels and turns each one into a JUCE
 * RGB pixel through the screen's channel masks.
 */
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
        // XOpenDisplay with nullptr opens the display named by DISPLAY; it returns nullptr on
        // failure, which every query checks through display().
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
        // Opened on the first query and closed by the destructor when static objects are destroyed
        // at exit.
        static Connection connection;
        return connection.display;
    }

    // Errors such as BadWindow for a window that has just gone are answers here, not faults.
    int ignoreErrors (Display*, XErrorEvent*) { return 0; }

    struct ScopedErrorTrap
    {
        // Keeps the handler that was in place so the destructor can put it back; traps therefore
        // nest.
        ScopedErrorTrap() : previous (XSetErrorHandler (ignoreErrors)) {}
        ~ScopedErrorTrap()
        {
            // Errors come back asynchronously: the sync makes the server answer every request sent
            // under the trap, so their errors reach ignoreErrors and not the restored handler.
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

        // A zero status means failure; the list is allocated by Xlib and freed with XFree, and can
        // be null when the window has no children.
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
        // IsViewable means the window and all its ancestors are mapped, so a mapped window inside
        // an unmapped parent reads false.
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

        // Climbs parent by parent until the root; the window itself counts as matching when it is
        // the ancestor.
        while (window != 0 && window != rootWindow)
        {
            if (window == ancestor)
                return true;

            Window root = 0, parent = 0;
            Window* list = nullptr;
            unsigned int count = 0;

            // A failed query, such as for a window destroyed meanwhile, ends the climb with false.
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

        // Translating the window's own origin into root coordinates gives its position on the
        // screen even when it sits inside a window manager's frame.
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

        // A true-colour screen: each mask picks one channel. The shifts are found once: a test
        // that waits for a picture takes many, and in a sanitizer build each one counts.
        struct Channel
        {
            // The shift counts the mask's trailing zero bits and top is the channel's largest
            // value: for mask 0x00FF0000, shift is 16 and top is 255; for a 5-6-5 green mask
            // 0x07E0, shift is 5 and top is 63.
            explicit Channel (unsigned long maskIn) : mask (maskIn)
            {
                if (mask != 0)
                    while (((mask >> shift) & 1) == 0)
                        ++shift;

                top = mask >> shift;
            }

            juce::uint8 operator() (unsigned long pixel) const
            {
                // Scales the channel to 0 to 255: with top 63, a raw 63 gives 255 and a raw 32
                // gives 129; a zero mask always yields 0.
                return top == 0 ? (juce::uint8) 0 : (juce::uint8) (((pixel & mask) >> shift) * 255 / top);
            }

            unsigned long mask;
            int shift = 0;
            unsigned long top = 0;
        };

        const Channel red (shot->red_mask), green (shot->green_mask), blue (shot->blue_mask);
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            // Xvfb's 24-bit screen hands out 32-bit pixels in this machine's byte order: read
            // them straight from the rows. Any other layout goes through XGetPixel.
            const bool direct = shot->bits_per_pixel == 32
                             && shot->byte_order == (juce::ByteOrder::isBigEndian() ? MSBFirst : LSBFirst);

            for (int y = 0; y < area.getHeight(); ++y)
            {
                // Rows are stepped by bytes_per_line, which can be more than width times four when
                // the server pads its rows.
                const auto* row = reinterpret_cast<const juce::uint32*> (shot->data + (size_t) y * (size_t) shot->bytes_per_line);

                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto pixel = direct ? (unsigned long) row[x] : XGetPixel (shot, x, y);
                    reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))->setARGB (255, red (pixel), green (pixel), blue (pixel));
                }
            }
        }

        // Frees the XImage together with its pixel data, after the loop has copied every pixel
        // into the JUCE image.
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

            // XQueryPointer names the child of the current window that holds the pointer; a zero
            // child means the current window is the deepest, and a failed query also ends the
            // descent there.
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
        // The root window spans the screen, so the root coordinates are the pointer's position on
        // the screen.
        XQueryPointer (display(), DefaultRootWindow (display()), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return { rootX, rootY };
    }
} // namespace XDisplay
