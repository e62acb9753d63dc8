#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace OzvDialog
{
    // What an in-window dialog needs of the window it covers: a place to live while it is open.
    // The editor derives from it; showEmbeddedDialog finds it by casting the parent it is given.
    class DialogOverlayOwner
    {
    public:
        virtual ~DialogOverlayOwner() = default;

        // Takes the host out of `host` (ownership moves to the window), lays it over the whole
        // window, brings it to the front and gives it the keyboard focus. A null host is ignored.
        virtual void addDialogOverlay (std::unique_ptr<juce::Component>& host) = 0;

        // Uncounts, removes and deletes a host the window owns; deleting it deletes its content.
        // A null host, or one the window does not own, deletes nothing.
        virtual void removeDialogOverlay (juce::Component* host) = 0;
    };
} // namespace OzvDialog
