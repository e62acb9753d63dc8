// Latency per rate and choice, alignment of the wet, dry and delta paths, and the run-time
// switch between factors with its fades, timeout and latency hand-off to the host.

#include "EngineTestRig.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <thread>

using namespace EngineTestRig;

namespace
{
    // What the host side sees: latency changes and gestures, as the VST3 wrapper would. Listens
    // to the processor for as long as it lives.
    struct HostSpy : juce::AudioProcessorListener
    {
        explicit HostSpy (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~HostSpy() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.push_back ({ index, value });
        }

        void audioProcessorChanged (juce::AudioProcessor* changed, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                latencies.push_back (changed->getLatencySamples());
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begins.push_back (index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ends.push_back (index); }

        juce::AudioProcessor& processor;
        std::vector<std::pair<int, float>> changes;
        std::vector<int> latencies, begins, ends;
    };

    int referenceLatency (int factor)
    {
        const auto os = makeOversampler (factor, 2, 512);
        return os != nullptr ? juce::roundToInt (os->getLatencyInSamples()) : 0;
    }

    juce::AudioBuffer<float> constantBlock (int channels, int n, float value)
    {
        juce::AudioBuffer<float> b (channels, n);

        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, n);

        return b;
    }

    // Processes one block of a constant 0.5 and returns it.
    juce::AudioBuffer<float> feedConstant (BriskotaneAudioProcessor& p, int n)
    {
        auto b = constantBlock (2, n, 0.5f);
        juce::MidiBuffer midi;
        p.processBlock (b, midi);
        return b;
    }

    int oversamplingIndex (BriskotaneAudioProcessor& p)
    {
        return p.valueTreeState.getParameter ("Oversampling")->getParameterIndex();
    }

    void pumpFor (int ms)
    {
        TestHelpers::pumpUntil ([] { return false; }, ms);
    }

    // Once the message thread has had its chance: the host still sees no latency and was
    // never told of a change.
    void expectHostKeepsZeroLatency (const BriskotaneAudioProcessor& p, const HostSpy& spy, int pumpMs)
    {
        pumpFor (pumpMs);
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_TRUE (spy.latencies.empty());
    }
} // namespace

//==============================================================================
TEST (OversamplingLatency, ReportedLatencyPerRateAndChoice)
{
    const auto latency2x = referenceLatency (2);
    const auto latency4x = referenceLatency (4);
    std::cout << "[ figures  ] 2x latency " << latency2x << " samples, 4x latency " << latency4x << " samples\n";

    struct Case
    {
        double rate;
        int factors[3]; // effective factor for ZERO, HQ, ULTRA
        int reported;   // for HQ and ULTRA
    };

    const Case cases[] {
        { 44100.0, { 1, 2, 4 }, latency4x }, { 48000.0, { 1, 2, 4 }, latency4x }, { 88200.0, { 1, 2, 2 }, latency2x },
        { 96000.0, { 1, 2, 2 }, latency2x }, { 176400.0, { 1, 1, 1 }, 0 },       { 192000.0, { 1, 1, 1 }, 0 },
    };

    for (const auto& c : cases)
    {
        for (int choice = 0; choice < 3; ++choice)
        {
            auto p = makeProcessor (c.rate, 512, 2, { { "Oversampling", (float) choice } });
            const auto context = ::testing::Message() << c.rate << " Hz, choice " << choice;

            EXPECT_EQ (p->effectiveFactor, c.factors[choice]) << context;
            EXPECT_EQ (p->getLatencySamples(), choice == 0 ? 0 : c.reported) << context;
            EXPECT_EQ (p->getReportedLatency(), choice == 0 ? 0 : c.reported) << context;
            EXPECT_EQ (p->pathLatency, referenceLatency (c.factors[choice])) << context;
            EXPECT_EQ (p->alignmentDelay(), choice == 0 ? 0 : c.reported - referenceLatency (c.factors[choice])) << context;
        }
    }
}

