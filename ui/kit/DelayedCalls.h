#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

// One-shot calls that run a given time from now on the message thread, owned by the component
// that starts them. JUCE's Timer::callAfterDelay hands its call to a timer that nothing owns: when
// the window goes before the time comes, the timer stays in JUCE's list for good, holding what the
// call captured. Here a call whose owner goes first never runs, and what it captured is released
// with the owner.
//
// A call that finishes something its owner started and must not leave half-done (dismissing a
// box that has faded out) is marked to run at once instead when it is dropped.
//
// Message thread only.
class DelayedCalls
{
public:
    enum class WhenDropped
    {
        forget,      // the call never runs
        runAtOnce    // the call runs as it is dropped
    };

    DelayedCalls();
    ~DelayedCalls();

    // Runs `call` once, `delayMs` from now, unless it is dropped first.
    void callAfterDelay (int delayMs, std::function<void()> call, WhenDropped whenDropped = WhenDropped::forget);

    // Drops every call still waiting: each is forgotten or run at once, as it was marked, and
    // what it captured is released before this returns. The owner's teardown calls it where what
    // a call touches is still whole; the destructor calls it again.
    void dropAll();

    int getNumWaiting() const noexcept { return (int) waiting.size(); }

private:
    class Waiting;

    // The call out of the list, then run: it may start new calls, or drop the others.
    void run (Waiting& which);

    std::vector<std::unique_ptr<Waiting>> waiting;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayedCalls)
};
