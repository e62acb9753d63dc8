/*
 * Holds the per-sample transfer functions of the ten clip modes, the settings snapshot they read
 * and the curves that turn the drive into amounts. fromTuning reads the tuning once per chunk and
 * clamps it. shapeMode then picks one mode's formula and builds it from an asymmetric or
 * normalised tanh, an atan, and one-pole memories kept in the caller's state record for that
 * channel and mode. Tube, Diode, FET and Crush end in dcStep. Every template is instantiated for
 * float and double at the end, and saturatorShape and tanhOverNorm pick their float or double path
 * at compile time.
 */
#include "ClipShapers.h"

#include "FastMaths.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

// What each clip mode sounds like, one sample at a time: the plug-in's floats take the fast tanh
// and atan (FastMaths.h), the double reference libm's. The block forms (ShaperRuns.h) repeat this
// arithmetic in the same order over whole runs.

// The double instance of the shapers (the reference the float engine is measured against) works
// the same float constants and settings in double: those promotions are meant.
#pragma GCC diagnostic ignored "-Wdouble-promotion"

namespace ClipShapers
{
    using namespace FastMaths;

    namespace
    {
        // Floors tanh k at 0.05 so a divide by it cannot blow up when k is tiny or negative; for k
        // = 0.01, tanh is about 0.01 and 0.05 is used instead.
        template <typename Sample>
        Sample tanhNorm (Sample k) noexcept { return std::max<Sample> (tanhOf (k), 0.05f); }

        // The four tanh arguments of asymmetricTanh, and its result from their tanh values.
        template <typename Sample>
        struct AsymmetricArgs
        {
            // ku is the chosen slope times the biased input, k is that slope, kpBias is the
            // positive slope times the bias, and kp is the positive slope.
            Sample ku, k, kpBias, kp;
        };

