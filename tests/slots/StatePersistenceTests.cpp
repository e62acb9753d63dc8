// The state block: a full round trip and the restore cases a host project can bring back.

#include "SlotTestSupport.h"
#include "processor/StateBlockCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace SlotTestSupport;

namespace
{
    constexpr auto slotA = BriskotaneAudioProcessor::slotA;
    constexpr auto slotB = BriskotaneAudioProcessor::slotB;

    // A with Drive 30 / Iron (key User/Alpha, Drive edited since), B with Ceiling -6 (key
    // Factory/Beta, Input and Bypass edited since), B active, both interface flags flipped.
    void buildRichState (BriskotaneAudioProcessor& p)
    {
        TestHelpers::setPlain (p, "Drive", 30.0f);
        TestHelpers::setPlain (p, "ClipMode", 6.0f);
        p.setSlotPresetKey (slotA, "User/Alpha");
        // Capturing A's baseline at Drive 30 and then moving Drive to 35 leaves A's mask at bit 3
        // alone.
        p.captureSlotBaseline (slotA);
        TestHelpers::setPlain (p, "Drive", 35.0f);

        p.selectSlotB();
        TestHelpers::setPlain (p, "Ceiling", -6.0f);
        TestHelpers::setPlain (p, "OutputHPF", 120.0f);
        p.setSlotPresetKey (slotB, "Factory/Beta");
        // B's baseline holds Ceiling -6 and OutputHPF 120. The later Input and Bypass edits give B
        // bits 0 and 13.
        p.captureSlotBaseline (slotB);
        TestHelpers::setPlain (p, "Input", 3.0f);
        TestHelpers::setPlain (p, "Bypass", 1.0f);

        // Set so that the round trip can check that both interface flags come back.
        p.uiAdvPanelOpen = true;
        p.uiShortcutsEnabled = false;
    }

    juce::String snapshotText (const juce::MemoryBlock& snapshot)
    {
        // Snapshots are compared as XML text, with an empty string for anything that does not
        // unwrap.
        auto xml = juce::AudioProcessor::getXmlFromBinary (snapshot.getData(), static_cast<int> (snapshot.getSize()));
        return xml != nullptr ? xml->toString() : juce::String();
    }

    juce::XmlElement& child (juce::XmlElement& xml, const char* name)
    {
        auto* c = xml.getChildByName (name);
        // Used only on children the saved block is known to have, so a missing one stops a debug
        // build here.
        jassert (c != nullptr);
        return *c;
    }

    void setChildText (juce::XmlElement& xml, const char* name, const juce::String& text)
    {
        auto& c = child (xml, name);
        // Replaces the child's content with a single text node, the form that encoded blocks are
        // read from.
        c.deleteAllChildElements();
        c.addTextElement (text);
    }
} // namespace

