#pragma once

#include "Biquad.h"
#include "ShaperRuns.h"
#include "EngineRamps.h"
#include "PolyphaseOversampler.h"
#include "TptFilter.h"
#include "TuningGlide.h"
#include "TuningValues.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The clip engine: a host-rate pre-stage (input gain, mid/side before clipping, the two
// filters), the clip stage at the engine rate (low-cuts, level detector, the clip mode's shaper
// against the ceiling, the ceiling limit) and a host-rate post-stage (ceiling, mid/side after
// clipping, output gain).
//
// Threads: prepare runs on the host's preparing thread, never during processing; everything
// else runs on the audio thread. Only `tuning` is written from the message thread.
//
// The engine is written once for the sample type: the plug-in runs it on floats, and the same
// code on doubles is the reference its float results are measured against.

// The tone table and the filter designs, the same for every sample type.
struct ClipEngineDesigns
{
    static constexpr int numModes = ClipShapers::numModes;

    // Two peaking sections per mode (gains in dB at full tone amount before the mode's EQ amount).
    struct ToneEqRow
    {
        float gain1, freq1, q1, gain2, freq2, q2;
    };

    static const std::array<ToneEqRow, numModes> toneEqTable;

    static void designHighPassBiquad (Biquad& record, float rate, float freq, float q) noexcept;
    static void designLowPassBiquad (Biquad& record, float rate, float freq, float q) noexcept;
    static void designPeakingBiquad (Biquad& record, float rate, float freq, float q, float gainDb) noexcept;
};

template <typename Sample>
class BasicClipEngine : public ClipEngineDesigns
{
public:
    using Ramp = juce::SmoothedValue<Sample, juce::ValueSmoothingTypes::Linear>;
    using ShaperSettings = ClipShapers::ShaperSettings;
    using Buffer = juce::AudioBuffer<Sample>;
    using Block = juce::dsp::AudioBlock<Sample>;
    using Oversampler = PolyphaseOversampler<Sample>;

    //==============================================================================
    // Sizes the per-sample lists, prepares the pre-stage filters from the ramps' present values
    // and clears every record. engineRate is the host rate times the oversampling factor.
    void prepare (double sampleRate, int maxBlockSize, float engineRate, const EngineRamps& ramps);

    // The three stages at the host rate; false only when the chunk is longer than the lists.
    bool processNative (Buffer& chunk, EngineRamps& ramps, float hostRate);

    // The same with the clip stage inside the given 2x or 4x oversampler: the plug-in's own
    // (Oversampler) or JUCE's, which gives the same samples. False when the chunk does not fit
    // what was prepared or the oversampler gives back a block of another shape (the chunk then
    // holds the pre-stage's output and the oversampler is reset).
    template <typename OversamplerType>
    bool processOversampled (Buffer& chunk, EngineRamps& ramps, float hostRate,
                             OversamplerType* oversampler, int factor,
                             int preparedBlockSize, int preparedChannels);

    // The clip stage on a block at the engine rate; baseSamples is the host-rate length whose
    // per-sample lists drive it. Writes engineGainReductionDb.
    void processClipChannels (Block block, float rate, int factor, int baseSamples) noexcept;

    // One sample of the clip mode's transfer function; x is already divided by the ceiling.
    Sample shapeSample (Sample x, int mode, float drive, Sample envelope, Sample slew, int channel,
                       const ShaperSettings& settings) noexcept;

    // Blends the 15 Hz DC blocker in for the modes that need it (last filter of the shaper).
    Sample dcBlendStage (Sample x, int channel) noexcept;

    void designToneFilters (int mode, float amount, float rate) noexcept;

    void prepareDcBlockers (float rate) noexcept;

    // Clears every mode's memory and the tone filters (on a clip-mode change).
    void resetModeState() noexcept;
    // resetModeState plus detectors, meters, low-cuts and DC blockers at the given engine rate.
    void resetClipEngine (float rate) noexcept;
    void resetPreStageFilters() noexcept;

    //==============================================================================
    // Set by the block pipeline once per chunk.
    int clipMode = 0;
    bool dualMono = false;

    // Gain reduction of the last chunk per channel, in [-60, 0] dB.
    float engineGainReductionDb[2] { 0.0f, 0.0f };

    // Developer tuning values, written by the advanced panel on the message thread.
    TuningValues tuning;

    //==============================================================================
    // Engine state, audio thread only (open for the processor's diagnostics and tests).
    TptFilter<Sample> hpfFilter[2], lpfFilter[2];
    double filterRate = 44100.0;
    Biquad preLowCut[2], postLowCut[2];
    Biquad tonePeak1[2], tonePeak2[2], toneLowPass[2];
    Biquad dcBlockSet[2][2]; // [channel][set]
    Ramp dcBlendRamp[2], dcCrossfadeRamp[2];
    int dcCurrentSet = 0, dcOtherSet = 1, dcCrossfadeCountdown = 0;
    bool dcCrossfading = false;
    int lastClipMode = -1;
    float dcRate = -1.0f;

    Sample previousSample[2] {};
    Sample envelope[2] {};
    ClipShapers::ShaperStateOf<Sample> shaperState[2][numModes] {};

    float toneRate = -1.0f;
    int toneMode = -1;
    float toneGain1 = 999.0f, toneGain2 = 999.0f, toneLowPassHz = -1.0f;

