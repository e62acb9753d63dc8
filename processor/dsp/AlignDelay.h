#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <vector>

// A whole-sample delay for the latency alignment of the wet and dry paths, one channel. It gives
// the same samples as juce::dsp::DelayLine without interpolation (the sample pushed `delay`
// pushes ago, silence before that; the delay is held to the same upper limit) but takes a
// chunk at a time, so the cost is two copies per chunk instead of two calls per sample.
//
// The ring holds a whole chunk beyond the longest delay, so a chunk can be written before it is
// read back. prepare and setMaximumDelayInSamples allocate; the rest never does.
class AlignDelay
{
public:
    AlignDelay() = default;

    // The longest delay, as juce::dsp::DelayLine counts it (its upper limit is max(4, n + 1) - 1).
    void setMaximumDelayInSamples (int maxDelayInSamples)
    {
        totalSize = std::max (4, maxDelayInSamples + 1);
        allocate();
    }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        maxBlock = static_cast<int> (std::max<juce::uint32> (1, spec.maximumBlockSize));
        allocate();
    }

    void reset() noexcept
    {
        std::fill (ring.begin(), ring.end(), 0.0f);
        writePos = 0;
    }

    void setDelay (int newDelay) noexcept { delay = std::clamp (newDelay, 0, totalSize - 1); }
    int getDelay() const noexcept { return delay; }

    // Appends n samples (n at most the prepared block size).
    void push (const float* input, int n) noexcept
    {
        const auto size = static_cast<int> (ring.size());

        if (n <= 0 || n > maxBlock || size == 0)
            return;

        const auto first = std::min (n, size - writePos);
        std::copy (input, input + first, ring.data() + writePos);
        std::copy (input + first, input + n, ring.data());
        writePos = (writePos + n) % size;
    }

    // The delayed samples that belong to the last n pushed ones, as up to two runs in the ring
    // (fn (pointer, count, offset) once or twice, offset counting from the first of the n).
    template <typename Fn>
    void forEachDelayedRun (int n, Fn&& fn) const noexcept
    {
        const auto size = static_cast<int> (ring.size());

        if (n <= 0 || n > maxBlock || size == 0)
            return;

        const auto start = ((writePos - n - delay) % size + size) % size;
        const auto first = std::min (n, size - start);
        fn (ring.data() + start, first, 0);

        if (first < n)
            fn (ring.data(), n - first, first);
    }

    // push, then the delayed samples into output (which may be the input).
    void process (const float* input, float* output, int n) noexcept
    {
        push (input, n);
        forEachDelayedRun (n, [output] (const float* run, int count, int offset)
                           { std::copy (run, run + count, output + offset); });
    }

private:
    void allocate()
    {
        ring.assign (static_cast<size_t> (totalSize + maxBlock), 0.0f);
        writePos = 0;
    }

    std::vector<float> ring;
    int totalSize = 4, maxBlock = 1, delay = 0, writePos = 0;
};
