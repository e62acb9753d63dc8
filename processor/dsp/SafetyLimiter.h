#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Stereo-linked safety limiter after the clip engine: instant attack, exponential release,
// holds the output under -0.01 dBFS and hard-clips at -0.003 dBFS. Mode 0 ("Off") fades the
// limiter out over the 30 ms enable ramp and then leaves the audio bit-for-bit untouched.
class SafetyLimiter
{
public:
    static constexpr float ceiling = 0.9988487f;  // -0.01 dBFS
    static constexpr float hardClip = 0.9996546f; // -0.003 dBFS

    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // Sizes the single-channel gain list; never called on the audio thread.
    void prepare (double rate, int mode, int numOutputChannels);

    // Follows the mode and the rate; a change starts a new 30 ms ramp. Audio thread.
    void update (int mode, float rate) noexcept;

    void process (juce::AudioBuffer<float>& chunk) noexcept;

    // Back to unity gain without touching the ramps.
    void resetGains() noexcept;

    static float releaseCoefficient (int mode, float rate) noexcept;

    int limiterMode = 1;
    float limiterRate = 44100.0f;
    float limiterCoefficient = 0.0f;
    Ramp limiterEnableRamp, limiterReleaseRamp;
    float stereoGain = 1.0f;
    std::vector<float> channelGains { 1.0f };
};