TEST (StatePersistence, RoundTripThroughASecondInstanceRestoresEverything)
{
    BriskotaneAudioProcessor source;
    buildRichState (source);
    const auto block = stateOf (source);

    BriskotaneAudioProcessor target;
    // The revision and stateChanged are recorded first, so the restore must be seen to move both.
    const auto revision = target.getSlotStateRevision();
    target.stateChanged.store (false);
    restore (target, block);

    EXPECT_TRUE (target.stateChanged.load());
    EXPECT_GT (target.getSlotStateRevision(), revision);
    EXPECT_TRUE (target.hostStateRestored.load());
    // B was active when the source saved.
    EXPECT_FALSE (target.isStateA.load());
    EXPECT_TRUE (target.uiAdvPanelOpen.load());
    EXPECT_FALSE (target.uiShortcutsEnabled.load());

    for (const auto* id : trackedParameterIds)
        EXPECT_FLOAT_EQ (normalisedOf (target, id), normalisedOf (source, id)) << id;

    // Bypass comes back on from the block as well.
    EXPECT_FLOAT_EQ (plainOf (target, "Bypass"), 1.0f);

    for (int slot = 0; slot < 2; ++slot)
    {
        SCOPED_TRACE (slot);
        EXPECT_EQ (target.getSlotPresetKey (slot), source.getSlotPresetKey (slot));
        EXPECT_EQ (target.isSlotDirty (slot), source.isSlotDirty (slot));
        EXPECT_EQ (target.getSlotDirtyMask (slot), source.getSlotDirtyMask (slot));
        EXPECT_EQ (target.getSlotBaselineBlob (slot), source.getSlotBaselineBlob (slot));
        EXPECT_EQ (target.getSlotBaselineValues (slot), source.getSlotBaselineValues (slot));
        EXPECT_EQ (snapshotText (storedSnapshot (target, slot)), snapshotText (storedSnapshot (source, slot)));
    }

    // A's Drive 35 against its baseline 30 gives bit 3, and B's Input and Bypass edits give bits 0
    // and 13.
    EXPECT_EQ (target.getSlotDirtyMask (slotA), 1 << 3);
    EXPECT_EQ (target.getSlotDirtyMask (slotB), (1 << 0) | (1 << 13));

    // Switching back to A brings A's setup, as it was saved.
    target.selectSlotA();
    // A's snapshot holds the Drive 35 and ClipMode 6 it had when the source switched to B.
    EXPECT_FLOAT_EQ (plainOf (target, "Drive"), 35.0f);
    EXPECT_FLOAT_EQ (plainOf (target, "ClipMode"), 6.0f);

    // The second save equals the first: nothing was lost on the way.
    target.selectSlotB();
    // Back on B, a new save must match the original block byte for byte.
    EXPECT_EQ (stateOf (target), block);
}

TEST (StatePersistence, WritesTheAttributesAndChildrenInOrder)
{
    BriskotaneAudioProcessor p;
    buildRichState (p);
    const auto xml = stateXmlOf (p);
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "BriskotaneState");

    // The attribute names and their order are checked, not only their presence.
    const juce::StringArray expectedAttributes { "PluginStateVersion", "ProductLine", "isStateA", "globalBypassOn",
                                                 "uiAdvPanelOpen", "uiShortcutsEnabled", "presetAPath", "presetBPath",
                                                 "presetKeyA", "presetKeyB", "dirtyA", "dirtyB", "dirtyMaskA", "dirtyMaskB" };
    juce::StringArray attributes;

    for (int i = 0; i < xml->getNumAttributes(); ++i)
        attributes.add (xml->getAttributeName (i));

    EXPECT_EQ (attributes, expectedAttributes);
    EXPECT_EQ (xml->getStringAttribute ("PluginStateVersion"), "3");
    EXPECT_EQ (xml->getStringAttribute ("ProductLine"), "BRISKOTANE");
    EXPECT_EQ (xml->getStringAttribute ("isStateA"), "0");
    // Bypass was on when the state was saved.
    EXPECT_EQ (xml->getStringAttribute ("globalBypassOn"), "1");
    EXPECT_EQ (xml->getStringAttribute ("presetKeyB"), "Factory/Beta");
    EXPECT_EQ (xml->getStringAttribute ("dirtyMaskB"), juce::String ((1 << 0) | (1 << 13)));

    juce::StringArray children;

    for (auto* c : xml->getChildIterator())
        children.add (c->getTagName());

    // The two slot snapshots come first, then the two baselines.
    EXPECT_EQ (children, juce::StringArray ({ "STATE_A", "STATE_B", "BASELINE_A", "BASELINE_B" }));
    // Each encoded text starts with its decoded byte count and a dot, and 211 is the size of a
    // baseline record.
    EXPECT_TRUE (xml->getChildByName ("BASELINE_A")->getAllSubText().startsWith ("211."));

    // The active snapshot was refreshed from the live state by the save.
    EXPECT_NEAR (snapshotValue (storedSnapshot (p, slotB), "Input"), 3.0f, 1.0e-4f);
}

