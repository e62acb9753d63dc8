// The default preset: loaded once after the first prepare or when the editor comes first, never
// over a state the host restored; and resetting a slot to the factory default.

#include "SlotTestSupport.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace SlotTestSupport;

namespace
{
    constexpr auto slotA = BriskotaneAudioProcessor::slotA;
    constexpr auto slotB = BriskotaneAudioProcessor::slotB;

    juce::File defaultPresetFile (BriskotaneAudioProcessor& p)
    {
        return p.getPresetManager()->presetRoot.getChildFile ("Factory/Default.ozv");
    }

    // Puts another file in place of the default preset for the life of the scope.
    struct ReplacedDefaultPreset
    {
        ReplacedDefaultPreset (BriskotaneAudioProcessor& p, const juce::String* replacement)
            : file (defaultPresetFile (p)), original (file.loadFileAsString())
        {
            if (replacement != nullptr)
                file.replaceWithText (*replacement);
            else
                file.deleteFile();
        }

        ~ReplacedDefaultPreset() { file.replaceWithText (original); }

        juce::File file;
        juce::String original;
    };

    // An instance moved away from the default setup so that a load shows.
    void moveAwayFromDefault (BriskotaneAudioProcessor& p)
    {
        TestHelpers::setPlain (p, "Drive", 50.0f);
        TestHelpers::setPlain (p, "ClipMode", 3.0f);
        p.setSlotPresetKey (slotA, "User/Before");
        p.captureSlotBaseline (slotA);
    }

    // The test's own moves away from the default setup stand for an earlier session, not for a
    // host: they would cancel the load as a host's change does, so it is armed again.
    void rearmDefaultPreset (BriskotaneAudioProcessor& p)
    {
        p.hostChangesDuringDefaultPreset.store (0);
        p.defaultPresetAttempted.store (false);
    }

    // Everything a host would hear about parameters: value reports and gestures.
    struct HostReportCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++reports; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++reports; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++reports; }

        int reports = 0;
    };

    std::vector<float> hostValuesOf (BriskotaneAudioProcessor& p)
    {
        std::vector<float> values;

        for (auto* param : p.getParameters())
            values.push_back (param->getValue());

        return values;
    }

    juce::String liveStateText (BriskotaneAudioProcessor& p)
    {
        return p.valueTreeState.copyState().toXmlString();
    }

    // The setup playing while a slot in the background is reset: away from the default preset
    // in every parameter the cases below look at.
    void playSomethingElse (BriskotaneAudioProcessor& p)
    {
        moveAwayFromDefault (p);
        TestHelpers::setPlain (p, "Drive", 60.0f);
        TestHelpers::setPlain (p, "Output", 4.0f);
        TestHelpers::setPlain (p, "Ceiling", -6.0f);
        TestHelpers::setPlain (p, "OutputHPF", 120.0f);
        TestHelpers::setPlain (p, "SafeLimiterMode", 2.0f);
        TestHelpers::setPlain (p, "Bypass", 1.0f);
    }

    juce::XmlElement* paramEntry (juce::XmlElement& preset, const char* id)
    {
        for (auto* param : preset.getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == id)
                return param;

        return nullptr;
    }

    juce::MemoryBlock hostState()
    {
        BriskotaneAudioProcessor source;
        TestHelpers::setPlain (source, "Drive", 33.0f);
        source.setSlotPresetKey (slotA, "User/Host");
        source.setSlotPresetKey (slotB, "User/HostB");
        return stateOf (source);
    }
} // namespace

