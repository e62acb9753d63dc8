#pragma once

#include "processor/BriskotaneAudioProcessor.h"

#include <functional>

namespace TestHelpers
{
    // Sets a parameter by its plain value, as the host would through the normalised axis.
    void setPlain (BriskotaneAudioProcessor& p, const char* id, float plainValue);

    // Fills every channel with a sine of the given peak and frequency, starting at phase index.
    void fillSine (juce::AudioBuffer<float>& buffer, double sampleRate, double hz, float peak, int phaseIndex = 0);

    float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int length = -1);

    // Runs blocks of the given size through the processor, filling each with source (or
    // leaving it as it is when source is empty), and calls inspect after each.
    void runBlocks (BriskotaneAudioProcessor& p, int numBlocks, int blockSize, int numChannels,
                    const std::function<void (juce::AudioBuffer<float>&, int blockIndex)>& source,
                    const std::function<void (const juce::AudioBuffer<float>&, int blockIndex)>& inspect = {});

    // How long a wait for something the interface does may take before the test fails. Generous:
    // one turn of the message loop can stall for seconds in a sanitizer build on a busy machine,
    // and a wait that succeeds ends as soon as its condition holds, so only a failure pays it.
    constexpr int patientTimeoutMs = 15000;

    // Pumps the message loop until condition holds or the timeout passes. Between two checks the
    // loop runs at least as long as the last check took: a slow check (a screen grab takes over
    // 100 ms in a sanitizer build) would otherwise leave the timers, fades and repaints a few
    // milliseconds in every hundred, and a fade would seem to stall.
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = patientTimeoutMs);

    // Runs the message loop until every message posted before the call has been handled (a
    // button's click message, a posted update, a call made with callAsync); false when the
    // timeout passes first. What those messages post in turn, and what waits for a timer, may
    // still be to come: wait for that by its own condition.
    bool flushMessages (int timeoutMs = patientTimeoutMs);

    // Runs the loop until every one-millisecond timer set so far (Timer::callAfterDelay (1, ...),
    // as a call-out box uses to put itself back in place after it opens or folds) has fired:
    // timers due together fire in the order they were set, so a marker set now fires after them.
    bool runOneMillisecondTimersSetSoFar (int timeoutMs = patientTimeoutMs);
} // namespace TestHelpers
