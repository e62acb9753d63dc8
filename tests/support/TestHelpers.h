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

    // Watches the message loop's pace while a test times something the product bounds (a rest,
    // a fade, a poll): look() after each step, or wait through waitFor, which looks at every
    // check. A duration over its bound says nothing about the product when the loop was held
    // up in between (one turn stalls for a second or more in a sanitizer build on a busy
    // machine), so such a bound is only checked when the loop kept pace.
    class LoopWatch
    {
    public:
        // The longest two looks may lie apart for the loop to count as running freely: it is
        // asked for 5 ms turns.
        static constexpr juce::uint32 longestFreeGapMs = 50;

        void look() noexcept
        {
            const auto now = juce::Time::getMillisecondCounter();
            longestGap = juce::jmax (longestGap, now - last);
            last = now;
        }

        bool waitFor (const std::function<bool()>& condition, int timeoutMs = patientTimeoutMs)
        {
            return pumpUntil ([this, &condition] { look(); return condition(); }, timeoutMs);
        }

        // From the watch's start to the last look.
        juce::uint32 elapsedMs() const noexcept { return last - start; }

        // True when no two looks lay further apart than allowedGapMs: a test whose bound holds
        // whenever the loop is held up for no longer than that may pass a larger gap.
        bool keptPace (juce::uint32 allowedGapMs = longestFreeGapMs) const noexcept { return longestGap <= allowedGapMs; }

    private:
        juce::uint32 start = juce::Time::getMillisecondCounter(), last = start, longestGap = 0;
    };
} // namespace TestHelpers
