/*
 * Tests the processor's host-facing shell. It covers which bus layouts are supported, the
 * processor's identity and program answers, host bypass, and how prepareToPlay settles rate, block
 * size, oversampling factor and reported latency. It also covers the slicing of long blocks and
 * the pass-through of blocks that fail the processing guard. Several tests read processor members
 * such as preparedBlockSize, effectiveFactor and maxLatency directly. TransportFixture drives a
 * hand-set play head and detects a delay-line reset by a silent first sample, so the order of its
 * setup steps matters.
 */
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    // A layout with exactly one input bus and one output bus.
    Layout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        Layout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }

    // A play head whose transport the test moves by hand; "none" reports no position at all.
    struct ManualPlayHead : juce::AudioPlayHead
    {
        // Starts out reporting no position; tests switch it between none, stopped and playing.
        int state = transportNone;

        // Playing and stopped give a position with only the playing flag set; none gives an empty
        // Optional, like a host without position information.
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (state == transportNone)
                return {};

            PositionInfo info;
            info.setIsPlaying (state == transportPlaying);
            return info;
        }
    };

    // Bypassed at HQ the output is the input delayed by the reported latency, so a reset of the
    // delay lines shows up as a run of zeros at the start of the next block.
    struct TransportFixture : ::testing::Test
    {
        // The parameters are set before prepareToPlay so that preparation sees bypass and HQ, and
        // the play head is attached before any block runs. Positive latency is asserted because
        // without a delay no block could start silent.
        void SetUp() override
        {
            TestHelpers::setPlain (p, "Bypass", 1.0f);
            TestHelpers::setPlain (p, "Oversampling", 1.0f);
            p.setPlayHead (&playHead);
            p.prepareToPlay (48000.0, 512);
            ASSERT_GT (p.getLatencySamples(), 0);
        }

        // Runs one block of DC and reports whether its first sample came out as silence.
        bool blockStartsSilent()
        {
            // Fills both channels with DC 0.5, so a first sample of exactly zero can only come
            // from a cleared delay line; only channel 0, sample 0 is read.
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 512);

            p.processBlock (buffer, midi);
            return buffer.getSample (0, 0) == 0.0f;
        }

        // Four 512-sample blocks bring the delay lines back to steady state, so the next block
        // starts non-silent unless a reset happens.
        void settle()
        {
            for (int i = 0; i < 4; ++i)
                blockStartsSilent();
        }

        BriskotaneAudioProcessor p;
        ManualPlayHead playHead;
    };
} // namespace

TEST (ProcessorShell, BusLayouts)
{
    BriskotaneAudioProcessor p;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // Only matched mono or stereo pairs pass; mismatched, disabled and 5.1 layouts are rejected.
    EXPECT_TRUE (p.isBusesLayoutSupported (makeLayout (mono, mono)));
    EXPECT_TRUE (p.isBusesLayoutSupported (makeLayout (stereo, stereo)));
    EXPECT_FALSE (p.isBusesLayoutSupported (makeLayout (stereo, mono)));
    EXPECT_FALSE (p.isBusesLayoutSupported (makeLayout (mono, stereo)));
    EXPECT_FALSE (p.isBusesLayoutSupported (makeLayout (juce::AudioChannelSet::disabled(), stereo)));
    EXPECT_FALSE (p.isBusesLayoutSupported (makeLayout (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1())));

    // With no layout set, the processor runs stereo on both sides.
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

TEST (ProcessorShell, HostFacingIdentity)
{
    BriskotaneAudioProcessor p;
    EXPECT_EQ (p.getName(), "BRISKOTANE");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    p.changeProgramName (0, "Renamed"); // the one program keeps its name
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_TRUE (p.hasEditor());

    // The host's bypass is our own cross-faded "Bypass": no second bypass parameter appears.
    ASSERT_NE (p.getBypassParameter(), nullptr);
    // The host's bypass must be the very same object as the "Bypass" parameter.
    EXPECT_EQ (p.getBypassParameter(), p.valueTreeState.getParameter ("Bypass"));
}

TEST (ProcessorShell, HostBypassedProcessingCrossFadesAndStaysAligned)
{
    // A host that calls the bypassed entry with the bypass parameter on gets the same
    // latency-aligned dry signal as the plug-in's own bypass.
    BriskotaneAudioProcessor viaHost, viaParameter;

    // Both get HQ so there is latency to align; each is bypassed through the parameter before
    // prepare.
    for (auto* p : { &viaHost, &viaParameter })
    {
        TestHelpers::setPlain (*p, "Oversampling", 1.0f);
        TestHelpers::setPlain (*p, "Bypass", 1.0f);
        p->prepareToPlay (48000.0, 256);
    }

    juce::AudioBuffer<float> a (2, 256), b (2, 256);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        TestHelpers::fillSine (a, 48000.0, 300.0, 0.9f, block * 256);
        b.makeCopyOf (a);
        // One copy goes through the bypassed entry and the other through normal processing; the
        // memcmp below demands bit-identical output.
        viaHost.processBlockBypassed (a, midi);
        viaParameter.processBlock (b, midi);

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (0, std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), 256 * sizeof (float)));
    }

    EXPECT_GT (viaHost.getLatencySamples(), 0);
    // After eight blocks, a holds block 7. Its first sample must equal the input sine at sample 7
    // × 256 minus the latency, so the dry path is delayed by exactly the reported latency.
    EXPECT_EQ (a.getSample (0, 0), 0.9f * (float) std::sin (juce::MathConstants<double>::twoPi * 300.0 * (7 * 256 - viaHost.getLatencySamples()) / 48000.0));
}