TEST (DefaultPreset, LoadsOnceAfterTheFirstPrepare)
{
    BriskotaneAudioProcessor p;
    ASSERT_NE (p.getPresetManager(), nullptr);
    ASSERT_TRUE (defaultPresetFile (p).existsAsFile());

    moveAwayFromDefault (p);
    p.selectSlotB();
    rearmDefaultPreset (p);
    const auto revision = p.getSlotStateRevision();

    p.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return p.getSlotPresetKey (slotA) == "Factory/Default"; }, 2000));

    EXPECT_TRUE (p.defaultPresetAttempted.load());
    EXPECT_TRUE (p.isStateA.load());
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 0.0f);
    EXPECT_FLOAT_EQ (plainOf (p, "ClipMode"), 0.0f);
    EXPECT_GT (p.getSlotStateRevision(), revision);

    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (p.getSlotPresetKey (slot), "Factory/Default");
        EXPECT_FALSE (p.isSlotDirty (slot));
        EXPECT_EQ (p.getSlotBaselineBlob (slot), p.makeBaselineBlob());
        EXPECT_FLOAT_EQ (snapshotValue (storedSnapshot (p, slot), "Drive"), 0.0f);
    }

    // Never a second time: not on another prepare, not when the editor asks.
    TestHelpers::setPlain (p, "Drive", 70.0f);
    p.releaseResources();
    p.prepareToPlay (44100.0, 256);
    TestHelpers::pumpUntil ([] { return false; }, 50);
    p.loadDefaultPresetIfNeeded();
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 70.0f);
    EXPECT_TRUE (p.isSlotDirty (slotA));
}

TEST (DefaultPreset, EditorFirstLoadsItWithoutAPrepare)
{
    BriskotaneAudioProcessor p;
    moveAwayFromDefault (p);
    rearmDefaultPreset (p);

    p.loadDefaultPresetIfNeeded();
    EXPECT_EQ (p.getSlotPresetKey (slotB), "Factory/Default");
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 0.0f);
}

TEST (DefaultPreset, NeverLoadsAfterAHostRestore)
{
    const auto restored = hostState();

    BriskotaneAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    restore (p, restored);
    TestHelpers::pumpUntil ([] { return false; }, 100);
    p.loadDefaultPresetIfNeeded();

    EXPECT_EQ (p.getSlotPresetKey (slotA), "User/Host");
    EXPECT_EQ (p.getSlotPresetKey (slotB), "User/HostB");
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 33.0f);
}

TEST (DefaultPreset, ARestoreOnAHostThreadAlwaysWinsOverTheDefault)
{
    const auto restored = hostState();

    // The restore and the default load race from two threads; whichever starts first, the
    // restored state is what remains.
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE (round);
        BriskotaneAudioProcessor p;
        std::atomic<bool> go { false };

        std::thread host ([&]
        {
            while (! go.load())
                std::this_thread::yield();

            restore (p, restored);
        });

        go.store (true);

        if ((round % 2) == 0)
            std::this_thread::yield();

        p.loadDefaultPresetIfNeeded();
        host.join();

        EXPECT_EQ (p.getSlotPresetKey (slotA), "User/Host");
        EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 33.0f);
    }
}

