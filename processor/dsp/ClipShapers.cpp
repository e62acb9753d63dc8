#include "ClipShapers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ClipShapers
{
    namespace
    {
        float clampUnit (float v) noexcept { return std::clamp (v, -1.0f, 1.0f); }

        // e^x - 1 for x in [0, 40], in double so that the float result of tanh below is
        // rounded from a value far more exact than float. Written without branches or library
        // calls: the shapers call it several times per sample, and libm's tanhf is the slowest
        // part of the clip stage.
        inline double expm1NonNegative (double x) noexcept
        {
            constexpr double log2e = 1.4426950408889634;
            constexpr double ln2 = 0.6931471805599453;
            constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer

            const auto t = x * log2e + shifter;
            const auto n = t - shifter;
            const auto r = x - n * ln2; // |r| <= ln2 / 2

            // e^r - 1 by its Taylor series up to r^8 (the rest is below 1e-9 of the result).
            auto p = 1.0 / 40320.0;
            p = p * r + 1.0 / 5040.0;
            p = p * r + 1.0 / 720.0;
            p = p * r + 1.0 / 120.0;
            p = p * r + 1.0 / 24.0;
            p = p * r + 1.0 / 6.0;
            p = p * r + 0.5;
            p = p * r + 1.0;
            p = p * r;

            // 2^n from the integer that the shifter left in the low bits of t.
            const auto exponent = std::bit_cast<std::int64_t> (t) - std::bit_cast<std::int64_t> (shifter);
            const auto scale = std::bit_cast<double> (static_cast<std::uint64_t> (exponent + 1023) << 52);
            return scale * p + (scale - 1.0);
        }

        // The hyperbolic tangent, equal to std::tanh up to the last bit of a float.
        inline float tanhOf (float v) noexcept
        {
            const auto a = std::min (std::abs (static_cast<double> (v)), 20.0); // tanh(20) is 1 in float
            const auto e = expm1NonNegative (2.0 * a);
            return std::copysign (static_cast<float> (e / (e + 2.0)), v);
        }

        float tanhNorm (float k) noexcept { return std::max (tanhOf (k), 0.05f); }

        // Four tanh at once (the same arithmetic as tanhOf, lane by lane): the shapers that need
        // several per sample get them in one pass of vector instructions.
        using Double4 = double __attribute__ ((vector_size (32)));
        using Int4 = std::int64_t __attribute__ ((vector_size (32)));
        using Float4 = float __attribute__ ((vector_size (16)));

        inline Float4 tanhOf4 (Float4 v) noexcept
        {
            constexpr double log2e = 1.4426950408889634;
            constexpr double ln2 = 0.6931471805599453;
            constexpr double shifter = 6755399441055744.0;

            auto a = __builtin_convertvector (v, Double4);
            a = a < 0.0 ? -a : a;
            a = a < 20.0 ? a : 20.0;
            const auto x = 2.0 * a;

            const auto t = x * log2e + shifter;
            const auto n = t - shifter;
            const auto r = x - n * ln2;

            Double4 p = r * (1.0 / 40320.0) + 1.0 / 5040.0;
            p = p * r + 1.0 / 720.0;
            p = p * r + 1.0 / 120.0;
            p = p * r + 1.0 / 24.0;
            p = p * r + 1.0 / 6.0;
            p = p * r + 0.5;
            p = p * r + 1.0;
            p = p * r;

            Int4 bits;
            std::memcpy (&bits, &t, sizeof (bits));
            bits = (bits - std::bit_cast<std::int64_t> (shifter) + 1023) << 52;
            Double4 scale;
            std::memcpy (&scale, &bits, sizeof (scale));

            const auto e = scale * p + (scale - 1.0);
            auto out = __builtin_convertvector (e / (e + 2.0), Float4);

            for (int i = 0; i < 4; ++i)
                out[i] = std::copysign (out[i], v[i]);

            return out;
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

    float asymmetricTanh (float x, float bias, float kPos, float kNeg) noexcept
    {
        const auto kp = std::max (kPos, 0.05f);
        const auto kn = std::max (kNeg, 0.05f);
        const auto u = x + bias;
        const auto k = u >= 0.0f ? kp : kn;

        // The second term takes away the static offset that the bias alone would leave.
        const auto t = tanhOf4 (Float4 { k * u, k, kp * bias, kp });
        return t[0] / std::max (t[1], 0.05f) - t[2] / std::max (t[3], 0.05f);
    }

    float normalisedTanh (float x, float k) noexcept
    {
        k = std::max (k, 0.05f);
        return tanhOf (k * x) / tanhNorm (k);
    }

    float dcStep (float v, ShaperState& state, float dcCoefficient) noexcept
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

    float shapeMode (int mode, float X, float g, float envelope, float slew, ShaperState& state,
                     const ShaperSettings& s) noexcept
    {
        const auto Z = std::clamp (envelope, 0.0f, 1.0f);
        const auto Xc = clampUnit (X);
        const auto a = 0.045f * g, b = 0.35f * g, e = 0.12f * g, q = 4.0f * g;

        switch (std::clamp (mode, 0, numModes - 1))
        {
            case 0: // Hard
                return Xc;

            case 1: // Soft
            {
                const auto l = normalisedTanh (X, 1.15f + 2.35f * g);
                return 0.75f * l + 0.25f * tanhOf ((1.05f + 0.75f * g) * l);
            }

            case 2: // Tube
            {
                const auto t = s.dynBias ? (0.12f + 0.25f * g) * Z : 0.0f;
                const auto bias = (s.dynBias ? (0.025f + 0.075f * g) * Z : 0.0f) + (s.staticBias ? 0.045f : 0.0f);
                return dcStep (asymmetricTanh (X, bias, 2.0f + 2.4f * g + t, 2.8f + 3.6f * g + 1.35f * t), state, s.dcCoefficient);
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

                auto u = std::atan ((2.15f + q) * v) / std::atan (2.15f + q);

                if (s.slew)
                {
                    const auto p = state[slewMemory];
                    const auto s2 = p + (u - p) * (1.0f - std::exp (-(0.18f + 0.5f * (1.0f - g))));
                    u += (s2 - u) * (0.1f + b);
                    state[slewMemory] = u;
                }

                u -= (0.05f + e) * (X - lp);
                return clampUnit (u);
            }

            case 4: // Diode
            {
                const auto bias = (s.dynBias ? (0.015f + a) * Z : 0.0f) + (s.staticBias ? 0.018f + 0.035f * g : 0.0f);
                const auto w = 0.18f + 0.22f * g;
                return dcStep ((1.0f - w) * asymmetricTanh (X, bias, 5.0f + 5.5f * g, 7.5f + 7.0f * g) + w * Xc,
                               state, s.dcCoefficient);
            }

            case 5: // FET
            {
                const auto W = s.transient ? std::clamp ((3.0f + 5.0f * g) * slew * s.transientAmount, 0.0f, 1.0f) : 0.0f;
                const auto k = 3.0f + 5.0f * W + q + (s.dynBias ? (0.35f + b) * Z : 0.0f);
                const auto bias = (s.dynBias ? (0.01f + 0.035f * g) * Z : 0.0f) + (s.staticBias ? 0.025f + a : 0.0f);
                return dcStep (asymmetricTanh (X, bias, k, (1.0f + 0.25f * g) * k), state, s.dcCoefficient);
            }

            case 6: // Iron
            {
                const auto U = std::clamp ((1.4f + 1.8f * g) * Z, 0.0f, 1.0f);
                auto& mem = state[longMemory];

                if (s.memory)
                {
                    const auto c2 = 0.998f - 0.006f * g;
                    mem = (X + 0.25f * U) * (1.0f - c2) + c2 * mem;
                }

                // Read even with memory off: after a reset it holds 0.
                const auto F = mem;
                const auto E = std::max (2.1f + 2.5f * g + 0.35f * U, 0.05f);
                auto D = tanhOf ((X + (0.08f + 0.18f * g) * F) * E) / tanhNorm (E);
                D += (1.0f - std::abs (D)) * (0.025f + 0.1f * g) * F;
                return clampUnit (D);
            }

            case 7: // Console
            {
                const auto k = std::max (3.6f + 3.2f * g, 0.05f);
                const auto S = s.transient ? std::clamp ((2.0f + q) * slew * s.transientAmount, 0.0f, 1.0f) : 0.0f;
                const auto R = std::clamp (0.42f + 0.28f * g + 0.18f * S, 0.0f, 1.0f);
                auto H = (tanhOf (k * X) / tanhNorm (k)) * (1.0f - R) + Xc * R;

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
                const auto Q = std::clamp (s.exciterAmount, 0.0f, 1.0f);
                const auto k = std::max (4.5f + q, 0.05f);
                const auto high = X - lp;
                return clampUnit (tanhOf (((0.15f + 0.45f * Q + 0.65f * g) * high + X) * k) / tanhNorm (k)
                                  - (0.08f + 0.31f * Q + 0.28f * g) * high);
            }

            default: // Crush
            {
                const auto bias = (s.staticBias ? 0.09f + e : 0.0f) + (s.dynBias ? (0.02f + 0.055f * g) * Z : 0.0f);
                const auto r = std::clamp (s.rectifierAmount, 0.0f, 0.5f);
                auto v = X + bias + std::abs (X) * (0.38f * g + r + (s.dynBias ? (0.08f + 0.18f * g) * Z : 0.0f));

                if (s.memory)
                {
                    const auto c2 = 0.99f - 0.03f * g;
                    auto& mem = state[longMemory];
                    mem = (1.0f - c2) * v + c2 * mem;
                    v += (0.05f + 0.18f * g) * mem;
                }

                const auto w = 0.2f + b;
                return dcStep ((1.0f - w) * asymmetricTanh (v - bias, bias, 5.0f + 7.0f * g, 8.0f + 9.0f * g) + w * Xc,
                               state, s.dcCoefficient);
            }
        }
    }
} // namespace ClipShapers
