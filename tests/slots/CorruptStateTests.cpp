// Damaged projects: thousands of corrupted state blocks fed to a live instance.

#include "SlotTestSupport.h"
#include "processor/StateBlockCodec.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

using namespace SlotTestSupport;

namespace
{
    constexpr juce::uint32 xmlBlockMagic = 0x21324356;

    // The wrapping of copyXmlToBinary, for XML text that may be malformed.
    juce::MemoryBlock wrapText (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt (static_cast<int> (xmlBlockMagic));
        out.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock randomBytes (juce::Random& random, int size)
    {
        juce::MemoryBlock block (static_cast<size_t> (juce::jmax (0, size)));

        for (size_t i = 0; i < block.getSize(); ++i)
            block[i] = static_cast<char> (random.nextInt (256));

        return block;
    }

    template <typename Array>
    const auto& pick (juce::Random& random, const Array& items)
    {
        return items[static_cast<size_t> (random.nextInt (static_cast<int> (std::size (items))))];
    }

    // Builds hostile XML by hand from pieces a damaged or forged project could hold.
    class HostileXml
    {
    public:
        explicit HostileXml (const juce::MemoryBlock& validBlock)
        {
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (validBlock.getData(), static_cast<int> (validBlock.getSize())))
                for (const auto* name : { "STATE_A", "STATE_B", "BASELINE_A", "BASELINE_B" })
                    validTexts.add (xml->getChildByName (name)->getAllSubText());

            juce::XmlElement weird ("BRISKOTANEParams");

            for (const auto* value : { "nan", "inf", "-1e30", "1e999", "abc", "" })
            {
                auto* param = weird.createNewChildElement ("PARAM");
                param->setAttribute ("id", trackedParameterIds[static_cast<size_t> (validTexts.size() % 14)]);
                param->setAttribute ("value", value);
            }

            weirdSnapshot = wrap (weird).toBase64Encoding();
            foreignSnapshot = snapshotWithRoot ("Foreign", "Drive", 50.0f).toBase64Encoding();
        }

        juce::String make (juce::Random& random) const
        {
            static const char* const roots[] = { "BriskotaneState", "briskotanestate", "BRISKOTANEParams", "Foreign", "PARAM" };
            static const char* const attributes[] = { "PluginStateVersion", "isStateA", "globalBypassOn", "uiAdvPanelOpen",
                                                      "uiShortcutsEnabled", "presetAPath", "presetBPath", "presetKeyA",
                                                      "presetKeyB", "dirtyA", "dirtyB", "dirtyMaskA", "dirtyMaskB", "id", "value" };
            static const char* const values[] = { "", "0", "1", "-1", "true", "nan", "99999999999999999999", "-2147483648",
                                                  "../../etc/passwd", "C:\\x", "User/\xc3\xa9", "&amp;&lt;", "65535", "Drive" };
            static const char* const children[] = { "STATE_A", "STATE_B", "BASELINE_A", "BASELINE_B", "PARAM", "Other" };

            const juce::String root = pick (random, roots);
            juce::String text = "<" + root;

            for (int i = random.nextInt (8); --i >= 0;)
                text << " " << pick (random, attributes) << "=\"" << pick (random, values) << "\"";

            text << ">";

            for (int i = random.nextInt (6); --i >= 0;)
            {
                const juce::String name = pick (random, children);
                const auto depth = random.nextInt (20); // JUCE's parser recurses: keep nesting bounded
                text << "<" << name;

                if (name == "PARAM")
                    text << " id=\"" << trackedParameterIds[static_cast<size_t> (random.nextInt (14))] << "\" value=\"" << pick (random, values) << "\"";

                text << ">" << childText (random);

                for (int d = 0; d < depth; ++d)
                    text << "<n>";

                for (int d = 0; d < depth; ++d)
                    text << "</n>";

                text << "</" << name << ">";
            }

            text << "</" << root << ">";

            // Now and then cut it short, leaving a malformed document.
            if (random.nextInt (6) == 0)
                text = text.substring (0, random.nextInt (text.length() + 1));

            return text;
        }

    private:
        juce::String childText (juce::Random& random) const
        {
            switch (random.nextInt (12))
            {
                case 0: return "0.";
                case 1: return "-1.ABCD";
                case 2: return "4294967296.ABCD";
                case 3: return "18446744073709551616.";
                case 4: return "2147483647." + juce::String::repeatedString ("Z", random.nextInt (40));
                case 5: return juce::String (random.nextInt (5000)) + "." + juce::String::repeatedString ("k", random.nextInt (200));
                case 6: return weirdSnapshot;
                case 7: return foreignSnapshot;
                case 8: return randomBytes (random, random.nextInt (300)).toBase64Encoding();
                case 9: return ".";
                case 10: return "";
                default: return validTexts.isEmpty() ? juce::String() : validTexts[random.nextInt (validTexts.size())];
            }
        }

        juce::StringArray validTexts;
        juce::String weirdSnapshot, foreignSnapshot;
    };

