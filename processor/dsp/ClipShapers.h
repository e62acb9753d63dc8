#pragma once

#include "TuningValues.h"

#include <array>

// The per-sample transfer functions of the ten clip modes, their amount curves and building
// blocks. Everything here is plain float arithmetic without tables or allocation, because it
// runs per channel at up to four times the host rate.
namespace ClipShapers
{
    inline constexpr int numModes = 10;

    // What the clip stage hands to every shaper call of one chunk: the tuning values read once
    // (so a change from the editor never lands half-way through a chunk) and the engine rate.
    struct ShaperSettings
    {
        bool memory = true, slew = true, drive = true, staticBias = true, dynBias = true, transient = true;
        float exciterAmount = TuningValues::defaultExciterAmount;
        float rectifierAmount = TuningValues::defaultRectifierAmount;
        float transientAmount = TuningValues::defaultTransientAmount;
        float stereoMismatch = TuningValues::defaultStereoMismatch;
        float saturationPush = TuningValues::defaultSaturationPush;
        float rate = 44100.0f;
        float dcCoefficient = 0.0f;
        std::array<float, numModes> modeGainDb {};
        std::array<float, numModes> modeTrimDb = TuningValues::defaultModeTrimDb;

        // Reads every tuning value once and clamps it; dcCoefficient is the 4.5 ms DC step.
        static ShaperSettings fromTuning (const TuningValues& tuning, float rate) noexcept;
    };

    // Five floats per channel and mode; each mode uses only its own record.
    enum StateSlot
    {
        slewMemory = 0,
        longMemory,
        lowPassMemory,
        dcStepInput,
        dcStepOutput,
        numStateSlots
    };

    template <typename Sample>
    using ShaperStateOf = std::array<Sample, numStateSlots>;

    using ShaperState = ShaperStateOf<float>;

    // Rises linearly to knee at 0.5, then as a power curve to 1.
    float curve (float v, float knee, float power) noexcept;
    float wetCurve (float drive) noexcept;       // dry/wet mix of the shaped signal
    float intensityCurve (float drive) noexcept; // how hard each mode's formula works
    float toneCurve (float drive) noexcept;      // amount of the mode's tone filters

    // The building blocks and shapeMode are written for any sample type: the plug-in runs them on
    // floats (with its own fast tanh and atan), the double reference on doubles (with libm's).
    template <typename Sample>
    Sample asymmetricTanh (Sample x, Sample bias, Sample kPos, Sample kNeg) noexcept;
    template <typename Sample>
    Sample normalisedTanh (Sample x, Sample k) noexcept;
    template <typename Sample>
    Sample dcStep (Sample v, ShaperStateOf<Sample>& state, float dcCoefficient) noexcept;

    bool usesDcBlend (int mode) noexcept;

    // The mode's formula on the driven input X (limited to +-3) before the tone filters and the
    // level; g is the intensity, envelope and slew come from the level detector.
    template <typename Sample>
    Sample shapeMode (int mode, Sample X, float g, Sample envelope, Sample slew, ShaperStateOf<Sample>& state,
                      const ShaperSettings& settings) noexcept;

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