TEST (StatePersistence, RestoreCases)
{
    struct RestoreCase
    {
        const char* name;
        std::function<void (juce::XmlElement&)> edit;
        std::function<void (BriskotaneAudioProcessor&)> check;
    };

    // Each case edits the block saved from the rich state, restores it into an instance whose
    // A holds Drive 77 and B holds Drive 11 (slot A active, Bypass on), and checks the result.
    const RestoreCase cases[] = {
        { "root tag in lower case", [] (juce::XmlElement& x)
          {
              // The root tag is matched without regard to case, and presetAPath, when present, is
              // what becomes A's key.
              x.setTagName ("briskotanestate");
              x.setAttribute ("presetAPath", "User/Lower");
          },
          [] (BriskotaneAudioProcessor& p)
          {
              EXPECT_EQ (p.getSlotPresetKey (slotA), "User/Lower");
              // isStateA stays 0 from the saved block, so B is active.
              EXPECT_FALSE (p.isStateA.load());
          } },
        { "no version attribute", [] (juce::XmlElement& x) { x.removeAttribute ("PluginStateVersion"); },
          [] (BriskotaneAudioProcessor& p)
          {
              // A block with no version is still read in full, so B's key and Ceiling -6 come
              // back.
              EXPECT_EQ (p.getSlotPresetKey (slotB), "Factory/Beta");
              EXPECT_FLOAT_EQ (plainOf (p, "Ceiling"), -6.0f);
          } },
        { "key without path", [] (juce::XmlElement& x)
          {
              x.removeAttribute ("presetAPath");
              // With no presetAPath present, presetKeyA is used instead.
              x.setAttribute ("presetKeyA", "User/A");
          },
          [] (BriskotaneAudioProcessor& p) { EXPECT_EQ (p.getSlotPresetKey (slotA), "User/A"); } },
        { "empty path wins over key", [] (juce::XmlElement& x)
          {
              // An empty presetAPath still counts as present and is taken over presetKeyA.
              x.setAttribute ("presetAPath", "");
              x.setAttribute ("presetKeyA", "User/A");
          },
          [] (BriskotaneAudioProcessor& p) { EXPECT_EQ (p.getSlotPresetKey (slotA), ""); } },
        { "no keys at all", [] (juce::XmlElement& x)
          {
              for (const auto* name : { "presetAPath", "presetBPath", "presetKeyA", "presetKeyB" })
                  x.removeAttribute (name);
          },
          [] (BriskotaneAudioProcessor& p)
          {
              EXPECT_EQ (p.getSlotPresetKey (slotA), "");
              EXPECT_EQ (p.getSlotPresetKey (slotB), "");
          } },
        { "dirtyA true without a mask, bypass as text", [] (juce::XmlElement& x)
          {
              // isStateA 1 makes A active. globalBypassOn written as the text true does not turn
              // Bypass on, so Bypass ends at 0, and dirtyA without a mask comes back as mask 1.
              x.setAttribute ("isStateA", "1");
              x.setAttribute ("dirtyA", "true");
              x.removeAttribute ("dirtyMaskA");
              x.setAttribute ("globalBypassOn", "true");
          },
          [] (BriskotaneAudioProcessor& p)
          {
              EXPECT_FLOAT_EQ (plainOf (p, "Bypass"), 0.0f);
              EXPECT_TRUE (p.isSlotDirty (slotA));
              EXPECT_EQ (p.getSlotDirtyMask (slotA), 1);
          } },
        { "masks read as C integers", [] (juce::XmlElement& x)
          {
              // The lowest int is kept as it is, and for B the leading space and sign are accepted
              // and the trailing letters dropped, giving 12. Bit 13 is masked out because Bypass
              // is on again after the restore, while B's baseline has it off.
              x.setAttribute ("dirtyMaskA", "-2147483648");
              x.setAttribute ("dirtyMaskB", " +12abc");
          },
          [] (BriskotaneAudioProcessor& p)
          {
              EXPECT_EQ (p.getSlotDirtyMask (slotA), std::numeric_limits<int>::min());
              EXPECT_TRUE (p.isSlotDirty (slotA));
              EXPECT_EQ (p.getSlotDirtyMask (slotB) & ~(1 << 13), 12);
          } },
        { "mask without flags", [] (juce::XmlElement& x)
          {
              x.setAttribute ("dirtyB", "0");
              x.setAttribute ("dirtyMaskB", "0");
              x.setAttribute ("globalBypassOn", "0");
          },
          [] (BriskotaneAudioProcessor& p)
          {
              // Bypass off now matches B's baseline, so nothing sets a bit again.
              EXPECT_EQ (p.getSlotDirtyMask (slotB), 0);
              EXPECT_FALSE (p.isSlotDirty (slotB));
          } },
        { "slot B active with an empty STATE_B", [] (juce::XmlElement& x) { setChildText (x, "STATE_B", "0."); },
          [] (BriskotaneAudioProcessor& p)
          {
              // The text 0. decodes to an empty block, so B takes A's snapshot and the live Drive
              // is A's 35.
              EXPECT_FALSE (p.isStateA.load());
              EXPECT_EQ (snapshotText (storedSnapshot (p, slotB)), snapshotText (storedSnapshot (p, slotA)));
              EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 35.0f);
          } },
        { "STATE_B missing keeps what B held", [] (juce::XmlElement& x)
          {
              // With A active and no STATE_B, B keeps the Drive 11 it held before the restore,
              // while the live state is A's 35.
              x.setAttribute ("isStateA", "1");
              x.removeChildElement (&child (x, "STATE_B"), true);
          },
          [] (BriskotaneAudioProcessor& p)
          {
              EXPECT_FLOAT_EQ (snapshotValue (storedSnapshot (p, slotB), "Drive"), 11.0f);
              EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 35.0f);
          } },
        { "STATE_A text without a dot keeps what A held", [] (juce::XmlElement& x)
          {
              // garbage has no dot, so A's text does not decode. A keeps the instance's Drive 77,
              // which is live because A is active.
              x.setAttribute ("isStateA", "1");
              setChildText (x, "STATE_A", "garbage");
          },
          [] (BriskotaneAudioProcessor& p) { EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 77.0f); } },
        { "BASELINE_A missing keeps A's baseline", [] (juce::XmlElement& x) { x.removeChildElement (&child (x, "BASELINE_A"), true); },
          [] (BriskotaneAudioProcessor& p)
          {
              // With BASELINE_A missing, A keeps the baseline captured at Drive 77, so entry 3
              // reads 0.77.
              EXPECT_TRUE (p.slotHasBaseline (slotA));
              EXPECT_NEAR (p.getSlotBaselineValues (slotA)[3], 0.77f, 1.0e-6f);
          } },
        { "snapshot of a foreign tree type is dropped", [] (juce::XmlElement& x)
          {
              setChildText (x, "STATE_B", snapshotWithRoot ("Foreign", "Drive", 99.0f).toBase64Encoding());
          },
          [] (BriskotaneAudioProcessor& p)
          {
              // B falls back to A's setup rather than adopting a tree the parameters cannot read.
              EXPECT_EQ (p.valueTreeState.copyState().getType().toString(), "BRISKOTANEParams");
              // 35 is A's saved Drive.
              EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 35.0f);
          } },
        { "snapshot whose text is not UTF-8 is dropped", [] (juce::XmlElement& x)
          {
              // A lead byte swallowing three letters, which JUCE's reader would step over.
              setChildText (x, "STATE_B", wrapBytes ("<BRISKOTANEParams><PARAM id=\"Drive\" value=\"99\xf2xyz\"/></BRISKOTANEParams>").toBase64Encoding());
          },
          [] (BriskotaneAudioProcessor& p)
          {
              // B's stored snapshot is replaced by A's rather than being read past the bad byte.
              EXPECT_EQ (snapshotText (storedSnapshot (p, slotB)), snapshotText (storedSnapshot (p, slotA)));
              EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 35.0f);
          } },
        { "snapshot whose text ends in a lead byte is dropped", [] (juce::XmlElement& x)
          {
              // A text cut off just after a lead byte must be refused as well.
              setChildText (x, "STATE_B", wrapBytes ("<BRISKOTANEParams><PARAM id=\"Drive\" value=\"99\"/></BRISKOTANEParams\xf2").toBase64Encoding());
          },
          [] (BriskotaneAudioProcessor& p)
          {
              EXPECT_EQ (snapshotText (storedSnapshot (p, slotB)), snapshotText (storedSnapshot (p, slotA)));
              EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 35.0f);
          } },
        { "hostile byte counts", [] (juce::XmlElement& x)
          {
              // Counts that are negative, too large for an int, or larger than the text can hold
              // all fail to decode.
              setChildText (x, "BASELINE_A", "-5.ABCDEFGH");
              setChildText (x, "BASELINE_B", "99999999999999.ABCD");
              setChildText (x, "STATE_A", "4000.ABCDEFGH");
              setChildText (x, "STATE_B", "2147483647." + juce::String::repeatedString ("A", 64));
          },
          [] (BriskotaneAudioProcessor& p)
          {
              // Undecodable baselines read as none; undecodable snapshots keep what the slots held.
              EXPECT_FALSE (p.slotHasBaseline (slotA));
              EXPECT_FALSE (p.slotHasBaseline (slotB));
              EXPECT_EQ (p.getSlotBaselineValues (slotA), std::vector<float> (14, 0.0f));
              // B was active in the saved block and its snapshot did not decode, so B keeps the
              // Drive 11 it held.
              EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 11.0f);
          } },
    };

    BriskotaneAudioProcessor source;
    buildRichState (source);
    const auto saved = stateXmlOf (source);
    ASSERT_NE (saved, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        BriskotaneAudioProcessor p;
        TestHelpers::setPlain (p, "Drive", 77.0f);
        p.captureSlotBaseline (slotA);
        p.selectSlotB();
        TestHelpers::setPlain (p, "Drive", 11.0f);
        p.selectSlotA();
        TestHelpers::setPlain (p, "Bypass", 1.0f);

        // Each case edits its own copy, so the saved XML stays the same for the next case.
        juce::XmlElement edited (*saved);
        c.edit (edited);
        restore (p, wrap (edited));

        // Every case here still counts as a host restore.
        EXPECT_TRUE (p.hostStateRestored.load());
        c.check (p);
    }
}

