#pragma once

#include <cstddef>

// Counts what the calling thread posts to the message queue while a scope is open. On Linux a
// post wakes the message thread by writing one byte to the queue's socket, so the count is the
// thread's calls of write(): this program stands in for the C library's write to see them. A
// post made while the socket already holds 128 unread bytes writes nothing, so a test runs the
// message loop before it opens a scope.
//
// Not available under AddressSanitizer or ThreadSanitizer, whose runtimes own write.
namespace MessagePostCounter
{
    bool isAvailable();

    class ScopedCount
    {
    public:
        ScopedCount();
        ~ScopedCount();

        std::size_t count() const;
    };
} // namespace MessagePostCounter
