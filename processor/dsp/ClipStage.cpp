/*
 * Prepares and runs the clip stage chunk by chunk. prepare sizes the block form's working lists
 * (float only) and resets everything. process clamps the chunk's fields, brings the low-cuts, DC
 * blockers, settings, glides and tone filters up to date, runs the block form if it accepts the
 * chunk and otherwise the sample form, then turns each channel's smallest clip ratio into dB.
 * resetModeState clears what a mode change needs; resetClipEngine clears all state at a given
 * rate.
 */
#include "ClipStage.h"

#include <cmath>
#include <type_traits>

template <typename Sample>
void ClipStage<Sample>::prepare (int maxBlockSize, float engineRate, int mode)
{
    // Only the plug-in's floats take the block form; the double reference never needs its lists.
    if constexpr (std::is_same_v<Sample, float>)
    {
        // The clip stage runs at up to four times the host rate.
        const auto engineSize = 4 * static_cast<size_t> (juce::jmax (1, maxBlockSize));
        const auto hostSize = static_cast<size_t> (juce::jmax (1, maxBlockSize));
        auto& l = blockLists;

        for (int ch = 0; ch < 2; ++ch)
            for (auto* list : { &l.in[ch], &l.envelope[ch], &l.slew[ch], &l.divided[ch], &l.driven[ch], &l.shaped[ch] })
                list->assign (engineSize, 0.0f);

        l.intensity.assign (engineSize, 0.0f);
        // Four times the engine size, matching the 4 × n check in processInBlocks.
        l.scratch.assign (4 * engineSize, 0.0f);
        l.wet.assign (hostSize, 0.0f);
        l.level.assign (hostSize, 0.0f);
        l.toneLowPassOn.assign (hostSize, 0);
    }

    resetClipEngine (engineRate, mode);
}

template <typename Sample>
void ClipStage<Sample>::process (Block block, const Chunk& given) noexcept
{
    const auto numChannels = static_cast<int> (block.getNumChannels());
    const auto numSamples = static_cast<int> (block.getNumSamples());

    // An empty block, or lists too short for the host length, leaves the audio and the meters
    // untouched.
    if (numChannels < 1 || numSamples < 1 || given.baseSamples < 1 || ! given.lists.hold (given.baseSamples))
        return;

    // The factor is at least 1 and the mode is limited to 0..9, so every later stage indexes
    // within range.
    const Chunk chunk { given.rate, juce::jmax (1, given.factor), given.baseSamples, given.lists,
                        juce::jlimit (0, numModes - 1, given.mode), given.dualMono, given.tuning };
    const auto rate = chunk.rate;
    const auto stereo = numChannels >= 2;

    // Filters and settings for this chunk, each redesigned only when its input moved.
    lowCuts.follow (juce::jlimit (0.0f, 500.0f, chunk.tuning.getPreLowCutHz()), juce::jlimit (0.0f, 500.0f, chunk.tuning.getPostLowCutHz()), rate);

    // The DC blockers are redesigned only when the rate moved by more than half a hertz; that
    // redesign also unprimes the glides.
    if (std::abs (rate - dcBlender.designedRate()) > 0.5f)
        prepareDcBlockers (rate, chunk.mode);

    const auto settings = ShaperSettings::fromTuning (chunk.tuning, rate);
    glides.follow (settings, chunk.mode, rate, chunk.factor);
    const auto safeRate = juce::jmax (rate, 1.0f);
    // One-pole coefficients with 2 ms attack and 80 ms release; at 48000 Hz these are about
    // 0.98963 and 0.99974.
    const auto attack = std::exp (-1.0f / (safeRate * 0.002f));
    const auto release = std::exp (-1.0f / (safeRate * 0.08f));

    // The tone filters follow the drive once per chunk.
    tone.designToneFilters (chunk.mode, ClipShapers::toneCurve (juce::jlimit (0.0f, 1.0f, chunk.lists.driveValues[0])), rate,
                            chunk.tuning.getModeEqAmount (chunk.mode));
    dcBlender.followMode (chunk.mode, rate, numChannels);

    // The shaper, in whichever form can take the chunk.
    auto* left = block.getChannelPointer (0);
    auto* right = stereo ? block.getChannelPointer (1) : nullptr;
    float minRatio[2] { 1.0f, 1.0f };
    auto inBlocks = false;

    if constexpr (std::is_same_v<Sample, float>)
        inBlocks = ! lowCuts.isFading() && processInBlocks (left, right, numSamples, chunk, settings, attack, release, minRatio);

    if (! inBlocks)
        processSampleBySample (left, right, numSamples, chunk, settings, attack, release, minRatio);

    // The deepest reduction is the smallest ratio; its logarithm is taken once per chunk.
    const auto toDb = [] (float ratio)
    {
        if (ratio >= 1.0f)
            return 0.0f;

        // 1 or more reads as no reduction. A ratio of 0.5 gives about -6.02 dB, and zero or below
        // is pinned at -60.
        return ratio > 0.0f ? juce::jlimit (-60.0f, 0.0f, 20.0f * std::log10 (ratio)) : -60.0f;
    };

    gainReductionDb[0] = toDb (minRatio[0]);
    // Mono reports its one channel on both sides.
    gainReductionDb[1] = stereo ? toDb (minRatio[1]) : gainReductionDb[0];
    // The glides and the low-cut fade move on only after the whole chunk, so the next chunk's
    // sample 0 continues where this one ended.
    glides.advance (numSamples, chunk.baseSamples);
    lowCuts.advance (numSamples);
}

template <typename Sample>
void ClipStage<Sample>::prepareDcBlockers (float rate, int mode) noexcept
{
    dcBlender.prepareDcBlockers (rate, mode);
    glides.unprime();
}

template <typename Sample>
void ClipStage<Sample>::resetModeState() noexcept
{
    detector.forgetPrevious();

    for (auto& channelStates : shaperState)
        for (auto& state : channelStates)
            state.fill (0.0f);

    tone.reset();
}

template <typename Sample>
void ClipStage<Sample>::resetClipEngine (float rate, int mode) noexcept
{
    // Mode memories first, then the detector, meters and low-cuts, and last the DC blockers, which
    // also restart the glides.
    resetModeState();
    detector.clear();
    gainReductionDb[0] = gainReductionDb[1] = 0.0f;
    lowCuts.reset();
    prepareDcBlockers (juce::jmax (rate, 1.0f), mode);
}

template class ClipStage<float>;
template class ClipStage<double>;
