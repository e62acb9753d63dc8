#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Stereo-linked safety limiter after the clip engine: instant attack, exponential release,
// holds the output under -0.01 dBFS and hard-clips at -0.003 dBFS. Mode 0 ("Off") fades the
// limiter out over the 30 ms enable ramp and then leaves the audio bit-for-bit untouched.
// The plug-in runs it on float; the double one is the reference the float one is measured against.
template <typename Sample>
class BasicSafetyLimiter
{
public:
    static constexpr Sample ceiling = static_cast<Sample> (0.9988487f);  // -0.01 dBFS
    static constexpr Sample hardClip = static_cast<Sample> (0.9996546f); // -0.003 dBFS

    using Ramp = juce::SmoothedValue<Sample, juce::ValueSmoothingTypes::Linear>;

    // Sizes the single-channel gain list; never called on the audio thread.
    void prepare (double rate, int mode, int numOutputChannels);

    // Follows the mode and the rate; a change starts a new 30 ms ramp. Audio thread.
    void update (int mode, Sample rate) noexcept;

    void process (juce::AudioBuffer<Sample>& chunk) noexcept;

    // Back to unity gain without touching the ramps.
    void resetGains() noexcept;

    static Sample releaseCoefficient (int mode, Sample rate) noexcept;

    int limiterMode = 1;
    Sample limiterRate = static_cast<Sample> (44100);
    Sample limiterCoefficient = 0;
    Ramp limiterEnableRamp, limiterReleaseRamp;
    Sample stereoGain = 1;
    std::vector<Sample> channelGains { Sample (1) };
};

using SafetyLimiter = BasicSafetyLimiter<float>;

extern template class BasicSafetyLimiter<float>;
extern template class BasicSafetyLimiter<double>;
