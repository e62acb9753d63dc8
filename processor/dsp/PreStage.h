#pragma once

#include "EngineRamps.h"
#include "HostRateLists.h"
#include "TptFilter.h"

#include <array>
#include <vector>

// The host-rate stage before the clipper: input gain, the mid/side volumes while they sit before
// it, and the high-pass and low-pass filters with their enable fades. It also turns every ramped
// setting into its per-sample list for the rest of the engine. Each filter keeps running while it
// is faded out, so it is warm when it fades back in.
template <typename Sample>
class PreStage
{
public:
    // Sizes the lists for the longest chunk and sets the filters from the ramps' present values,
    // with clear memories.
    void prepare (double sampleRate, int maxBlockSize, const EngineRamps& ramps);

    // Whether the lists hold a chunk of this length.
    bool canTake (int numSamples) const noexcept;

    // One chunk in place (one channel is mono); advances every ramp by the chunk.
    void process (juce::AudioBuffer<Sample>& chunk, EngineRamps& ramps, float hostRate) noexcept;

    void resetFilters() noexcept;

    const HostRateLists& lists() const noexcept { return hostLists; }

    // For tests and diagnostics.
    const TptFilter<Sample>& highPass (int channel) const noexcept { return hpfFilter[channel]; }
    const TptFilter<Sample>& lowPass (int channel) const noexcept { return lpfFilter[channel]; }

private:
    TptFilter<Sample> hpfFilter[2], lpfFilter[2];
    double filterRate = 44100.0;
    HostRateLists hostLists;
    std::vector<float> inputGains, hpOn, lpOn; // the stage's own lists

    // A list filled with one value remembers it and how far it reaches, so an idle ramp writes
    // nothing while the last chunk left the same value in place.
    enum RampList
    {
        inputGainList, midGainList, sideGainList, hpOnList, lpOnList, ceilingList, driveList, outputGainList, msPostList, numRampLists
    };

    struct HeldValue
    {
        float value = 0.0f;
        size_t count = 0;
    };

    std::array<HeldValue, numRampLists> heldValues {};

    void fillHeld (RampList list, float* dest, size_t n, float value) noexcept;
    void fillFromRamp (EngineRamps::Ramp& ramp, float* dest, RampList list, size_t n, float floor) noexcept;
    void fillLists (EngineRamps& ramps, bool stereo, int numSamples) noexcept;

    void applyGainAndMidSide (Sample* left, Sample* right, int numSamples) const noexcept;
    void setCutoffs (int channel, float hpCutoff, float lpCutoff) noexcept;
    void filter (Sample* left, Sample* right, int numSamples, EngineRamps& ramps, float hostRate) noexcept;
};

extern template class PreStage<float>;
extern template class PreStage<double>;
