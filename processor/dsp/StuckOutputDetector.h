#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// Notices an output that sits at a steady non-zero level for half a second while the input
// keeps moving, which means some filter or shaper state has latched. The owner then resets
// the engine and fades back in.
//
// A loud input with a DC offset driven into the ceiling also gives a steady output, and that
// one is legitimate: the input never leaves the side of zero the output sits on. So a steady
// output only counts as stuck while the input has recently swung to the other side of zero.
class StuckOutputDetector
{
public:
    // One channel's running values: the mean, deviation and change of its output (wet) and input
    // (dry), and how long each condition has held.
    struct Record
    {
        float wetMean = 0, wetDeviation = 0, wetChange = 0;
        float dryMean = 0, dryDeviation = 0, dryChange = 0;
        float previousWet = 0, previousDry = 0;
        int count = 0;
        int samplesSinceDryOpposed = 0;
    };

    // The time constants and limits at one sample rate.
    struct Settings
    {
        float a, b;        // 40 ms for the means, 12 ms for the deviations and changes
        int limit;         // samples a channel must stay stuck: max (1024, 0.5 s)
        int opposedWindow; // 100 ms: an input down to 5 Hz crosses to the other side within it

        static Settings at (float sampleRate) noexcept;
    };

    void clear() noexcept;

    // Feeds one chunk of wet output and its dry input (channels 0 and 1 at most). Returns true
    // when any channel has stayed stuck for the limit.
    bool process (const juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int numChannels, float sampleRate) noexcept;

    Record records[2];

private:
    // One sample of one channel; skips a sample that is not finite. True once the channel's count
    // reaches the limit.
    [[gnu::always_inline]] static inline bool step (Record& rec, float wet, float dry, const Settings& s) noexcept;

    // Both channels side by side in vector lanes, with the results of step; nothing, and the
    // records left as they were, when a sample is not finite.
    static std::optional<bool> processStereo (Record& rec0, Record& rec1, const float* const (&rows)[4], int numSamples,
                                              const Settings& s) noexcept;
};
