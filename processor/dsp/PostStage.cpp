#include "PostStage.h"

#include "FastMaths.h"

// The double instance (the reference the float engine is measured against) works the float
// settings in double: those promotions are meant.
#pragma GCC diagnostic ignored "-Wdouble-promotion"

template <typename Sample>
void postStage (juce::AudioBuffer<Sample>& chunk, const HostRateLists& lists) noexcept
{
    using FastMaths::limitTo;
    constexpr float sqrtHalf = 0.70710677f;

    const auto numSamples = chunk.getNumSamples();
    const auto stereo = chunk.getNumChannels() >= 2;
    auto* left = chunk.getWritePointer (0);
    auto* right = stereo ? chunk.getWritePointer (1) : nullptr;
    const auto* ceilings = lists.ceilingGains.data();
    const auto* outputGains = lists.outputGains.data();

    // With mid/side after the clipper off, each channel is its limit and output gain alone,
    // several samples at a time.
    if (! stereo || lists.msPostIdle)
    {
        for (auto* channel : { left, right })
            for (int i = 0; channel != nullptr && i < numSamples; ++i)
                channel[i] = limitTo (-ceilings[i], ceilings[i], channel[i]) * outputGains[i];

        return;
    }

    // The limits without branches: a clipped signal sits at the ceiling about as often as not.
    for (int i = 0; i < numSamples; ++i)
    {
        const Sample c = ceilings[i];
        auto l = limitTo (-c, c, left[i]);
        auto r = limitTo (-c, c, right[i]);
        auto p = lists.msPostAmounts[(size_t) i];

        if (p >= 0.0f)
        {
            p = juce::jmin (p, 1.0f);

            if (p > 1.0e-6f)
            {
                const auto m = (l + r) * sqrtHalf * lists.midGains[(size_t) i];
                const auto s = (l - r) * sqrtHalf * lists.sideGains[(size_t) i];
                l = ((m + s) * sqrtHalf - l) * p + l;
                r = ((m - s) * sqrtHalf - r) * p + r;
                l = limitTo (-c, c, l);
                r = limitTo (-c, c, r);
            }
        }

        right[i] = r * outputGains[i];
        left[i] = l * outputGains[i];
    }
}

template void postStage<float> (juce::AudioBuffer<float>&, const HostRateLists&) noexcept;
template void postStage<double> (juce::AudioBuffer<double>&, const HostRateLists&) noexcept;
