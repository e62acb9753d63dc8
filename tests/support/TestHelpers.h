#pragma once

#include "processor/BriskotaneAudioProcessor.h"

#include <functional>

namespace TestHelpers
{
    // Sets a parameter by its plain value, as the host would through the normalised axis.
    void setPlain (BriskotaneAudioProcessor& p, const char* id, float plainValue);

    // Fills every channel with a sine of the given peak and frequency, starting at phase index.
    void fillSine (juce::AudioBuffer<float>& buffer, double sampleRate, double hz, float peak, int phaseIndex = 0);

    float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int length = -1);

    // Runs blocks of the given size through the processor, filling each with source (or
    // leaving it as it is when source is empty), and calls inspect after each.
    void runBlocks (BriskotaneAudioProcessor& p, int numBlocks, int blockSize, int numChannels,
                    const std::function<void (juce::AudioBuffer<float>&, int blockIndex)>& source,
                    const std::function<void (const juce::AudioBuffer<float>&, int blockIndex)>& inspect = {});

    // Pumps the message loop until condition holds or the timeout passes. Between two checks the
    // loop runs at least as long as the last check took: a slow check (a screen grab takes over
    // 100 ms in a sanitizer build) would otherwise leave the timers, fades and repaints a few
    // milliseconds in every hundred, and a fade would seem to stall.
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs);
} // namespace TestHelpers
