#include "FastMaths.h"

namespace FastMaths
{
    namespace
    {
        // Asked while the plug-in's static data is set up, after the loader has relocated it.
        const bool hasAvx2 = []
        {
#if defined(__x86_64__)
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2") != 0;
#else
            return false;
#endif
        }();
    } // namespace

    bool processorHasAvx2() noexcept { return hasAvx2; }
} // namespace FastMaths
