// Loads the built VST3 module the way a DAW does, through JUCE's VST3 host, and checks what a
// host sees: identity, buses, parameters, processing and latency.

#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    juce::File bundlePath()
    {
        // The module's folder is BRISKOTANE.vst3/Contents/<arch>.
        return juce::File (BRISKOTANE_VST3_MODULE_DIR).getParentDirectory().getParentDirectory();
    }

    struct HostFixture : ::testing::Test
    {
        void SetUp() override
        {
            ASSERT_TRUE (bundlePath().isDirectory()) << bundlePath().getFullPathName();

            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile (found, bundlePath().getFullPathName());
            ASSERT_EQ (found.size(), 1);
            description = *found[0];
        }

        std::unique_ptr<juce::AudioPluginInstance> load (double rate, int block)
        {
            juce::String error;
            auto instance = format.createInstanceFromDescription (description, rate, block, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
        {
            for (auto* p : plugin.getParameters())
                if (p->getName (100) == name)
                    return p;

            return nullptr;
        }

        juce::VST3PluginFormat format;
        juce::PluginDescription description;
    };
} // namespace

TEST_F (HostFixture, FactoryDescribesTheEffect)
{
    EXPECT_EQ (description.name, "BRISKOTANE");
    EXPECT_EQ (description.manufacturerName, "Ovalyx");
    EXPECT_EQ (description.version, "1.0.2");
    EXPECT_TRUE (description.category.contains ("Distortion")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (HostFixture, InstanceProcessesAndShowsItsParameters)
{
    auto plugin = load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    // Our fourteen parameters are all there under their display names.
    for (const auto* name : { "Bypass", "In", "Out", "Mid", "Side", "M/S Positioning", "Limiter Mode", "Oversampling",
                              "Ceiling", "Drive", "Mode", "Channel Mode (ignored in mono)", "HPF", "LPF" })
        EXPECT_NE (findParameter (*plugin, name), nullptr) << name;

    EXPECT_EQ (findParameter (*plugin, "Ceiling")->getText (0.5f, 100), "-12.00 dB");
    EXPECT_FALSE (findParameter (*plugin, "Oversampling")->isAutomatable());
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);

    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int block = 0; block < 20; ++block)
    {
        TestHelpers::fillSine (buffer, 48000.0, 440.0, 0.5f, block * 512);
        plugin->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

        peak = juce::jmax (peak, buffer.getMagnitude (0, 0, 512));
    }

    EXPECT_GT (peak, 0.4f);
    EXPECT_LT (peak, 1.0f);
    plugin->releaseResources();
}

TEST_F (HostFixture, LatencyIsReportedForOversamplingAtPrepare)
{
    for (const auto rate : { 48000.0, 96000.0, 192000.0 })
    {
        auto plugin = load (rate, 512);
        ASSERT_NE (plugin, nullptr);

        auto* oversampling = findParameter (*plugin, "Oversampling");
        ASSERT_NE (oversampling, nullptr);
        oversampling->setValueNotifyingHost (1.0f); // ULTRA

        plugin->prepareToPlay (rate, 512);

        // The wrapper passes the new latency through its own message thread.
        const auto expectNonZero = rate < 192000.0;
        const auto ok = TestHelpers::pumpUntil ([&] { return (plugin->getLatencySamples() > 0) == expectNonZero; }, 3000);
        EXPECT_TRUE (ok) << rate << " Hz: latency " << plugin->getLatencySamples();

        plugin->releaseResources();
    }
}
