// The lock a host's thread takes on the plug-in's message thread (JUCE's MessageManagerLock),
// as the VST3 wrapper does when the host connects or disconnects the component.

#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

// Taken and let go again at once, many times, from another thread while the message thread runs
// its loop. The lock lives on the taking thread's stack and goes the moment it is let go, so the
// message thread must be done with it by the time the lock is granted (a ThreadSanitizer build
// reports any touch after that).
TEST (MessageThreadLock, TakenAndLetGoFromAnotherThreadWhileTheLoopRuns)
{
    constexpr int times = 5000;
    std::atomic<int> granted { 0 };
    std::atomic<bool> done { false };

    std::thread host ([&]
    {
        for (int i = 0; i < times; ++i)
        {
            const juce::MessageManagerLock lock;
            granted += lock.lockWasGained() ? 1 : 0;
        }

        done = true;
    });

    const auto finished = TestHelpers::pumpUntil ([&] { return done.load(); }, 120000);
    host.join();
    ASSERT_TRUE (finished);
    EXPECT_EQ (granted.load(), times);
}
