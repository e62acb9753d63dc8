#include "DelayedCalls.h"

#include <algorithm>
#include <utility>

class DelayedCalls::Waiting : private juce::Timer
{
public:
    Waiting (DelayedCalls& ownerToUse, int delayMs, std::function<void()> callToRun, WhenDropped whenDroppedToUse)
        : owner (ownerToUse), call (std::move (callToRun)), whenDropped (whenDroppedToUse)
    {
        startTimer (juce::jmax (1, delayMs));
    }

    ~Waiting() override { stopTimer(); }

    std::function<void()> takeCall()
    {
        stopTimer();
        return std::exchange (call, nullptr);
    }

    WhenDropped getWhenDropped() const noexcept { return whenDropped; }

private:
    void timerCallback() override { owner.run (*this); }

    DelayedCalls& owner;
    std::function<void()> call;
    const WhenDropped whenDropped;
};

DelayedCalls::DelayedCalls() = default;

DelayedCalls::~DelayedCalls()
{
    dropAll();
}

void DelayedCalls::callAfterDelay (int delayMs, std::function<void()> call, WhenDropped whenDropped)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (call != nullptr)
        waiting.push_back (std::make_unique<Waiting> (*this, delayMs, std::move (call), whenDropped));
}

void DelayedCalls::run (Waiting& which)
{
    const auto found = std::find_if (waiting.begin(), waiting.end(), [&which] (const auto& w) { return w.get() == &which; });

    if (found == waiting.end())
        return;

    // Deleting the timer inside its own callback is allowed: JUCE's timer thread does not touch
    // a timer once its callback has returned.
    auto call = which.takeCall();
    waiting.erase (found);

    if (call != nullptr)
        call();
}

void DelayedCalls::dropAll()
{
    // Taken out of the list first: a call run here may start or drop others.
    auto dropped = std::exchange (waiting, {});

    for (auto& w : dropped)
    {
        auto call = w->takeCall();
        const bool runNow = w->getWhenDropped() == WhenDropped::runAtOnce;
        w.reset();

        if (runNow && call != nullptr)
            call();
    }
}