TEST (DefaultPreset, WhatAHostSetsRightAfterCreatingTheInstanceStays)
{
    struct Setting
    {
        const char* id;
        float plain;
    };

    struct HostCase
    {
        const char* name;
        std::vector<Setting> settings;
        int latencyAt48k; // the 4x oversampler's latency for "HQ" and "ULTRA"
    };

    const HostCase cases[] = {
        { "ULTRA", { { "Oversampling", 2.0f } }, 6 },
        { "HQ and a drive", { { "Oversampling", 1.0f }, { "Drive", 40.0f } }, 6 },
        { "ZERO left alone, a mode and the limiter off", { { "ClipMode", 4.0f }, { "SafeLimiterMode", 0.0f } }, 0 },
        { "bypassed with a lower ceiling", { { "Bypass", 1.0f }, { "Ceiling", -3.0f } }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BriskotaneAudioProcessor p;
        const auto constructedBaseline = p.getSlotBaselineBlob (slotA);

        // The host applies its values and prepares at once, with no message loop in between.
        for (const auto& s : c.settings)
            TestHelpers::setPlain (p, s.id, s.plain);

        p.prepareToPlay (48000.0, 512);
        EXPECT_EQ (p.getLatencySamples(), c.latencyAt48k);

        // Long past the moment the default preset used to land; the editor opening later does
        // not bring it back either.
        TestHelpers::pumpUntil ([] { return false; }, 60);
        p.loadDefaultPresetIfNeeded();

        for (const auto& s : c.settings)
            EXPECT_FLOAT_EQ (plainOf (p, s.id), s.plain) << s.id;

        EXPECT_EQ (p.getLatencySamples(), c.latencyAt48k);

        // The slots as an instance the default preset never reached has them: no key, the
        // baselines construction took, the host's values counted as edits.
        for (int slot = 0; slot < 2; ++slot)
        {
            EXPECT_EQ (p.getSlotPresetKey (slot), "");
            EXPECT_EQ (p.getSlotBaselineBlob (slot), constructedBaseline);
        }

        EXPECT_EQ (p.isSlotDirty (slotA), c.latencyAt48k != 0 || c.settings.size() > 0);
    }
}

TEST (DefaultPreset, AHostChangeWhileTheLoadRunsIsPutBackAfterIt)
{
    BriskotaneAudioProcessor p;
    moveAwayFromDefault (p);
    rearmDefaultPreset (p);

    // The first parameter the load changes stops it there while a host thread sets every other
    // parameter, so the load goes on to write over most of what the host just set.
    struct HostInTheMiddle : juce::AudioProcessorParameter::Listener
    {
        explicit HostInTheMiddle (BriskotaneAudioProcessor& processorIn) : processor (processorIn) {}

        void parameterValueChanged (int index, float) override
        {
            if (std::this_thread::get_id() != loadThread || fired.exchange (true))
                return;

            interrupted = index;

            std::thread host ([this, index]
            {
                const auto& params = processor.getParameters();

                for (int i = 0; i < params.size(); ++i)
                {
                    // The parameter being reported is the one whose lock the load holds.
                    if (i == index)
                        continue;

                    params[i]->setValueNotifyingHost (0.7f);
                    hostValues[static_cast<size_t> (i)] = params[i]->getValue();
                }
            });

            host.join();
        }

        void parameterGestureChanged (int, bool) override {}

        BriskotaneAudioProcessor& processor;
        std::thread::id loadThread = std::this_thread::get_id();
        std::atomic<bool> fired { false };
        int interrupted = -1;
        std::vector<float> hostValues = std::vector<float> (14, -1.0f);
    } host (p);

    for (auto* param : p.getParameters())
        param->addListener (&host);

    p.loadDefaultPresetIfNeeded();

    for (auto* param : p.getParameters())
        param->removeListener (&host);

    ASSERT_TRUE (host.fired.load());
    EXPECT_EQ (p.getSlotPresetKey (slotA), "Factory/Default");
    EXPECT_EQ (p.getSlotPresetKey (slotB), "Factory/Default");

    const auto& params = p.getParameters();

    for (int i = 0; i < params.size(); ++i)
    {
        if (i == host.interrupted)
            continue;

        SCOPED_TRACE (params[i]->getName (100));
        EXPECT_EQ (params[i]->getValue(), host.hostValues[static_cast<size_t> (i)]);
    }

    // The host's values came after the default preset, so they are edits against it.
    EXPECT_TRUE (p.isSlotDirty (slotA));
}

TEST (DefaultPreset, AtFullSpeedAHostsValuesStayAndTheLoadNeverOverlapsAPreparation)
{
    // A default preset that asks for "HQ", so a load landing inside a preparation would change
    // what the preparation reads.
    juce::String text;

    {
        BriskotaneAudioProcessor reader;
        auto preset = juce::parseXML (defaultPresetFile (reader));
        ASSERT_NE (preset, nullptr);
        paramEntry (*preset, "Oversampling")->setAttribute ("value", 1.0);
        text = preset->toString();
    }


    // Parameter changes on the message thread while a preparation runs on the host's thread.
    struct OverlapWatch : juce::AudioProcessorParameter::Listener
    {
        explicit OverlapWatch (BriskotaneAudioProcessor& processorIn) : processor (processorIn) {}

        void parameterValueChanged (int, float) override
        {
            if (juce::MessageManager::getInstance()->isThisTheMessageThread() && processor.oversamplingSwitchBusy.load())
                overlaps.fetch_add (1);
        }

        void parameterGestureChanged (int, bool) override {}

        BriskotaneAudioProcessor& processor;
        std::atomic<int> overlaps { 0 };
    };

    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE (round);
        const auto hostSetsValues = (round % 2) == 0;

        // Every new instance puts the shipped presets back, so the file is replaced after it.
        auto p = std::make_unique<BriskotaneAudioProcessor>();
        const ReplacedDefaultPreset replaced (*p, &text);
        OverlapWatch watch (*p);

        for (auto* param : p->getParameters())
            param->addListener (&watch);

        std::atomic<bool> done { false };
        std::vector<int> latencies;

        std::thread host ([&]
        {
            if (hostSetsValues)
            {
                TestHelpers::setPlain (*p, "Oversampling", 2.0f);
                TestHelpers::setPlain (*p, "Drive", 40.0f);
            }

            // Prepared and released again and again while the message thread may load.
            for (int cycle = 0; cycle < 8; ++cycle)
            {
                p->prepareToPlay (cycle % 2 == 0 ? 48000.0 : 44100.0, 512);
                latencies.push_back (p->getLatencySamples());
                p->releaseResources();
            }

            done.store (true);
        });

        TestHelpers::pumpUntil ([&] { return done.load(); }, 20000);
        host.join();
        TestHelpers::pumpUntil ([&] { return p->defaultPresetAttempted.load(); }, 2000);

        for (auto* param : p->getParameters())
            param->removeListener (&watch);

        EXPECT_EQ (watch.overlaps.load(), 0);
        ASSERT_TRUE (p->defaultPresetAttempted.load());

        if (hostSetsValues)
        {
            EXPECT_FLOAT_EQ (plainOf (*p, "Oversampling"), 2.0f);
            EXPECT_FLOAT_EQ (plainOf (*p, "Drive"), 40.0f);
            EXPECT_EQ (p->getSlotPresetKey (slotA), "");

            for (const auto latency : latencies)
                EXPECT_EQ (latency, 6);
        }
        else
        {
            EXPECT_FLOAT_EQ (plainOf (*p, "Oversampling"), 1.0f);
            EXPECT_EQ (p->getSlotPresetKey (slotA), "Factory/Default");
        }

        // Whatever the processor now holds, a preparation reports its latency.
        p->prepareToPlay (48000.0, 512);
        EXPECT_EQ (p->getLatencySamples(), p->latencyForChoice (juce::roundToInt (plainOf (*p, "Oversampling"))));
    }
}

