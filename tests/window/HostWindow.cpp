#include "window/HostWindow.h"

#include "window/MessageLoop.h"

#include <gtest/gtest.h>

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
    // The editor is embedded a moment after the window appears, and a window is not deleted
    // within about 100 ms of a resize (a queued callback still points at it).
    constexpr int openTimeoutMs = 10000;
    constexpr int settleAfterResizeMs = 200;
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

    if (! embedded)
        ADD_FAILURE() << "the plug-in's window never appeared in the host window";

    // First paint and the editor's own start-up timers; this also keeps close() away from the
    // opening resize, the only one the window makes.
    MessageLoop::pump (settleAfterResizeMs + 200);
}

HostWindow::~HostWindow()
{
    close();
}

void HostWindow::close()
{
    if (frame == nullptr)
        return;

    // At once, with no loop run first: a test may close it in the middle of something. The
    // embedded plug-in window goes first: deleting its holder first ends the process with
    // BadWindow.
    frame->clearContentComponent();
    view.reset();
    MessageLoop::pump (100);

    frame.reset();
    pluginWindow = 0;
    MessageLoop::pump (50);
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

bool HostWindow::waitForPicture (const std::function<bool (const juce::Image&)>& check, int timeoutMs) const
{
    return MessageLoop::pumpUntil ([&]
    {
        const auto shot = grabPluginArea();
        return shot.isValid() && check (shot);
    }, timeoutMs);
}

juce::Image HostWindow::settledPluginArea (juce::Rectangle<int> watched, int timeoutMs) const
{
    constexpr int stillForMs = 150;

    const auto same = [watched] (const juce::Image& a, const juce::Image& b)
    {
        const auto area = watched.getIntersection (a.getBounds()).getIntersection (b.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return ! area.isEmpty();
    };

    const auto start = juce::Time::getMillisecondCounter();
    auto previous = grabPluginArea();

    while (juce::Time::getMillisecondCounter() - start < static_cast<juce::uint32> (timeoutMs))
    {
        MessageLoop::pump (stillForMs);
        auto current = grabPluginArea();

        if (previous.isValid() && current.isValid() && same (previous, current))
            return current;

        previous = current;
    }

    ADD_FAILURE() << "the window never stood still in " << watched.toString();
    return {};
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
