// One runner for every test program: a private HOME, JUCE's GUI initialiser, then GoogleTest.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace
{
    // For checking the tests themselves: with BRISKOTANE_TEST_STALLS=<ms>[:<gap ms>] in the
    // environment, the message loop stalls now and then (on average once every gap of loop, 1000
    // ms unless given) for up to that long, as one turn of it does in a sanitizer build on a busy
    // machine. A test that waits a fixed time before it checks that something happened fails
    // under it; one that waits for the thing itself only takes longer.
    // BRISKOTANE_TEST_STALL_SEED=<n> repeats a run's stalls.
    class LoopStaller : private juce::Timer
    {
    public:
        LoopStaller (int longestMs, int meanGapMs, juce::int64 seed)
            : longest (longestMs), ticksPerStall (juce::jmax (1, meanGapMs / tickMs)), random (seed)
        {
            startTimer (tickMs);
        }

    private:
        static constexpr int tickMs = 20;

        void timerCallback() override
        {
            if (random.nextInt (ticksPerStall) == 0)
                juce::Thread::sleep (random.nextInt ({ longest / 4, longest + 1 }));
        }

        int longest, ticksPerStall;
        juce::Random random;
    };

    std::unique_ptr<LoopStaller> makeStallerIfAsked()
    {
        const auto setting = juce::SystemStats::getEnvironmentVariable ("BRISKOTANE_TEST_STALLS", {});
        const auto longest = setting.upToFirstOccurrenceOf (":", false, false).getIntValue();
        const auto gap = setting.containsChar (':') ? setting.fromFirstOccurrenceOf (":", false, false).getIntValue() : 1000;

        if (longest <= 0)
            return {};

        auto seed = juce::SystemStats::getEnvironmentVariable ("BRISKOTANE_TEST_STALL_SEED", {}).getLargeIntValue();

        if (seed == 0)
            seed = juce::Time::currentTimeMillis();

        std::cout << "message loop stalls of up to " << longest << " ms, one in about " << gap
                  << " ms of loop, seed " << seed << std::endl;
        return std::make_unique<LoopStaller> (juce::jmax (4, longest), gap, seed);
    }
} // namespace

int main (int argc, char** argv)
{
    // Before JUCE or any test reads it: the user's real folders are never touched.
    std::string homeTemplate = "/tmp/briskotane-test-home-XXXXXX";
    if (mkdtemp (homeTemplate.data()) == nullptr)
        return 2;

    setenv ("HOME", homeTemplate.c_str(), 1);

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto staller = makeStallerIfAsked();
        result = RUN_ALL_TESTS();
    }

    juce::File (juce::String (homeTemplate)).deleteRecursively();
    return result;
}
