#pragma once

#include "ClipStage.h"
#include "EngineRamps.h"
#include "PolyphaseOversampler.h"
#include "PostStage.h"
#include "PreStage.h"
#include "TuningValues.h"

#include <juce_dsp/juce_dsp.h>

// The clip engine: the chain of the pre-stage at the host rate (input gain, mid/side before
// clipping, the two filters), the clip stage at the engine rate (low-cuts, level detector, the
// clip mode's shaper against the ceiling, the ceiling limit) and the post-stage at the host rate
// (ceiling, mid/side after clipping, output gain). Each stage owns its state.
//
// Threads: prepare runs on the host's preparing thread, never during processing; everything
// else runs on the audio thread. Only `tuning` is written from the message thread.
//
// The engine is written once for the sample type: the plug-in runs it on floats, and the same
// code on doubles is the reference its float results are measured against.
template <typename Sample>
class BasicClipEngine
{
public:
    using Buffer = juce::AudioBuffer<Sample>;
    using Block = juce::dsp::AudioBlock<Sample>;
    using ShaperSettings = ClipShapers::ShaperSettings;
    static constexpr int numModes = ClipShapers::numModes;

    //==============================================================================
    // Sizes every stage for the longest chunk, sets the pre-stage filters from the ramps' present
    // values and clears every record. engineRate is the host rate times the oversampling factor.
    void prepare (double sampleRate, int maxBlockSize, float engineRate, const EngineRamps& ramps);

    // The three stages at the host rate; false only when the chunk is longer than prepared for.
    bool processNative (Buffer& chunk, EngineRamps& ramps, float hostRate);

    // The same with the clip stage inside the given 2x or 4x oversampler: the plug-in's own
    // (PolyphaseOversampler) or JUCE's, which gives the same samples. False when the chunk does
    // not fit what was prepared or the oversampler gives back a block of another shape (the chunk
    // then holds the pre-stage's output and the oversampler is reset).
    template <typename OversamplerType>
    bool processOversampled (Buffer& chunk, EngineRamps& ramps, float hostRate, OversamplerType* oversampler, int factor,
                             int preparedBlockSize, int preparedChannels);

    // The clip stage alone on a block at the engine rate; baseSamples is the host-rate length
    // whose lists drive it.
    void processClipChannels (Block block, float rate, int factor, int baseSamples, const HostRateLists& lists) noexcept;

    // One sample of the clip mode's transfer function; x is already divided by the ceiling.
    Sample shapeSample (Sample x, int mode, float drive, Sample envelope, Sample slew, int channel, const ShaperSettings& settings) noexcept
    {
        return clip.shapeSample (x, mode, drive, envelope, slew, channel, settings);
    }

    void designToneFilters (int mode, float amount, float rate) noexcept;
    void prepareDcBlockers (float rate) noexcept { clip.prepareDcBlockers (rate, clipMode); }

    // Clears every mode's memory and the tone filters (on a clip-mode change).
    void resetModeState() noexcept { clip.resetModeState(); }
    // resetModeState plus detectors, meters, low-cuts and DC blockers at the given engine rate.
    void resetClipEngine (float rate) noexcept { clip.resetClipEngine (rate, clipMode); }
    void resetPreStageFilters() noexcept { pre.resetFilters(); }

    // Gain reduction of the last chunk per channel, in [-60, 0] dB.
    float engineGainReductionDb (int channel) const noexcept { return clip.engineGainReductionDb (channel); }

    //==============================================================================
    // Set by the block pipeline once per chunk.
    int clipMode = 0;
    bool dualMono = false;

    // Developer tuning values, written by the advanced panel on the message thread.
    TuningValues tuning;

    //==============================================================================
    // The stages as they stand, for tests and diagnostics.
    const PreStage<Sample>& preStage() const noexcept { return pre; }
    const LevelDetector<Sample>& levelDetector() const noexcept { return clip.levelDetector(); }
    const DcBlend<Sample>& dcBlend() const noexcept { return clip.dcBlend(); }
    const ToneFilters& toneFilters() const noexcept { return clip.toneFilters(); }

private:
    PreStage<Sample> pre;
    ClipStage<Sample> clip;
};

extern template class BasicClipEngine<float>;
extern template class BasicClipEngine<double>;

// What the plug-in runs.
using ClipEngine = BasicClipEngine<float>;