        // Shifts x by the bias and takes the positive slope when the shifted value is at or above
        // zero, otherwise the negative one. Each slope is floored at 0.05. For example, x = -0.5,
        // bias 0.1, kPos 2 and kNeg 3 give u = -0.4, k = 3, ku = -1.2, kpBias = 0.2 and kp = 2.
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
            // With x = 0 and a bias of 0.045, u equals the bias and k equals kp, so both terms
            // match and the result is exactly 0: the bias moves the knee but zero still maps to
            // zero.
            return tku / std::max<Sample> (tk, 0.05f) - tkpBias / std::max<Sample> (tkp, 0.05f);
        }
    } // namespace

    // Each atomic toggle is loaded once with relaxed order. The amounts are clamped into the
    // ranges the shapers expect. The rate is floored at 1 so the DC coefficient never divides by
    // zero; at 48000 Hz it is exp(-1/216), about 0.99538.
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

        // Mode gains and trims are copied without clamping.
        for (int m = 0; m < numModes; ++m)
        {
            s.modeGainDb[(size_t) m] = tuning.getModeGainDb (m);
            s.modeTrimDb[(size_t) m] = tuning.getModeTrimDb (m);
        }

        return s;
    }

    // The knee and v are clamped to 0..1 and the power is floored at 0.05. For wetCurve (knee
    // 0.45, power 1.35), v = 0.25 gives 0.225 and v = 0.75 gives 0.5^1.35 × 0.55 + 0.45, about
    // 0.666.
    float curve (float v, float knee, float power) noexcept
    {
        const auto c = std::clamp (v, 0.0f, 1.0f);
        const auto k = std::clamp (knee, 0.0f, 1.0f);

        if (c <= 0.5f)
            return 2.0f * c * k;

        return std::pow (2.0f * (c - 0.5f), std::max (power, 0.05f)) * (1.0f - k) + k;
    }

    // The three curves differ only in knee and power: drive 0.5 gives 0.45, 0.28 and 0.38, and
    // drive 1 gives 1 for each.
    float wetCurve (float drive) noexcept { return curve (drive, 0.45f, 1.35f); }
    float intensityCurve (float drive) noexcept { return curve (drive, 0.28f, 1.85f); }
    float toneCurve (float drive) noexcept { return curve (drive, 0.38f, 1.45f); }

    // Takes the four tanh values of asymmetricArgs and combines them, so float and double share
    // the same argument arithmetic.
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
            // The branch is chosen at compile time from the sample type, so the float build never
            // compiles the double path.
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
            // Both paths take the same arguments. The double path divides by tanhNorm, so its
            // denominator never falls below 0.05.
            if constexpr (std::is_same_v<Sample, float>)
                return tanhOverSlope (growth (arg), slopeTanh (growth (k)));
            else
                return tanhOf (arg) / tanhNorm (k);
        }
    } // namespace

    template <typename Sample>
    Sample normalisedTanh (Sample x, Sample k) noexcept
    {
        // The slope is floored at 0.05. Dividing by tanh k maps an input of 1 to 1 whenever tanh k
        // is at least 0.05, so the slope changes the curve's knee but not the level at full scale.
        k = std::max<Sample> (k, 0.05f);
        return tanhOf (k * x) / tanhNorm (k);
    }

    template <typename Sample>
    Sample dcStep (Sample v, ShaperStateOf<Sample>& state, float dcCoefficient) noexcept
    {
        // A first-order DC blocker: out = c × previous out + (v - previous v), on the input
        // clamped to ±1. A held input v from clear memory first gives v, then decays by c each
        // sample, so a constant offset dies away with the 4.5 ms time constant.
        v = clampUnit (v);
        const auto out = dcCoefficient * state[dcStepOutput] + (v - state[dcStepInput]);
        state[dcStepInput] = v;
        state[dcStepOutput] = out;
        return out;
    }

    bool usesDcBlend (int mode) noexcept
    {
        // By the case labels these are Diode, FET, Iron and Crush.
        return mode == 4 || mode == 5 || mode == 6 || mode == 9;
    }

    template <typename Sample>
    Sample shapeMode (int mode, Sample X, float g, Sample envelope, Sample slew, ShaperStateOf<Sample>& state,
                      const ShaperSettings& s) noexcept
    {
        // Z is the envelope clamped to 0..1, and Xc is the hard-clipped input that several modes
        // blend back in. a, b, e and q are intensity-scaled amounts shared by several cases. The
        // mode is clamped, so -1 runs Hard and 12 runs Crush.
        const auto Z = std::clamp<Sample> (envelope, 0.0f, 1.0f);
        const auto Xc = clampUnit (X);
        const auto a = 0.045f * g, b = 0.35f * g, e = 0.12f * g, q = 4.0f * g;

        switch (std::clamp (mode, 0, numModes - 1))
        {
            case 0: // Hard
                return Xc;

            case 1: // Soft
            {
                // The slope runs from 1.15 at g = 0 to 3.5 at g = 1, and a quarter of a second
                // tanh over the result rounds it further.
                const auto l = normalisedTanh<Sample> (X, 1.15f + 2.35f * g);
                return 0.75f * l + 0.25f * tanhOf ((1.05f + 0.75f * g) * l);
            }

            case 2: // Tube
            {
                // With dynamic bias, t raises both slopes with the envelope. The negative slope
                // grows faster (2.8 + 3.6g + 1.35t against 2.0 + 2.4g + t), so the negative half
                // clips harder; at g = 0 and Z = 0 the slopes are 2.0 and 2.8.
                const auto t = s.dynBias ? (0.12f + 0.25f * g) * Z : 0.0f;
                const auto bias = (s.dynBias ? (0.025f + 0.075f * g) * Z : 0.0f) + (s.staticBias ? 0.045f : 0.0f);
                return dcStep<Sample> (saturatorShape<Sample> (X, bias, 2.0f + 2.4f * g + t, 2.8f + 3.6f * g + 1.35f * t), state, s.dcCoefficient);
            }

            case 3: // Tape
            {
                // A one-pole low-pass with coefficient 0.965 - 0.045g; X - lp is the high part,
                // added before the atan and partly taken away after it.
                const auto c = 0.965f - a;
                auto& lp = state[lowPassMemory];
                lp = (1.0f - c) * X + c * lp;
                auto v = X + (0.12f + b) * (X - lp);

                if (s.memory)
                {
                    // A slower one-pole (0.9975 at g = 0) whose value is added back, so the curve
                    // depends on the recent signal.
                    const auto c2 = 0.9975f - 0.006f * g;
                    auto& mem = state[longMemory];
                    mem = (1.0f - c2) * v + c2 * mem;
                    v += (0.025f + e) * mem;
                }

                // Dividing by atan of the slope maps v = 1 to 1.
                auto u = atanOf ((2.15f + q) * v) / atanOf (Sample (2.15f + q));

                if (s.slew)
                {
                    // keep is about 0.051 at g = 0 and about 0.376 at g = 1, so the slew smoothing
                    // deepens with intensity.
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
                // The hard-clipped input is mixed in at w, from 0.18 at g = 0 to 0.40 at g = 1.
                const auto w = 0.18f + 0.22f * g;
                return dcStep<Sample> ((1.0f - w) * saturatorShape<Sample> (X, bias, 5.0f + 5.5f * g, 7.5f + 7.0f * g) + w * Xc,
                               state, s.dcCoefficient);
            }

            case 5: // FET
            {
                // The transient weight rises with the detector's slew and transientAmount, is
                // clamped to 0..1, and adds up to 5 to the slope; the negative slope is (1 +
                // 0.25g) times that.
                const auto W = s.transient ? std::clamp<Sample> ((3.0f + 5.0f * g) * slew * s.transientAmount, 0.0f, 1.0f) : 0.0f;
                const auto k = 3.0f + 5.0f * W + q + (s.dynBias ? (0.35f + b) * Z : 0.0f);
                const auto bias = (s.dynBias ? (0.01f + 0.035f * g) * Z : 0.0f) + (s.staticBias ? 0.025f + a : 0.0f);
                return dcStep<Sample> (saturatorShape<Sample> (X, bias, k, (1.0f + 0.25f * g) * k), state, s.dcCoefficient);
            }

            case 6: // Iron
            {
                // U grows with the envelope, clamped to 1, and feeds both the memory input and the
                // slope.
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
                // The memory term is scaled by 1 - |D|, so it shifts quiet samples and leaves
                // full-scale samples alone.
                D += (1.0f - std::abs (D)) * (0.025f + 0.1f * g) * F;
                return clampUnit (D);
            }

            case 7: // Console
            {
                const auto k = std::max (3.6f + 3.2f * g, 0.05f);
                const auto S = s.transient ? std::clamp<Sample> ((2.0f + q) * slew * s.transientAmount, 0.0f, 1.0f) : 0.0f;
                // R is the share of the hard-clipped input, rising with g and with transients; at
                // g = 0 with no transient it is 0.42.
                const auto R = std::clamp<Sample> (0.42f + 0.28f * g + 0.18f * S, 0.0f, 1.0f);
                auto H = tanhOverNorm<Sample> (k * X, k) * (1.0f - R) + Xc * R;

                if (s.memory)
                {
                    const auto c2 = 0.992f - 0.01f * g;
                    auto& mem = state[longMemory];
                    mem = (1.0f - c2) * H + c2 * mem;
                    // As in Iron, the memory is weighted by the headroom 1 - |H|.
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
                // The high part above the low-pass is pushed harder into the tanh, then partly
                // subtracted, with both amounts growing with exciterAmount and g.
                const auto high = X - lp;
                return clampUnit (tanhOf (((0.15f + 0.45f * Q + 0.65f * g) * high + X) * k) / tanhNorm<Sample> (k)
                                  - (0.08f + 0.31f * Q + 0.28f * g) * high);
            }

            default: // Crush
            {
                const auto bias = (s.staticBias ? 0.09f + e : 0.0f) + (s.dynBias ? (0.02f + 0.055f * g) * Z : 0.0f);
                const auto r = std::clamp<Sample> (s.rectifierAmount, 0.0f, 0.5f);
                // Adding |X| makes positive and negative halves unequal. rectifierAmount and, with
                // dynamic bias, the envelope set how much; the bias added here is taken away again
                // before the saturator, which gets it as its own bias.
                auto v = X + bias + std::abs (X) * (0.38f * g + r + (s.dynBias ? (0.08f + 0.18f * g) * Z : 0.0f));

                if (s.memory)
                {
                    const auto c2 = 0.99f - 0.03f * g;
                    auto& mem = state[longMemory];
                    mem = (1.0f - c2) * v + c2 * mem;
                    v += (0.05f + 0.18f * g) * mem;
                }

                // w runs from 0.2 at g = 0 to 0.55 at g = 1.
                const auto w = 0.2f + b;
                return dcStep<Sample> ((1.0f - w) * saturatorShape<Sample> (v - bias, bias, 5.0f + 7.0f * g, 8.0f + 9.0f * g) + w * Xc,
                               state, s.dcCoefficient);
            }
        }
    }
    // Explicit instantiations for both sample types; g and the DC coefficient stay float even in
    // the double instance.
    template float asymmetricTanh<float> (float, float, float, float) noexcept;
    template double asymmetricTanh<double> (double, double, double, double) noexcept;
    template float normalisedTanh<float> (float, float) noexcept;
    template double normalisedTanh<double> (double, double) noexcept;
    template float dcStep<float> (float, ShaperStateOf<float>&, float) noexcept;
    template double dcStep<double> (double, ShaperStateOf<double>&, float) noexcept;
    template float shapeMode<float> (int, float, float, float, float, ShaperStateOf<float>&, const ShaperSettings&) noexcept;
    template double shapeMode<double> (int, double, float, double, double, ShaperStateOf<double>&, const ShaperSettings&) noexcept;
} // namespace ClipShapers
