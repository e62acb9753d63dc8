// Loads the built VST3 module the way a DAW does, through JUCE's VST3 host, and checks what a
// host sees: identity, buses, parameters, programs, processing, latency and the heap on the audio
// thread.

#include "support/AllocationCounter.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <random>

namespace
{
    // Values that travel through the plug-in's own message thread are polled; under a loaded
    // machine that thread can lag, and the poll ends as soon as the value arrives anyway.
    constexpr int messageThreadTimeoutMs = 15000;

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

        // The project state the host keeps for an instance.
        static std::unique_ptr<juce::XmlElement> hostStateOf (juce::AudioPluginInstance& plugin)
        {
            juce::MemoryBlock block;
            plugin.getStateInformation (block);
            return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        }

        // The component's element in a host state, with its stream decoded into `stream`: the
        // plug-in's own state block, then the wrapper's private data. Null when either is missing.
        static juce::XmlElement* componentIn (juce::XmlElement& hostState, juce::MemoryBlock& stream)
        {
            auto* component = hostState.getChildByName ("IComponent");
            return component != nullptr && stream.fromBase64Encoding (component->getAllSubText()) ? component : nullptr;
        }

        // The first prepare loads the default preset on the plug-in's own message thread. Waits
        // until the plug-in's state names it, touching no parameter before (a host's change
        // would cancel the load).
        static bool defaultPresetLands (juce::AudioPluginInstance& plugin)
        {
            return TestHelpers::pumpUntil ([&]
                                           {
                                               juce::MemoryBlock stream;
                                               const auto hostState = hostStateOf (plugin);

                                               if (hostState == nullptr || componentIn (*hostState, stream) == nullptr)
                                                   return false;

                                               const auto state = juce::AudioProcessor::getXmlFromBinary (stream.getData(), (int) stream.getSize());
                                               return state != nullptr && state->getStringAttribute ("presetKeyA") == "Factory/Default";
                                           },
                                           messageThreadTimeoutMs);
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

TEST_F (HostFixture, ParametersWithTheirDefaultTexts)
{
    auto plugin = load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    // Exactly our fourteen: the host's bypass is our own "Bypass", not a second one.
    const std::pair<const char*, const char*> expected[] = {
        { "Bypass", "Off" }, { "In", "0.00 dB" }, { "Out", "0.00 dB" }, { "Mid", "0.00 dB" }, { "Side", "0.00 dB" },
        { "M/S Positioning", "Pre Clipping" }, { "Limiter Mode", "Safe" }, { "Oversampling", "ZERO" },
        { "Ceiling", "0.00 dB" }, { "Drive", "0.00" }, { "Mode", "Hard" }, { "Channel Mode (ignored in mono)", "Stereo" },
        { "HPF", "Off" }, { "LPF", "Off" },
    };

    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), (int) std::size (expected));

    for (int i = 0; i < params.size(); ++i)
    {
        EXPECT_EQ (params[i]->getName (100), expected[i].first);
        EXPECT_EQ (params[i]->getCurrentValueAsText(), expected[i].second) << expected[i].first;
    }

    EXPECT_EQ (findParameter (*plugin, "Ceiling")->getText (0.5f, 100), "-12.00 dB");
    EXPECT_FALSE (findParameter (*plugin, "Oversampling")->isAutomatable());
    EXPECT_TRUE (findParameter (*plugin, "Drive")->isAutomatable());
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
}

TEST_F (HostFixture, ProcessesOddBlockSizesAtCommonRates)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        // A host never sends more than it prepared for, so prepare for the largest block.
        auto plugin = load (rate, 20000);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 20000);

        juce::MidiBuffer midi;
        int position = 0;
        float peak = 0.0f;

        for (const auto size : { 1, 7, 512, 8192, 20000, 7, 1, 512 })
        {
            juce::AudioBuffer<float> buffer (2, size);
            TestHelpers::fillSine (buffer, rate, 440.0, 0.5f, position);
            position += size;
            plugin->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = 0; i < size; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << rate << " Hz, block " << size;

                peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, size));
            }
        }

        EXPECT_GT (peak, 0.4f) << rate;
        EXPECT_LT (peak, 1.0f) << rate;
        plugin->releaseResources();
    }
}