TEST (OversamplingLatency, WetPathLinesUpWithTheReportedLatency)
{
    // Low tones see the oversamplers' phase delay, which is what JUCE reports; the best lag
    // between input and output must be the reported latency at every factor.
    const std::pair<double, int> cases[] { { 44100.0, 0 }, { 44100.0, 1 }, { 44100.0, 2 }, { 96000.0, 1 }, { 96000.0, 2 } };

    for (const auto& [rate, choice] : cases)
    {
        auto p = makeProcessor (rate, 512, 2, { { "Oversampling", (float) choice } });
        const auto latency = p->getLatencySamples();
        const auto length = juce::roundToInt (rate); // one second
        auto in = sine (length, rate, 40.0, 0.4f);
        const auto second = sine (length, rate, 113.0, 0.2f, 0.7);

        for (size_t i = 0; i < in.size(); ++i)
            in[i] += second[i];

        const auto out = runSignal (*p, { in, in }, 512);

        const auto errorAt = [&] (int lag)
        {
            double sum = 0.0;
            const auto from = (size_t) length / 2;

            for (size_t i = from; i < (size_t) length; ++i)
                sum += std::pow ((double) out[0][i] - (double) in[i - (size_t) lag], 2.0);

            return std::sqrt (sum / (double) (length - (int) from));
        };

        auto bestLag = 0;

        for (int lag = 1; lag <= latency + 20; ++lag)
            if (errorAt (lag) < errorAt (bestLag))
                bestLag = lag;

        EXPECT_EQ (bestLag, latency) << rate << " Hz, choice " << choice;
        EXPECT_LT (errorAt (latency), 2.0e-4) << rate << " Hz, choice " << choice;
        std::cout << "[ figures  ] " << rate << " Hz choice " << choice << ": latency " << latency << ", rms error at it "
                  << errorAt (latency) << ", one sample off " << errorAt (latency + 1) << "\n";
    }
}

TEST (OversamplingLatency, DeltaSubtractsExactlyTheDelayedDry)
{
    for (int choice = 0; choice < 3; ++choice)
    {
        const auto settings = Settings { { "Oversampling", (float) choice }, { "Drive", 60.0f }, { "ClipMode", 2.0f } };
        auto plain = makeProcessor (44100.0, 441, 2, settings);
        auto delta = makeProcessor (44100.0, 441, 2, settings);
        delta->deltaEnabled.store (true);
        const auto latency = plain->getLatencySamples();

        const std::vector<std::vector<float>> in { sine (20 * 441, 44100.0, 997.0, 1.3f), sine (20 * 441, 44100.0, 221.0, 0.7f) };
        const auto wet = runSignal (*plain, in, 441);
        const auto heard = runSignal (*delta, in, 441);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            for (size_t i = 0; i < wet[0].size(); ++i)
            {
                const auto dry = i >= (size_t) latency ? in[ch][i - (size_t) latency] : 0.0f;
                ASSERT_EQ (heard[ch][i], wet[ch][i] - dry) << "choice " << choice << " sample " << i;
            }
        }
    }
}

//==============================================================================
TEST (OversamplingSwitch, ZeroToHqFadesSwitchesInSilenceAndReportsTheLatencyOnce)
{
    constexpr int n = 1024;
    auto p = makeProcessor (44100.0, n, 2);
    HostSpy spy (*p);
    const auto fade = juce::roundToInt (44100.0 * 0.015); // 662

    for (int i = 0; i < 3; ++i)
        ASSERT_NEAR (feedConstant (*p, n).getSample (0, n - 1), 0.5f, 1.0e-6f);

    TestHelpers::setPlain (*p, "Oversampling", 1.0f);

    // Fade-out over 15 ms, then silence until the next chunk; still at 1x.
    const auto out = feedConstant (*p, n);
    EXPECT_EQ (p->effectiveFactor, 1);
    EXPECT_TRUE (p->oversamplingSwitchBusy.load());

    for (int i = 0; i < n; ++i)
    {
        const auto expected = i < fade ? 0.5f * (1.0f - (float) (i + 1) / (float) fade) : 0.0f;
        ASSERT_NEAR (out.getSample (0, i), expected, 1.0e-5f) << i;
        ASSERT_NEAR (out.getSample (1, i), expected, 1.0e-5f) << i;
    }

    EXPECT_EQ (out.getSample (0, fade - 1), 0.0f);

    // The next chunk switches to 2x and fades in over 15 ms: the path starts from cleared
    // filters, just like a processor freshly prepared at "HQ".
    const auto in = feedConstant (*p, n);
    EXPECT_EQ (p->effectiveFactor, 2);
    EXPECT_EQ (p->currentOversamplingChoice, 1);

    auto fresh = makeProcessor (44100.0, n, 2, { { "Oversampling", 1.0f } });
    const auto reference = feedConstant (*fresh, n);

    for (int i = 0; i < n; ++i)
    {
        const auto gain = i < fade ? (float) (i + 1) / (float) fade : 1.0f;
        ASSERT_NEAR (in.getSample (0, i), gain * reference.getSample (0, i), 1.0e-5f) << i;
    }

    for (int i = 0; i < 10; ++i)
        feedConstant (*p, n);

    const auto settled = feedConstant (*p, n);
    EXPECT_NEAR (settled.getSample (0, n - 1), 0.5f, 1.0e-3f);
    EXPECT_FALSE (p->oversamplingSwitchBusy.load());

    // The host hears of the new latency only through the message thread, exactly once.
    EXPECT_EQ (p->getLatencySamples(), 0);
    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return p->getLatencySamples() == referenceLatency (4); }, 2000));
    pumpFor (100);
    EXPECT_EQ (spy.latencies, std::vector<int> { referenceLatency (4) });
}

