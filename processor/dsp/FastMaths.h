#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE__)
    #include <xmmintrin.h>
#endif

// The lanes the engine computes in and the fast maths on them: the machinery under the clip
// modes, kept apart from the transfer functions that say what each mode sounds like.
//
// Lanes are GCC vector types of one 16-byte register (SSE2 on x86-64, NEON on ARM, plain code
// where neither exists), and of one 32-byte register for code built for AVX2. Loads and stores go
// through memcpy, so nothing needs alignment. Every helper here gives on each lane exactly what
// its one-float form gives, so a loop can take its samples one, four or eight at a time and come
// out the same to the bit.
//
// Eight-lane values must never be passed between code built for AVX2 and code built without it
// (the two pass them in different places), so every function here that takes or gives them by
// value is always taken whole into its caller. That is what keeps them apart, not the compiler's
// note that their passing changed with AVX, which is silenced here for that reason.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace FastMaths
{
    //==============================================================================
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

    //==============================================================================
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
    // Eight lanes of one 32-byte register, for code built for AVX2. The helpers are written in
    // plain vector arithmetic, so that they can be taken into a function whatever it was built for.
    using Float8 = float __attribute__ ((vector_size (32)));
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
#endif

    //==============================================================================
    // The same names for one float, four lanes and eight, so one text serves every width.
    template <typename T>
    [[gnu::always_inline]] inline T load (const float* p) noexcept
    {
        T v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    template <typename T>
    [[gnu::always_inline]] inline void store (float* p, T v) noexcept { std::memcpy (p, &v, sizeof (v)); }

    // Lane i, std::max (v, lo), std::clamp (v, lo, hi) and |v| (the sign bit cleared, as std::abs
    // does).
    inline float laneOf (float v, int) noexcept { return v; }
    inline float laneOf (Float4 v, int lane) noexcept { return v[lane]; }
    inline float maxOf (float v, float lo) noexcept { return std::max (v, lo); }
    inline float clampOf (float v, float lo, float hi) noexcept { return std::clamp (v, lo, hi); }
    inline float magnitudeOf (float v) noexcept { return std::abs (v); }
    inline Float4 maxOf (Float4 v, float lo) noexcept { return max4 (v, lo); }
    inline Float4 clampOf (Float4 v, float lo, float hi) noexcept { return clamp4 (v, lo, hi); }
    inline Float4 magnitudeOf (Float4 v) noexcept { return abs4 (v); }
#if defined(__x86_64__)
    [[gnu::always_inline]] inline Float8 maxOf (Float8 v, float lo) noexcept { return max8 (v, lo); }
    [[gnu::always_inline]] inline Float8 clampOf (Float8 v, float lo, float hi) noexcept { return clamp8 (v, lo, hi); }
    [[gnu::always_inline]] inline Float8 magnitudeOf (Float8 v) noexcept { return abs8 (v); }
    [[gnu::always_inline]] inline float laneOf (Float8 v, int lane) noexcept { return v[lane]; }
#endif

    // One value in every lane, as it is (no arithmetic, so a -0 stays -0).
    template <typename T>
    [[gnu::always_inline]] inline T everyLane (float v) noexcept
    {
        if constexpr (std::is_same_v<T, float>)
        {
            return v;
        }
        else
        {
            T lanes;

            for (int lane = 0; lane < static_cast<int> (sizeof (T) / sizeof (float)); ++lane)
                lanes[lane] = v;

            return lanes;
        }
    }

    // juce::jlimit's result without its branch, which mispredicts wherever music crosses the
    // limit: lower > v gives lower, upper < v gives upper, anything else (NaN too) gives v. For
    // lower <= upper the second test may look at the first result instead, so both are the
    // select forms the processor has single instructions for (maxss / minss and their lanes).
    // (Limits in float applied to double samples are promoted exactly.)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wdouble-promotion"
    template <typename T, typename Limit>
    inline T limitTo (Limit lower, Limit upper, T v) noexcept
    {
        const T low = T {} + lower, high = T {} + upper;
        const T t = low > v ? low : v;
        return high < t ? high : t;
    }
    #pragma GCC diagnostic pop

    inline float limitTo (float lower, float upper, float v) noexcept
    {
        const auto t = lower > v ? lower : v;
        return upper < t ? upper : t;
    }

    //==============================================================================
    template <typename To, typename From>
    [[gnu::always_inline]] inline To bitsOf (const From& from) noexcept
    {
        To to;
        std::memcpy (&to, &from, sizeof (to));
        return to;
    }

    // The integers of the same width as T: one for a float, a lane each for lanes of floats.
    template <typename T>
    using BitsOf = std::conditional_t<std::is_same_v<T, float>, std::int32_t, decltype (T {} < T {})>;

    // Bit patterns copied in place.
    template <typename To, typename From>
    [[gnu::always_inline]] inline void copyBits (To& to, const From& from) noexcept
    {
        static_assert (sizeof (To) == sizeof (From));
        std::memcpy (&to, &from, sizeof (to));
    }

    // Odd functions work on |v| and put v's sign back: takeSign leaves |v| in v and gives the
    // sign bits, putSign writes y with them into v.
    template <typename T>
    [[gnu::always_inline]] inline void takeSign (T& v, BitsOf<T>& sign) noexcept
    {
        BitsOf<T> bits;
        copyBits (bits, v);
        sign = bits & static_cast<std::int32_t> (0x80000000u);
        bits &= 0x7fffffff;
        copyBits (v, bits);
    }

    template <typename T>
    [[gnu::always_inline]] inline void putSign (T& v, const T& y, const BitsOf<T>& sign) noexcept
    {
        BitsOf<T> bits;
        copyBits (bits, y);
        bits |= sign;
        copyBits (v, bits);
    }

    //==============================================================================
    // The growth e^2|v| - 1 with the sign of v (range reduction to |r| <= ln2 / 2 and a Taylor
    // series), for one float or lanes of them: the same arithmetic either way, without branches
    // or library calls. tanh v is this e over |e| + 2; the saturating modes take it as it is, to
    // bring their tanh fractions over one divide. The shapers only pass finite values.
    template <typename T>
    [[gnu::always_inline]] inline void growInPlace (T& v) noexcept
    {
        using Bits = BitsOf<T>;
        constexpr float log2e = 1.44269504f;
        constexpr float ln2Hi = 0.693359375f;
        constexpr float ln2Lo = -2.12194440e-4f;
        constexpr float shifter = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
        constexpr float limit = 9.5f;          // tanh is 1 in float from about 9.01 on

        Bits bits;
        copyBits (bits, v);
        const Bits signBit = bits & static_cast<std::int32_t> (0x80000000u);
        const Bits magnitude = bits & 0x7fffffff;
        const Bits limitBits = Bits {} + std::bit_cast<std::int32_t> (limit);
        const Bits limitedBits = magnitude < limitBits ? magnitude : limitBits;
        T x;
        copyBits (x, limitedBits);
        x = 2.0f * x;

        const T t = x * log2e + shifter;
        const T n = t - shifter;
        const T r = (x - n * ln2Hi) - n * ln2Lo;

        // The series in pairs of terms (r^2 and r^4 alongside), so its chain of dependent
        // steps is half as long as one term after another.
        const T r2 = r * r;
        const T r4 = r2 * r2;
        const T low = (0.5f * r + 1.0f) + (1.0f / 24.0f * r + 1.0f / 6.0f) * r2;
        const T high = (1.0f / 720.0f * r + 1.0f / 120.0f) + (1.0f / 5040.0f) * r2;
        const T p = (low + high * r4) * r;

        Bits tBits;
        copyBits (tBits, t);
        const Bits scaleBits = (tBits - std::bit_cast<std::int32_t> (shifter) + 127) << 23;
        T scale;
        copyBits (scale, scaleBits);
        const T e = scale * p + (scale - 1.0f);
        Bits eBits;
        copyBits (eBits, e);
        eBits |= signBit;
        copyBits (v, eBits);
    }

    template <typename T>
    [[gnu::always_inline]] inline T growth (T v) noexcept
    {
        growInPlace (v);
        return v;
    }

    // The hyperbolic tangent as |e| / (|e| + 2) with v's sign, e the growth above: within a few
    // float roundings of std::tanh (libm's tanhf was the slowest part of the clip stage).
    template <typename T>
    [[gnu::always_inline]] inline void tanhInPlace (T& v) noexcept
    {
        growInPlace (v);
        BitsOf<T> sign;
        takeSign (v, sign);
        putSign (v, T (v / (v + 2.0f)), sign);
    }

    // The arctangent by reduction to |x| <= tan(pi/8) and an odd polynomial, within a few float
    // roundings of std::atan; like the tanh, one text for one float and lanes of them. The
    // reciprocal is only taken above tan(3pi/8), so its divisor never falls below that (a silent
    // sample divides by tan(3pi/8), not by zero, and the result it is not chosen for is dropped).
    template <typename T>
    [[gnu::always_inline]] inline void atanInPlace (T& v) noexcept
    {
        constexpr float tan3PiOver8 = 2.414213562373095f;
        constexpr float tanPiOver8 = 0.4142135623730950f;
        constexpr float halfPi = 1.5707963267948966f;
        constexpr float quarterPi = 0.7853981633974483f;

        BitsOf<T> sign;
        takeSign (v, sign);
        const T a = v;
        const auto big = a > tan3PiOver8;
        const auto mid = a > tanPiOver8;
        const T reciprocal = -1.0f / maxOf (a, tan3PiOver8);
        const T shifted = (a - 1.0f) / (a + 1.0f);
        const T x = big ? reciprocal : (mid ? shifted : a);
        const T zero {};
        const T base = big ? zero + halfPi : (mid ? zero + quarterPi : zero);
        const T z = x * x;
        const T y = base + ((((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * x + x);
        putSign (v, y, sign);
    }

    // The plug-in's floats take the fast forms; the double reference takes libm's.
    inline float tanhOf (float v) noexcept
    {
        tanhInPlace (v);
        return v;
    }

    inline double tanhOf (double v) noexcept { return std::tanh (v); }

    inline float atanOf (float v) noexcept
    {
        atanInPlace (v);
        return v;
    }

    inline double atanOf (double v) noexcept { return std::atan (v); }

    //==============================================================================
    // The saturating modes divide one tanh by another. From the growths, each fraction e_a /
    // (|e_a| + 2) over e_b / (e_b + 2) comes over one divide instead of three.

    // The tanh of a slope (always positive) as the fraction over / under from its growth e,
    // floored at 0.05 as the transfer functions floor it (e / (e + 2) is below that when
    // e < 0.05 (e + 2)).
    template <typename T>
    struct SlopeTanh
    {
        T over, under;
    };

    template <typename T>
    [[gnu::always_inline]] inline SlopeTanh<T> slopeTanh (T e) noexcept
    {
        const T under = e + 2.0f;
        const auto floored = e < 0.05f * under;
        return { floored ? T {} + 0.05f : e, floored ? T {} + 1.0f : under };
    }

    // tanh (ku) / max (tanh k, 0.05) - tanh (kpBias) / max (tanh kp, 0.05), the asymmetric tanh,
    // from the growth of ku and kpBias and the slopes' tanh: both fractions over one divide.
    template <typename T>
    [[gnu::always_inline]] inline T saturatorFromGrowth (T growthKu, SlopeTanh<T> tk, T growthKpBias, SlopeTanh<T> tkp) noexcept
    {
        using Bits = BitsOf<T>;
        const T a = bitsOf<T> (Bits (bitsOf<Bits> (growthKu) & 0x7fffffff));
        const T c = bitsOf<T> (Bits (bitsOf<Bits> (growthKpBias) & 0x7fffffff));
        const T left = growthKu * tk.under;
        const T leftBelow = (a + 2.0f) * tk.over;
        const T right = growthKpBias * tkp.under;
        const T rightBelow = (c + 2.0f) * tkp.over;
        return (left * rightBelow - right * leftBelow) / (leftBelow * rightBelow);
    }

    // tanh a / max (tanh b, 0.05) from the growth of a and the slope tanh of b (b > 0), over one
    // divide: the left fraction of saturatorFromGrowth.
    template <typename T>
    [[gnu::always_inline]] inline T tanhOverSlope (T growthA, SlopeTanh<T> tb) noexcept
    {
        using Bits = BitsOf<T>;
        const T a = bitsOf<T> (Bits (bitsOf<Bits> (growthA) & 0x7fffffff));
        return (growthA * tb.under) / ((a + 2.0f) * tb.over);
    }

    // The asymmetric tanh of the saturating modes for one float or lanes: slopes floored at
    // 0.05, kPos above the bias point and kNeg below it, the bias's own offset taken away.
    template <typename T>
    [[gnu::always_inline]] inline T saturatorTanh (T x, T bias, T kPos, T kNeg) noexcept
    {
        const T kPlus = kPos < 0.05f ? T {} + 0.05f : kPos;
        const T kMinus = kNeg < 0.05f ? T {} + 0.05f : kNeg;
        const T u = x + bias;
        const T k = u >= 0.0f ? kPlus : kMinus;
        return saturatorFromGrowth (growth (T (k * u)), slopeTanh (growth (k)), growth (T (kPlus * bias)), slopeTanh (growth (kPlus)));
    }
} // namespace FastMaths

#pragma GCC diagnostic pop