TEST_F (HostFixture, StateTravelsThroughTheVst3Interface)
{
    auto first = load (48000.0, 512);
    auto second = load (48000.0, 512);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const std::pair<const char*, float> settings[] = {
        { "Drive", 0.37f }, { "Mode", 4.0f / 9.0f }, { "Ceiling", 0.25f }, { "LPF", 0.5f }, { "Limiter Mode", 1.0f }
    };

    for (const auto& [name, value] : settings)
        findParameter (*first, name)->setValueNotifyingHost (value);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    second->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& [name, value] : settings)
    {
        const auto ok = TestHelpers::pumpUntil ([&, n = name, v = value]
                                                { return std::abs (findParameter (*second, n)->getValue() - v) < 1.0e-4f; },
                                                messageThreadTimeoutMs);
        EXPECT_TRUE (ok) << name << ": " << findParameter (*second, name)->getValue();
    }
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
        const auto ok = TestHelpers::pumpUntil ([&] { return (plugin->getLatencySamples() > 0) == expectNonZero; }, messageThreadTimeoutMs);
        EXPECT_TRUE (ok) << rate << " Hz: latency " << plugin->getLatencySamples();

        plugin->releaseResources();
    }
}

TEST_F (HostFixture, ValuesSetRightAfterLoadingStayAndTheLatencyMatchesThem)
{
    struct Case
    {
        double rate;
        int ultraLatency;
    };

    for (const auto& c : { Case { 48000.0, 6 }, Case { 96000.0, 4 } })
    {
        // A host applying its own values the moment the instance exists, then preparing at once.
        auto plugin = load (c.rate, 512);
        ASSERT_NE (plugin, nullptr);
        auto* oversampling = findParameter (*plugin, "Oversampling");
        auto* drive = findParameter (*plugin, "Drive");
        auto* mode = findParameter (*plugin, "Mode");
        oversampling->setValueNotifyingHost (1.0f); // ULTRA
        drive->setValueNotifyingHost (0.37f);
        mode->setValueNotifyingHost (5.0f / 9.0f);
        plugin->prepareToPlay (c.rate, 512);

        const auto reported = TestHelpers::pumpUntil ([&] { return plugin->getLatencySamples() == c.ultraLatency; }, messageThreadTimeoutMs);
        EXPECT_TRUE (reported) << c.rate << " Hz: latency " << plugin->getLatencySamples();

        // Well past the moment a default preset would have landed on the plug-in's own thread.
        TestHelpers::pumpUntil ([] { return false; }, 300);

        EXPECT_EQ (oversampling->getValue(), 1.0f) << c.rate;
        EXPECT_NEAR (drive->getValue(), 0.37f, 1.0e-6f) << c.rate;
        EXPECT_NEAR (mode->getValue(), 5.0f / 9.0f, 1.0e-6f) << c.rate;
        EXPECT_EQ (plugin->getLatencySamples(), c.ultraLatency) << c.rate;
        plugin->releaseResources();
    }
}

TEST_F (HostFixture, LatencyFollowsAnOversamplingChangeWhilePlaying)
{
    struct Case
    {
        double rate;
        int hqLatency;
    };

    // 4x at 48 kHz for both HQ and ULTRA; the cap leaves 2x at 96 kHz.
    for (const auto& c : { Case { 48000.0, 6 }, Case { 96000.0, 4 } })
    {
        auto plugin = load (c.rate, 512);
        ASSERT_NE (plugin, nullptr);
        auto* oversampling = findParameter (*plugin, "Oversampling");
        ASSERT_NE (oversampling, nullptr);

        // A value the host sets before the first prepare stays: no default preset replaces it
        // later on the plug-in's message thread.
        auto* drive = findParameter (*plugin, "Drive");
        drive->setValueNotifyingHost (0.5f);

        plugin->prepareToPlay (c.rate, 512);
        ASSERT_EQ (plugin->getLatencySamples(), 0);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        int position = 0;

        const auto playUntil = [&] (int expected)
        {
            return TestHelpers::pumpUntil ([&]
                                           {
                                               TestHelpers::fillSine (buffer, c.rate, 220.0, 0.5f, position);
                                               position += 512;
                                               plugin->processBlock (buffer, midi);
                                               return plugin->getLatencySamples() == expected;
                                           },
                                           messageThreadTimeoutMs);
        };

        oversampling->setValueNotifyingHost (0.5f); // HQ
        EXPECT_TRUE (playUntil (c.hqLatency)) << c.rate << " Hz: " << plugin->getLatencySamples();

        oversampling->setValueNotifyingHost (1.0f); // ULTRA reports the same latency
        EXPECT_TRUE (playUntil (c.hqLatency)) << c.rate << " Hz";

        oversampling->setValueNotifyingHost (0.0f); // ZERO
        EXPECT_TRUE (playUntil (0)) << c.rate << " Hz: " << plugin->getLatencySamples();
        EXPECT_EQ (drive->getValue(), 0.5f);

        plugin->releaseResources();
    }
}


