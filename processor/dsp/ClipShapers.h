#pragma once

#include "TuningValues.h"

#include <algorithm>
#include <array>
#include <cmath>

// What each of the ten clip modes sounds like: the per-sample transfer functions, their amount
// curves and building blocks. Everything here is plain float arithmetic without tables or
// allocation, because it runs per channel at up to four times the host rate. The same formulas
// over whole runs of samples, for speed, are in ShaperRuns.h.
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

    template <typename Sample>
    Sample clampUnit (Sample v) noexcept { return std::clamp<Sample> (v, -1.0f, 1.0f); }

    // The share of its last value that Tape's slew memory keeps at intensity g. Stepping
    // 1 - e^-(0.18 + 0.5 (1 - g)) of the way from the last value p towards the shaped value u,
    // then mixing 0.1 + 0.35 g of that step into u, gives (1 - keep) u + keep p with this keep:
    // one multiply and one add through the memory per sample instead of six steps.
    inline float tapeSlewKeep (float g) noexcept { return (0.1f + 0.35f * g) * std::exp (-(0.18f + 0.5f * (1.0f - g))); }

    // The mode's formula on the driven input X (limited to +-3) before the tone filters and the
    // level; g is the intensity, envelope and slew come from the level detector.
    template <typename Sample>
    Sample shapeMode (int mode, Sample X, float g, Sample envelope, Sample slew, ShaperStateOf<Sample>& state,
                      const ShaperSettings& settings) noexcept;
} // namespace ClipShapers