    // A prepared instance with a state worth keeping: a knob moved in each slot, slot A keyed,
    // slot B playing.
    void setUpKnownState (BriskotaneAudioProcessor& p)
    {
        p.prepareToPlay (48000.0, 256);

        TestHelpers::setPlain (p, "Drive", 40.0f);
        p.setSlotPresetKey (0, "User/Kept");
        p.selectSlotB();
        TestHelpers::setPlain (p, "Input", 6.0f);
    }

    void expectConsistent (BriskotaneAudioProcessor& p)
    {
        const auto live = p.valueTreeState.copyState();
        ASSERT_EQ (live.getType().toString(), "BRISKOTANEParams");
        ASSERT_EQ (p.suppressionDeadline.load(), 0u);

        for (int slot = 0; slot < 2; ++slot)
            ASSERT_EQ (p.isSlotDirty (slot), p.getSlotDirtyMask (slot) != 0);

        for (const auto* id : trackedParameterIds)
            ASSERT_TRUE (std::isfinite (p.valueTreeState.getParameter (id)->getValue())) << id;
    }
} // namespace

TEST (CorruptState, TenThousandDamagedBlocksNeverCrashHangOrThrow)
{
    BriskotaneAudioProcessor p;
    setUpKnownState (p);
    const auto valid = stateOf (p);
    const HostileXml hostile (valid);

    juce::Random random (20261212);
    int unreadableChecked = 0, applied = 0;
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < 10000; ++i)
    {
        const auto kind = i % 5;
        juce::MemoryBlock block;
        auto unreadable = false;

        switch (kind)
        {
            case 0: // plain noise, which never carries the block's magic number
                block = randomBytes (random, random.nextInt (1500));
                if (block.getSize() >= 4)
                    block[0] = 'x';
                unreadable = true;
                break;

            case 1: // the magic number with a forged length and noise
                block = randomBytes (random, 8 + random.nextInt (600));
                if (block.getSize() >= 8)
                {
                    const auto magic = juce::ByteOrder::swapIfBigEndian (xmlBlockMagic);
                    block.copyFrom (&magic, 0, 4);
                    const int lengths[] = { -1, 0, 1, 0x7fffffff, static_cast<int> (block.getSize()) - 8, random.nextInt() };
                    const auto length = juce::ByteOrder::swapIfBigEndian (pick (random, lengths));
                    block.copyFrom (&length, 4, 4);
                }
                break;

            case 2: // a valid block cut short
                block = juce::MemoryBlock (valid.getData(), static_cast<size_t> (random.nextInt (static_cast<int> (valid.getSize()))));
                unreadable = block.getSize() <= 8;
                break;

            case 3: // a valid block with bits flipped
            {
                block = valid;
                for (int flips = 1 + random.nextInt (12); --flips >= 0;)
                    block[static_cast<size_t> (random.nextInt (static_cast<int> (block.getSize())))] ^= static_cast<char> (1 << random.nextInt (8));
                break;
            }

            default:
                block = wrapText (hostile.make (random));
                break;
        }

        const auto before = unreadable ? stateOf (p) : juce::MemoryBlock();
        const auto revision = p.getSlotStateRevision();

        try
        {
            p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        }
        catch (...)
        {
            FAIL() << "an exception left setStateInformation for block " << i;
        }

        ASSERT_NO_FATAL_FAILURE (expectConsistent (p)) << "block " << i;

        if (p.getSlotStateRevision() != revision)
            ++applied;

        if (unreadable)
        {
            ASSERT_EQ (stateOf (p), before) << "block " << i;
            ++unreadableChecked;
        }

        // Now and then the instance must still process audio.
        if (i % 500 == 0)
        {
            TestHelpers::runBlocks (p, 2, 256, 2,
                                    [] (juce::AudioBuffer<float>& b, int) { TestHelpers::fillSine (b, 48000.0, 440.0, 0.5f); },
                                    [] (const juce::AudioBuffer<float>& b, int)
                                    {
                                        for (int ch = 0; ch < b.getNumChannels(); ++ch)
                                            for (int s = 0; s < b.getNumSamples(); ++s)
                                                ASSERT_TRUE (std::isfinite (b.getSample (ch, s)));
                                    });
        }
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    EXPECT_LT (seconds, 30.0 * SanitizerBuild::timeLimitFactor);
    EXPECT_GE (unreadableChecked, 2000);
    EXPECT_GT (applied, 1000); // enough of them were read far enough to be applied
    std::cout << unreadableChecked << " unreadable blocks left the state as it was, " << applied << " were applied\n";

    // After all of it a valid block still restores completely.
    p.setStateInformation (valid.getData(), static_cast<int> (valid.getSize()));
    EXPECT_EQ (p.getSlotPresetKey (0), "User/Kept");
    EXPECT_FALSE (p.isStateA.load());
    EXPECT_FLOAT_EQ (plainOf (p, "Input"), 6.0f);
}

