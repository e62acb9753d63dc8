#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE__)
    #include <xmmintrin.h>
#endif

// Lanes of one 16-byte vector register as GCC vector types: SSE2 on x86-64, NEON on ARM, plain
// code where neither exists. Loads and stores go through memcpy, so nothing needs alignment.
namespace Lanes
{
    // On x86-64 the lane loops that carry the most work are built twice, for plain x86-64 and for
    // AVX2 (its VEX forms need no register copies between steps), and the AVX2 build runs where
    // the processor has it. AVX2 brings no FMA, so every multiply and add rounds alike and both
    // builds give the same bits. The processor is asked once, as the plug-in loads, and every
    // call reads that answer: nothing is chosen while the loader relocates the module, where code
    // built for a sanitizer cannot run yet.
    bool processorHasAvx2() noexcept;

#if defined(__x86_64__)
    template <typename Body, typename... Args>
    [[gnu::target ("avx2")]] decltype (auto) applyBuiltForAvx2 (Args&&... args) noexcept
    {
        return Body::apply (std::forward<Args> (args)...);
    }
#endif

    // Body::apply (args...) in its AVX2 build where the processor has AVX2, else in its plain
    // one. Body::apply must be always_inline, so that it is built into each form.
    template <typename Body, typename... Args>
    decltype (auto) applyWidest (Args&&... args) noexcept
    {
#if defined(__x86_64__)
        if (processorHasAvx2())
            return applyBuiltForAvx2<Body> (std::forward<Args> (args)...);
#endif
        return Body::apply (std::forward<Args> (args)...);
    }

    using Float4 = float __attribute__ ((vector_size (16)));
    using Int4 = std::int32_t __attribute__ ((vector_size (16)));
    using Double2 = double __attribute__ ((vector_size (16)));

    inline Float4 load4 (const float* p) noexcept
    {
        Float4 v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    inline void store4 (float* p, Float4 v) noexcept { std::memcpy (p, &v, sizeof (v)); }

    inline Float4 splat (float x) noexcept { return Float4 { x, x, x, x }; }

    // std::max (v, lo) and std::clamp (v, lo, hi) on every lane. On SSE with maxps and minps:
    // maxps (a, b) is a > b ? a : b, so with lo first it returns exactly what std::max and
    // std::clamp return (ties, signed zeros and NaN included) in one operation instead of a
    // compare and three to pick.
#if defined(__SSE__)
    inline Float4 max4 (Float4 v, float lo) noexcept { return _mm_max_ps (_mm_set1_ps (lo), v); }
    inline Float4 clamp4 (Float4 v, float lo, float hi) noexcept { return _mm_min_ps (_mm_set1_ps (hi), max4 (v, lo)); }
#else
    inline Float4 max4 (Float4 v, float lo) noexcept { return v < lo ? splat (lo) : v; }
    inline Float4 clamp4 (Float4 v, float lo, float hi) noexcept { return v < lo ? splat (lo) : (hi < v ? splat (hi) : v); }
#endif

    // |v| by clearing the sign bits: exact, and NaN stays NaN.
    inline Float4 abs4 (Float4 v) noexcept
    {
        Int4 bits;
        std::memcpy (&bits, &v, sizeof (bits));
        bits &= 0x7fffffff;
        std::memcpy (&v, &bits, sizeof (v));
        return v;
    }

#if defined(__x86_64__)
    // Eight lanes of one 32-byte register, for code built for AVX2: a function built for it
    // takes these in (see ClipShapers), and every helper below is written in plain vector
    // arithmetic so that it can be taken into such a function whatever it was built for. Each
    // gives on every lane exactly what its four-lane form gives.
    using Float8 = float __attribute__ ((vector_size (32)));
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wpsabi" // these are always taken in whole, never called
    using Int8 = std::int32_t __attribute__ ((vector_size (32)));

    [[gnu::always_inline]] inline Float8 splat8 (float x) noexcept { return Float8 { x, x, x, x, x, x, x, x }; }

    // lo > v ? lo : v on every lane, as maxps (lo, v) above.
    [[gnu::always_inline]] inline Float8 max8 (Float8 v, float lo) noexcept { return splat8 (lo) > v ? splat8 (lo) : v; }

    [[gnu::always_inline]] inline Float8 clamp8 (Float8 v, float lo, float hi) noexcept
    {
        const auto floored = max8 (v, lo);
        return splat8 (hi) < floored ? splat8 (hi) : floored;
    }

    [[gnu::always_inline]] inline Float8 abs8 (Float8 v) noexcept
    {
        Int8 bits;
        std::memcpy (&bits, &v, sizeof (bits));
        bits &= 0x7fffffff;
        std::memcpy (&v, &bits, sizeof (v));
        return v;
    }
    #pragma GCC diagnostic pop
#endif
} // namespace Lanes