TEST (StatePersistence, OlderBareParameterTreeGivesBothSlotsThatSetup)
{
    // The bare parameter tree is accepted under either case of its name.
    for (const auto* tag : { "BRISKOTANEParams", "briskotaneparams" })
    {
        SCOPED_TRACE (tag);

        BriskotaneAudioProcessor p;
        p.selectSlotB();
        p.setSlotPresetKey (slotA, "User/Old");
        // Output 5 is absent from the older tree and must return to 0, and the key User/Old must
        // be dropped.
        TestHelpers::setPlain (p, "Output", 5.0f);

        juce::XmlElement older (tag);
        // The isStateA 0 here is not followed: A ends active.
        older.setAttribute ("isStateA", 0);

        for (const auto& [id, value] : { std::pair { "Drive", 44.0 }, std::pair { "ClipMode", 2.0 }, std::pair { "Bypass", 1.0 } })
        {
            auto* param = older.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", value);
        }

        restore (p, wrap (older));

        EXPECT_TRUE (p.isStateA.load());
        EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 44.0f);
        EXPECT_FLOAT_EQ (plainOf (p, "ClipMode"), 2.0f);
        EXPECT_FLOAT_EQ (plainOf (p, "Output"), 0.0f);
        // The Bypass entry in the older tree is not applied.
        EXPECT_FLOAT_EQ (plainOf (p, "Bypass"), 0.0f);

        const auto live = p.valueTreeState.copyState();
        EXPECT_EQ (live.getType().toString(), "BRISKOTANEParams");
        // isStateA is not carried into the live tree.
        EXPECT_FALSE (live.hasProperty ("isStateA"));

        for (int slot = 0; slot < 2; ++slot)
        {
            EXPECT_EQ (p.getSlotPresetKey (slot), "");
            EXPECT_FALSE (p.isSlotDirty (slot));
            EXPECT_EQ (p.getSlotDirtyMask (slot), 0);
            EXPECT_FLOAT_EQ (snapshotValue (storedSnapshot (p, slot), "Drive"), 44.0f);
            // Both slots end clean, and each baseline equals a record taken from the restored live
            // state.
            EXPECT_EQ (p.getSlotBaselineBlob (slot), p.makeBaselineBlob());
        }
    }
}

