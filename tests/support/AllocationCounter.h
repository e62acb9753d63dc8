#pragma once

#include <cstddef>

// Counts heap allocations made by the calling thread while a scope is open. Wraps the whole
// malloc family, since JUCE's HeapBlock calls malloc/calloc/realloc directly.
namespace AllocationCounter
{
    class ScopedCount
    {
    public:
        ScopedCount();
        ~ScopedCount();

        std::size_t count() const;
    };
} // namespace AllocationCounter