TEST_F (HostFixture, AProjectWhoseTrailerOverstatesTheStateByAMebibyteStillRestores)
{
    auto first = load (48000.0, 512);
    auto second = load (48000.0, 512);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    findParameter (*first, "Drive")->setValueNotifyingHost (0.37f);

    const auto xml = hostStateOf (*first);
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock stream;
    auto* component = componentIn (*xml, stream);
    ASSERT_NE (component, nullptr);

    // The component's stream ends with the size of the wrapper's private data, then its name.
    const juce::String trailerName ("JUCEPrivateData");
    const auto nameLength = (size_t) trailerName.length();
    ASSERT_GT (stream.getSize(), nameLength + 8);
    ASSERT_EQ (juce::String::fromUTF8 ((const char*) stream.getData() + stream.getSize() - nameLength, (int) nameLength), trailerName);

    // A damaged trailer claims -1 MiB, which the wrapper turns into a size a mebibyte too large.
    const auto lie = juce::ByteOrder::swapIfBigEndian ((juce::int64) -(1 << 20));
    stream.copyFrom (&lie, stream.getSize() - nameLength - 8, 8);
    component->deleteAllTextElements();
    component->addTextElement (stream.toBase64Encoding());

    juce::MemoryBlock damaged;
    juce::AudioProcessor::copyXmlToBinary (*xml, damaged);
    second->setStateInformation (damaged.getData(), (int) damaged.getSize());

    auto* drive = findParameter (*second, "Drive");
    EXPECT_TRUE (TestHelpers::pumpUntil ([&] { return std::abs (drive->getValue() - 0.37f) < 1.0e-4f; }, messageThreadTimeoutMs))
        << drive->getValue();
}

TEST_F (HostFixture, TheProgramListNamesItsOneProgram)
{
    auto plugin = load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    // JUCE's own hosting lists program names only beside a program-change parameter, so ask the
    // component as a VST3 host does: its IUnitInfo, the program list, then the program's name.
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    plugin->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (visitor.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);
    const std::unique_ptr<Steinberg::Vst::IUnitInfo, void (*) (Steinberg::Vst::IUnitInfo*)> release (units, [] (auto* u) { u->release(); });

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultTrue);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultTrue);
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))), "Default");
}