TEST (DefaultPreset, FallsBackToTheFirstFactoryKeyAndFailedLoadsChangeNothing)
{
    {
        BriskotaneAudioProcessor p;
        const ReplacedDefaultPreset missing (p, nullptr);
        const auto keys = p.getPresetManager()->listPresetKeys();
        ASSERT_FALSE (keys.isEmpty());

        p.loadDefaultPresetIfNeeded();
        EXPECT_EQ (p.getSlotPresetKey (slotA), keys[0]);
        EXPECT_TRUE (keys[0].startsWith ("Factory/"));
    }

    // A default file that is not one of our presets is refused: nothing is named after it.
    const juce::String foreign ("<?xml version=\"1.0\"?>\n<Foreign><PARAM id=\"Drive\" value=\"90.0\"/></Foreign>\n");
    const juce::String broken ("<BRISKOTANEParams><PARAM id=");

    for (const auto* text : { &foreign, &broken })
    {
        BriskotaneAudioProcessor p;
        moveAwayFromDefault (p);
        rearmDefaultPreset (p);
        const auto baseline = p.getSlotBaselineBlob (slotA);
        const ReplacedDefaultPreset replaced (p, text);

        p.loadDefaultPresetIfNeeded();
        EXPECT_EQ (p.getSlotPresetKey (slotA), "User/Before");
        EXPECT_EQ (p.getSlotBaselineBlob (slotA), baseline);
        EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 50.0f);

        EXPECT_FALSE (p.loadFactoryDefaultIntoSlot (slotA));
        EXPECT_FALSE (p.loadFactoryDefaultIntoSlot (slotB));
        EXPECT_EQ (p.getSlotPresetKey (slotA), "User/Before");
        EXPECT_EQ (p.getSlotPresetKey (slotB), "");
        EXPECT_EQ (p.getSlotBaselineBlob (slotA), baseline);
        EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 50.0f);
        EXPECT_EQ (p.valueTreeState.copyState().getType().toString(), "BRISKOTANEParams");
    }
}

