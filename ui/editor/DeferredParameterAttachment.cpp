#include "DeferredParameterAttachment.h"

DeferredParameterAttachment::DeferredParameterAttachment (juce::RangedAudioParameter& parameterToFollow,
                                                          std::function<void (float)> parameterChangedCallback,
                                                          juce::UndoManager* undoManagerToUse)
    : parameter (parameterToFollow),
      undoManager (undoManagerToUse),
      setValue (std::move (parameterChangedCallback))
{
    parameter.addListener (this);
    startTimer (pollIntervalMs);
}

DeferredParameterAttachment::~DeferredParameterAttachment()
{
    // Removing the listener waits for a callback running on another thread (the parameter
    // holds its listener lock while it calls us), so none can raise the flag after this.
    parameter.removeListener (this);
    stopTimer();
    updatePending.store (false);
}

void DeferredParameterAttachment::sendInitialUpdate()
{
    parameterValueChanged ({}, parameter.getValue());
}

void DeferredParameterAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    callIfParameterValueChanged (newDenormalisedValue, [this] (float f)
    {
        beginGesture();
        parameter.setValueNotifyingHost (f);
        endGesture();
    });
}

void DeferredParameterAttachment::beginGesture()
{
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    parameter.beginChangeGesture();
}

void DeferredParameterAttachment::setValueAsPartOfGesture (float newDenormalisedValue)
{
    callIfParameterValueChanged (newDenormalisedValue, [this] (float f)
    {
        parameter.setValueNotifyingHost (f);
    });
}

void DeferredParameterAttachment::endGesture()
{
    parameter.endChangeGesture();
}

template <typename Callback>
void DeferredParameterAttachment::callIfParameterValueChanged (float newDenormalisedValue, Callback&& callback)
{
    const auto newValue = parameter.convertTo0to1 (newDenormalisedValue);

    if (parameter.getValue() != newValue)
        callback (newValue);
}

void DeferredParameterAttachment::parameterValueChanged (int, float newValue)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        updatePending.store (false);
        showValue (newValue);
    }
    else
    {
        updatePending.store (true);
    }
}

void DeferredParameterAttachment::timerCallback()
{
    // The parameter's value now, not the one that raised the flag: the host may have moved it
    // again since, and the control ends on what the parameter holds.
    if (updatePending.exchange (false))
        showValue (parameter.getValue());
}

void DeferredParameterAttachment::showValue (float normalisedValue)
{
    if (setValue != nullptr)
        setValue (parameter.convertFrom0to1 (normalisedValue));
}