TEST_F (HostFixture, TheAudioThreadNeverTouchesTheHeap)
{
    // Every heap call made on this thread inside a host process call is counted: JUCE's hosting,
    // the VST3 wrapper and the plug-in alike, operator new included, since it calls malloc.
    ASSERT_TRUE (AllocationCounter::seesLoadedLibraries());

    constexpr double rate = 48000.0;
    constexpr int maxBlock = 512;
    constexpr int oversampledLatency = 6; // HQ and ULTRA both run 4x at 48 kHz

    struct Layout
    {
        const char* name;
        juce::AudioChannelSet set;
    };

    for (const auto& layout : { Layout { "stereo", juce::AudioChannelSet::stereo() }, Layout { "mono", juce::AudioChannelSet::mono() } })
    {
        SCOPED_TRACE (layout.name);
        auto plugin = load (rate, maxBlock);
        ASSERT_NE (plugin, nullptr);

        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout.set);
        buses.outputBuses.add (layout.set);
        ASSERT_TRUE (plugin->setBusesLayout (buses));
        plugin->prepareToPlay (rate, maxBlock);

        // A host's parameter write reaches the wrapper's edit controller on this thread, while the
        // default preset's load reports its values to the host from the plug-in's own thread;
        // JUCE's wrapper keeps the controller's copy of a value unguarded between the two. That
        // is not what this test is about: the load lands first, as in a project restored before
        // playing.
        ASSERT_TRUE (defaultPresetLands (*plugin));

        const auto channels = layout.set.size();
        juce::AudioBuffer<float> storage (channels, maxBlock);
        juce::MidiBuffer midi;
        std::mt19937 rng (23);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        constexpr int sizes[] = { 512, 1, 37, 509, 4, 129, 2, 511, 64 };

        int block = 0, position = 0;
        int allocatingBlocks = 0, firstAllocatingBlock = -1;
        std::size_t allocations = 0;

        const auto process = [&] (bool hostBypassed)
        {
            const auto size = sizes[block % (int) std::size (sizes)];
            juce::AudioBuffer<float> view (storage.getArrayOfWritePointers(), channels, size);
            TestHelpers::fillSine (view, rate, 220.0, 0.7f, position);
            position += size;

            std::size_t inThisBlock = 0;
            {
                AllocationCounter::ScopedCount count;

                if (hostBypassed)
                    plugin->processBlockBypassed (view, midi);
                else
                    plugin->processBlock (view, midi);

                inThisBlock = count.count();
            }

            // Allowed on the first block only: JUCE's hosting on this side of the call fills its
            // per-bus lists of channel pointers for the first time there (two calls per stereo
            // bus as the list grows from empty, one per mono bus).
            if (inThisBlock > 0 && block > 0)
            {
                allocations += inThisBlock;
                if (allocatingBlocks++ == 0)
                    firstAllocatingBlock = block;
            }

            ++block;
        };

        const auto set = [&] (const char* name, float value)
        {
            auto* parameter = findParameter (*plugin, name);
            ASSERT_NE (parameter, nullptr) << name;
            parameter->setValue (value);
        };

        // Automation of everything that is automatable, a few parameters every block.
        const char* automated[] = { "In", "Out", "Mid", "Side", "M/S Positioning", "Limiter Mode", "Ceiling", "Drive",
                                    "Mode", "Channel Mode (ignored in mono)", "HPF", "LPF" };

        for (int i = 0; i < 200; ++i)
        {
            for (const auto* name : automated)
                if (unit (rng) < 0.25f)
                    set (name, unit (rng));

            process (false);
        }

        // Oversampling on and off, playing on while the new latency travels to the host.
        struct Switch
        {
            float choice;
            int latency;
        };

        for (const auto& to : { Switch { 0.5f, oversampledLatency }, Switch { 1.0f, oversampledLatency }, Switch { 0.0f, 0 } })
        {
            set ("Oversampling", to.choice);
            const auto reported = TestHelpers::pumpUntil ([&]
                                                          {
                                                              process (false);
                                                              return plugin->getLatencySamples() == to.latency;
                                                          },
                                                          messageThreadTimeoutMs);
            EXPECT_TRUE (reported) << "Oversampling " << to.choice << ": latency " << plugin->getLatencySamples();

            for (int i = 0; i < 20; ++i)
                process (false);
        }

        // The plug-in's own bypass, then the host's, which the wrapper hands to the same parameter.
        for (const auto bypass : { 1.0f, 0.0f })
        {
            set ("Bypass", bypass);

            for (int i = 0; i < 40; ++i)
                process (false);
        }

        for (const auto hostBypassed : { true, false })
            for (int i = 0; i < 40; ++i)
                process (hostBypassed);

        EXPECT_GT (block, 400);
        EXPECT_EQ (allocatingBlocks, 0) << "of " << block << " blocks, " << allocations << " heap calls, the first in block "
                                        << firstAllocatingBlock;
        plugin->releaseResources();
    }
}