TEST (ProcessorShell, PrepareSizesAndRates)
{
    struct Case
    {
        double rate;
        int block;
        double preparedRate;
        int preparedBlock;
    };

    // Blocks below 8192 are raised to 8192, while larger ones such as 16384 and 8193 are kept; a
    // rate of 0 or below falls back to 44100. The dry buffer is sized to the prepared block, so
    // 512 gives 8192.
    const Case cases[] = {
        { 48000.0, 512, 48000.0, 8192 },
        { 44100.0, 16384, 44100.0, 16384 },
        { 0.0, 256, 44100.0, 8192 },
        { -1.0, 8192, 44100.0, 8192 },
        { 96000.0, 8193, 96000.0, 8193 },
    };

    for (const auto& c : cases)
    {
        BriskotaneAudioProcessor p;
        p.prepareToPlay (c.rate, c.block);
        EXPECT_EQ (p.preparedSampleRate, c.preparedRate) << c.rate;
        EXPECT_EQ (p.preparedBlockSize, c.preparedBlock) << c.rate;
        EXPECT_EQ (p.preparedChannels, 2);
        EXPECT_EQ (p.dryBuffer.getNumSamples(), c.preparedBlock);
        EXPECT_TRUE (p.prepared.load());
        EXPECT_FALSE (p.oversamplingSwitchBusy.load());
    }
}

TEST (ProcessorShell, SampleRateZeroBehavesAs44100)
{
    // A zero rate must give the same latency, factor and fade length as 44100, as both choose
    // ULTRA.
    BriskotaneAudioProcessor atZero, at44;
    TestHelpers::setPlain (atZero, "Oversampling", 2.0f);
    TestHelpers::setPlain (at44, "Oversampling", 2.0f);
    atZero.prepareToPlay (0.0, 512);
    at44.prepareToPlay (44100.0, 512);

    EXPECT_EQ (atZero.getLatencySamples(), at44.getLatencySamples());
    EXPECT_EQ (atZero.effectiveFactor, at44.effectiveFactor);
    EXPECT_EQ (atZero.fadeLength, at44.fadeLength);
}

TEST (ProcessorShell, LatencyFollowsTheCapOfTheRate)
{
    struct Case
    {
        double rate;
        int choice;
        int factor;
        bool reportsLatency;
    };

    // The factor is the choice's 1, 2 or 4 capped by rate: ULTRA gives 4 at 48 kHz but 2 at 96
    // kHz, and 192 kHz always runs at 1. Latency is reported only when the factor is above 1.
    const Case cases[] = {
        { 48000.0, 0, 1, false },
        { 48000.0, 1, 2, true },
        { 48000.0, 2, 4, true },
        { 96000.0, 2, 2, true },
        { 96000.0, 1, 2, true },
        { 192000.0, 1, 1, false },
        { 192000.0, 2, 1, false },
    };

    for (const auto& c : cases)
    {
        BriskotaneAudioProcessor p;
        TestHelpers::setPlain (p, "Oversampling", static_cast<float> (c.choice));
        p.prepareToPlay (c.rate, 512);
        SCOPED_TRACE (juce::String (c.rate) + " choice " + juce::String (c.choice));

        EXPECT_EQ (p.effectiveFactor, c.factor);
        // The reported latency is maxLatency, not the latency of the active factor's own path.
        EXPECT_EQ (p.getLatencySamples(), c.reportsLatency ? p.maxLatency : 0);
        EXPECT_EQ (p.reportedLatency, p.getLatencySamples());

        if (c.reportsLatency)
        {
            EXPECT_GT (p.maxLatency, 0);
        }
    }

    // HQ and ULTRA report the same latency at 48 kHz although they run at different factors.
    BriskotaneAudioProcessor hq, ultra;
    TestHelpers::setPlain (hq, "Oversampling", 1.0f);
    TestHelpers::setPlain (ultra, "Oversampling", 2.0f);
    hq.prepareToPlay (48000.0, 512);
    ultra.prepareToPlay (48000.0, 512);
    EXPECT_EQ (hq.getLatencySamples(), ultra.getLatencySamples());
    // HQ's shorter path plus its alignment delay pads up to ULTRA's path latency, which is why
    // both report the same value.
    EXPECT_EQ (hq.pathLatency + hq.alignmentDelay(), ultra.pathLatency);
}