TEST (ResetToDefault, LoadsTheFactoryDefaultIntoOneSlotOnly)
{
    BriskotaneAudioProcessor p;
    moveAwayFromDefault (p);
    TestHelpers::setPlain (p, "Bypass", 1.0f);
    TestHelpers::setPlain (p, "Drive", 60.0f);

    // The inactive slot: only its stored setup changes.
    ASSERT_TRUE (p.loadFactoryDefaultIntoSlot (slotB));
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 60.0f);
    EXPECT_FLOAT_EQ (snapshotValue (storedSnapshot (p, slotB), "Drive"), 0.0f);
    EXPECT_EQ (p.getSlotPresetKey (slotB), "Factory/Default");
    EXPECT_FALSE (p.isSlotDirty (slotB));
    EXPECT_EQ (p.getSlotPresetKey (slotA), "User/Before");
    EXPECT_TRUE (p.isSlotDirty (slotA));

    // The active slot: the live setup becomes the default, Bypass stays as it was.
    ASSERT_TRUE (p.loadFactoryDefaultIntoSlot (slotA));
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 0.0f);
    EXPECT_FLOAT_EQ (plainOf (p, "ClipMode"), 0.0f);
    EXPECT_FLOAT_EQ (plainOf (p, "Bypass"), 1.0f);
    EXPECT_EQ (p.getSlotPresetKey (slotA), "Factory/Default");
    EXPECT_FALSE (p.isSlotDirty (slotA));
}

TEST (SlotMetadata, KeepsAKeyWhoseFileExists)
{
    BriskotaneAudioProcessor p;
    p.setSlotMetadata (slotB, "Factory\\Kick Clip.ozv", false, true, {});
    EXPECT_EQ (p.getSlotPresetKey (slotB), "Factory/Kick Clip");
    p.setSlotMetadata (slotB, "User/Nowhere", false, true, {});
    EXPECT_EQ (p.getSlotPresetKey (slotB), "Factory/Default");
}

