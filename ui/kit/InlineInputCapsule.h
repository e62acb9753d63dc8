#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A small text field that appears over a knob's caption for typing a value. It fades in over
// 50 ms, commits on Return, cancels on Escape, on loss of focus or on any press outside it,
// then fades out over 50 ms and deletes itself (after onClosed). Message thread only.
class InlineInputCapsule : public juce::Component,
                           private juce::Timer
{
public:
    InlineInputCapsule();
    ~InlineInputCapsule() override;

    // Shows the capsule inside host, 64 × 32 centred on captionBounds, with an empty field in
    // the caption's colour and font that takes the keyboard focus.
    void open (juce::Component& host, juce::Rectangle<int> captionBounds, juce::Colour textColour, const juce::Font& font);

    void commit();
    void cancel();

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::TextEditor& getEditor() noexcept { return editor; }
    int getState() const noexcept          { return state; }

    // Runs one fade step at once; the timer calls the same thing every 16 ms.
    void advanceFade()                     { timerCallback(); }

    std::function<void (const juce::String&)> onCommitted;
    std::function<void()> onCancelled;
    std::function<void()> onClosed;

    enum State
    {
        fadingIn = 0,
        openState = 1,
        closing = 2
    };

    static constexpr int width = 64;
    static constexpr int height = 32;

protected:
    // Millisecond clock of the fades; tests step it by hand.
    virtual juce::uint32 now() const { return juce::Time::getMillisecondCounter(); }

private:
    void timerCallback() override;
    // Starts the fade-out once; false when it already runs.
    bool beginClosing();

    juce::TextEditor editor;
    int state = openState;
    juce::uint32 stateStart = 0;
    int fadeInMs = 50;
    int fadeOutMs = 50;
    bool listeningGlobally = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineInputCapsule)
};
