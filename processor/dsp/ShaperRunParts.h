#pragma once

#include "ClipShapers.h"
#include "FastMaths.h"

#include <array>
#include <atomic>
#include <cstring>

// What the block forms of the shapers share: the tanh and atan over a block, the choice of lane
// width, and the runs of the modes that have one of their own (Tape in TapeRun.cpp, the fused
// runs of the saturating modes in FusedRuns.cpp). Every pass repeats the per-sample arithmetic
// of shapeMode in the same order, and the memories still step one sample after another.
namespace ClipShapers::Runs
{
    using namespace FastMaths;

    // The block forms take eight lanes where the processor has AVX2, unless a test turned them
    // off to run the four-lane form on the same machine.
    extern std::atomic<bool> wideLanesAllowed;

    // A build without optimisation keeps to four lanes.
    inline bool useWideLanes() noexcept
    {
#if defined(__x86_64__) && defined(__OPTIMIZE__)
        return processorHasAvx2() && wideLanesAllowed.load (std::memory_order_relaxed);
#else
        return false;
#endif
    }

    // The tanh and atan over a block in place, as named steps for blockInPlace.
    struct TanhStep
    {
        template <typename T>
        [[gnu::always_inline]] static void apply (T& v) noexcept { tanhInPlace (v); }
    };

    struct AtanStep
    {
        template <typename T>
        [[gnu::always_inline]] static void apply (T& v) noexcept { atanInPlace (v); }
    };

    // Step over n values in place, a register of lanes V at a time, then the rest one by one.
    template <typename V, typename Step>
    [[gnu::always_inline]] inline void stepInLanes (float* values, int n) noexcept
    {
        constexpr int width = static_cast<int> (sizeof (V) / sizeof (float));
        int i = 0;

        for (; i + width <= n; i += width)
        {
            V v;
            std::memcpy (&v, values + i, sizeof (v));
            Step::apply (v);
            std::memcpy (values + i, &v, sizeof (v));
        }

        for (; i < n; ++i)
            Step::apply (values[i]);
    }

#if defined(__x86_64__)
    // Step over n values eight lanes at a time, for processors with AVX2. Without FMA every
    // multiply and add rounds as in the four-lane form, so either path gives the same bits.
    template <typename Step>
    [[gnu::target ("avx2")]] void blockInPlaceWide (float* values, int n) noexcept
    {
        stepInLanes<Float8, Step> (values, n);
    }
#endif

    // Step over n values in place: eight lanes at a time where the processor has them,
    // otherwise four, then the rest one by one.
    template <typename Step>
    inline void blockInPlace (float* values, int n) noexcept
    {
#if defined(__x86_64__)
        if (useWideLanes())
            return blockInPlaceWide<Step> (values, n);
#endif
        stepInLanes<Float4, Step> (values, n);
    }

    inline void tanhBlock (float* values, int n) noexcept { blockInPlace<TanhStep> (values, n); }
    inline void atanBlock (float* values, int n) noexcept { blockInPlace<AtanStep> (values, n); }

    // Whether any of the n values differs from the first, four lanes at a time.
    inline bool movesWithin (const float* values, int n) noexcept
    {
        const auto first = values[0];
        Int4 differs {};
        int i = 0;

        for (; i + 4 <= n; i += 4)
            differs |= load<Float4> (values + i) != first;

        auto moves = (differs[0] | differs[1] | differs[2] | differs[3]) != 0;

        for (; i < n; ++i)
            moves |= values[i] != first;

        return moves;
    }

    // One channel of a fused run: its lists and memories.
    struct RunChannel
    {
        const float* X;
        const float* envelope;
        const float* slew;
        float* out;
        ShaperState state;
    };

    // Tape over a run; the memories come in and go out by value, as a working copy (see
    // WorkingCopy.h).
    ShaperState tapeRun (const float* X, const float* gs, int n, ShaperState state, const ShaperSettings& s, float* out,
                         float* scratch) noexcept;

    // Tube, Diode, FET, Iron, Console and Crush run fused over one or two channels that share g.
    bool hasFusedRun (int mode) noexcept;

    template <int channels>
    void fusedRunFor (int mode, std::array<RunChannel, channels>& ch, const float* gs, int n, const ShaperSettings& s) noexcept;
} // namespace ClipShapers::Runs
