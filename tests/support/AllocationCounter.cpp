#include "AllocationCounter.h"
#include "SanitizerBuild.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>

#if BRISKOTANE_SANITIZED_BUILD
 #if __has_include(<sanitizer/allocator_interface.h>)
  #include <sanitizer/allocator_interface.h>
 #else
// GCC ships the runtimes' hook but not this header of Clang's.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));
 #endif
#endif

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

#if BRISKOTANE_SANITIZED_BUILD

// The sanitizer runtimes own malloc and call it while they start, before anything of ours could
// stand in for it; their allocator reports every allocation, operator new included, to a hook.
namespace
{
    void allocationHook (const volatile void*, std::size_t) noexcept
    {
        note();
    }

    void releaseHook (const volatile void*) noexcept {}

    // Installed before main, so the counter is ready before the first test opens a scope.
    const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (allocationHook, releaseHook) != 0;
} // namespace

#else

extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);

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

#endif

namespace AllocationCounter
{
    ScopedCount::ScopedCount()
    {
       #if BRISKOTANE_SANITIZED_BUILD
        // A scope that could not count would pass every test it guards.
        if (! hooksInstalled)
            std::abort();
       #endif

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

    bool seesLoadedLibraries()
    {
       #if BRISKOTANE_SANITIZED_BUILD
        return hooksInstalled; // the runtime reports every allocation in the process
       #else
        return dlsym (RTLD_DEFAULT, "malloc") == reinterpret_cast<void*> (&malloc);
       #endif
    }
} // namespace AllocationCounter