TEST (OversamplingSwitch, HqToUltraAtNinetySixKilohertzIsQuiet)
{
    constexpr int n = 512;
    const auto settings = Settings { { "Oversampling", 1.0f }, { "Drive", 50.0f }, { "ClipMode", 2.0f } };
    auto switched = makeProcessor (96000.0, n, 2, settings);
    auto steady = makeProcessor (96000.0, n, 2, settings);
    HostSpy spy (*switched);

    const std::vector<std::vector<float>> in { sine (n, 96000.0, 997.0, 1.2f), sine (n, 96000.0, 331.0, 0.9f) };

    for (int b = 0; b < 8; ++b)
    {
        if (b == 3)
            TestHelpers::setPlain (*switched, "Oversampling", 2.0f);

        const auto a = runSignal (*switched, in, n);
        const auto c = runSignal (*steady, in, n);
        ASSERT_EQ (a, c) << "block " << b;
    }

    EXPECT_EQ (switched->currentOversamplingChoice, 2);
    EXPECT_EQ (switched->effectiveFactor, 2);
    EXPECT_EQ (switched->switchState, 0);
    EXPECT_EQ (switched->latencyRequestId.load(), 0);
    EXPECT_FALSE (switched->oversamplingSwitchBusy.load());
    pumpFor (50);
    EXPECT_TRUE (spy.latencies.empty());
}

TEST (OversamplingSwitch, HqToUltraAtFortyFourKilohertzFadesWithoutALatencyRequest)
{
    constexpr int n = 1024;
    auto p = makeProcessor (44100.0, n, 2, { { "Oversampling", 1.0f } });
    feedConstant (*p, n);
    TestHelpers::setPlain (*p, "Oversampling", 2.0f);

    const auto out = feedConstant (*p, n);
    EXPECT_EQ (p->switchState, 2);
    EXPECT_EQ (out.getSample (0, n - 1), 0.0f);

    feedConstant (*p, n);
    EXPECT_EQ (p->effectiveFactor, 4);
    EXPECT_EQ (p->getReportedLatency(), referenceLatency (4));
    EXPECT_EQ (p->latencyRequestId.load(), 0);
}

TEST (OversamplingSwitch, ARequestFromBeforeARePrepareIsIgnored)
{
    constexpr int n = 1024;
    auto p = makeProcessor (44100.0, n, 2);
    HostSpy spy (*p);

    TestHelpers::setPlain (*p, "Oversampling", 1.0f);
    feedConstant (*p, n);
    feedConstant (*p, n); // publishes the 4x latency
    ASSERT_NE (p->latencyRequestId.load(), 0);
    ASSERT_EQ (p->latencyRequestSamples.load(), referenceLatency (4));

    // The host re-prepares (back at "ZERO") before the message thread ran.
    TestHelpers::setPlain (*p, "Oversampling", 0.0f);
    p->prepareToPlay (44100.0, n);
    expectHostKeepsZeroLatency (*p, spy, 150);
}

