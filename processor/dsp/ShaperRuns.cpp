/*
 * Runs the shapers over whole blocks: the mode is clamped and sent to a run of its own, where Hard
 * clamps each sample, Soft and Exciter run here, and Tape and the fused saturating modes go to
 * tapeRun and fusedRunFor. Each run does any memory in a sequential pass and the tanh over scratch
 * lists in block passes, with a faster path when the intensity g holds still over the run. The
 * memories travel by value and reach the caller's state only at the end.
 */
#include "ShaperRuns.h"

#include "ShaperRunParts.h"

#include <algorithm>
#include <array>

// The eight-lane tanh and atan are always taken whole into the loop built for AVX2 (see
// FastMaths.h), so the note on how the passing of eight lanes changed does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace ClipShapers
{
    namespace Runs
    {
        // Read with a relaxed load on each block call, so allowWideLanes switches a test between
        // the eight- and four-lane forms from one call to the next.
        std::atomic<bool> wideLanesAllowed { true };
    } // namespace Runs

    using namespace Runs;

    namespace
    {
        void hardRun (const float* X, int n, float* out) noexcept
        {
            for (int i = 0; i < n; ++i)
                out[i] = clampUnit (X[i]);
        }

        void softRun (const float* X, const float* gs, int n, float* out, float* scratch) noexcept
        {
            // Scratch holds kx, k and kl side by side, n floats each; kx and k are adjacent so one
            // tanhBlock over 2 n gives tanh (k x) and tanh (k) together.
            auto* kx = scratch;
            auto* k = scratch + n;
            auto* kl = scratch + 2 * n;

            // With g still, kk, the norm and the output drive are worked out once; g = 0 gives kk
            // = 1.15 and kOut = 1.05, g = 1 gives kk = 3.5 and kOut = 1.8.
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

            // Three quarters of the normalised tanh are blended with a quarter of the second tanh
            // stage.
            for (int i = 0; i < n; ++i)
                out[i] = 0.75f * out[i] + 0.25f * kl[i];
        }

        // The memories come in and go out by value, as a working copy (see WorkingCopy.h).
        ShaperState exciterRun (const float* X, const float* gs, int n, ShaperState state, const ShaperSettings& s, float* out,
                                float* scratch) noexcept
        {
            auto* arg = scratch;
            auto* k = scratch + n;
            auto* high = scratch + 2 * n;
            // lp refers into the local copy of state, so the low-pass memory stepped below is what
            // the run returns.
            auto& lp = state[lowPassMemory];
            const auto Q = std::clamp (s.exciterAmount, 0.0f, 1.0f);

            if (! movesWithin (gs, n))
            {
                // One intensity for the run: every coefficient and the norm tanh (k) are one
                // value, and only the low-pass memory steps per sample.
                const auto g = gs[0];
                // g = 0 gives c = 0.985 and kk = 4.5; g = 1 gives c = 0.945 and kk = 8.5, a faster
                // low-pass and a harder drive.
                const auto c = 0.985f - 0.04f * g;
                const auto kk = std::max (4.5f + 4.0f * g, 0.05f);
                const auto mix = 0.15f + 0.45f * Q + 0.65f * g;
                const auto norm = std::max (tanhOf (kk), 0.05f);
                const auto keepOut = 0.08f + 0.31f * Q + 0.28f * g;

                // Only the low-pass must step sample after sample; the high band it leaves needs
                // no memory, so the tanh below runs over the whole block.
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

            // With g moving, the coefficients come per sample inside the memory loop; arg and k
            // sit side by side so one tanhBlock shapes both.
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

        ShaperState shapeRun (int mode, const float* X, const float* gs, const float* envelope, const float* slew, int n,
                              ShaperState state, const ShaperSettings& s, float* out, float* scratch) noexcept
        {
            // An empty or negative run touches neither out nor the memories.
            if (n <= 0)
                return state;

            // A mode out of range is clamped to the first or last mode.
            switch (mode = std::clamp (mode, 0, numModes - 1))
            {
                case 0: // Hard
                    hardRun (X, n, out);
                    return state;

                case 1: // Soft
                    softRun (X, gs, n, out, scratch);
                    return state;

                case 3: // Tape
                    return tapeRun (X, gs, n, state, s, out, scratch);

                case 8: // Exciter
                    return exciterRun (X, gs, n, state, s, out, scratch);

                default: // Tube, Diode, FET, Iron, Console and Crush
                {
                    // The fused runs take a list of channels; a list of one carries the memories
                    // in and the updated copy out.
                    std::array<RunChannel, 1> channel { RunChannel { X, envelope, slew, out, state } };
                    fusedRunFor<1> (mode, channel, gs, n, s);
                    return channel[0].state;
                }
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
        // The fused path needs a sample or more and a mode with a fused run; n <= 0 falls through
        // to shapeBlock, which leaves both states as they are.
        if (n > 0 && hasFusedRun (std::clamp (mode, 0, numModes - 1)))
        {
            std::array<RunChannel, 2> channels { RunChannel { left.X, left.envelope, left.slew, left.out, left.state },
                                                 RunChannel { right.X, right.envelope, right.slew, right.out, right.state } };
            fusedRunFor<2> (std::clamp (mode, 0, numModes - 1), channels, g, n, settings);
            // The fused run worked on copies in channels, so both states are written back here.
            left.state = channels[0].state;
            right.state = channels[1].state;
            return;
        }

        // Otherwise the channels run one after the other, so each can use the whole scratch.
        for (const auto* channel : { &left, &right })
            shapeBlock (mode, channel->X, g, channel->envelope, channel->slew, n, channel->state, settings, channel->out, scratch);
    }
} // namespace ClipShapers
