#pragma once

#include <cstddef>

// Counts heap allocations made by the calling thread while a scope is open. Wraps the whole
// malloc family, since JUCE's HeapBlock calls malloc/calloc/realloc directly; under AddressSanitizer
// or ThreadSanitizer, whose runtimes own malloc, it counts through their allocation hook instead.
namespace AllocationCounter
{
    class ScopedCount
    {
    public:
        ScopedCount();
        ~ScopedCount();

        std::size_t count() const;
    };

    // Whether the count also sees libraries loaded at run time (a plug-in module): they reach
    // malloc through this program's only when the program exports it.
    bool seesLoadedLibraries();
} // namespace AllocationCounter