TEST (OversamplingSwitch, LargeHostBlocksStillLandTheSwitch)
{
    // Chunks of a third of a second: fade-out in one, switch and fade-in in the next. Half a
    // second of audio passes before the switch can finish, and it must not be abandoned.
    constexpr int n = 16384;
    auto p = makeProcessor (44100.0, n, 2);

    TestHelpers::setPlain (*p, "Oversampling", 1.0f);
    feedConstant (*p, n);
    feedConstant (*p, n);
    feedConstant (*p, n);

    EXPECT_EQ (p->currentOversamplingChoice, 1);
    EXPECT_EQ (p->effectiveFactor, 2);
    EXPECT_EQ (p->switchState, 0);
    EXPECT_FALSE (p->pendingOversamplingChoice.load());
    EXPECT_FALSE (p->oversamplingSwitchBusy.load());
}

TEST (OversamplingSwitch, TimeoutRestoresThePreviousChoiceInsideAGesture)
{
    constexpr int n = 1024;
    auto p = makeProcessor (44100.0, n, 2);
    HostSpy spy (*p);
    const auto index = oversamplingIndex (*p);

    TestHelpers::setPlain (*p, "Oversampling", 1.0f);
    spy.changes.clear();
    feedConstant (*p, n);
    ASSERT_EQ (p->switchState, 2);

    // As if the audio had stalled mid-switch until the time ran out.
    p->switchTimeout = 1;
    feedConstant (*p, n);

    EXPECT_EQ (p->currentOversamplingChoice, 0);
    EXPECT_EQ (p->effectiveFactor, 1);
    EXPECT_TRUE (p->pendingOversamplingChoice.load());

    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return ! p->pendingOversamplingChoice.load(); }, 2000));
    EXPECT_EQ (p->valueTreeState.getRawParameterValue ("Oversampling")->load(), 0.0f);
    EXPECT_EQ (spy.begins, std::vector<int> { index });
    EXPECT_EQ (spy.ends, std::vector<int> { index });
    ASSERT_FALSE (spy.changes.empty());
    EXPECT_EQ (spy.changes.back(), std::make_pair (index, 0.0f));

    // With the parameter back at "ZERO" nothing starts again and the switch settles.
    pumpFor (50);
    feedConstant (*p, n);
    feedConstant (*p, n);
    EXPECT_EQ (p->switchState, 0);
    EXPECT_FALSE (p->oversamplingSwitchBusy.load());
    EXPECT_EQ (p->getLatencySamples(), 0);
}

TEST (OversamplingSwitch, AStateChangeCancelsARunningSwitch)
{
    constexpr int n = 1024;
    const auto fade = juce::roundToInt (44100.0 * 0.015);

    // The restored state asks for "ZERO" again: the switch is dropped and the sound fades back.
    {
        auto p = makeProcessor (44100.0, n, 2);
        TestHelpers::setPlain (*p, "Oversampling", 1.0f);
        feedConstant (*p, n);
        ASSERT_EQ (p->switchState, 2);

        TestHelpers::setPlain (*p, "Oversampling", 0.0f);
        p->stateChanged.store (true);
        const auto out = feedConstant (*p, n);

        EXPECT_FALSE (p->stateChanged.load());
        EXPECT_EQ (p->effectiveFactor, 1);
        EXPECT_EQ (p->switchState, 0);
        EXPECT_FALSE (p->oversamplingSwitchBusy.load());
        EXPECT_EQ (p->latestRequestedLatency.load(), 0);
        EXPECT_NEAR (out.getSample (0, 0), 0.5f / (float) fade, 1.0e-5f);
        EXPECT_NEAR (out.getSample (0, n - 1), 0.5f, 1.0e-6f);
    }

    // The state still asks for "HQ": the pending switch is cancelled at the silent point (no
    // switch in this chunk), then starts afresh and lands one chunk later.
    {
        auto p = makeProcessor (44100.0, n, 2);
        TestHelpers::setPlain (*p, "Oversampling", 1.0f);
        feedConstant (*p, n);

        p->stateChanged.store (true);
        const auto out = feedConstant (*p, n);
        EXPECT_EQ (p->effectiveFactor, 1);
        EXPECT_EQ (out.getMagnitude (0, 0, n), 0.0f);

        feedConstant (*p, n);
        EXPECT_EQ (p->effectiveFactor, 2);
    }
}

