#pragma once

#include "DeferredParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle button bound to a parameter as juce::ButtonParameterAttachment binds it: a click
// sets the parameter to 1 or 0 as one host gesture, and the button's toggle state follows the
// parameter (on from 0.5). Changes made off the message thread reach the button through
// DeferredParameterAttachment, without posting a message.
class DeferredButtonAttachment : private juce::Button::Listener
{
public:
    DeferredButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& buttonToControl,
                              juce::UndoManager* undoManager = nullptr);
    ~DeferredButtonAttachment() override;

    void sendInitialUpdate();

    bool isUpdatePending() const noexcept { return attachment.isUpdatePending(); }

private:
    void setValue (float newValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    bool ignoreCallbacks = false;
    DeferredParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeferredButtonAttachment)
};
