#pragma once

#include "support/TestHelpers.h"

#include <juce_events/juce_events.h>

#include <functional>

// The test's message loop, which also runs the plug-in's interface while one of its windows is
// open (JUCE's VST3 host lends the plug-in its run loop).
namespace MessageLoop
{
    // A turn of the loop that takes longer than this has stalled: nothing else ran meanwhile,
    // neither the plug-in's timers nor its fades nor its handling of the X events sent to it.
    constexpr int stalledTurnMs = 50;

    // Runs the loop for about this long. Only for a time in which something must NOT happen
    // (and for pacing): a stalled turn can use it all up, so a wait for something to happen
    // waits for that instead (pumpUntil, or the polls of HostedPlugin and HostWindow).
    inline void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Runs the loop until the condition holds; false when the timeout passes first. A slow check
    // (a screen grab) still leaves the loop at least as much time as it took itself.
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = TestHelpers::patientTimeoutMs)
    {
        return TestHelpers::pumpUntil (condition, timeoutMs);
    }

    // Runs the loop until its turns that did not stall add up to this long; a stalled turn does
    // not count. Every timer that came due has then fired, fades have had that much time to move
    // on, and every X event already sent to the plug-in has been handled. False when that did
    // not come within the timeout.
    inline bool pumpSteadily (int milliseconds, int timeoutMs = TestHelpers::patientTimeoutMs)
    {
        constexpr double turnMs = 5.0;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        double ranFor = 0.0;

        while (ranFor < milliseconds)
        {
            const auto turnStart = juce::Time::getMillisecondCounterHiRes();
            juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) turnMs);
            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (now - turnStart <= turnMs + stalledTurnMs)
                ranFor += now - turnStart;

            if (now - start > timeoutMs)
                return false;
        }

        return true;
    }

    // Runs the loop for at least this long, and then on for a while of turns that did not stall,
    // so that everything the product schedules within that time (a hold, the end of a fade, a
    // delayed call) has really run, however late the loop came to it. For times in which
    // something must NOT happen: a plain pump can end right after a stall, before the thing
    // that should not happen had its chance to.
    inline bool pumpPast (int milliseconds, int timeoutMs = TestHelpers::patientTimeoutMs)
    {
        constexpr int steadyTailMs = 150;
        pump (milliseconds);
        return pumpSteadily (steadyTailMs, timeoutMs);
    }
} // namespace MessageLoop