TEST (DefaultPreset, WithoutTheDefaultFileTheKeyIsTheFirstFactoryOneIgnoringCaseElseTheFirstListed)
{
    BriskotaneAudioProcessor p;
    const auto root = p.getPresetManager()->presetRoot;
    const auto factory = root.getChildFile ("Factory");
    const auto stash = root.getParentDirectory().getChildFile ("factory-stash");

    // The shipped presets step aside for the test and come back afterwards.
    ASSERT_TRUE (factory.moveFileTo (stash));

    struct Restore
    {
        ~Restore()
        {
            for (const auto* folder : { "Aaa", "factory", "User/Mine.ozv" })
                root.getChildFile (folder).deleteRecursively();

            stash.moveFileTo (factory);
        }

        juce::File root, factory, stash;
    } restoreAfterwards { root, factory, stash };

    const auto writePreset = [&root] (const char* key, float drive)
    {
        const auto file = root.getChildFile (juce::String (key) + ".ozv");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<BRISKOTANEParams><PARAM id=\"Drive\" value=\"" + juce::String (drive) + "\"/></BRISKOTANEParams>");
    };

    struct KeyCase
    {
        const char* name;
        const char* addedKey;
        float addedDrive;
        const char* chosen;
        float drive;
    };

    const KeyCase cases[] = {
        { "no factory preset: the first listed key", "Aaa/First", 11.0f, "Aaa/First", 11.0f },
        { "a factory folder in lower case comes first", "factory/Late", 22.0f, "factory/Late", 22.0f },
    };

    writePreset ("User/Mine", 33.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writePreset (c.addedKey, c.addedDrive);

        // A new instance would install the shipped presets again, so this one tries once more.
        p.defaultPresetAttempted.store (false);
        p.loadDefaultPresetIfNeeded();
        EXPECT_EQ (p.getSlotPresetKey (slotA), c.chosen);
        EXPECT_EQ (p.getSlotPresetKey (slotB), c.chosen);
        EXPECT_FLOAT_EQ (plainOf (p, "Drive"), c.drive);
    }
}

