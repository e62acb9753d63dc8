/*
 * Keeps a toggle button and a parameter in step in both directions. Parameter changes arrive
 * through the inner attachment's callback as setValue, and clicks go back to the parameter as one
 * complete gesture.
 */
#include "DeferredButtonAttachment.h"

DeferredButtonAttachment::DeferredButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& buttonToControl,
                                                    juce::UndoManager* undoManager)
    : button (buttonToControl),
      attachment (parameter, [this] (float f) { setValue (f); }, undoManager)
{
    sendInitialUpdate();
    button.addListener (this);
}

DeferredButtonAttachment::~DeferredButtonAttachment()
{
    button.removeListener (this);
}

void DeferredButtonAttachment::sendInitialUpdate()
{
    attachment.sendInitialUpdate();
}

void DeferredButtonAttachment::setValue (float newValue)
{
    // The guard stops the synchronous notification from re-entering buttonClicked and writing the
    // value back as a new gesture.
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
}

void DeferredButtonAttachment::buttonClicked (juce::Button*)
{
    if (ignoreCallbacks)
        return;

    attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
