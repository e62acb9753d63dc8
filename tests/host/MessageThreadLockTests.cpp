// The lock a host's thread takes on the plug-in's message thread (JUCE's MessageManagerLock),
// as the VST3 wrapper does when the host connects or disconnects the component.

#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

// Taken and let go again at once, many times, from another thread while the message thread runs
// its loop. The lock lives on the taking thread's stack and goes the moment it is let go, so the
// message thread must be done with it by the time the lock is granted (a ThreadSanitizer build
// reports any touch after that).
TEST (MessageThreadLock, TakenAndLetGoFromAnotherThreadWhileTheLoopRuns)
{
    constexpr int times = 5000;
    constexpr int limitMs = 120000;

    // Shared with the threads below, which a deadlock would leave behind when the test ends.
    struct Progress
    {
        std::atomic<int> granted { 0 };
        std::atomic<bool> done { false };

        std::mutex mutex;
        std::condition_variable waitOver;
        bool loopCameBack = false;
    };

    auto progress = std::make_shared<Progress>();

    std::thread host ([progress]
    {
        for (int i = 0; i < times; ++i)
        {
            const juce::MessageManagerLock lock;
            progress->granted += lock.lockWasGained() ? 1 : 0;
        }

        progress->done = true;
    });

    // A deadlock can also stop the message thread itself (handing the lock over), and then the
    // wait below never comes back: the program ends with a failure rather than hanging until
    // ctest gives up on it.
    std::thread watchdog ([progress]
    {
        std::unique_lock<std::mutex> lock (progress->mutex);

        if (! progress->waitOver.wait_for (lock, std::chrono::milliseconds (limitMs + 30000), [&progress] { return progress->loopCameBack; }))
        {
            std::cerr << "MessageThreadLock: the message thread stopped with " << progress->granted.load() << " of " << times
                      << " locks granted" << std::endl;
            std::_Exit (EXIT_FAILURE);
        }
    });

    const auto finished = TestHelpers::pumpUntil ([&progress] { return progress->done.load(); }, limitMs);

    {
        const std::lock_guard<std::mutex> lock (progress->mutex);
        progress->loopCameBack = true;
    }

    progress->waitOver.notify_all();
    watchdog.join();

    // A thread stuck waiting for the lock never comes back to be joined: it is let go, and the
    // test fails here.
    if (! finished)
    {
        host.detach();
        FAIL() << "the lock was still not let go after 2 minutes: " << progress->granted.load() << " of " << times << " granted";
    }

    host.join();
    EXPECT_EQ (progress->granted.load(), times);
}
