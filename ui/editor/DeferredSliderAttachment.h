#pragma once

#include "DeferredParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A slider bound to a parameter as juce::SliderParameterAttachment binds it: the slider takes
// the parameter's range, skew, interval, value texts and default (double-click return), a drag
// is one host gesture, a user change sets the parameter and notifies the host, and the slider
// follows the parameter. Changes made off the message thread reach the slider through
// DeferredParameterAttachment, without posting a message.
class DeferredSliderAttachment : private juce::Slider::Listener
{
public:
    DeferredSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& sliderToControl,
                              juce::UndoManager* undoManager = nullptr);
    ~DeferredSliderAttachment() override;

    void sendInitialUpdate();

    bool isUpdatePending() const noexcept { return attachment.isUpdatePending(); }

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { attachment.endGesture(); }

    juce::Slider& slider;
    bool ignoreCallbacks = false;
    DeferredParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeferredSliderAttachment)
};