TEST (ProcessorShell, SecondPrepareWithSameLatencyDoesNotNotifyTheHost)
{
    struct CountingListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        // Counts only notifications that flag a latency change.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                ++latencyChanges;
        }

        int latencyChanges = 0;
    };

    BriskotaneAudioProcessor p;
    CountingListener listener;
    p.addListener (&listener);
    TestHelpers::setPlain (p, "Oversampling", 1.0f);

    // The first prepare moves the latency from 0 to a positive value, giving one notification; a
    // new block size with the same latency adds none.
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (listener.latencyChanges, 1);
    p.prepareToPlay (48000.0, 1024);
    EXPECT_EQ (listener.latencyChanges, 1);
    p.removeListener (&listener);
}

TEST (ProcessorShell, LongBlocksAreSlicedIntoPreparedChunks)
{
    BriskotaneAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    // A 512-sample prepare is raised to 8192-sample chunks.
    ASSERT_EQ (p.preparedBlockSize, 8192);

    const auto before = p.getMeterUpdateCount();
    TestHelpers::runBlocks (p, 1, 512, 2, {});
    // Each processed chunk gives one meter update, so a 512-sample block counts as one.
    EXPECT_EQ (p.getMeterUpdateCount() - before, 1);

    // 20000 samples: 8192 + 8192 + 3616.
    juce::AudioBuffer<float> big (2, 20000);
    juce::MidiBuffer midi;
    TestHelpers::fillSine (big, 48000.0, 100.0, 0.25f);

    const auto beforeBig = p.getMeterUpdateCount();
    p.processBlock (big, midi);
    EXPECT_EQ (p.getMeterUpdateCount() - beforeBig, 3);

    // Every sample must stay finite across the chunk boundaries.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < big.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (big.getSample (ch, i)));
}

TEST (ProcessorShell, BlocksThatFailTheGuardPassThroughUntouched)
{
    // Each call builds the same 3.0-amplitude sine, so one copy is processed and an identical copy
    // is kept as the reference.
    const auto sineBlock = [] (int channels)
    {
        juce::AudioBuffer<float> b (channels, 256);
        TestHelpers::fillSine (b, 48000.0, 1000.0, 3.0f);
        return b;
    };

    juce::MidiBuffer midi;

    // Never prepared.
    {
        BriskotaneAudioProcessor p;
        auto buffer = sineBlock (2);
        const auto reference = sineBlock (2);
        // An unprepared processor must leave the buffer bit-identical and never update the meters.
        p.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (0, std::memcmp (buffer.getReadPointer (ch), reference.getReadPointer (ch), sizeof (float) * 256));

        EXPECT_EQ (p.getMeterUpdateCount(), 0);
    }

    // Prepared for stereo, handed mono; then released.
    {
        BriskotaneAudioProcessor p;
        p.prepareToPlay (48000.0, 256);

        auto mono = sineBlock (1);
        const auto reference = sineBlock (1);
        // A mono block handed to a stereo-prepared processor passes through unchanged.
        p.processBlock (mono, midi);
        EXPECT_EQ (0, std::memcmp (mono.getReadPointer (0), reference.getReadPointer (0), sizeof (float) * 256));

        // After releaseResources the processor counts as unprepared again; channel 1 is compared
        // and no meter update may occur.
        p.releaseResources();
        auto stereo = sineBlock (2);
        const auto stereoReference = sineBlock (2);
        p.processBlock (stereo, midi);
        EXPECT_EQ (0, std::memcmp (stereo.getReadPointer (1), stereoReference.getReadPointer (1), sizeof (float) * 256));
        EXPECT_EQ (p.getMeterUpdateCount(), 0);
    }
}

TEST_F (TransportFixture, FirstPlayingBlockAfterAStopResetsOnce)
{
    playHead.state = transportStopped;
    settle();
    EXPECT_EQ (p.getHostTransportState(), transportStopped);
    EXPECT_TRUE (p.hasHostTransport());
    EXPECT_FALSE (p.isHostPlaying());

    playHead.state = transportPlaying;
    // The stop-to-play edge clears the delay lines, so this block starts silent; the next one does
    // not, so the reset runs only once per edge.
    EXPECT_TRUE (blockStartsSilent());  // reset cleared the dry delay lines
    EXPECT_FALSE (blockStartsSilent()); // only once
    EXPECT_TRUE (p.isHostPlaying());

    playHead.state = transportStopped;
    settle();
    playHead.state = transportPlaying;
    EXPECT_TRUE (blockStartsSilent());
}

TEST_F (TransportFixture, ResetCancelsThePendingTransportReset)
{
    playHead.state = transportStopped;
    settle();

    // After reset, moving from stopped to playing must not clear the lines a second time.
    p.reset(); // resets now and disarms the transport reset

    playHead.state = transportNone; // refills the lines without touching the armed flag
    settle();

    playHead.state = transportPlaying;
    EXPECT_FALSE (blockStartsSilent());
}

TEST_F (TransportFixture, HostWithoutPositionNeverResets)
{
    // With no position the reset is never armed, so playing later would not clear anything and
    // hasHostTransport stays false.
    playHead.state = transportNone;
    settle();
    EXPECT_FALSE (blockStartsSilent());
    EXPECT_FALSE (p.hasHostTransport());
}
