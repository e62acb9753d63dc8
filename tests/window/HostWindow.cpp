#include "window/HostWindow.h"

#include "window/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

struct HostWindow::Frame : juce::DocumentWindow
{
    explicit Frame (const juce::String& title)
        : juce::DocumentWindow (title, juce::Colour (0xff202020), juce::DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar (false);
    }

    // Closing from the title bar is left to the test, which decides when the window goes.
    void closeButtonPressed() override {}
};

namespace
{
    // The editor is embedded a moment after the window appears.
    constexpr int openTimeoutMs = 10000;

    // JUCE's embedding answers each resize of the plug-in's window with a callback it posts;
    // deleting the window before that callback ran leaves it pointing at a deleted window.
    // Opening waits for the painted window to stand still through turns of the loop that did
    // not stall, by which time the callback has run; and a window is never closed sooner than
    // this after its opening resize, the only one it makes.
    constexpr int minimumLifeAfterResizeMs = 200;

    // Two colours an eye tells apart: more than a little apart over the three channels together.
    bool differsVisibly (juce::Colour p, juce::Colour q)
    {
        return std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
             + std::abs (p.getBlue() - q.getBlue()) > 24;
    }

    // True once the editor has painted: an unpainted window shows one flat colour.
    bool isPainted (const juce::Image& shot)
    {
        const auto corner = shot.getPixelAt (0, 0);
        int sampled = 0, different = 0;

        for (int y = 0; y < shot.getHeight(); y += 4)
            for (int x = 0; x < shot.getWidth(); x += 4)
            {
                ++sampled;

                if (differsVisibly (shot.getPixelAt (x, y), corner))
                    ++different;
            }

        return different * 5 > sampled;
    }
} // namespace

HostWindow::HostWindow (HostedPlugin& pluginIn, juce::Point<int> topLeft) : plugin (pluginIn)
{
    view.reset (plugin.instance().createEditorIfNeeded());

    if (view == nullptr)
    {
        ADD_FAILURE() << "the plug-in made no editor";
        return;
    }

    frame = std::make_unique<Frame> (plugin.instance().getName());
    frame->setContentNonOwned (view.get(), true);
    frame->setTopLeftPosition (topLeft);
    frame->setVisible (true);
    frame->toFront (true);

    // The plug-in's window is on the screen once it is viewable at the editor's size inside the
    // holder window that JUCE's embedding puts in the host window.
    const auto embedded = MessageLoop::pumpUntil ([this]
    {
        for (auto holder : XDisplay::children (hostWindowId()))
            for (auto candidate : XDisplay::children (holder))
                if (XDisplay::isViewable (candidate)
                    && XDisplay::screenBounds (candidate).getWidth() == view->getWidth()
                    && XDisplay::screenBounds (candidate).getHeight() == view->getHeight())
                {
                    pluginWindow = candidate;
                    return true;
                }

        return false;
    }, openTimeoutMs);

    resizedAt = juce::Time::getMillisecondCounter();

    if (! embedded)
    {
        ADD_FAILURE() << "the plug-in's window never appeared in the host window";
        return;
    }

    // The first paint, and whatever the editor's start-up timers change on the screen.
    if (! waitForStillPicture (isPainted, view->getLocalBounds()).isValid())
        ADD_FAILURE() << "the plug-in's window was never painted";
}

HostWindow::~HostWindow()
{
    close();
}

void HostWindow::close()
{
    if (frame == nullptr)
        return;

    // Otherwise at once, with no loop run first: a test may close it in the middle of something.
    const auto sinceResize = (int) (juce::Time::getMillisecondCounter() - resizedAt);

    if (sinceResize < minimumLifeAfterResizeMs)
        MessageLoop::pump (minimumLifeAfterResizeMs - sinceResize);

    // The embedded plug-in window goes first: deleting its holder while it is still there ends
    // the process with BadWindow. The plug-in destroys it as its editor goes.
    frame->clearContentComponent();
    view.reset();

    if (pluginWindow != 0 && ! MessageLoop::pumpUntil ([this] { return ! XDisplay::exists (pluginWindow); }))
        ADD_FAILURE() << "the plug-in's window outlived its editor";

    frame.reset();
    pluginWindow = 0;

    // What the host posted as its window went.
    TestHelpers::flushMessages();
}

XDisplay::WindowId HostWindow::hostWindowId() const
{
    if (frame != nullptr)
        if (auto* peer = frame->getPeer())
            return reinterpret_cast<XDisplay::WindowId> (peer->getNativeHandle());

    return 0;
}

XDisplay::WindowId HostWindow::pluginWindowId() const
{
    return pluginWindow;
}