TEST (StatePersistence, UnreadableBlocksChangeNothingButTheSwitchCancel)
{
    BriskotaneAudioProcessor p;
    buildRichState (p);
    const auto before = stateOf (p);
    const auto revision = p.getSlotStateRevision();

    juce::XmlElement foreign ("SomethingElse");
    foreign.setAttribute ("isStateA", "1");

    // An empty block, non-XML bytes, the first eight bytes of a good block, and XML with another
    // root type.
    const juce::MemoryBlock blocks[] = {
        {},
        juce::MemoryBlock ("random bytes that are not a state block", 39),
        juce::MemoryBlock (before.getData(), 8),
        wrap (foreign),
    };

    for (const auto& block : blocks)
    {
        p.stateChanged.store (false);
        restore (p, block);
        // stateChanged is raised even by a refused block, while hostStateRestored stays false and
        // the revision and saved state stay unchanged.
        EXPECT_TRUE (p.stateChanged.load());
        EXPECT_FALSE (p.hostStateRestored.load());
        EXPECT_EQ (p.getSlotStateRevision(), revision);
        EXPECT_EQ (stateOf (p), before);
    }

    // A null pointer with a nonzero size changes nothing either.
    p.setStateInformation (nullptr, 100);
    EXPECT_EQ (stateOf (p), before);
}

