#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace OzvDialog
{
    // Covers the whole window with a half-transparent black scrim and centres one dialog content
    // on it. It owns the content. Escape reports 0; Return reports 1 when the content accepts
    // Return alone (or Ctrl is held); every other key stops here, so the window's shortcuts never
    // act behind an open dialog. A press on the scrim dismisses only when the host's property
    // "closeOnScrimClick" is true.
    //
    // Focus given to the host goes on to the content's text field, when it has one.
    //
    // The host fades in over 150 ms when it is made; it takes keys and clicks from the start.
    // (showEmbeddedDialog fades a picture of it out when the dialog closes.)
    // Message thread only.
    class EmbeddedDialogHost : public juce::Component,
                               private juce::Timer
    {
    public:
        EmbeddedDialogHost (juce::Component* contentToOwn, std::function<void (int)> resultCallbackToUse);
        ~EmbeddedDialogHost() override;

        // Replaces the function that receives the result; an empty one silences the dialog.
        void setResultCallback (std::function<void (int)> newCallback);

        juce::Component* getContent() const noexcept { return content.get(); }

        bool isFadingIn() const noexcept { return isTimerRunning(); }

        // Ends the opening fade at once (full opacity).
        void finishFadeIn();

        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        bool keyPressed (const juce::KeyPress& key) override;
        void resized() override;
        void focusGained (FocusChangeType cause) override;

        static constexpr int fadeInMs = 150;
        static constexpr int fadeOutMs = 120;

    private:
        void timerCallback() override;
        void report (int result);

        std::unique_ptr<juce::Component> content;
        std::function<void (int)> resultCallback;
        juce::uint32 fadeStartMs = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
    };

    // A host for the content, set up to catch every click on itself (clicks on the scrim do not
    // move the keyboard focus) and to take the keyboard focus when asked.
    std::unique_ptr<EmbeddedDialogHost> makeEmbeddedDialogHost (juce::Component* content,
                                                                std::function<void (int)> resultCallback);
} // namespace OzvDialog
