/*
 * Runs a background thread that, from construction until destruction, passes a 220 Hz sine at half
 * scale through each lane's plug-in in turn and then sleeps about one block's duration. Each lane
 * keeps its own buffer, phase and atomic counters; the thread writes the counters and the query
 * methods read them from the test's thread.
 */
#include "window/AudioPump.h"

#include "window/MessageLoop.h"

#include <cmath>

struct AudioPump::Lane
{
    explicit Lane (HostedPlugin& p) : plugin (p), buffer (2, p.getBlockSize()) {}

    HostedPlugin& plugin;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double phase = 0.0;

    std::atomic<int> blocks { 0 };
    std::atomic<float> lastPeak { 0.0f };
    std::atomic<bool> nonFinite { false };
};

AudioPump::AudioPump (std::vector<HostedPlugin*> plugins)
{
    for (auto* p : plugins)
        lanes.push_back (std::make_unique<Lane> (*p));

    // Started only after every lane exists, so run never sees the vector grow.
    thread = std::thread ([this] { run(); });
}

AudioPump::~AudioPump()
{
    // The thread ends its current pass, including its sleep, before join returns.
    keepRunning = false;
    thread.join();
}

void AudioPump::run()
{
    while (keepRunning)
    {
        // Stays 10 ms only when there are no lanes; otherwise the last lane's block length sets
        // the sleep.
        double blockMs = 10.0;

        for (auto& lane : lanes)
        {
            auto& buffer = lane->buffer;
            const auto increment = juce::MathConstants<double>::twoPi * 220.0 / lane->plugin.getSampleRate();

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto sample = 0.5f * (float) std::sin (lane->phase);
                // Wrapping keeps the phase small, so precision does not drift over long runs.
                lane->phase = std::fmod (lane->phase + increment, juce::MathConstants<double>::twoPi);

                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    buffer.setSample (ch, i, sample);
            }

            lane->plugin.instance().processBlock (buffer, lane->midi);

            float peak = 0.0f;
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const auto s = buffer.getSample (ch, i);
                    if (! std::isfinite (s))
                        lane->nonFinite = true;
                    else
                        peak = juce::jmax (peak, std::abs (s));
                }

            lane->lastPeak = peak;
            ++lane->blocks;
            // For example, 512 samples at 48000 Hz gives about 10.67 ms, a sleep of 10666 µs.
            blockMs = 1000.0 * buffer.getNumSamples() / lane->plugin.getSampleRate();
        }

        std::this_thread::sleep_for (std::chrono::microseconds ((int) (blockMs * 1000.0)));
    }
}

int AudioPump::blocks (size_t index) const
{
    return lanes[index]->blocks;
}

float AudioPump::lastPeak (size_t index) const
{
    return lanes[index]->lastPeak;
}

bool AudioPump::sawNonFinite (size_t index) const
{
    return lanes[index]->nonFinite;
}

bool AudioPump::waitForMoreBlocks (size_t index, int count, int timeoutMs) const
{
    // The target counts from the blocks done at the time of the call.
    const auto target = blocks (index) + count;
    return MessageLoop::pumpUntil ([&] { return blocks (index) >= target; }, timeoutMs);
}
