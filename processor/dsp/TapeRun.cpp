#include "ShaperRunParts.h"

#include <algorithm>
#include <cmath>

// Tape over a run: its low-pass, long memory and drive, the arctangent and the slew memory in
// passes, each repeating shapeMode's arithmetic in the same order.
// The eight-lane tanh and atan are always taken whole into the loop built for AVX2 (see
// FastMaths.h), so the note on how the passing of eight lanes changed does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace ClipShapers::Runs
{
    namespace
    {
        struct Intensity
        {
            float g, a, b, e, q;

            explicit Intensity (float gIn) noexcept
                : g (gIn), a (0.045f * gIn), b (0.35f * gIn), e (0.12f * gIn), q (4.0f * gIn)
            {
            }
        };

        // fn on n values in place: four lanes at a time, then the rest one by one.
        template <typename Fn>
        void inPlace (float* values, int n, Fn&& fn) noexcept
        {
            int i = 0;

            for (; i + 4 <= n; i += 4)
            {
                Float4 v;
                std::memcpy (&v, values + i, sizeof (v));
                v = fn (v);
                std::memcpy (values + i, &v, sizeof (v));
            }

            for (; i < n; ++i)
                values[i] = fn (values[i]);
        }

        // fn (T {}, i) for i = 0, 4, 8, ... with T = Float4, then the rest one at a time with float.
        template <typename Fn>
        void inLanes (int n, Fn&& fn) noexcept
        {
            int i = 0;

            for (; i + 4 <= n; i += 4)
                fn (Float4 {}, i);

            for (; i < n; ++i)
                fn (0.0f, i);
        }

        // Tape's coefficients for one intensity, worked out as shapeMode works them.
        struct TapeCoefficients
        {
            float lowPassIn, lowPassKeep, lift, memoryIn, memoryKeep, memoryLift, drive;

            explicit TapeCoefficients (float g) noexcept
            {
                const Intensity in (g);
                const auto c = 0.965f - in.a;
                const auto c2 = 0.9975f - 0.006f * in.g;
                lowPassIn = 1.0f - c;
                lowPassKeep = c;
                lift = 0.12f + in.b;
                memoryIn = 1.0f - c2;
                memoryKeep = c2;
                memoryLift = 0.025f + in.e;
                drive = 2.15f + in.q;
            }
        };

        // Tape's slew memory at one intensity: its next value from the shaped sample u and the
        // last value p, as shapeMode steps it.
        struct TapeSlew
        {
            float keep, pass;

            explicit TapeSlew (float g) noexcept : keep (tapeSlewKeep (g)), pass (1.0f - keep) {}

            float next (float u, float p) const noexcept { return pass * u + keep * p; }
        };

        // Tape's low-pass, long memory and drive, one sample after another, into the arctangent
        // argument and the high band. The memories live in the driver between samples.
        template <bool memoryOn>
        struct TapeDriver
        {
            float lp, mem;

            void step (const TapeCoefficients& k, float x, float& arg, float& high) noexcept
            {
                lp = k.lowPassIn * x + k.lowPassKeep * lp;
                const auto h = x - lp;
                auto v = x + k.lift * h;

                if constexpr (memoryOn)
                {
                    mem = k.memoryIn * v + k.memoryKeep * mem;
                    v += k.memoryLift * mem;
                }

                arg = k.drive * v;
                high = h;
            }
        };

        // Tape with g standing still, so every coefficient is worked out once. The run goes in
        // stretches of 32, and the slew memory steps through one stretch in the same loop as the
        // driver fills the next: the two chains of dependent operations overlap instead of
        // taking turns, and each stretch's arctangents still go four at a time.
        template <bool memoryOn, bool slewOn>
        void tapeSteady (const float* X, float g, int n, ShaperState& state, float* arg, float* high) noexcept
        {
            constexpr int stretch = 32;
            const TapeCoefficients k (g);
            const TapeSlew slew (g);
            const auto norm = atanOf (2.15f + 4.0f * g);
            TapeDriver<memoryOn> driver { state[lowPassMemory], state[longMemory] };
            auto slewed = state[slewMemory];

            const auto drive = [&] (int i) { driver.step (k, X[i], arg[i], high[i]); };

            const auto shape = [arg, norm] (int from, int count)
            {
                atanBlock (arg + from, count);
                inPlace (arg + from, count, [norm] (auto v) { return v / norm; });
            };

            const auto first = std::min (stretch, n);

            for (int i = 0; i < first; ++i)
                drive (i);

            shape (0, first);

            for (int start = 0; start < n; start += stretch)
            {
                const auto end = std::min (start + stretch, n);
                const auto next = start + stretch;
                const auto nextCount = std::max (0, std::min (stretch, n - next));
                auto i = start;

                for (; i < start + nextCount; ++i)
                {
                    if constexpr (slewOn)
                        arg[i] = slewed = slew.next (arg[i], slewed);

                    drive (i + stretch);
                }

                if constexpr (slewOn)
                    for (; i < end; ++i)
                        arg[i] = slewed = slew.next (arg[i], slewed);

                if (nextCount > 0)
                    shape (next, nextCount);
            }

            state[lowPassMemory] = driver.lp;
            state[longMemory] = driver.mem;
            state[slewMemory] = slewed;
        }

        // Tape with g moving: the driver takes each sample's coefficients, and the norm and the
        // slew memory's coefficients are worked out again only when g moves.
        template <bool memoryOn>
        void tapeMoving (const float* X, const float* gs, int n, ShaperState& state, bool slewOn, float* arg,
                         float* high) noexcept
        {
            TapeDriver<memoryOn> driver { state[lowPassMemory], state[longMemory] };

            for (int i = 0; i < n; ++i)
                driver.step (TapeCoefficients (gs[i]), X[i], arg[i], high[i]);

            atanBlock (arg, n);
            auto lastG = gs[0];
            auto norm = atanOf (2.15f + 4.0f * lastG);
            auto slew = TapeSlew (lastG);
            auto slewed = state[slewMemory];

            for (int i = 0; i < n; ++i)
            {
                if (gs[i] != lastG)
                {
                    lastG = gs[i];
                    norm = atanOf (2.15f + 4.0f * lastG);
                    slew = TapeSlew (lastG);
                }

                arg[i] /= norm;

                if (slewOn)
                    arg[i] = slewed = slew.next (arg[i], slewed);
            }

            state[lowPassMemory] = driver.lp;
            state[longMemory] = driver.mem;
            state[slewMemory] = slewed;
        }
    } // namespace

    // Tape in passes: driver, arctangent and slew memory (see tapeSteady and tapeMoving),
    // then the high band taken off and the clamp four samples at a time.
    ShaperState tapeRun (const float* X, const float* gs, int n, ShaperState state, const ShaperSettings& s, float* out,
                         float* scratch) noexcept
    {
        auto* arg = scratch;
        auto* high = scratch + n;

        if (movesWithin (gs, n))
        {
            if (s.memory)
                tapeMoving<true> (X, gs, n, state, s.slew, arg, high);
            else
                tapeMoving<false> (X, gs, n, state, s.slew, arg, high);
        }
        else if (s.memory)
        {
            (s.slew ? tapeSteady<true, true> : tapeSteady<true, false>) (X, gs[0], n, state, arg, high);
        }
        else
        {
            (s.slew ? tapeSteady<false, true> : tapeSteady<false, false>) (X, gs[0], n, state, arg, high);
        }

        inLanes (n, [&] (auto zero, int i)
                 {
                     using T = decltype (zero);
                     const T e = 0.12f * load<T> (gs + i);
                     store (out + i, clampOf (load<T> (arg + i) - (0.05f + e) * load<T> (high + i), -1.0f, 1.0f));
                 });

        return state;
    }
} // namespace ClipShapers::Runs
