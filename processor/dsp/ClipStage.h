#pragma once

#include "ClipLowCuts.h"
#include "DcBlend.h"
#include "DriveAmounts.h"
#include "HostRateLists.h"
#include "LevelDetector.h"
#include "ShaperGlides.h"
#include "ShaperRuns.h"
#include "ToneFilters.h"
#include "TuningValues.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <optional>
#include <vector>

// The clip stage at the engine rate: the low-cut before the shaper, the level detector, the clip
// mode's shaper on the signal divided by the ceiling (with the mode's tone filters, its wet mix
// and level, and the DC blend), the low-cut after it and the limit at the ceiling; it also
// measures the chunk's gain reduction.
//
// It has two forms with the same sound. The block form (ClipStageBlockForm.cpp) takes a chunk
// stage by stage over all its samples, several at a time; the plug-in runs it for every chunk
// that is driven throughout or not at all while no low-cut fades. The sample-by-sample form
// (ClipStageSampleForm.cpp) takes the rest, and is the double reference's only form.
template <typename Sample>
class ClipStage
{
public:
    using Block = juce::dsp::AudioBlock<Sample>;
    using ShaperSettings = ClipShapers::ShaperSettings;
    static constexpr int numModes = ClipShapers::numModes;

    // Everything one chunk runs with besides its samples.
    struct Chunk
    {
        float rate;                 // the engine rate
        int factor, baseSamples;    // the oversampling factor and the host-rate length
        const HostRateLists& lists; // the host-rate settings per sample
        int mode;
        bool dualMono;
        const TuningValues& tuning;
    };

    // Sizes the block form's lists for the longest chunk, then resetClipEngine at the rate.
    void prepare (int maxBlockSize, float engineRate, int mode);

    void process (Block block, const Chunk& chunk) noexcept;

    // One sample of the clip mode's transfer function with its tone filters, level and DC blend;
    // x is already divided by the ceiling.
    Sample shapeSample (Sample x, int mode, float drive, Sample envelope, Sample slew, int channel, const ShaperSettings& settings) noexcept;

    // The DC blockers designed for the rate; the tuning glides start again from their settings.
    void prepareDcBlockers (float rate, int mode) noexcept;

    // Every mode's memory and the tone filters cleared (a clip-mode change).
    void resetModeState() noexcept;

    // resetModeState, and the detector, the meters, the low-cuts and the DC blockers at the rate.
    void resetClipEngine (float rate, int mode) noexcept;

    void designToneFilters (int mode, float amount, float rate, float eqAmount) noexcept { tone.designToneFilters (mode, amount, rate, eqAmount); }

    // The gain reduction of the last chunk per channel, in [-60, 0] dB.
    float engineGainReductionDb (int channel) const noexcept { return gainReductionDb[channel]; }

    // For tests and diagnostics.
    const LevelDetector<Sample>& levelDetector() const noexcept { return detector; }
    const DcBlend<Sample>& dcBlend() const noexcept { return dcBlender; }
    const ToneFilters& toneFilters() const noexcept { return tone; }

private:
    ClipLowCuts lowCuts;
    LevelDetector<Sample> detector;
    ToneFilters tone;
    DcBlend<Sample> dcBlender;
    ShaperGlides glides;
    DriveAmounts amounts;
    ClipShapers::ShaperStateOf<Sample> shaperState[2][numModes] {};
    float gainReductionDb[2] { 0.0f, 0.0f };

    // The block form's working lists (float only), sized at prepare for four times the longest chunk: per
    // channel the detector's input, envelope and change, the divided and driven signals and the
    // shaper output; the intensity per engine sample; the shapers' scratch; and per host sample
    // the wet amount, the level and whether Tape's low-pass runs. A chunk that does not fit
    // takes the sample-by-sample form.
    struct BlockLists
    {
        std::vector<Sample> in[2], envelope[2], slew[2], divided[2], driven[2], shaped[2];
        std::vector<float> intensity, scratch, wet, level;
        std::vector<char> toneLowPassOn;
    };

    BlockLists blockLists;

    // Both lower minRatio to the smallest |shaped| / |divided| of each channel's clipped samples.
    // The block form declines a chunk it cannot take (false, nothing touched).
    bool processInBlocks (Sample* left, Sample* right, int numSamples, const Chunk& chunk, const ShaperSettings& settings, float attack,
                          float release, float (&minRatio)[2]) noexcept;
    void processSampleBySample (Sample* left, Sample* right, int numSamples, const Chunk& chunk, ShaperSettings settings,
                                float attack, float release, float (&minRatio)[2]) noexcept;

    // The block form's passes, in the order they run.
    std::optional<bool> fillDriveLists (int numSamples, const Chunk& chunk, const ShaperSettings& settings) noexcept;
    void divideAndDrive (int channel, const Sample* in, int numSamples, const Chunk& chunk, const ShaperSettings& settings) noexcept;
    void shapeChannels (int numClipped, int numSamples, int mode, const ShaperSettings& settings) noexcept;
    void finish (Sample* left, Sample* right, const std::array<const Sample*, 2>& inputs, int numSamples, const Chunk& chunk, bool driven) noexcept;
};

extern template class ClipStage<float>;
extern template class ClipStage<double>;
