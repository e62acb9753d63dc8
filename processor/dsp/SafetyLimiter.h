#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Stereo-linked safety limiter after the clip engine: instant attack, exponential release,
// holds the output under -0.01 dBFS and hard-clips at -0.003 dBFS. Mode 0 ("Off") fades the
// limiter out over the 30 ms enable ramp and then leaves the audio bit-for-bit untouched.
// The plug-in runs it on float; the double one is the reference the float one is measured against.
//
// The release runs on the gain's depth below unity (1 - gain), not on the gain: float has
// resolution to spare near zero, while a gain near 1 moves in steps of 6e-8, too coarse for a
// 150 ms release (it would stall 2e-4 short of unity and lag the exact curve on the way).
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
    Sample stereoDepth = 0;                        // 1 - the stereo-linked gain
    std::vector<Sample> channelDepths { Sample (0) }; // the same for a single channel
    Sample stereoGain = 1;                         // 1 - stereoDepth after the last chunk, for display

private:
    // Instant attack to the depth the peak needs, exponential release towards none.
    static void attackOrRelease (Sample& d, Sample peak, Sample r) noexcept
    {
        const auto target = peak > ceiling ? (peak - ceiling) / peak : Sample (0);
        d = target > d ? target : (Sample (1) - r) * target + r * d;
    }

    // The gain of the depth and the hard clip, faded in by the enable amount e.
    static Sample limit (Sample x, Sample d, Sample e) noexcept
    {
        return (juce::jlimit (-hardClip, hardClip, (Sample (1) - d) * x) - x) * e + x;
    }

    // One chunk with the depth given (right is null for a single channel).
    void limitWithIdleRamps (Sample* left, Sample* right, int numSamples, Sample& depth) noexcept;
    void limitWithMovingRamps (Sample* left, Sample* right, int numSamples, Sample& depth) noexcept;
};

using SafetyLimiter = BasicSafetyLimiter<float>;

extern template class BasicSafetyLimiter<float>;
extern template class BasicSafetyLimiter<double>;
