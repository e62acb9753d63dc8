#pragma once

#include "ClipShapers.h"

// The shapers over whole runs of samples: each comes out exactly as shapeMode sample by sample
// (the same arithmetic in the same order), but the work without memory is done for the whole run
// at once, several samples at a time.
namespace ClipShapers
{
    // shapeMode over a run of n samples, the same as n calls in a row (g, envelope and slew are
    // per sample); the work that needs no memory is done for the whole run at once. scratch
    // holds at least 4 n floats.
    void shapeBlock (int mode, const float* X, const float* g, const float* envelope, const float* slew, int n,
                     ShaperState& state, const ShaperSettings& settings, float* out, float* scratch) noexcept;

    // The block forms take eight lanes at a time where the processor has AVX2, else four; both
    // give the same bits. Turning the wide form off lets a test run the other on the same machine.
    void allowWideLanes (bool allowed) noexcept;

    // One channel of a stereo block for shapeBlockPair.
    struct ShaperChannel
    {
        const float* X;
        const float* envelope;
        const float* slew;
        ShaperState& state;
        float* out;
    };

    // shapeBlock on both channels of a block that share the intensity g; each channel comes out
    // exactly as shapeBlock gives it. Modes whose memories step sample by sample run the two
    // channels through one loop, so the two channels' chains of dependent steps overlap.
    void shapeBlockPair (int mode, const ShaperChannel& left, const ShaperChannel& right, const float* g, int n,
                         const ShaperSettings& settings, float* scratch) noexcept;
} // namespace ClipShapers
