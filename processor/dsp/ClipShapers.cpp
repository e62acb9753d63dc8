#include "ClipShapers.h"

#include "FastMaths.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// The double instance of the shapers (the reference the float engine is measured against) works
// the same float constants and settings in double: those promotions are meant.
#pragma GCC diagnostic ignored "-Wdouble-promotion"

// Every function and stage here that takes or gives eight lanes is always taken whole into the
// run built for AVX2 (see FastMaths.h), so the note on how their passing changed does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace ClipShapers
{
    using namespace FastMaths;

    namespace
    {
        template <typename Sample>
        Sample clampUnit (Sample v) noexcept { return std::clamp<Sample> (v, -1.0f, 1.0f); }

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

        // The share of its last value that Tape's slew memory keeps at intensity g. Stepping
        // 1 - e^-(0.18 + 0.5 (1 - g)) of the way from the last value p towards the shaped value u,
        // then mixing 0.1 + 0.35 g of that step into u, gives (1 - keep) u + keep p with this
        // keep: one multiply and one add through the memory per sample instead of six steps.
        inline float tapeSlewKeep (float g) noexcept { return (0.1f + 0.35f * g) * std::exp (-(0.18f + 0.5f * (1.0f - g))); }

        template <typename Sample>
        Sample tanhNorm (Sample k) noexcept { return std::max<Sample> (tanhOf (k), 0.05f); }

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

        std::atomic<bool> wideLanesAllowed { true };

        // The eight-lane forms count on their helpers being taken whole into the function built
        // for AVX2 (eight-lane values passed between code built with and without AVX would not
        // meet). A build without optimisation takes nothing in, so it keeps to four lanes.
        bool useWideLanes() noexcept
        {
#if defined(__x86_64__) && defined(__OPTIMIZE__)
            return processorHasAvx2() && wideLanesAllowed.load (std::memory_order_relaxed);
#else
            return false;
#endif
        }

        // Step over n values in place: eight lanes at a time where the processor has them,
        // otherwise four, then the rest one by one.
        template <typename Step>
        void blockInPlace (float* values, int n) noexcept
        {
#if defined(__x86_64__)
            if (useWideLanes())
                return blockInPlaceWide<Step> (values, n);
#endif
            stepInLanes<Float4, Step> (values, n);
        }

        void tanhBlock (float* values, int n) noexcept { blockInPlace<TanhStep> (values, n); }
        void atanBlock (float* values, int n) noexcept { blockInPlace<AtanStep> (values, n); }

        // The four tanh arguments of asymmetricTanh, and its result from their tanh values.
        template <typename Sample>
        struct AsymmetricArgs
        {
            Sample ku, k, kpBias, kp;
        };

        template <typename Sample>
        inline AsymmetricArgs<Sample> asymmetricArgs (Sample x, Sample bias, Sample kPos, Sample kNeg) noexcept
        {
            const auto kp = std::max<Sample> (kPos, 0.05f);
            const auto kn = std::max<Sample> (kNeg, 0.05f);
            const auto u = x + bias;
            const auto k = u >= 0.0f ? kp : kn;
            return { k * u, k, kp * bias, kp };
        }

        // The second term takes away the static offset that the bias alone would leave.
        template <typename Sample>
        inline Sample asymmetricFromTanh (Sample tku, Sample tk, Sample tkpBias, Sample tkp) noexcept
        {
            return tku / std::max<Sample> (tk, 0.05f) - tkpBias / std::max<Sample> (tkp, 0.05f);
        }


    } // namespace

    ShaperSettings ShaperSettings::fromTuning (const TuningValues& tuning, float rateIn) noexcept
    {
        ShaperSettings s;
        s.memory = tuning.dspToggles.memory.load (std::memory_order_relaxed);
        s.slew = tuning.dspToggles.slew.load (std::memory_order_relaxed);
        s.drive = tuning.dspToggles.drive.load (std::memory_order_relaxed);
        s.staticBias = tuning.dspToggles.staticBias.load (std::memory_order_relaxed);
        s.dynBias = tuning.dspToggles.dynBias.load (std::memory_order_relaxed);
        s.transient = tuning.dspToggles.transient.load (std::memory_order_relaxed);
        s.exciterAmount = std::clamp (tuning.getExciterAmount(), 0.0f, 1.0f);
        s.rectifierAmount = std::clamp (tuning.getRectifierAmount(), 0.0f, 0.5f);
        s.transientAmount = std::clamp (tuning.getTransientAmount(), 0.0f, 4.0f);
        s.stereoMismatch = std::clamp (tuning.getStereoMismatch(), 0.0f, 0.05f);
        s.saturationPush = std::clamp (tuning.getSaturationPush(), 0.0f, 8.0f);
        s.rate = rateIn;
        s.dcCoefficient = std::exp (-1.0f / (std::max (rateIn, 1.0f) * 0.0045f));

        for (int m = 0; m < numModes; ++m)
        {
            s.modeGainDb[(size_t) m] = tuning.getModeGainDb (m);
            s.modeTrimDb[(size_t) m] = tuning.getModeTrimDb (m);
        }

        return s;
    }

    float curve (float v, float knee, float power) noexcept
    {
        const auto c = std::clamp (v, 0.0f, 1.0f);
        const auto k = std::clamp (knee, 0.0f, 1.0f);

        if (c <= 0.5f)
            return 2.0f * c * k;

        return std::pow (2.0f * (c - 0.5f), std::max (power, 0.05f)) * (1.0f - k) + k;
    }

    float wetCurve (float drive) noexcept { return curve (drive, 0.45f, 1.35f); }
    float intensityCurve (float drive) noexcept { return curve (drive, 0.28f, 1.85f); }
    float toneCurve (float drive) noexcept { return curve (drive, 0.38f, 1.45f); }

    template <typename Sample>
    Sample asymmetricTanh (Sample x, Sample bias, Sample kPos, Sample kNeg) noexcept
    {
        const auto args = asymmetricArgs (x, bias, kPos, kNeg);
        return asymmetricFromTanh (tanhOf (args.ku), tanhOf (args.k), tanhOf (args.kpBias), tanhOf (args.kp));
    }

    namespace
    {
        // Tube's, Diode's, FET's and Crush's asymmetric tanh: the plug-in's floats take saturatorTanh,
        // the double reference asymmetricTanh.
        template <typename Sample>
        Sample saturatorShape (Sample x, Sample bias, Sample kPos, Sample kNeg) noexcept
        {
            if constexpr (std::is_same_v<Sample, float>)
                return saturatorTanh (x, bias, kPos, kNeg);
            else
                return asymmetricTanh (x, bias, kPos, kNeg);
        }
    } // namespace

    namespace
    {
        // tanh (arg) / max (tanh k, 0.05) for k > 0, as Iron and Console take it: the plug-in's
        // floats from the growth over one divide, the double reference with libm's tanh.
        template <typename Sample>
        Sample tanhOverNorm (Sample arg, Sample k) noexcept
        {
            if constexpr (std::is_same_v<Sample, float>)
                return tanhOverSlope (growth (arg), slopeTanh (growth (k)));
            else
                return tanhOf (arg) / tanhNorm (k);
        }
    } // namespace

    template <typename Sample>
    Sample normalisedTanh (Sample x, Sample k) noexcept
    {
        k = std::max<Sample> (k, 0.05f);
        return tanhOf (k * x) / tanhNorm (k);
    }

    template <typename Sample>
    Sample dcStep (Sample v, ShaperStateOf<Sample>& state, float dcCoefficient) noexcept
    {
        v = clampUnit (v);
        const auto out = dcCoefficient * state[dcStepOutput] + (v - state[dcStepInput]);
        state[dcStepInput] = v;
        state[dcStepOutput] = out;
        return out;
    }

    bool usesDcBlend (int mode) noexcept
    {
        return mode == 4 || mode == 5 || mode == 6 || mode == 9;
    }

    template <typename Sample>
    Sample shapeMode (int mode, Sample X, float g, Sample envelope, Sample slew, ShaperStateOf<Sample>& state,
                      const ShaperSettings& s) noexcept
    {
        const auto Z = std::clamp<Sample> (envelope, 0.0f, 1.0f);
        const auto Xc = clampUnit (X);
        const auto a = 0.045f * g, b = 0.35f * g, e = 0.12f * g, q = 4.0f * g;

        switch (std::clamp (mode, 0, numModes - 1))
        {
            case 0: // Hard
                return Xc;

            case 1: // Soft
            {
                const auto l = normalisedTanh<Sample> (X, 1.15f + 2.35f * g);
                return 0.75f * l + 0.25f * tanhOf ((1.05f + 0.75f * g) * l);
            }

            case 2: // Tube
            {
                const auto t = s.dynBias ? (0.12f + 0.25f * g) * Z : 0.0f;
                const auto bias = (s.dynBias ? (0.025f + 0.075f * g) * Z : 0.0f) + (s.staticBias ? 0.045f : 0.0f);
                return dcStep<Sample> (saturatorShape<Sample> (X, bias, 2.0f + 2.4f * g + t, 2.8f + 3.6f * g + 1.35f * t), state, s.dcCoefficient);
            }

            case 3: // Tape
            {
                const auto c = 0.965f - a;
                auto& lp = state[lowPassMemory];
                lp = (1.0f - c) * X + c * lp;
                auto v = X + (0.12f + b) * (X - lp);

                if (s.memory)
                {
                    const auto c2 = 0.9975f - 0.006f * g;
                    auto& mem = state[longMemory];
                    mem = (1.0f - c2) * v + c2 * mem;
                    v += (0.025f + e) * mem;
                }

                auto u = atanOf ((2.15f + q) * v) / atanOf (Sample (2.15f + q));

                if (s.slew)
                {
                    const auto keep = tapeSlewKeep (g);
                    u = (1.0f - keep) * u + keep * state[slewMemory];
                    state[slewMemory] = u;
                }

                u -= (0.05f + e) * (X - lp);
                return clampUnit (u);
            }

            case 4: // Diode
            {
                const auto bias = (s.dynBias ? (0.015f + a) * Z : 0.0f) + (s.staticBias ? 0.018f + 0.035f * g : 0.0f);
                const auto w = 0.18f + 0.22f * g;
                return dcStep<Sample> ((1.0f - w) * saturatorShape<Sample> (X, bias, 5.0f + 5.5f * g, 7.5f + 7.0f * g) + w * Xc,
                               state, s.dcCoefficient);
            }

            case 5: // FET
            {
                const auto W = s.transient ? std::clamp<Sample> ((3.0f + 5.0f * g) * slew * s.transientAmount, 0.0f, 1.0f) : 0.0f;
                const auto k = 3.0f + 5.0f * W + q + (s.dynBias ? (0.35f + b) * Z : 0.0f);
                const auto bias = (s.dynBias ? (0.01f + 0.035f * g) * Z : 0.0f) + (s.staticBias ? 0.025f + a : 0.0f);
                return dcStep<Sample> (saturatorShape<Sample> (X, bias, k, (1.0f + 0.25f * g) * k), state, s.dcCoefficient);
            }

            case 6: // Iron
            {
                const auto U = std::clamp<Sample> ((1.4f + 1.8f * g) * Z, 0.0f, 1.0f);
                auto& mem = state[longMemory];

                if (s.memory)
                {
                    const auto c2 = 0.998f - 0.006f * g;
                    mem = (X + 0.25f * U) * (1.0f - c2) + c2 * mem;
                }

                // Read even with memory off: after a reset it holds 0.
                const auto F = mem;
                const auto E = std::max<Sample> (2.1f + 2.5f * g + 0.35f * U, 0.05f);
                auto D = tanhOverNorm<Sample> ((X + (0.08f + 0.18f * g) * F) * E, E);
                D += (1.0f - std::abs (D)) * (0.025f + 0.1f * g) * F;
                return clampUnit (D);
            }

            case 7: // Console
            {
                const auto k = std::max (3.6f + 3.2f * g, 0.05f);
                const auto S = s.transient ? std::clamp<Sample> ((2.0f + q) * slew * s.transientAmount, 0.0f, 1.0f) : 0.0f;
                const auto R = std::clamp<Sample> (0.42f + 0.28f * g + 0.18f * S, 0.0f, 1.0f);
                auto H = tanhOverNorm<Sample> (k * X, k) * (1.0f - R) + Xc * R;

                if (s.memory)
                {
                    const auto c2 = 0.992f - 0.01f * g;
                    auto& mem = state[longMemory];
                    mem = (1.0f - c2) * H + c2 * mem;
                    H += (1.0f - std::abs (H)) * (0.012f + a) * mem;
                }

                return clampUnit (H);
            }

            case 8: // Exciter
            {
                const auto c = 0.985f - 0.04f * g;
                auto& lp = state[lowPassMemory];
                lp = (1.0f - c) * X + c * lp;
                const auto Q = std::clamp<Sample> (s.exciterAmount, 0.0f, 1.0f);
                const auto k = std::max (4.5f + q, 0.05f);
                const auto high = X - lp;
                return clampUnit (tanhOf (((0.15f + 0.45f * Q + 0.65f * g) * high + X) * k) / tanhNorm<Sample> (k)
                                  - (0.08f + 0.31f * Q + 0.28f * g) * high);
            }

            default: // Crush
            {
                const auto bias = (s.staticBias ? 0.09f + e : 0.0f) + (s.dynBias ? (0.02f + 0.055f * g) * Z : 0.0f);
                const auto r = std::clamp<Sample> (s.rectifierAmount, 0.0f, 0.5f);
                auto v = X + bias + std::abs (X) * (0.38f * g + r + (s.dynBias ? (0.08f + 0.18f * g) * Z : 0.0f));

                if (s.memory)
                {
                    const auto c2 = 0.99f - 0.03f * g;
                    auto& mem = state[longMemory];
                    mem = (1.0f - c2) * v + c2 * mem;
                    v += (0.05f + 0.18f * g) * mem;
                }

                const auto w = 0.2f + b;
                return dcStep<Sample> ((1.0f - w) * saturatorShape<Sample> (v - bias, bias, 5.0f + 7.0f * g, 8.0f + 9.0f * g) + w * Xc,
                               state, s.dcCoefficient);
            }
        }
    }

    //==============================================================================
    // The block form: each mode's formula in passes, so that the tanh calls of a whole run go
    // through the vector form at once. Every pass repeats the per-sample arithmetic of
    // shapeMode in the same order, and the memories still step one sample after another.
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

        // The inputs of one asymmetricTanh, for one sample (T = float) or four (T = Float4).
        template <typename T>
        struct SaturatorInput
        {
            T x, bias, kPos, kNeg;
        };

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

        // Whether any of the n values differs from the first, four lanes at a time.
        bool movesWithin (const float* values, int n) noexcept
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

        // Tape in passes: driver, arctangent and slew memory (see tapeSteady and tapeMoving),
        // then the high band taken off and the clamp four samples at a time.
        ShaperState tapeRun (const float* X, const float* gs, int n, ShaperState state, const ShaperSettings& s,
                             float* out, float* scratch) noexcept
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

        // The memories below step through the lanes of one group in order, one sample after
        // another, and their values come back as lanes through a small array (a store a lane and
        // one load take fewer vector operations than shuffles). Like every helper that takes or
        // gives lanes of eight, they are always taken whole into their caller: eight-lane values
        // must never be passed between code built for AVX2 and code built without it.

        // A one-pole memory m = in + keep m stepped through the group's lanes (keep is one float
        // while g stands still, else lanes); gives the memory after each sample.
        template <typename T, typename Keep>
        [[gnu::always_inline]] inline T stepMemory (float& m, T in, Keep keep) noexcept
        {
            if constexpr (std::is_same_v<T, float>)
            {
                return m = in + keep * m;
            }
            else
            {
                constexpr int width = static_cast<int> (sizeof (T) / sizeof (float));
                alignas (sizeof (T)) float values[width];

                for (int lane = 0; lane < width; ++lane)
                    values[lane] = m = laneOf (in, lane) + laneOf (keep, lane) * m;

                return load<T> (values);
            }
        }

        // dcStep stepped through the group's lanes: out = coefficient * out + (v - last input).
        template <typename T>
        [[gnu::always_inline]] inline T dcStepThroughLanes (float& held, float& last, T in, float coefficient) noexcept
        {
            constexpr int width = static_cast<int> (sizeof (T) / sizeof (float));
            alignas (sizeof (T)) float values[width];

            for (int lane = 0; lane < width; ++lane)
            {
                const auto v = laneOf (in, lane);
                held = coefficient * held + (v - last);
                last = v;
                values[lane] = held;
            }

            return load<T> (values);
        }

        // Three stages (fn (T {}, i, at) as in inLanes, a Group of lanes at a time) run over
        // stretches of 32 samples in one loop: the lead stage on stretch j + 2, the middle on
        // j + 1 and the trail on j, each reading what the stage before left a stretch earlier. The
        // stages' chains of dependent operations (a tanh, a memory stepped sample by sample) then
        // overlap instead of taking turns, while each stage still meets its samples in order.
        // Only three stretches are in flight, so the lists between the stages are rings of
        // stageRing values, and at is sample i's place in them.
        constexpr int stretchLength = 32;
        constexpr int stageRing = 3 * stretchLength;

        template <typename Group = Float4, typename Lead, typename Middle, typename Trail>
        [[gnu::always_inline]] inline void threeStageStretches (int n, Lead&& lead, Middle&& middle, Trail&& trail) noexcept
        {
            constexpr int stretch = stretchLength;
            constexpr int width = static_cast<int> (sizeof (Group) / sizeof (float));
            const auto stretches = (n + stretch - 1) / stretch;
            const auto countOf = [=] (int j) { return j < 0 || j >= stretches ? 0 : std::min (stretch, n - j * stretch); };

            const auto rest = [] (auto&& stage, int from, int done, int count) __attribute__ ((always_inline))
            {
                for (; done + width <= count; done += width)
                    stage (Group {}, from + done, (from + done) % stageRing);

                for (; done + 4 <= count; done += 4)
                    stage (Float4 {}, from + done, (from + done) % stageRing);

                for (; done < count; ++done)
                    stage (0.0f, from + done, (from + done) % stageRing);
            };

            for (int j = -2; j < stretches; ++j)
            {
                const auto leadCount = countOf (j + 2), middleCount = countOf (j + 1), trailCount = countOf (j);
                const auto leadFrom = (j + 2) * stretch, middleFrom = (j + 1) * stretch, trailFrom = j * stretch;
                const auto together = std::min ({ leadCount, middleCount, trailCount }) / width * width;
                int i = 0;

                for (; i < together; i += width)
                {
                    lead (Group {}, leadFrom + i, (leadFrom + i) % stageRing);
                    middle (Group {}, middleFrom + i, (middleFrom + i) % stageRing);
                    trail (Group {}, trailFrom + i, (trailFrom + i) % stageRing);
                }

                rest (lead, leadFrom, i, leadCount);
                rest (middle, middleFrom, i, middleCount);
                rest (trail, trailFrom, i, trailCount);
            }
        }

        // The growth of the values at i, one or a group of lanes as T says.
        template <typename T>
        [[gnu::always_inline]] inline void growInPlace (float* values, int i) noexcept
        {
            store (values + i, growth (load<T> (values + i)));
        }

        // fn (std::integral_constant<int, c> {}) for each channel c below channels: the index is
        // known when compiling, so each channel's memories stay in registers of their own.
        template <int channels, typename Fn>
        [[gnu::always_inline]] inline void forChannels (Fn&& fn) noexcept
        {
            [&]<int... c> (std::integer_sequence<int, c...>) { (fn (std::integral_constant<int, c> {}), ...); }(std::make_integer_sequence<int, channels> {});
        }

        // The intensity at i for a stage: one float while g stands still for the run, else lanes.
        template <bool steady, typename T>
        [[gnu::always_inline]] inline auto intensityAt (const float* gs, int i) noexcept
        {
            if constexpr (steady)
                return gs[0];
            else
                return load<T> (gs + i);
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

        // Tube, Diode, FET and Crush: saturatorTanh on each sample's inputs, a mix, the limit to
        // +-1 and the DC step, in three stages overlapped over stretches: the inputs and the
        // growth arguments, their growth, then the one divide, the mix and the DC step stepped
        // through the lanes. With two channels both go through each stage in turn, so their
        // chains of dependent steps (the DC steps, Crush's long memory) overlap too. The stages
        // meet in a ring of three stretches per list, small enough to stay on the stack.
        //
        // input (zero, c, i, g) gives channel c's SaturatorInput at i, mix (shaped, c, i, g) the
        // value before the limit; g is one float while it stands still (steady), else lanes.
        // With fixedSlopes the slopes depend on g alone, so a steady run takes their tanh once
        // and grows only the two arguments that move with the signal.
        template <typename Group, bool steady, bool fixedSlopes, int channels, typename Input, typename Mix>
        [[gnu::always_inline]] inline void saturatorStages (std::array<RunChannel, channels>& ch, const float* gs, int n, float dcCoefficient,
                                                            SlopeTanh<float> tanhPlus, SlopeTanh<float> tanhMinus, float kPlusFixed,
                                                            Input&& input, Mix&& mix) noexcept
        {
            alignas (32) float ku[channels][stageRing], kpBias[channels][stageRing], slopes[channels][stageRing], plusSlopes[channels][stageRing];
            float dcIn[channels], dcOut[channels];

            forChannels<channels> ([&] (auto c)
                                   {
                                       dcIn[c] = ch[c].state[dcStepInput];
                                       dcOut[c] = ch[c].state[dcStepOutput];
                                   });

            threeStageStretches<Group> (
                n,
                [&] (auto zero, int i, int at) __attribute__ ((always_inline))
                {
                    using T = decltype (zero);
                    const auto g = intensityAt<steady, T> (gs, i);

                    forChannels<channels> ([&] (auto c)
                                           {
                                               const SaturatorInput<T> in = input (zero, c, i, g);
                                               const T kPlus = maxOf (in.kPos, 0.05f);
                                               const T kMinus = maxOf (in.kNeg, 0.05f);
                                               const T u = in.x + in.bias;
                                               const T k = u >= 0.0f ? kPlus : kMinus;
                                               store (ku[c] + at, T (k * u));
                                               store (kpBias[c] + at, T (kPlus * in.bias));
                                               store (slopes[c] + at, k);

                                               if constexpr (! fixedSlopes)
                                                   store (plusSlopes[c] + at, kPlus);
                                           });
                },
                [&] (auto zero, int, int at) __attribute__ ((always_inline))
                {
                    using T = decltype (zero);

                    forChannels<channels> ([&] (auto c)
                                           {
                                               growInPlace<T> (ku[c], at);
                                               growInPlace<T> (kpBias[c], at);

                                               if constexpr (! fixedSlopes)
                                               {
                                                   growInPlace<T> (slopes[c], at);
                                                   growInPlace<T> (plusSlopes[c], at);
                                               }
                                           });
                },
                [&] (auto zero, int i, int at) __attribute__ ((always_inline))
                {
                    using T = decltype (zero);
                    const auto g = intensityAt<steady, T> (gs, i);

                    forChannels<channels> ([&] (auto c)
                                           {
                                               SlopeTanh<T> tk, tkPlus;

                                               if constexpr (fixedSlopes)
                                               {
                                                   const auto plus = load<T> (slopes[c] + at) == kPlusFixed;
                                                   tk = { plus ? zero + tanhPlus.over : zero + tanhMinus.over, plus ? zero + tanhPlus.under : zero + tanhMinus.under };
                                                   tkPlus = { zero + tanhPlus.over, zero + tanhPlus.under };
                                               }
                                               else
                                               {
                                                   tk = slopeTanh (load<T> (slopes[c] + at));
                                                   tkPlus = slopeTanh (load<T> (plusSlopes[c] + at));
                                               }

                                               const T shaped = saturatorFromGrowth (load<T> (ku[c] + at), tk, load<T> (kpBias[c] + at), tkPlus);
                                               const T stepIn = clampOf (T (mix (shaped, c, i, g)), -1.0f, 1.0f);

                                               // The DC step, as dcStep takes each value.
                                               store (ch[c].out + i, dcStepThroughLanes (dcOut[c], dcIn[c], stepIn, dcCoefficient));
                                           });
                });

            forChannels<channels> ([&] (auto c)
                                   {
                                       ch[c].state[dcStepInput] = dcIn[c];
                                       ch[c].state[dcStepOutput] = dcOut[c];
                                   });
        }

        // Iron: the long memory stepped through each group's lanes with the tanh arguments, their
        // growth, then the normalised tanh over one divide and the rest, overlapped over
        // stretches, the channels through each stage in turn.
        template <typename Group, bool steady, int channels>
        [[gnu::always_inline]] inline void ironStages (std::array<RunChannel, channels>& ch, const float* gs, int n, const ShaperSettings& s) noexcept
        {
            alignas (32) float shaped[channels][stageRing], norms[channels][stageRing], mems[channels][stageRing];
            float mem[channels];
            forChannels<channels> ([&] (auto c) { mem[c] = ch[c].state[longMemory]; }); // read with memory off too: after a reset it holds 0

            threeStageStretches<Group> (
                n,
                [&] (auto zero, int i, int at) __attribute__ ((always_inline))
                {
                    using T = decltype (zero);
                    const auto g = intensityAt<steady, T> (gs, i);

                    forChannels<channels> ([&] (auto c)
                                           {
                                               const auto x = load<T> (ch[c].X + i);
                                               const T U = clampOf ((1.4f + 1.8f * g) * clampOf (load<T> (ch[c].envelope + i), 0.0f, 1.0f), 0.0f, 1.0f);
                                               T F = everyLane<T> (mem[c]);

                                               if (s.memory)
                                               {
                                                   const auto c2 = 0.998f - 0.006f * g;
                                                   const T in = (x + 0.25f * U) * (1.0f - c2);
                                                   F = stepMemory<T> (mem[c], in, c2);
                                               }

                                               const T E = maxOf (2.1f + 2.5f * g + 0.35f * U, 0.05f);
                                               store (shaped[c] + at, T ((x + (0.08f + 0.18f * g) * F) * E));
                                               store (norms[c] + at, E);
                                               store (mems[c] + at, F);
                                           });
                },
                [&] (auto zero, int, int at) __attribute__ ((always_inline))
                {
                    using T = decltype (zero);

                    forChannels<channels> ([&] (auto c)
                                           {
                                               growInPlace<T> (shaped[c], at);
                                               growInPlace<T> (norms[c], at);
                                           });
                },
                [&] (auto zero, int i, int at) __attribute__ ((always_inline))
                {
                    using T = decltype (zero);
                    const auto g = intensityAt<steady, T> (gs, i);

                    forChannels<channels> ([&] (auto c)
                                           {
                                               const auto F = load<T> (mems[c] + at);
                                               T D = tanhOverSlope (load<T> (shaped[c] + at), slopeTanh (load<T> (norms[c] + at)));
                                               D += (1.0f - magnitudeOf (D)) * (0.025f + 0.1f * g) * F;
                                               store (ch[c].out + i, clampOf (D, -1.0f, 1.0f));
                                           });
                });

            forChannels<channels> ([&] (auto c) { ch[c].state[longMemory] = mem[c]; });
        }

        // Console: the tanh arguments, their growth, then the normalised tanh over one divide and
        // the rest with the long memory stepped through each group's lanes, overlapped over
        // stretches, the channels through each stage in turn. The norm depends on g alone: a
        // steady run takes its tanh once.
        template <typename Group, bool steady, int channels>
        [[gnu::always_inline]] inline void consoleStages (std::array<RunChannel, channels>& ch, const float* gs, int n, const ShaperSettings& s) noexcept
        {
            alignas (32) float shaped[channels][stageRing], norms[stageRing];
            const auto steadyK = maxOf (3.6f + 3.2f * gs[0], 0.05f);
            const auto steadyNorm = slopeTanh (growth (steadyK));
            float mem[channels];
            forChannels<channels> ([&] (auto c) { mem[c] = ch[c].state[longMemory]; });

            threeStageStretches<Group> (
                n,
                [&] (auto zero, int i, int at) __attribute__ ((always_inline))
                {
                    using T = decltype (zero);
                    const T k = steady ? zero + steadyK : maxOf (3.6f + 3.2f * load<T> (gs + i), 0.05f);

                    if constexpr (! steady)
                        store (norms + at, k);

                    forChannels<channels> ([&] (auto c) { store (shaped[c] + at, T (k * load<T> (ch[c].X + i))); });
                },
                [&] (auto zero, int, int at) __attribute__ ((always_inline))
                {
                    using T = decltype (zero);

                    if constexpr (! steady)
                        growInPlace<T> (norms, at);

                    forChannels<channels> ([&] (auto c) { growInPlace<T> (shaped[c], at); });
                },
                [&] (auto zero, int i, int at) __attribute__ ((always_inline))
                {
                    using T = decltype (zero);
                    const auto g = intensityAt<steady, T> (gs, i);
                    const SlopeTanh<T> norm = steady ? SlopeTanh<T> { zero + steadyNorm.over, zero + steadyNorm.under } : slopeTanh (load<T> (norms + at));

                    forChannels<channels> ([&] (auto c)
                                           {
                                               const auto x = load<T> (ch[c].X + i);
                                               const T S = s.transient ? clampOf ((2.0f + 4.0f * g) * load<T> (ch[c].slew + i) * s.transientAmount, 0.0f, 1.0f) : zero;
                                               const T R = clampOf (0.42f + 0.28f * g + 0.18f * S, 0.0f, 1.0f);
                                               T H = tanhOverSlope (load<T> (shaped[c] + at), norm) * (1.0f - R) + clampOf (x, -1.0f, 1.0f) * R;

                                               if (s.memory)
                                               {
                                                   const auto c2 = 0.992f - 0.01f * g;
                                                   const T in = (1.0f - c2) * H;
                                                   const T mems = stepMemory<T> (mem[c], in, c2);
                                                   H += (1.0f - magnitudeOf (H)) * (0.012f + 0.045f * g) * mems;
                                               }

                                               store (ch[c].out + i, clampOf (H, -1.0f, 1.0f));
                                           });
                });

            forChannels<channels> ([&] (auto c) { ch[c].state[longMemory] = mem[c]; });
        }

        // The modes with a fused run, with g standing still or moving.
        template <typename Group, bool steady, int channels>
        [[gnu::always_inline]] inline void fusedModeIn (int mode, std::array<RunChannel, channels>& ch, const float* gs, int n,
                                                            const ShaperSettings& s) noexcept
        {
            const SlopeTanh<float> none {};

            // With fixed slopes: the floored slopes at the run's one g and their tanh.
            const auto runFixed = [&] (float kPos, float kNeg, auto&& input, auto&& mix) __attribute__ ((always_inline))
            {
                const auto kPlus = maxOf (kPos, 0.05f);
                saturatorStages<Group, steady, steady, channels> (ch, gs, n, s.dcCoefficient, slopeTanh (growth (kPlus)),
                                                                  slopeTanh (growth (maxOf (kNeg, 0.05f))), kPlus, input, mix);
            };

            const auto unmixed = [] (auto shaped, auto, int, auto) __attribute__ ((always_inline)) { return shaped; };

            switch (mode)
            {
                case 6: // Iron
                    ironStages<Group, steady, channels> (ch, gs, n, s);
                    return;

                case 7: // Console
                    consoleStages<Group, steady, channels> (ch, gs, n, s);
                    return;

                case 2: // Tube
                    saturatorStages<Group, steady, false, channels> (
                        ch, gs, n, s.dcCoefficient, none, none, 0.0f,
                        [&] (auto zero, auto c, int i, auto g) __attribute__ ((always_inline))
                        {
                            using T = decltype (zero);
                            const T Z = clampOf (load<T> (ch[c].envelope + i), 0.0f, 1.0f);
                            const T t = s.dynBias ? (0.12f + 0.25f * g) * Z : zero;
                            const T bias = (s.dynBias ? (0.025f + 0.075f * g) * Z : zero) + (s.staticBias ? 0.045f : 0.0f);
                            return SaturatorInput<T> { load<T> (ch[c].X + i), bias, T (2.0f + 2.4f * g + t), T (2.8f + 3.6f * g + 1.35f * t) };
                        },
                        unmixed);
                    return;

                case 4: // Diode
                {
                    const auto input = [&] (auto zero, auto c, int i, auto g) __attribute__ ((always_inline))
                    {
                        using T = decltype (zero);
                        const auto a = 0.045f * g;
                        const T Z = clampOf (load<T> (ch[c].envelope + i), 0.0f, 1.0f);
                        const T bias = (s.dynBias ? (0.015f + a) * Z : zero) + (s.staticBias ? zero + (0.018f + 0.035f * g) : zero);
                        return SaturatorInput<T> { load<T> (ch[c].X + i), bias, zero + (5.0f + 5.5f * g), zero + (7.5f + 7.0f * g) };
                    };

                    const auto mix = [&] (auto shaped, auto c, int i, auto g) __attribute__ ((always_inline))
                    {
                        using T = decltype (shaped);
                        const auto w = 0.18f + 0.22f * g;
                        return (1.0f - w) * shaped + w * clampOf (load<T> (ch[c].X + i), -1.0f, 1.0f);
                    };

                    if constexpr (steady)
                        runFixed (5.0f + 5.5f * gs[0], 7.5f + 7.0f * gs[0], input, mix);
                    else
                        saturatorStages<Group, false, false, channels> (ch, gs, n, s.dcCoefficient, none, none, 0.0f, input, mix);

                    return;
                }

                case 5: // FET
                    saturatorStages<Group, steady, false, channels> (
                        ch, gs, n, s.dcCoefficient, none, none, 0.0f,
                        [&] (auto zero, auto c, int i, auto g) __attribute__ ((always_inline))
                        {
                            using T = decltype (zero);
                            const auto a = 0.045f * g, b = 0.35f * g, q = 4.0f * g;
                            const T Z = clampOf (load<T> (ch[c].envelope + i), 0.0f, 1.0f);
                            const T W = s.transient ? clampOf ((3.0f + 5.0f * g) * load<T> (ch[c].slew + i) * s.transientAmount, 0.0f, 1.0f) : zero;
                            const T k = 3.0f + 5.0f * W + q + (s.dynBias ? (0.35f + b) * Z : zero);
                            const T bias = (s.dynBias ? (0.01f + 0.035f * g) * Z : zero) + (s.staticBias ? zero + (0.025f + a) : zero);
                            return SaturatorInput<T> { load<T> (ch[c].X + i), bias, k, T ((1.0f + 0.25f * g) * k) };
                        },
                        unmixed);
                    return;

                default: // Crush, with its long memory stepped through each group's lanes
                {
                    const auto r = std::clamp (s.rectifierAmount, 0.0f, 0.5f);
                    float mem[channels];
                    forChannels<channels> ([&] (auto c) { mem[c] = ch[c].state[longMemory]; });

                    const auto input = [&] (auto zero, auto c, int i, auto g) __attribute__ ((always_inline))
                    {
                        using T = decltype (zero);
                        const auto x = load<T> (ch[c].X + i);
                        const T Z = clampOf (load<T> (ch[c].envelope + i), 0.0f, 1.0f);
                        const T bias = (s.staticBias ? zero + (0.09f + 0.12f * g) : zero) + (s.dynBias ? (0.02f + 0.055f * g) * Z : zero);
                        T v = x + bias + magnitudeOf (x) * (0.38f * g + r + (s.dynBias ? (0.08f + 0.18f * g) * Z : zero));

                        if (s.memory)
                        {
                            const auto c2 = 0.99f - 0.03f * g;
                            const T in = (1.0f - c2) * v;
                            const T mems = stepMemory<T> (mem[c], in, c2);
                            v += (0.05f + 0.18f * g) * mems;
                        }

                        return SaturatorInput<T> { v - bias, bias, zero + (5.0f + 7.0f * g), zero + (8.0f + 9.0f * g) };
                    };

                    const auto mix = [&] (auto shaped, auto c, int i, auto g) __attribute__ ((always_inline))
                    {
                        using T = decltype (shaped);
                        const auto w = 0.2f + 0.35f * g;
                        return (1.0f - w) * shaped + w * clampOf (load<T> (ch[c].X + i), -1.0f, 1.0f);
                    };

                    if constexpr (steady)
                        runFixed (5.0f + 7.0f * gs[0], 8.0f + 9.0f * gs[0], input, mix);
                    else
                        saturatorStages<Group, false, false, channels> (ch, gs, n, s.dcCoefficient, none, none, 0.0f, input, mix);

                    forChannels<channels> ([&] (auto c) { ch[c].state[longMemory] = mem[c]; });
                    return;
                }
            }
        }

        bool hasFusedRun (int mode) noexcept { return mode == 2 || mode == 4 || mode == 5 || mode == 6 || mode == 7 || mode == 9; }

        // The fused runs four lanes at a time, and eight for processors with AVX2 (the same
        // arithmetic on each lane, so the same bits).
        template <bool steady, int channels>
        __attribute__ ((flatten)) void fusedRun (int mode, std::array<RunChannel, channels>& ch, const float* gs, int n, const ShaperSettings& s) noexcept
        {
            fusedModeIn<Float4, steady, channels> (mode, ch, gs, n, s);
        }

#if defined(__x86_64__)
        template <bool steady, int channels>
        [[gnu::target ("avx2")]] __attribute__ ((flatten)) void fusedRunWide (int mode, std::array<RunChannel, channels>& ch, const float* gs, int n,
                                                                                 const ShaperSettings& s) noexcept
        {
            fusedModeIn<Float8, steady, channels> (mode, ch, gs, n, s);
        }
#endif

        // A fused run over channels that share g.
        template <int channels>
        void fusedRunFor (int mode, std::array<RunChannel, channels>& ch, const float* gs, int n, const ShaperSettings& s) noexcept
        {
            const auto steady = ! movesWithin (gs, n);
#if defined(__x86_64__)
            if (useWideLanes())
                return steady ? fusedRunWide<true, channels> (mode, ch, gs, n, s) : fusedRunWide<false, channels> (mode, ch, gs, n, s);
#endif
            return steady ? fusedRun<true, channels> (mode, ch, gs, n, s) : fusedRun<false, channels> (mode, ch, gs, n, s);
        }
    } // namespace

    namespace
    {
        // The memories come in and go out by value: a local copy that nothing else can point at,
        // so they stay in registers between samples.
        ShaperState shapeRun (int mode, const float* X, const float* gs, const float* envelope, const float* slew, int n,
                              ShaperState state, const ShaperSettings& s, float* out, float* scratch) noexcept
        {
            if (n <= 0)
                return state;

            switch (std::clamp (mode, 0, numModes - 1))
            {
                case 0: // Hard
                    for (int i = 0; i < n; ++i)
                        out[i] = clampUnit (X[i]);

                    return state;

                case 1: // Soft
                {
                    auto* kx = scratch;
                    auto* k = scratch + n;
                    auto* kl = scratch + 2 * n;

                    if (! movesWithin (gs, n))
                    {
                        // One intensity for the run: the norm tanh (k) is one value.
                        const auto kk = std::max (1.15f + 2.35f * gs[0], 0.05f);
                        const auto norm = std::max (tanhOf (kk), 0.05f);
                        const auto kOut = 1.05f + 0.75f * gs[0];

                        for (int i = 0; i < n; ++i)
                            kx[i] = kk * X[i];

                        tanhBlock (kx, n);

                        for (int i = 0; i < n; ++i)
                        {
                            out[i] = kx[i] / norm;
                            kl[i] = kOut * out[i];
                        }
                    }
                    else
                    {
                        for (int i = 0; i < n; ++i)
                        {
                            const auto kk = std::max (1.15f + 2.35f * gs[i], 0.05f);
                            kx[i] = kk * X[i];
                            k[i] = kk;
                        }

                        tanhBlock (scratch, 2 * n);

                        for (int i = 0; i < n; ++i)
                        {
                            out[i] = kx[i] / std::max (k[i], 0.05f);
                            kl[i] = (1.05f + 0.75f * gs[i]) * out[i];
                        }
                    }

                    tanhBlock (kl, n);

                    for (int i = 0; i < n; ++i)
                        out[i] = 0.75f * out[i] + 0.25f * kl[i];

                    return state;
                }

                case 2: // Tube
                case 4: // Diode
                case 5: // FET
                case 6: // Iron
                case 7: // Console
                case 9: // Crush
                {
                    std::array<RunChannel, 1> channel { RunChannel { X, envelope, slew, out, state } };
                    fusedRunFor<1> (mode, channel, gs, n, s);
                    return channel[0].state;
                }

                case 8: // Exciter
                {
                    auto* arg = scratch;
                    auto* k = scratch + n;
                    auto* high = scratch + 2 * n;
                    auto& lp = state[lowPassMemory];
                    const auto Q = std::clamp (s.exciterAmount, 0.0f, 1.0f);

                    if (! movesWithin (gs, n))
                    {
                        // One intensity for the run: every coefficient and the norm tanh (k)
                        // are one value, and only the low-pass memory steps per sample.
                        const auto g = gs[0];
                        const auto c = 0.985f - 0.04f * g;
                        const auto kk = std::max (4.5f + 4.0f * g, 0.05f);
                        const auto mix = 0.15f + 0.45f * Q + 0.65f * g;
                        const auto norm = std::max (tanhOf (kk), 0.05f);
                        const auto keepOut = 0.08f + 0.31f * Q + 0.28f * g;

                        for (int i = 0; i < n; ++i)
                        {
                            lp = (1.0f - c) * X[i] + c * lp;
                            high[i] = X[i] - lp;
                        }

                        for (int i = 0; i < n; ++i)
                            arg[i] = (mix * high[i] + X[i]) * kk;

                        tanhBlock (arg, n);

                        for (int i = 0; i < n; ++i)
                            out[i] = clampUnit (arg[i] / norm - keepOut * high[i]);

                        return state;
                    }

                    for (int i = 0; i < n; ++i)
                    {
                        const auto g = gs[i];
                        const auto c = 0.985f - 0.04f * g;
                        lp = (1.0f - c) * X[i] + c * lp;
                        const auto kk = std::max (4.5f + 4.0f * g, 0.05f);
                        high[i] = X[i] - lp;
                        arg[i] = ((0.15f + 0.45f * Q + 0.65f * g) * high[i] + X[i]) * kk;
                        k[i] = kk;
                    }

                    tanhBlock (scratch, 2 * n);

                    for (int i = 0; i < n; ++i)
                        out[i] = clampUnit (arg[i] / std::max (k[i], 0.05f) - (0.08f + 0.31f * Q + 0.28f * gs[i]) * high[i]);

                    return state;
                }

                case 3: // Tape
                    return tapeRun (X, gs, n, state, s, out, scratch);

                default:
                    for (int i = 0; i < n; ++i)
                        out[i] = shapeMode (mode, X[i], gs[i], envelope[i], slew[i], state, s);

                    return state;
            }
        }
    } // namespace

    void shapeBlock (int mode, const float* X, const float* g, const float* envelope, const float* slew, int n,
                     ShaperState& state, const ShaperSettings& settings, float* out, float* scratch) noexcept
    {
        state = shapeRun (mode, X, g, envelope, slew, n, state, settings, out, scratch);
    }

    void allowWideLanes (bool allowed) noexcept { wideLanesAllowed.store (allowed, std::memory_order_relaxed); }

    void shapeBlockPair (int mode, const ShaperChannel& left, const ShaperChannel& right, const float* g, int n,
                         const ShaperSettings& settings, float* scratch) noexcept
    {
        if (n > 0 && hasFusedRun (std::clamp (mode, 0, numModes - 1)))
        {
            std::array<RunChannel, 2> channels { RunChannel { left.X, left.envelope, left.slew, left.out, left.state },
                                                 RunChannel { right.X, right.envelope, right.slew, right.out, right.state } };
            fusedRunFor<2> (std::clamp (mode, 0, numModes - 1), channels, g, n, settings);
            left.state = channels[0].state;
            right.state = channels[1].state;
            return;
        }

        for (const auto* channel : { &left, &right })
            shapeBlock (mode, channel->X, g, channel->envelope, channel->slew, n, channel->state, settings, channel->out, scratch);
    }
} // namespace ClipShapers

namespace ClipShapers
{
    template float asymmetricTanh<float> (float, float, float, float) noexcept;
    template double asymmetricTanh<double> (double, double, double, double) noexcept;
    template float normalisedTanh<float> (float, float) noexcept;
    template double normalisedTanh<double> (double, double) noexcept;
    template float dcStep<float> (float, ShaperStateOf<float>&, float) noexcept;
    template double dcStep<double> (double, ShaperStateOf<double>&, float) noexcept;
    template float shapeMode<float> (int, float, float, float, float, ShaperStateOf<float>&, const ShaperSettings&) noexcept;
    template double shapeMode<double> (int, double, float, double, double, ShaperStateOf<double>&, const ShaperSettings&) noexcept;
} // namespace ClipShapers