TEST (StatePersistence, ValuesAProjectCannotMeanAreLimitedOrDropped)
{
    BriskotaneAudioProcessor p;
    TestHelpers::setPlain (p, "Ceiling", -12.0f);

    juce::XmlElement older ("BRISKOTANEParams");

    // Non-finite and out-of-range texts, read through the bare-tree path.
    for (const auto& [id, value] : { std::pair { "Ceiling", "nan" }, std::pair { "Drive", "1e30" }, std::pair { "Input", "-inf" },
                                     std::pair { "Output", "-1e30" }, std::pair { "ClipMode", "42" } })
    {
        auto* param = older.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }

    restore (p, wrap (older));

    EXPECT_FLOAT_EQ (plainOf (p, "Ceiling"), 0.0f); // the default
    // Finite values beyond the range clamp to its ends: 1e30 to 100, -1e30 to -24 and 42 to 9.
    // -inf, like nan, ends at 0.
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 100.0f);
    EXPECT_FLOAT_EQ (plainOf (p, "Input"), 0.0f);
    EXPECT_FLOAT_EQ (plainOf (p, "Output"), -24.0f);
    EXPECT_FLOAT_EQ (plainOf (p, "ClipMode"), 9.0f);

    for (const auto* id : trackedParameterIds)
        EXPECT_TRUE (std::isfinite (normalisedOf (p, id))) << id;

    // The same through a slot snapshot.
    juce::XmlElement snapshot ("BRISKOTANEParams");
    auto* drive = snapshot.createNewChildElement ("PARAM");
    drive->setAttribute ("id", "Drive");
    drive->setAttribute ("value", "nan");
    // A nan in a snapshot does not make the block fail, and Drive ends at 0.
    ASSERT_TRUE (p.applySnapshotToLiveState (wrap (snapshot)));
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 0.0f);
}