juce::Rectangle<int> HostWindow::pluginScreenBounds() const
{
    return XDisplay::screenBounds (pluginWindow);
}

juce::Point<int> HostWindow::toScreen (juce::Point<int> editorPoint) const
{
    return pluginScreenBounds().getPosition() + editorPoint;
}

juce::File HostWindow::shotFolder()
{
    return juce::File (BRISKOTANE_WINDOW_SHOT_DIR);
}

juce::File HostWindow::screenshot (const juce::String& name) const
{
    return save (XDisplay::grabScreen (XDisplay::screenBounds (hostWindowId())), name);
}

juce::Image HostWindow::capturePluginArea (const juce::String& name) const
{
    const auto image = grabPluginArea();
    save (image, name);
    return image;
}

juce::Image HostWindow::grabPluginArea() const
{
    return XDisplay::grabScreen (pluginScreenBounds());
}

juce::Image HostWindow::grabPluginArea (juce::Rectangle<int> part) const
{
    const auto bounds = pluginScreenBounds();
    part = part.getIntersection (bounds.withZeroOrigin());
    const auto piece = XDisplay::grabScreen (part + bounds.getPosition());

    if (! piece.isValid())
        return {};

    juce::Image image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), true);
    juce::Graphics (image).drawImageAt (piece, part.getX(), part.getY());
    return image;
}

bool HostWindow::hasKeyboardFocus() const
{
    return XDisplay::isInside (XDisplay::inputFocus(), pluginWindow);
}

bool HostWindow::waitForKeyboardFocus (int timeoutMs) const
{
    return MessageLoop::pumpUntil ([this] { return hasKeyboardFocus(); }, timeoutMs);
}

bool HostWindow::waitForPicture (const std::function<bool (const juce::Image&)>& check, int timeoutMs) const
{
    return MessageLoop::pumpUntil ([&]
    {
        const auto shot = grabPluginArea();
        return shot.isValid() && check (shot);
    }, timeoutMs);
}

juce::Image HostWindow::waitForStillPicture (const std::function<bool (const juce::Image&)>& check,
                                             juce::Rectangle<int> watched, int timeoutMs) const
{
    constexpr int stillForMs = 150;

    // A focused text field's caret blinks every 380 ms whatever else goes on, so two pictures of
    // a still dialog can differ by the caret alone: a column a couple of pixels wide. A loop as
    // slow as a sanitizer build's takes longer than a blink between two pictures, and would never
    // see the dialog still if the caret counted. Anything wider (a fade, a repaint) does count.
    constexpr int caretWidth = 4, caretHeight = 48;

    const auto same = [watched] (const juce::Image& a, const juce::Image& b)
    {
        const auto area = watched.getIntersection (a.getBounds()).getIntersection (b.getBounds());
        juce::Rectangle<int> changed;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });

        return ! area.isEmpty() && changed.getWidth() <= caretWidth && changed.getHeight() <= caretHeight;
    };

    const auto start = juce::Time::getMillisecondCounter();
    const auto timeLeft = [&] { return timeoutMs - (int) (juce::Time::getMillisecondCounter() - start); };
    auto previous = grabPluginArea();

    while (timeLeft() > 0)
    {
        if (! MessageLoop::pumpSteadily (stillForMs, timeLeft()))
            break;

        auto current = grabPluginArea();

        if (previous.isValid() && current.isValid() && same (previous, current) && (check == nullptr || check (current)))
            return current;

        previous = current;
    }

    return {};
}

juce::Image HostWindow::waitForChange (const juce::Image& before, juce::Rectangle<int> area, float share, int timeoutMs) const
{
    return waitForStillPicture ([&] (const juce::Image& shot) { return changedShare (before, shot, area) > share; },
                                area, timeoutMs);
}

juce::Image HostWindow::settledPluginArea (juce::Rectangle<int> watched, int timeoutMs) const
{
    auto shot = waitForStillPicture ({}, watched, timeoutMs);

    if (! shot.isValid())
        ADD_FAILURE() << "the window never stood still in " << watched.toString();

    return shot;
}

float HostWindow::changedShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());

    if (area.isEmpty())
        return 0.0f;

    int changed = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (differsVisibly (a.getPixelAt (x, y), b.getPixelAt (x, y)))
                ++changed;

    return (float) changed / (float) (area.getWidth() * area.getHeight());
}

juce::File HostWindow::save (const juce::Image& image, const juce::String& name)
{
    const auto file = shotFolder().getChildFile (name + ".png");
    shotFolder().createDirectory();
    file.deleteFile();

    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! image.isValid() || ! out.openedOk() || ! png.writeImageToStream (image, out))
        ADD_FAILURE() << "could not save " << file.getFullPathName();

    return file;
}
