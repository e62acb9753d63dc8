#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);

namespace
{
    thread_local bool counting = false;
    thread_local std::size_t allocations = 0;

    inline void note() noexcept
    {
        if (counting)
            ++allocations;
    }
} // namespace

extern "C" void* malloc (std::size_t size)
{
    note();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t n, std::size_t size)
{
    note();
    return __libc_calloc (n, size);
}

extern "C" void* realloc (void* p, std::size_t size)
{
    note();
    return __libc_realloc (p, size);
}

extern "C" int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    note();
    *out = __libc_memalign (alignment, size);
    return *out != nullptr ? 0 : 12;
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

namespace AllocationCounter
{
    ScopedCount::ScopedCount()
    {
        allocations = 0;
        counting = true;
    }

    ScopedCount::~ScopedCount()
    {
        counting = false;
    }

    std::size_t ScopedCount::count() const
    {
        return allocations;
    }
} // namespace AllocationCounter