TEST (StatePersistence, EncodedTextsWithImpossibleByteCountsAreRefusedUntouched)
{
    const juce::MemoryBlock threeBytes ("abc", 3);
    // toBase64Encoding writes the byte count, a dot and the encoded bytes, which is the form
    // decodeText reads.
    const auto valid = threeBytes.toBase64Encoding();

    struct TextCase
    {
        juce::String text;
        bool accepted;
        size_t size;
    };

    // Accepted are the plain encoding, 0. as an empty block, and a leading space before the count.
    // Refused are a sign, a count the characters cannot hold, a count past the int range, a
    // missing dot, a missing count and empty text.
    const TextCase cases[] = {
        { valid, true, 3 },
        { "0.", true, 0 },
        { " 3." + valid.fromFirstOccurrenceOf (".", false, false), true, 3 },
        { "-5.ABCD", false, 0 },
        { "+3.ABCD", false, 0 },
        { "4.ABCD", false, 0 },                  // four characters hold three bytes
        { "99999999999.ABCD", false, 0 },        // does not even fit an int
        { "2147483647." + juce::String::repeatedString ("A", 100), false, 0 },
        { "12", false, 0 },
        { ".ABCD", false, 0 },
        { "", false, 0 },
    };

    for (const auto& c : cases)
    {
        // out starts non-empty, so a refusal can be seen to leave it untouched.
        juce::MemoryBlock out ("keep", 4);
        EXPECT_EQ (StateBlockCodec::decodeText (c.text, out), c.accepted) << c.text;

        if (c.accepted)
            EXPECT_EQ (out.getSize(), c.size) << c.text;
        else
            EXPECT_EQ (out, juce::MemoryBlock ("keep", 4)) << c.text;
    }

    juce::MemoryBlock decoded;
    ASSERT_TRUE (StateBlockCodec::decodeText (valid, decoded));
    // The decoded bytes equal the original three.
    EXPECT_EQ (decoded, threeBytes);
}

TEST (StatePersistence, ASaveOnAHostThreadDuringASlotSwitchKeepsEachSlotsSetup)
{
    BriskotaneAudioProcessor p;
    TestHelpers::setPlain (p, "Drive", 20.0f);
    p.selectSlotB();
    TestHelpers::setPlain (p, "Drive", 60.0f);
    p.selectSlotA();

    // The host saves on its own thread just as the switch to B is changing the live parameters.
    struct SaveDuringSwitch : juce::AudioProcessorValueTreeState::Listener
    {
        explicit SaveDuringSwitch (BriskotaneAudioProcessor& processor) : p (processor) {}

        // Fires on the switch's first Drive change, starts a host thread that saves the state, and
        // blocks the calling thread until the save signals or 200 ms pass. Later changes return at
        // once because the thread already exists.
        void parameterChanged (const juce::String&, float) override
        {
            if (host.joinable())
                return;

            host = std::thread ([this]
            {
                p.getStateInformation (saved);
                done.signal();
            });

            // Long enough for the save to run as far as it can before the switch goes on.
            done.wait (200);
        }

        BriskotaneAudioProcessor& p;
        std::thread host;
        juce::WaitableEvent done;
        juce::MemoryBlock saved;
    } listener (p);

    // Listens only on Drive, the parameter this switch changes from 20 to 60.
    p.valueTreeState.addParameterListener ("Drive", &listener);
    p.selectSlotB();
    p.valueTreeState.removeParameterListener ("Drive", &listener);
    // A started thread shows that the switch changed Drive while the listener was attached.
    ASSERT_TRUE (listener.host.joinable());
    listener.host.join();

    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 60.0f);
    // A's snapshot still holds 20, although the switch was partway through when the save ran.
    EXPECT_NEAR (snapshotValue (storedSnapshot (p, slotA), "Drive"), 20.0f, 1.0e-4f);

    BriskotaneAudioProcessor reopened;
    // The block saved mid-switch, restored into a new instance, must still give A Drive 20 and B
    // Drive 60.
    restore (reopened, listener.saved);
    reopened.selectSlotA();
    EXPECT_FLOAT_EQ (plainOf (reopened, "Drive"), 20.0f);
    reopened.selectSlotB();
    EXPECT_FLOAT_EQ (plainOf (reopened, "Drive"), 60.0f);
}