TEST (OversamplingSwitch, ANewChoiceWhileFadingInFadesOutFromWhereItIs)
{
    constexpr int n = 331; // half the 15 ms fade
    auto p = makeProcessor (44100.0, 1024, 2);
    TestHelpers::setPlain (*p, "Oversampling", 1.0f);

    while (p->switchState != 3)
        feedConstant (*p, n);

    const auto gain = p->switchGain;
    ASSERT_GT (gain, 0.4f);
    ASSERT_LT (gain, 0.6f);

    TestHelpers::setPlain (*p, "Oversampling", 2.0f);
    feedConstant (*p, 1);
    EXPECT_EQ (p->switchState, 1);
    EXPECT_EQ (p->fadeCountdown, (int) std::ceil ((float) p->fadeLength * gain) - 1);
}

TEST (OversamplingSwitch, GoingBackWhileFadingOutIsQuietAndFadesInFromWhereItIs)
{
    constexpr int n = 331; // half the 15 ms fade
    auto p = makeProcessor (44100.0, 1024, 2);
    HostSpy spy (*p);

    TestHelpers::setPlain (*p, "Oversampling", 1.0f);
    feedConstant (*p, n);
    ASSERT_EQ (p->switchState, 1);
    const auto gain = p->switchGain;
    ASSERT_GT (gain, 0.4f);
    ASSERT_LT (gain, 0.6f);

    // Back to "ZERO" before the switch landed: same factor, same latency, nothing to swap.
    TestHelpers::setPlain (*p, "Oversampling", 0.0f);
    const auto out = feedConstant (*p, n);

    EXPECT_EQ (p->currentOversamplingChoice, 0);
    EXPECT_EQ (p->effectiveFactor, 1);
    EXPECT_FALSE (p->switchPending);
    EXPECT_NEAR (out.getSample (0, 0), 0.5f * (gain + 1.0f / (float) p->fadeLength), 1.0e-5f);

    // The latency in force is asserted again, since a switch had been under way.
    EXPECT_NE (p->latencyRequestId.load(), 0);
    EXPECT_EQ (p->latencyRequestSamples.load(), 0);

    feedConstant (*p, n);
    EXPECT_EQ (p->switchState, 0);
    EXPECT_FALSE (p->oversamplingSwitchBusy.load());
    EXPECT_NEAR (feedConstant (*p, n).getSample (1, n - 1), 0.5f, 1.0e-6f);

    expectHostKeepsZeroLatency (*p, spy, 100);
}

TEST (OversamplingSwitch, ReleaseDropsARunningSwitchAndItsLatencyRequest)
{
    constexpr int n = 1024;
    auto p = makeProcessor (44100.0, n, 2);
    HostSpy spy (*p);

    // Switched and fading in, with the 4x latency published but not yet told to the host.
    TestHelpers::setPlain (*p, "Oversampling", 1.0f);
    feedConstant (*p, n);
    feedConstant (*p, 200);
    ASSERT_EQ (p->switchState, 3);
    ASSERT_NE (p->latencyRequestId.load(), 0);
    p->stateChanged.store (true);

    p->releaseResources();

    EXPECT_EQ (p->switchState, 0);
    EXPECT_EQ (p->switchGain, 1.0f);
    EXPECT_FALSE (p->switchPending);
    EXPECT_EQ (p->targetChoice, p->currentOversamplingChoice);
    EXPECT_EQ (p->previousChoice, p->currentOversamplingChoice);
    EXPECT_FALSE (p->oversamplingSwitchBusy.load());
    EXPECT_FALSE (p->stateChanged.load());
    EXPECT_EQ (p->latencyRequestId.load(), 0);
    EXPECT_EQ (p->latencySequence.load() % 2, 0u);

    expectHostKeepsZeroLatency (*p, spy, 100);
}

TEST (OversamplingLatency, OnlyAConsistentCurrentRequestReachesTheHost)
{
    struct Case
    {
        const char* name;
        std::function<void (BriskotaneAudioProcessor&)> disturb;
        bool applied;
    };

    const Case cases[] {
        { "steady request", [] (BriskotaneAudioProcessor&) {}, true },
        { "caught while being written", [] (BriskotaneAudioProcessor& p) { p.latencySequence.fetch_add (1); }, false },
        { "withdrawn", [] (BriskotaneAudioProcessor& p) { p.clearLatencyRequest(); }, false },
        { "from an earlier prepare", [] (BriskotaneAudioProcessor& p) { p.prepareGeneration.fetch_add (1); }, false },
        { "after release", [] (BriskotaneAudioProcessor& p) { p.prepared.store (false); }, false },
    };

    for (const auto& c : cases)
    {
        // No message loop runs here, so only the explicit calls below read the record.
        auto p = makeProcessor (44100.0, 512, 2);
        HostSpy spy (*p);

        p->publishLatencyRequest (++p->latencyRequestCounter, 123);
        c.disturb (*p);
        p->applyPendingLatency();
        p->applyPendingLatency();

        EXPECT_EQ (p->getLatencySamples(), c.applied ? 123 : 0) << c.name;
        EXPECT_EQ (p->appliedLatency.load(), c.applied ? 123 : 0) << c.name;
        EXPECT_EQ (spy.latencies, c.applied ? std::vector<int> { 123 } : std::vector<int> {}) << c.name;
    }
}