    float preLowCutCachedHz = -1.0f, postLowCutCachedHz = -1.0f, lowCutCachedRate = -1.0f;

    std::vector<float> ceilingGains, driveValues, msPostAmounts, midGains, sideGains, outputGains;
    bool ceilingSteady = false; // the ceiling ramp stood still for the whole chunk
    bool driveSteady = false;   // so did the drive ramp
    bool msPostIdle = false;    // mid/side after the clipper stays off for the whole chunk

    // The tuning values that scale the level or the drive glide to a new setting over 4 ms: the
    // present mode's gain plus trim (per host sample), saturation push and stereo mismatch (per
    // engine sample). While they stand still the clip stage reads the settings as they are.
    TuningGlide modeDbGlide, pushGlide, mismatchGlide;
    bool glidesPrimed = false;
    int glideMode = -1;

    // A new low-cut setting fades from the filter as it was (still running) to the redesigned
    // one over 4 ms, in the sample-by-sample form; the weight is worked out from the chunk start.
    Biquad preLowCutOld[2], postLowCutOld[2];
    bool preOldOn = false, postOldOn = false;
    int lowCutFadeLength = 0, lowCutFadeLeft = 0;

private:
    // The wet amount, intensity and level of the mode depend only on the drive, the mode, the
    // drive switch and the mode's level setting, so they are worked out once per host sample
    // rather than per channel and engine sample.
    struct DriveLevel
    {
        float drive = -1.0f;
        int mode = -1;
        bool driveOn = false;
        float modeDb = 0.0f;
        float h = 0.0f, g = 0.0f, level = 1.0f;
    };

    DriveLevel driveLevel;

    // Per-sample working lists of the block form of the clip stage, sized at prepare for four
    // times the longest chunk: per channel the detector's input, envelope and change, the
    // divided and driven signals and the shaper output; the intensity per engine sample; the
    // shapers' scratch. A block that does not fit takes the sample-by-sample form.
    struct ClipLists
    {
        std::vector<Sample> in[2], envelope[2], slew[2], divided[2], driven[2], shaped[2];
        std::vector<float> intensity, scratch;
        std::vector<float> wet, level, preGain, hpOn, lpOn;
        std::vector<char> toneLowPassOn;
    };

    ClipLists clipLists;

    // The host-rate lists that preStage fills from the ramps (it is their only writer in the
    // plug-in). A list filled with one value remembers it and how far it reaches, so an idle ramp
    // writes nothing while the last chunk left the same value in place.
    enum RampList
    {
        preGainList, midGainList, sideGainList, hpOnList, lpOnList, ceilingList, driveList, outputGainList, msPostList, numRampLists
    };

    struct HeldValue
    {
        float value = 0.0f;
        size_t count = 0;
    };

    std::array<HeldValue, numRampLists> heldValues {};

    // Every sample of the first n of list one value, skipped when it already holds it.
    void fillHeld (RampList list, float* dest, size_t n, float value) noexcept;

    // Works out the wet amount, intensity and level of the mode for one drive value, reusing the
    // last result while nothing moved.
    const DriveLevel& driveLevelFor (float drive, int mode, const ShaperSettings& settings) noexcept;

    void advanceDcCrossfade() noexcept;

    // Points the glides at this chunk's settings; a first chunk or a new mode takes them as
    // they are. advanceGlides commits the chunk once it has run.
    void updateGlides (const ShaperSettings& settings, int mode, float rate, int factor) noexcept;
    void advanceGlides (int numSamples, int baseSamples) noexcept;
    bool glidesMoving() const noexcept;
    // The block form's share of a glide: the mode's level per host sample into the level list,
    // and the divided and driven signals of one channel with push and mismatch per engine sample.
    void glideLevels (int mode, int baseSamples, const ShaperSettings& settings) noexcept;
    void glideDrive (const Sample* in, Sample* divided, Sample* pushed, const float* g, float side, int numSamples,
                     int factor, int baseSamples) noexcept;
    // How far the low-cut fade is at engine sample k of the chunk, 0..1.
    Sample lowCutWeight (int k) const noexcept;

    // The low-cut and level detector of the clip stage on local copies of their memories.
    struct Detector;
    Detector loadDetector (bool stereo, bool preOn, float attack, float release) const noexcept;
    void storeDetector (const Detector& detector) noexcept;

    // The smallest |shaped| / |divided| over the samples where |divided| > 1 (1 when none).
    static float smallestClipRatio (const Sample* divided, const Sample* shaped, int numSamples) noexcept;

    // The per-sample loop of the clip stage in passes (detector, shaper, filters), for blocks
    // where every sample is driven; false (nothing touched) when it cannot take the block.
    bool clipBlockInPasses (Sample* chL, Sample* chR, int numSamples, int factor, int baseSamples, int mode,
                            bool preOn, bool postOn, float attack, float release, const ShaperSettings& settings,
                            float (&minRatio)[2]) noexcept;

    void preStage (Buffer& chunk, EngineRamps& ramps, float hostRate) noexcept;
    void postStage (Buffer& chunk) noexcept;
    bool listsHold (int numSamples) const noexcept;
    void resetToneCache() noexcept;
    void setPreStageCutoffs (int channel, float hpCutoff, float lpCutoff) noexcept;
};

extern template class BasicClipEngine<float>;
extern template class BasicClipEngine<double>;

// What the plug-in runs.
using ClipEngine = BasicClipEngine<float>;
