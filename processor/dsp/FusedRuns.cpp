#include "ShaperRunParts.h"

#include <algorithm>
#include <utility>

// Every function and stage here that takes or gives eight lanes is always taken whole into the
// run built for AVX2 (see FastMaths.h), so the note on how their passing changed does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// The saturating modes (Tube, Diode, FET and Crush) and Iron and Console over a run, fused: each
// mode's inputs, its tanh growths and the rest of its formula are three stages that run over
// stretches of samples side by side, so their chains of dependent steps overlap.
namespace ClipShapers::Runs
{
    namespace
    {
        // The inputs of one asymmetric tanh, for one sample (T = float) or a group of lanes.
        template <typename T>
        struct SaturatorInput
        {
            T x, bias, kPos, kNeg;
        };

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

        // Three stages (fn (T {}, i, at): T a Group of lanes, four lanes or one float) run over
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

        // The shaped value as it is, for the modes that mix nothing back before the DC step.
        struct Unmixed
        {
            template <typename T, typename Channel>
            [[gnu::always_inline]] T operator() (T shaped, Channel, int, auto) const noexcept { return shaped; }
        };

        // Mixes back part of the plain clip of the mode's input: base + perG * g of it.
        template <int channels>
        struct PlainClipMixedBack
        {
            const std::array<RunChannel, channels>& ch;
            float base, perG;

            template <typename T, typename Channel>
            [[gnu::always_inline]] T operator() (T shaped, Channel c, int i, auto g) const noexcept
            {
                const auto w = base + perG * g;
                return (1.0f - w) * shaped + w * clampOf (load<T> (ch[c].X + i), -1.0f, 1.0f);
            }
        };

        // A saturating mode whose slopes depend on g alone: while g stands still they are floored
        // and their tanh taken once for the run.
        template <typename Group, bool steady, int channels, typename Input, typename Mix>
        [[gnu::always_inline]] inline void slopesFromIntensity (std::array<RunChannel, channels>& ch, const float* gs, int n, const ShaperSettings& s,
                                                                float kPos, float kNeg, Input&& input, Mix&& mix) noexcept
        {
            if constexpr (steady)
            {
                const auto kPlus = maxOf (kPos, 0.05f);
                saturatorStages<Group, true, true, channels> (ch, gs, n, s.dcCoefficient, slopeTanh (growth (kPlus)),
                                                             slopeTanh (growth (maxOf (kNeg, 0.05f))), kPlus, input, mix);
            }
            else
            {
                saturatorStages<Group, false, false, channels> (ch, gs, n, s.dcCoefficient, {}, {}, 0.0f, input, mix);
            }
        }

        // Tube: the envelope raises the bias and both slopes.
        template <typename Group, bool steady, int channels>
        [[gnu::always_inline]] inline void tubeStages (std::array<RunChannel, channels>& ch, const float* gs, int n, const ShaperSettings& s) noexcept
        {
            const auto input = [&] (auto zero, auto c, int i, auto g) __attribute__ ((always_inline))
            {
                using T = decltype (zero);
                const T Z = clampOf (load<T> (ch[c].envelope + i), 0.0f, 1.0f);
                const T t = s.dynBias ? (0.12f + 0.25f * g) * Z : zero;
                const T bias = (s.dynBias ? (0.025f + 0.075f * g) * Z : zero) + (s.staticBias ? 0.045f : 0.0f);
                return SaturatorInput<T> { load<T> (ch[c].X + i), bias, T (2.0f + 2.4f * g + t), T (2.8f + 3.6f * g + 1.35f * t) };
            };

            saturatorStages<Group, steady, false, channels> (ch, gs, n, s.dcCoefficient, {}, {}, 0.0f, input, Unmixed {});
        }

