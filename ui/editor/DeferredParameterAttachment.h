#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// Binds one parameter to a control as juce::ParameterAttachment does, with one difference: a
// change made off the message thread (host automation on the audio thread) posts no message,
// since posting takes a lock and writes a socket on Linux. There it only raises a flag, and a
// message-thread timer hands the parameter's value to the control within a few milliseconds.
// A change on the message thread reaches the control at once, as before.
//
// Threads: built, used and destroyed on the message thread; parameterValueChanged runs on
// whatever thread changed the parameter and touches only the atomic flag.
class DeferredParameterAttachment : private juce::AudioProcessorParameter::Listener,
                                    private juce::Timer
{
public:
    // How often the message thread looks for a change made on another thread.
    static constexpr int pollIntervalMs = 5;

    // parameterChangedCallback receives the parameter's plain value, on the message thread only.
    DeferredParameterAttachment (juce::RangedAudioParameter& parameterToFollow,
                                 std::function<void (float)> parameterChangedCallback,
                                 juce::UndoManager* undoManagerToUse = nullptr);
    ~DeferredParameterAttachment() override;

    // Hands the parameter's current value to the control.
    void sendInitialUpdate();

    // Each sets the parameter from a plain value, only when the value changes, and tells the
    // host; the complete gesture wraps the change in its own begin and end.
    void setValueAsCompleteGesture (float newDenormalisedValue);
    void beginGesture();
    void setValueAsPartOfGesture (float newDenormalisedValue);
    void endGesture();

    // True between a change on another thread and the timer tick that shows it.
    bool isUpdatePending() const noexcept { return updatePending.load(); }

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    void showValue (float normalisedValue);

    template <typename Callback>
    void callIfParameterValueChanged (float newDenormalisedValue, Callback&& callback);

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* const undoManager;
    std::function<void (float)> setValue;
    std::atomic<bool> updatePending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeferredParameterAttachment)
};