TEST (OversamplingLatency, PreparedLatencyIsTheLastRequestedOneWhilePrepared)
{
    auto p = makeProcessor (44100.0, 512, 2);
    p->latestRequestedLatency.store (55);
    p->applyPreparedLatency();
    EXPECT_EQ (p->getLatencySamples(), 55);
    EXPECT_EQ (p->appliedLatency.load(), 55);

    // Not prepared: nothing is touched.
    p->prepared.store (false);
    p->latestRequestedLatency.store (7);
    p->applyPreparedLatency();
    EXPECT_EQ (p->getLatencySamples(), 55);
}

TEST (OversamplingSwitch, EverySwitchStepRunsWithoutTouchingTheHeap)
{
    // Real changes, a cancel by a state change, a quiet change back while fading, and a
    // timeout with its write-back request: all on the audio thread, so none may allocate.
    constexpr int n = 512;
    auto p = makeProcessor (44100.0, n, 2);
    auto buffer = constantBlock (2, n, 0.5f);
    juce::MidiBuffer midi;

    const auto feed = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, n);

        p->processBlock (buffer, midi);
    };

    auto* oversampling = p->valueTreeState.getParameter ("Oversampling");
    const auto choose = [&] (float normalised) { oversampling->setValueNotifyingHost (normalised); };

    choose (0.5f);
    feed(); // first-use paths outside the count

    std::size_t allocations = 0;
    {
        AllocationCounter::ScopedCount count;

        for (int i = 0; i < 4; ++i)
            feed();

        choose (1.0f);
        feed();
        p->stateChanged.store (true);
        feed();
        choose (0.0f);
        feed();
        choose (1.0f);
        feed();
        choose (0.0f);
        feed();

        choose (0.5f);
        feed();
        feed();
        p->switchTimeout = 1;
        feed();

        for (int i = 0; i < 4; ++i)
            feed();

        allocations = count.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (p->pendingOversamplingChoice.load());
}

TEST (OversamplingLatency, TheMessageThreadNeverReadsAHalfWrittenRecord)
{
    // One writer publishing as fast as it can, one reader: every reading that succeeds must be
    // a record exactly as some publish wrote it (the latency is tied to the id here). The writer
    // goes on until the reader has had its share of readings, so a busy machine that schedules
    // the reader late still races the two.
    auto p = makeProcessor (44100.0, 512, 2);
    std::atomic<bool> done { false };
    std::atomic<int> readings { 0 };
    constexpr juce::int64 minimumId = 200000;
    constexpr int wantedReadings = 1000;
    std::atomic<juce::int64> lastId { 0 };

    std::thread writer ([&]
    {
        juce::int64 id = 0;
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;

        while (++id <= minimumId
               || (readings.load() < wantedReadings && juce::Time::getMillisecondCounter() < giveUpAt))
            p->publishLatencyRequest (id, static_cast<int> (id % 9973));

        lastId.store (id - 1);
        done.store (true);
    });

    int torn = 0;

    while (! done.load())
    {
        BriskotaneAudioProcessor::LatencyRequest r;

        if (p->readLatencyRequest (r) && r.id != 0)
        {
            readings.fetch_add (1);

            if (r.samples != static_cast<int> (r.id % 9973) || r.generation != p->thisPrepareGeneration)
                ++torn;
        }
    }

    writer.join();

    BriskotaneAudioProcessor::LatencyRequest last;
    ASSERT_TRUE (p->readLatencyRequest (last));
    EXPECT_EQ (last.id, lastId.load());
    EXPECT_EQ (torn, 0) << "of " << readings.load() << " readings";
    EXPECT_GE (readings.load(), wantedReadings);
}