        // Diode: steep fixed slopes, part of the plain clip mixed back.
        template <typename Group, bool steady, int channels>
        [[gnu::always_inline]] inline void diodeStages (std::array<RunChannel, channels>& ch, const float* gs, int n, const ShaperSettings& s) noexcept
        {
            const auto input = [&] (auto zero, auto c, int i, auto g) __attribute__ ((always_inline))
            {
                using T = decltype (zero);
                const auto a = 0.045f * g;
                const T Z = clampOf (load<T> (ch[c].envelope + i), 0.0f, 1.0f);
                const T bias = (s.dynBias ? (0.015f + a) * Z : zero) + (s.staticBias ? zero + (0.018f + 0.035f * g) : zero);
                return SaturatorInput<T> { load<T> (ch[c].X + i), bias, zero + (5.0f + 5.5f * g), zero + (7.5f + 7.0f * g) };
            };

            slopesFromIntensity<Group, steady, channels> (ch, gs, n, s, 5.0f + 5.5f * gs[0], 7.5f + 7.0f * gs[0], input,
                                                          PlainClipMixedBack<channels> { ch, 0.18f, 0.22f });
        }

        // FET: a transient steepens the slopes, the envelope too.
        template <typename Group, bool steady, int channels>
        [[gnu::always_inline]] inline void fetStages (std::array<RunChannel, channels>& ch, const float* gs, int n, const ShaperSettings& s) noexcept
        {
            const auto input = [&] (auto zero, auto c, int i, auto g) __attribute__ ((always_inline))
            {
                using T = decltype (zero);
                const auto a = 0.045f * g, b = 0.35f * g, q = 4.0f * g;
                const T Z = clampOf (load<T> (ch[c].envelope + i), 0.0f, 1.0f);
                const T W = s.transient ? clampOf ((3.0f + 5.0f * g) * load<T> (ch[c].slew + i) * s.transientAmount, 0.0f, 1.0f) : zero;
                const T k = 3.0f + 5.0f * W + q + (s.dynBias ? (0.35f + b) * Z : zero);
                const T bias = (s.dynBias ? (0.01f + 0.035f * g) * Z : zero) + (s.staticBias ? zero + (0.025f + a) : zero);
                return SaturatorInput<T> { load<T> (ch[c].X + i), bias, k, T ((1.0f + 0.25f * g) * k) };
            };

            saturatorStages<Group, steady, false, channels> (ch, gs, n, s.dcCoefficient, {}, {}, 0.0f, input, Unmixed {});
        }

        // Crush: a rectified, biased input with its long memory stepped through each group's
        // lanes, fixed slopes, part of the plain clip mixed back.
        template <typename Group, bool steady, int channels>
        [[gnu::always_inline]] inline void crushStages (std::array<RunChannel, channels>& ch, const float* gs, int n, const ShaperSettings& s) noexcept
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

            slopesFromIntensity<Group, steady, channels> (ch, gs, n, s, 5.0f + 7.0f * gs[0], 8.0f + 9.0f * gs[0], input,
                                                          PlainClipMixedBack<channels> { ch, 0.2f, 0.35f });
            forChannels<channels> ([&] (auto c) { ch[c].state[longMemory] = mem[c]; });
        }

        // The modes with a fused run, with g standing still or moving.
        template <typename Group, bool steady, int channels>
        [[gnu::always_inline]] inline void fusedModeIn (int mode, std::array<RunChannel, channels>& ch, const float* gs, int n,
                                                        const ShaperSettings& s) noexcept
        {
            switch (mode)
            {
                case 2: tubeStages<Group, steady, channels> (ch, gs, n, s); return;
                case 4: diodeStages<Group, steady, channels> (ch, gs, n, s); return;
                case 5: fetStages<Group, steady, channels> (ch, gs, n, s); return;
                case 6: ironStages<Group, steady, channels> (ch, gs, n, s); return;
                case 7: consoleStages<Group, steady, channels> (ch, gs, n, s); return;
                default: crushStages<Group, steady, channels> (ch, gs, n, s); return;
            }
        }
    } // namespace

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

    template void fusedRunFor<1> (int, std::array<RunChannel, 1>&, const float*, int, const ShaperSettings&) noexcept;
    template void fusedRunFor<2> (int, std::array<RunChannel, 2>&, const float*, int, const ShaperSettings&) noexcept;
} // namespace ClipShapers::Runs