namespace
{
    juce::String nested (int depth, const juce::String& open = "<n>", const juce::String& close = "</n>")
    {
        return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
    }

    juce::String stateText (const juce::String& inner)
    {
        return "<BriskotaneState isStateA=\"0\" presetAPath=\"User/Deep\">" + inner + "</BriskotaneState>";
    }
} // namespace

TEST (CorruptState, TextsTheParserCouldRecurseThroughWithoutEndAreRefused)
{
    struct TextCase
    {
        const char* name;
        juce::String text;
        bool parsed;
    };

    // The element openings are counted, not the depth the closing tags claim.
    const TextCase cases[] = {
        { "a state block", stateText ("<STATE_A>0.</STATE_A><STATE_B>0.</STATE_B>"), true },
        { "nested 200 deep", stateText (nested (200)), true },
        { "nested 300 deep", stateText (nested (300)), false },
        { "300 empty siblings", stateText (juce::String::repeatedString ("<n/>", 300)), false },
        { "a DOCTYPE", "<!DOCTYPE x><BriskotaneState/>", false },
        { "an entity that expands itself", "<!DOCTYPE x [<!ENTITY e \"x&e;\">]>" + stateText ("&e;"), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto block = wrapText (c.text);
        EXPECT_EQ (StateBlockCodec::unwrapXml (block) != nullptr, c.parsed);
    }
}

TEST (CorruptState, AProjectNestedAHundredThousandDeepIsIgnoredWithoutCrashing)
{
    BriskotaneAudioProcessor p;
    TestHelpers::setPlain (p, "Drive", 40.0f);
    const auto before = stateOf (p);

    // Each deep enough to overflow any host thread's stack if the parser ever saw it. In the
    // second every element has its closing tag, but inside an entity name, where the parser
    // never reads it as one: it still nests a hundred thousand deep.
    const juce::String deepTexts[] = { nested (100000), nested (100000, "<n>&</n>;", "") };

    for (const auto& deep : deepTexts)
    {
        restore (p, wrapText (stateText (deep)));
        EXPECT_FALSE (p.hostStateRestored.load());
        EXPECT_EQ (stateOf (p), before);

        // The same nesting inside a slot snapshot, as a paste would bring it.
        const auto deepSnapshot = wrapText ("<BRISKOTANEParams>" + deep + "</BRISKOTANEParams>");
        EXPECT_FALSE (p.writeSlotSnapshot (1, deepSnapshot));
        EXPECT_FALSE (p.applySnapshotToLiveState (deepSnapshot));
        EXPECT_EQ (stateOf (p), before);
    }
}

TEST (CorruptState, ASizeThatOverstatesTheDataReadsOnlyWhatTheBlockDeclares)
{
    // JUCE's VST3 wrapper takes the size from a trailer in the project without checking it, so a
    // damaged trailer hands over far more than the host's buffer holds.
    BriskotaneAudioProcessor source;
    TestHelpers::setPlain (source, "Drive", 61.0f);
    source.setSlotPresetKey (0, "User/Trailer");
    const auto valid = stateOf (source);
    const auto declaredLength = static_cast<int> (valid.getSize()) - 9;

    struct SizeCase
    {
        const char* name;
        int declared;    // the text length the block's header states
        int bytesHeld;   // what the buffer really holds
        int sizeGiven;   // what the host says it holds
        bool restores;
    };

    const SizeCase cases[] = {
        { "a trailer that lies by a MiB", declaredLength, declaredLength + 9, declaredLength + 9 + (1 << 20), true },
        { "a trailer that lies by one byte", declaredLength, declaredLength + 9, declaredLength + 10, true },
        { "no room left for the terminator", declaredLength, declaredLength + 8, declaredLength + 8, true },
        { "a header that claims more than the size given", declaredLength + 100, declaredLength + 9, declaredLength + 9, false },
        { "a size given shorter than the text", declaredLength, declaredLength + 9, declaredLength - 50, false },
        { "a header that claims four gigabytes", -1, declaredLength + 9, std::numeric_limits<int>::max(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The data sits in a heap block of exactly its own size, as the host's buffer does, so
        // AddressSanitizer sees any byte read past it.
        juce::HeapBlock<char> held (static_cast<size_t> (c.bytesHeld));
        std::memcpy (held.get(), valid.getData(), static_cast<size_t> (c.bytesHeld));
        const auto declared = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (c.declared));
        std::memcpy (held.get() + 4, &declared, 4);

        BriskotaneAudioProcessor p;
        TestHelpers::setPlain (p, "Drive", 12.0f);
        const auto before = stateOf (p);

        p.setStateInformation (held.get(), c.sizeGiven);

        if (c.restores)
        {
            EXPECT_TRUE (p.hostStateRestored.load());
            EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 61.0f);
            EXPECT_EQ (p.getSlotPresetKey (0), "User/Trailer");
        }
        else
        {
            // Refused like any other unreadable block: nothing changes.
            EXPECT_FALSE (p.hostStateRestored.load());
            EXPECT_EQ (stateOf (p), before);
        }
    }
}

namespace
{
    // A state block saved by this plug-in and then damaged on disk: its closing tag holds a UTF-8
    // lead byte with nothing after it to complete the character (fixtures/README.md).
    juce::MemoryBlock damagedUtf8Project()
    {
        juce::MemoryBlock block;
        juce::File (BRISKOTANE_SLOT_FIXTURE_DIR).getChildFile ("damaged-state-invalid-utf8.bin").loadFileAsData (block);
        return block;
    }

    // The XML text of a block made by copyXmlToBinary, which may be damaged in place.
    std::string_view xmlTextOf (const juce::MemoryBlock& block)
    {
        const auto* bytes = static_cast<const char*> (block.getData());
        return { bytes + 8, static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4)) };
    }

    bool isAscii (std::string_view text)
    {
        return juce::CharPointer_ASCII::isValidString (text.data(), static_cast<int> (text.size()))
            && text.find ('\0') == std::string_view::npos;
    }

    // Damages the ASCII text of a block in place so that it is no longer UTF-8, as a flipped bit
    // on disk can: a lead byte with too few continuation bytes after it, a continuation byte
    // without a lead, or a byte no character starts with. JUCE's reader steps over as many bytes
    // as a lead byte announces, so the places that matter most are the closing tag and the end.
    void breakUtf8 (juce::Random& random, juce::MemoryBlock& block)
    {
        const auto view = xmlTextOf (block);
        const auto length = view.size();
        auto* text = static_cast<juce::uint8*> (block.getData()) + 8;
        const auto closingTag = view.rfind ("</");
        auto at = length - 1;

        switch (random.nextInt (4))
        {
            case 0:
                at = static_cast<size_t> (random.nextInt (static_cast<int> (length)));
                break;

            case 1: // just before the last closing tag
                if (closingTag != std::string_view::npos && closingTag > 0)
                    at = closingTag - 1;
                break;

            case 2: // inside the last closing tag's name
                if (closingTag != std::string_view::npos && closingTag + 3 < length)
                    at = closingTag + 2 + static_cast<size_t> (random.nextInt (static_cast<int> (length - closingTag - 3)));
                break;

            default: // the very last byte
                break;
        }

        switch (random.nextInt (3))
        {
            case 0:
            {
                const auto lead = 0xc0 + random.nextInt (0xf8 - 0xc0);
                const auto needed = lead >= 0xf0 ? 3 : (lead >= 0xe0 ? 2 : 1);
                text[at] = static_cast<juce::uint8> (lead);

                for (size_t i = 1, given = static_cast<size_t> (random.nextInt (needed)); i <= given && at + i < length; ++i)
                    text[at + i] = static_cast<juce::uint8> (0x80 + random.nextInt (0x40));

                break;
            }

            case 1:
                text[at] = static_cast<juce::uint8> (0x80 + random.nextInt (0x40));
                break;

            default:
                text[at] = static_cast<juce::uint8> (0xf8 + random.nextInt (8));
                break;
        }
    }
} // namespace

