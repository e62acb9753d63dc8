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

        // Fades out the picture of a dialog that has closed. A window gives its own animator, so
        // a picture still fading when the window closes goes with it; the desktop's is shared by
        // every window of the process and would run on.
        virtual juce::ComponentAnimator& getDialogAnimator() { return juce::Desktop::getInstance().getAnimator(); }
    };
} // namespace OzvDialog
