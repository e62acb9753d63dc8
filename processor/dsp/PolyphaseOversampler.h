#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Four lanes of one vector register (two for doubles on SSE2), as GCC vector types.
template <typename Sample>
struct FourLanes;

template <>
struct FourLanes<float>
{
    using Type = float __attribute__ ((vector_size (16)));
};

template <>
struct FourLanes<double>
{
    using Type = double __attribute__ ((vector_size (32)));
};

// 2x or 4x oversampling with the structure, coefficients and integer latency of
// juce::dsp::Oversampling's polyphase IIR half-band stages (integer latency on), for one or two
// channels. JUCE runs each channel and each polyphase branch one after the other through its
// allpass chain; here the two branches of both channels are the four lanes of one vector, so
// one chain of vector steps does the work of four scalar chains. Every lane does JUCE's own
// arithmetic in JUCE's order, so the samples are JUCE's.
//
// Threads: built and sized on the preparing thread (allocates); the rest runs on the audio
// thread without allocating.
template <typename Sample>
class PolyphaseOversampler
{
public:
    // The transition widths and stop-band levels of one 2x stage, up and down.
    struct StageDesign
    {
        float widthUp, stopbandDbUp, widthDown, stopbandDbDown;
    };

    // One or two stages (2x or 4x) for up to two channels and blocks of up to maxBlockSize
    // samples at the host rate.
    PolyphaseOversampler (int numChannels, const std::vector<StageDesign>& stages, int maxBlockSize);

    int getOversamplingFactor() const noexcept { return 1 << static_cast<int> (stages.size()); }

    // JUCE's integer latency in host samples: the stages' own latency plus the fractional delay
    // that rounds it up.
    Sample getLatencyInSamples() const noexcept { return integerLatency; }

    void reset() noexcept;

    // Up to the engine rate; the block lives in the last stage's buffer until the next call.
    juce::dsp::AudioBlock<Sample> processSamplesUp (const juce::dsp::AudioBlock<const Sample>& input) noexcept;

    // The last processSamplesUp block (changed in place) back down into output.
    void processSamplesDown (juce::dsp::AudioBlock<Sample>& output) noexcept;

    using Lanes = typename FourLanes<Sample>::Type;

private:
    // One allpass chain (up or down) of a stage. Per step: the direct branch's coefficient in
    // lanes 0 and 2, the delayed branch's in lanes 1 and 3; when the delayed branch is one step
    // shorter, its lanes pass the last step by.
    struct Chain
    {
        std::vector<Lanes> coefficients, memories; // memories: JUCE's v1Up or v1Down in lanes
        int directSteps = 0, delayedSteps = 0;
    };

    struct Stage
    {
        Chain up, down;
        Sample delayDown[2] {};
        juce::AudioBuffer<Sample> buffer; // this stage's output at its own rate
    };

    // JUCE's Thiran delay line at a fixed delay of under two samples, which is all the integer
    // latency needs: y[n] = x[n-d-1] + alpha (x[n-d] - y[n-1]) with JUCE's split of the delay
    // into d and alpha, kept as the last two inputs and the last output per channel.
    struct ThiranDelay
    {
        int whole = 0; // d: 0 or 1
        Sample fraction = 0, alpha = 0;
        Sample previousIn[2][2] {}; // [channel][x[n-1], x[n-2]]
        Sample previousOut[2] {};

        void setDelay (Sample delayInSamples) noexcept;
        void reset() noexcept;
        Sample step (Sample x0, Sample& x1, Sample& x2, Sample& y) const noexcept;
        void process (Sample* data, int channel, int numSamples) noexcept;
        void processPair (Sample* left, Sample* right, int numSamples) noexcept;
    };

    int numChannels;
    std::vector<Stage> stages;
    Sample integerLatency = 0, fractionalDelay = 0;
    ThiranDelay delay;

    static Chain makeChain (float width, float stopbandDb);
    void upStage (Stage& stage, const Sample* inL, const Sample* inR, int numSamples) noexcept;
    void downStage (Stage& stage, Sample* outL, Sample* outR, int numSamples) noexcept;
};

extern template class PolyphaseOversampler<float>;
extern template class PolyphaseOversampler<double>;
