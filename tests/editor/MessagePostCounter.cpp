#include "MessagePostCounter.h"

#include "support/SanitizerBuild.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    thread_local bool counting = false;
    thread_local std::size_t writes = 0;
} // namespace

#if ! BRISKOTANE_SANITIZED_BUILD

// Every write of the program, JUCE's message queue included, comes through here; the system call
// itself is made directly, so nothing else changes.
extern "C" ssize_t write (int fd, const void* data, size_t size)
{
    if (counting)
        ++writes;

    return (ssize_t) ::syscall (SYS_write, fd, data, size);
}

#endif

namespace MessagePostCounter
{
    bool isAvailable()
    {
        return ! BRISKOTANE_SANITIZED_BUILD;
    }

    ScopedCount::ScopedCount()
    {
        writes = 0;
        counting = true;
    }

    ScopedCount::~ScopedCount()
    {
        counting = false;
    }

    std::size_t ScopedCount::count() const
    {
        return writes;
    }
} // namespace MessagePostCounter
