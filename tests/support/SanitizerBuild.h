#pragma once

// Whether this test program is built with AddressSanitizer or ThreadSanitizer (the
// WITH_ADDRESS_SANITIZER and WITH_THREAD_SANITIZER options). GCC says so through its own macros,
// Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define BRISKOTANE_SANITIZED_BUILD 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define BRISKOTANE_SANITIZED_BUILD 1
 #endif
#endif

#ifndef BRISKOTANE_SANITIZED_BUILD
 #define BRISKOTANE_SANITIZED_BUILD 0
#endif

namespace SanitizerBuild
{
    // Sanitized code runs many times slower; time limits that only guard against a hang are
    // stretched by this much.
    inline constexpr double timeLimitFactor = BRISKOTANE_SANITIZED_BUILD ? 10.0 : 1.0;
} // namespace SanitizerBuild
