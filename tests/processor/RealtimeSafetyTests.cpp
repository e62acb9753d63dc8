#include "support/AllocationCounter.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <random>

// The audio thread must never touch the heap: every block is processed with all fourteen
// parameters moving (set from the audio thread, as host automation does), and every heap call
// made on this thread inside the scope is counted.
TEST (RealtimeSafety, ProcessBlockAllocatesNothingWhileEveryParameterMoves)
{
    for (const auto channels : { 2, 1 })
    {
        BriskotaneAudioProcessor p;

        if (channels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (p.setBusesLayout (mono));
        }

        p.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> buffer (channels, 512);
        juce::AudioBuffer<float> longBuffer (channels, 9000); // sliced into two chunks
        juce::MidiBuffer midi;
        std::mt19937 rng (1234);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto& params = p.getParameters();

        // Let the first-use paths (timers, lazily built tables) run outside the count.
        TestHelpers::runBlocks (p, 4, 512, channels, {});

        std::size_t allocations = 0;
        {
            AllocationCounter::ScopedCount count;

            for (int block = 0; block < 600; ++block)
            {
                for (auto* param : params)
                    if (block % 3 == 0 || unit (rng) < 0.2f)
                        param->setValueNotifyingHost (unit (rng));

                auto& target = block % 50 == 49 ? longBuffer : buffer;

                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < target.getNumSamples(); ++i)
                        target.setSample (ch, i, (unit (rng) * 2.0f - 1.0f) * (block % 10 == 0 ? 40.0f : 1.0f));

                if (block % 97 == 5)
                    target.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());

                p.processBlock (target, midi);
            }

            allocations = count.count();
        }

        EXPECT_EQ (allocations, 0u) << channels << " channel(s)";
    }
}

TEST (RealtimeSafety, TheCounterSeesTheWholeMallocFamily)
{
    std::size_t seen = 0;
    {
        AllocationCounter::ScopedCount count;
        juce::HeapBlock<float> block (64, true); // calloc
        block.realloc (128);                     // realloc
        // volatile keeps the compiler from pairing away the malloc/free and new/delete.
        void* volatile raw = std::malloc (16);
        std::free (raw);
        int* volatile owned = new int (3); // operator new
        delete owned;
        seen = count.count();
    }
    EXPECT_GE (seen, 4u);
}
