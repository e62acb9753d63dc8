/*
 * Test helpers that drive the processor directly and wait on the JUCE message loop. setPlain,
 * fillSine and peakOf set parameters and fill or measure buffers. runBlocks pushes blocks through
 * processBlock, reusing one buffer and an empty MIDI buffer. flushMessages and
 * runOneMillisecondTimersSetSoFar post a marker that sets a shared flag, then hand that flag to
 * pumpUntil, which runs the loop until the flag is set or the timeout passes.
 */
#include "TestHelpers.h"

#include <atomic>
#include <cmath>
#include <memory>

namespace TestHelpers
{
    void setPlain (BriskotaneAudioProcessor& p, const char* id, float plainValue)
    {
        auto* param = p.valueTreeState.getParameter (id);
        jassert (param != nullptr);
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    void fillSine (juce::AudioBuffer<float>& buffer, double sampleRate, double hz, float peak, int phaseIndex)
    {
        // phaseIndex offsets the sample index so that blocks in a row continue one sine: with
        // 512-sample blocks, passing b * 512 for block b leaves no break in phase.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, peak * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * (phaseIndex + i) / sampleRate)));
    }

    float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
    {
        // A negative length means up to the end: start 100 in a 512-sample buffer measures 412
        // samples.
        if (length < 0)
            length = buffer.getNumSamples() - start;

        return buffer.getMagnitude (channel, start, length);
    }

    void runBlocks (BriskotaneAudioProcessor& p, int numBlocks, int blockSize, int numChannels,
                    const std::function<void (juce::AudioBuffer<float>&, int)>& source,
                    const std::function<void (const juce::AudioBuffer<float>&, int)>& inspect)
    {
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < numBlocks; ++b)
        {
            // Cleared for each block, so when source is empty the block goes in silent rather than
            // carrying the last block's output.
            buffer.clear();

            if (source)
                source (buffer, b);

            p.processBlock (buffer, midi);

            if (inspect)
                inspect (buffer, b);
        }
    }

    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto start = juce::Time::getMillisecondCounter();

        for (;;)
        {
            const auto checkStart = juce::Time::getMillisecondCounter();

            if (condition())
                return true;

            const auto now = juce::Time::getMillisecondCounter();

            // Unsigned subtraction keeps the elapsed time right even when the millisecond counter
            // wraps.
            if (now - start > static_cast<juce::uint32> (timeoutMs))
                return false;

            // The turn lasts at least 5 ms, or as long as the last check took when that is longer:
            // a 120 ms check gives a 120 ms turn.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jmax (5, static_cast<int> (now - checkStart)));
        }
    }

    bool flushMessages (int timeoutMs)
    {
        // The queue is handled in the order it was posted, so once this marker has run, so has
        // everything before it.
        auto handled = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([handled] { handled->store (true); });
        return pumpUntil ([handled] { return handled->load(); }, timeoutMs);
    }

    bool runOneMillisecondTimersSetSoFar (int timeoutMs)
    {
        auto fired = std::make_shared<std::atomic<bool>> (false);
        juce::Timer::callAfterDelay (1, [fired] { fired->store (true); });
        return pumpUntil ([fired] { return fired->load(); }, timeoutMs);
    }
} // namespace TestHelpers