TEST (CorruptState, TheProjectDamagedIntoBrokenUtf8IsRefusedAsUnreadable)
{
    const auto damaged = damagedUtf8Project();
    ASSERT_EQ (damaged.getSize(), 2443u);

    BriskotaneAudioProcessor source;
    TestHelpers::setPlain (source, "Drive", 61.0f);
    source.setSlotPresetKey (0, "User/Later");
    const auto valid = stateOf (source);

    BriskotaneAudioProcessor p;
    TestHelpers::setPlain (p, "Drive", 12.0f);
    p.setSlotPresetKey (0, "User/Kept");
    const auto before = stateOf (p);

    // The data sits in a heap block of exactly its own size, as the host's buffer does.
    juce::HeapBlock<char> held (damaged.getSize());
    std::memcpy (held.get(), damaged.getData(), damaged.getSize());
    p.stateChanged.store (false);
    p.setStateInformation (held.get(), static_cast<int> (damaged.getSize()));

    EXPECT_TRUE (p.stateChanged.load()); // as every restore attempt
    EXPECT_FALSE (p.hostStateRestored.load());
    EXPECT_EQ (stateOf (p), before);
    ASSERT_NO_FATAL_FAILURE (expectConsistent (p));

    // The instance is none the worse for it.
    restore (p, valid);
    EXPECT_TRUE (p.hostStateRestored.load());
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 61.0f);
    EXPECT_EQ (p.getSlotPresetKey (0), "User/Later");
}