TEST (ResetToDefault, ABackgroundSlotIsBuiltFromTheFileWithoutTouchingTheLiveParameters)
{
    struct Expected
    {
        const char* id;
        float plain;
    };

    struct FileCase
    {
        const char* name;
        std::function<void (juce::XmlElement&)> edit;
        std::vector<Expected> expected;
        std::vector<juce::String> keptLive; // left out of the file
    };

    const FileCase cases[] = {
        { "the shipped default", [] (juce::XmlElement&) {},
          { { "Drive", 0.0f }, { "ClipMode", 0.0f }, { "Output", 0.0f }, { "Ceiling", 0.0f }, { "SafeLimiterMode", 1.0f } }, {} },
        { "parameters the file leaves out keep their live values",
          [] (juce::XmlElement& preset)
          {
              preset.removeChildElement (paramEntry (preset, "Drive"), true);
              preset.removeChildElement (paramEntry (preset, "OutputHPF"), true);
              paramEntry (preset, "Output")->setAttribute ("value", -3.0);
          },
          { { "Drive", 60.0f }, { "OutputHPF", 120.0f }, { "Output", -3.0f }, { "ClipMode", 0.0f } },
          { "Drive", "OutputHPF" } },
        { "values settle where the parameters would put them",
          [] (juce::XmlElement& preset)
          {
              paramEntry (preset, "Drive")->setAttribute ("value", 250.0);
              paramEntry (preset, "ClipMode")->setAttribute ("value", 2.6);
              paramEntry (preset, "Ceiling")->removeAttribute ("value");
          },
          { { "Drive", 100.0f }, { "ClipMode", 3.0f }, { "Ceiling", 0.0f } }, {} },
        { "an old Clipper switch becomes the limiter choice",
          [] (juce::XmlElement& preset)
          {
              paramEntry (preset, "SafeLimiterMode")->setAttribute ("value", 0.0);
              auto* clipper = preset.createNewChildElement ("PARAM");
              clipper->setAttribute ("id", "Clipper");
              clipper->setAttribute ("value", 1.0);
          },
          { { "SafeLimiterMode", 1.0f }, { "Drive", 0.0f } }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // p resets its background slot B; reference resets its active slot A, which loads the file
        // into the live parameters. Both start from the same setup and read the same file.
        BriskotaneAudioProcessor p, reference;
        playSomethingElse (p);
        playSomethingElse (reference);

        auto preset = juce::parseXML (defaultPresetFile (p));
        ASSERT_NE (preset, nullptr);
        c.edit (*preset);
        const auto text = preset->toString();
        const ReplacedDefaultPreset replaced (p, &text);

        HostReportCounter host;
        p.addListener (&host);
        const auto hostValues = hostValuesOf (p);
        const auto liveState = liveStateText (p);
        const auto maskA = p.getSlotDirtyMask (slotA);
        const auto baselineA = p.getSlotBaselineBlob (slotA);
        const auto revision = p.getSlotStateRevision();
        p.stateChanged.store (false);

        ASSERT_TRUE (p.loadFactoryDefaultIntoSlot (slotB));
        p.removeListener (&host);

        // Nothing audible, nothing the host would record as automation.
        EXPECT_EQ (host.reports, 0);
        const auto after = hostValuesOf (p);
        ASSERT_EQ (after.size(), hostValues.size());
        EXPECT_EQ (std::memcmp (after.data(), hostValues.data(), after.size() * sizeof (float)), 0);
        EXPECT_EQ (liveStateText (p), liveState);
        EXPECT_FALSE (p.stateChanged.load());
        EXPECT_FALSE (p.isInSuppressionWindow());

        // Slot A keeps its key, baseline and modified bits; B is the clean default.
        EXPECT_EQ (p.getSlotPresetKey (slotA), "User/Before");
        EXPECT_EQ (p.getSlotDirtyMask (slotA), maskA);
        EXPECT_EQ (p.getSlotBaselineBlob (slotA), baselineA);
        EXPECT_EQ (p.getSlotPresetKey (slotB), "Factory/Default");
        EXPECT_EQ (p.getSlotDirtyMask (slotB), 0);
        EXPECT_FALSE (p.isSlotDirty (slotB));
        EXPECT_GT (p.getSlotStateRevision(), revision);

        const auto snapshot = storedSnapshot (p, slotB);

        for (const auto& e : c.expected)
            EXPECT_NEAR (snapshotValue (snapshot, e.id), e.plain, 1.0e-4f) << e.id;

        EXPECT_TRUE (std::isnan (snapshotValue (snapshot, "Bypass")));
        EXPECT_TRUE (std::isnan (snapshotValue (snapshot, "Clipper")));

        // What the file names, the background slot holds as loading the file for real sets it,
        // in the snapshot and in the baseline. What it leaves out, the slot takes from the live
        // setup, baseline included. (A real load puts those parameters to their defaults.)
        ASSERT_TRUE (reference.loadFactoryDefaultIntoSlot (slotA));
        const auto baselineB = p.getSlotBaselineValues (slotB);
        const auto referenceBaseline = reference.getSlotBaselineValues (slotA);

        for (size_t i = 0; i < trackedParameterIds.size(); ++i)
        {
            const auto* id = trackedParameterIds[i];
            SCOPED_TRACE (id);

            if (std::find (c.keptLive.begin(), c.keptLive.end(), juce::String (id)) != c.keptLive.end())
            {
                EXPECT_FLOAT_EQ (snapshotValue (snapshot, id), plainOf (p, id));
                EXPECT_FLOAT_EQ (baselineB[i], normalisedOf (p, id));
                continue;
            }

            EXPECT_FLOAT_EQ (baselineB[i], referenceBaseline[i]);

            if (juce::String (id) != "Bypass")
            {
                EXPECT_FLOAT_EQ (snapshotValue (snapshot, id), plainOf (reference, id));
            }
        }

        // Switching to B plays the default; its baseline is that setup, so B stays clean and a
        // knob moved away and back leaves it clean again.
        p.selectSlotB();

        for (const auto& e : c.expected)
            EXPECT_NEAR (plainOf (p, e.id), e.plain, 1.0e-4f) << e.id;

        EXPECT_FLOAT_EQ (plainOf (p, "Bypass"), 1.0f);
        EXPECT_FALSE (p.isSlotDirty (slotB));

        const auto output = plainOf (p, "Output");
        TestHelpers::setPlain (p, "Output", 5.0f);
        EXPECT_TRUE (p.isSlotDirty (slotB));
        TestHelpers::setPlain (p, "Output", output);
        EXPECT_FALSE (p.isSlotDirty (slotB));
    }
}
