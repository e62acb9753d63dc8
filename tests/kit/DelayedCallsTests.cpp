#include "support/TestHelpers.h"
#include "ui/kit/DelayedCalls.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace
{
    // Stands for what a call holds on to: a box, a window.
    using Captured = std::shared_ptr<int>;
} // namespace

TEST (DelayedCalls, EachCallRunsOnceWhenItsTimeComes)
{
    DelayedCalls calls;
    std::vector<int> ran;

    calls.callAfterDelay (60000, [&ran] { ran.push_back (2); });
    calls.callAfterDelay (1, [&ran] { ran.push_back (1); });
    EXPECT_EQ (calls.getNumWaiting(), 2);
    EXPECT_TRUE (ran.empty()) << "a call ran before the loop did";

    ASSERT_TRUE (TestHelpers::runOneMillisecondTimersSetSoFar());
    EXPECT_EQ (ran, std::vector<int> { 1 });
    EXPECT_EQ (calls.getNumWaiting(), 1);

    // It does not come again.
    ASSERT_TRUE (TestHelpers::runOneMillisecondTimersSetSoFar());
    EXPECT_EQ (ran, std::vector<int> { 1 });
}

TEST (DelayedCalls, ACallWhoseOwnerGoesFirstIsReleasedAtOnceAndRunsOnlyIfAskedTo)
{
    for (const auto whenDropped : { DelayedCalls::WhenDropped::forget, DelayedCalls::WhenDropped::runAtOnce })
    {
        const bool runsAtOnce = whenDropped == DelayedCalls::WhenDropped::runAtOnce;
        SCOPED_TRACE (runsAtOnce ? "run at once" : "forget");

        auto captured = std::make_shared<int> (0);
        int runs = 0;
        std::optional<long> heldWhileRunning;

        {
            DelayedCalls calls;
            calls.callAfterDelay (1, [captured, &runs, &heldWhileRunning]
            {
                ++runs;
                heldWhileRunning = captured.use_count();
            }, whenDropped);
            EXPECT_EQ (captured.use_count(), 2);
        }

        // Gone with its owner, before the loop ran again: nothing of it waits in JUCE's timers.
        EXPECT_EQ (captured.use_count(), 1) << "what the call captured outlived its owner";
        EXPECT_EQ (runs, runsAtOnce ? 1 : 0);

        if (runsAtOnce)
        {
            EXPECT_EQ (heldWhileRunning, 2) << "it ran with what it captured";
        }

        // And its time coming changes nothing.
        ASSERT_TRUE (TestHelpers::runOneMillisecondTimersSetSoFar());
        EXPECT_EQ (runs, runsAtOnce ? 1 : 0);
    }
}

TEST (DelayedCalls, ACallMayDropTheOthersAndStartANewOne)
{
    // A notice shown again while its first showing waits to be taken down: the newer showing
    // drops the older take-down and sets its own.
    DelayedCalls calls;
    auto olderCaptured = std::make_shared<int> (0);
    std::vector<int> ran;

    calls.callAfterDelay (60000, [olderCaptured, &ran] { ran.push_back (0); });
    calls.callAfterDelay (1, [&calls, &ran]
    {
        ran.push_back (1);
        calls.dropAll();
        calls.callAfterDelay (1, [&ran] { ran.push_back (2); });
    });

    ASSERT_TRUE (TestHelpers::runOneMillisecondTimersSetSoFar());
    EXPECT_EQ (olderCaptured.use_count(), 1) << "the dropped call was not released";
    ASSERT_TRUE (TestHelpers::runOneMillisecondTimersSetSoFar());
    EXPECT_EQ (ran, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (calls.getNumWaiting(), 0);
}