TEST (CorruptState, TextsThatAreNotUtf8AreRefused)
{
    using namespace std::string_literals;

    struct TextCase
    {
        const char* name;
        std::string text;
        bool parsed;
    };

    const TextCase cases[] = {
        { "two-, three- and four-byte characters", "<BriskotaneState presetAPath=\"User/\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\x9b\"/>", true },
        { "a four-byte lead byte as the last byte", "<BriskotaneState/>\xf2", false },
        { "a four-byte lead byte inside the closing tag", "<BriskotaneState></B\xf2iskotaneState>", false },
        { "a three-byte lead byte with one continuation byte", "<BriskotaneState presetAPath=\"\xe2\x82\"/>", false },
        { "a continuation byte without a lead byte", "<BriskotaneState presetAPath=\"\x80\"/>", false },
        { "a byte no character starts with", "<BriskotaneState presetAPath=\"\xff\"/>", false },
        { "a character cut short by a zero byte", "<BriskotaneState/>\xe2\0\x82\xac"s, false },
        // The parser's text ends at the zero; what follows is never read.
        { "broken bytes after a zero byte", "<BriskotaneState/>\0\xf2"s, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (StateBlockCodec::unwrapXml (wrapBytes (c.text)) != nullptr, c.parsed);
    }
}

TEST (CorruptState, ThreeThousandBlocksWithBrokenUtf8NeverReadPastTheirText)
{
    BriskotaneAudioProcessor p;
    setUpKnownState (p);
    const auto valid = stateOf (p);
    const auto validXml = stateXmlOf (p);
    ASSERT_NE (validXml, nullptr);

    // Every byte of the saved texts is ASCII, so each damage below is certain to break UTF-8.
    juce::MemoryBlock snapshots[2];
    const char* const snapshotChildren[2] = { "STATE_A", "STATE_B" };

    for (int slot = 0; slot < 2; ++slot)
    {
        ASSERT_TRUE (StateBlockCodec::decodeText (validXml->getChildByName (snapshotChildren[slot])->getAllSubText(), snapshots[slot]));
        ASSERT_TRUE (isAscii (xmlTextOf (snapshots[slot])));
    }

    ASSERT_TRUE (isAscii (xmlTextOf (valid)));

    juce::Random random (20261213);
    int outerChecked = 0, innerChecked = 0;
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < 3000; ++i)
    {
        const auto outer = i % 2 == 0;
        const auto damagedSlot = random.nextInt (2);
        juce::MemoryBlock block;

        if (outer)
        {
            block = valid;
            breakUtf8 (random, block);
        }
        else
        {
            // The outer text stays sound; one slot's snapshot inside it does not.
            auto snapshot = snapshots[damagedSlot];
            breakUtf8 (random, snapshot);

            juce::XmlElement edited (*validXml);
            auto* child = edited.getChildByName (snapshotChildren[damagedSlot]);
            child->deleteAllTextElements();
            child->addTextElement (snapshot.toBase64Encoding());
            block = wrap (edited);
        }

        const auto before = outer ? stateOf (p) : juce::MemoryBlock();
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        ASSERT_NO_FATAL_FAILURE (expectConsistent (p)) << "block " << i;

        if (outer)
        {
            ASSERT_EQ (stateOf (p), before) << "block " << i;
            ++outerChecked;
        }
        else
        {
            // A damaged snapshot is dropped like a foreign one: its slot takes the other's setup.
            ASSERT_EQ (storedSnapshot (p, damagedSlot), storedSnapshot (p, 1 - damagedSlot)) << "block " << i;
            ++innerChecked;
        }
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    EXPECT_LT (seconds, 20.0 * SanitizerBuild::timeLimitFactor);
    std::cout << outerChecked << " broken outer texts left the state as it was, " << innerChecked
              << " broken snapshots were dropped, in " << seconds << " s\n";

    restore (p, valid);
    EXPECT_EQ (p.getSlotPresetKey (0), "User/Kept");
    EXPECT_FALSE (p.isStateA.load());
    EXPECT_FLOAT_EQ (plainOf (p, "Input"), 6.0f);
}
