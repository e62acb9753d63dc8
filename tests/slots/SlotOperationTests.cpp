// Slot switch, copy, snapshots, metadata and the baseline record.

#include "SlotTestSupport.h"
#include "processor/SlotBaseline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SlotTestSupport;

namespace
{
    // Slot indices used throughout; copySlot and clearSlotPresetKey are also called below with
    // other numbers to show where those land.
    constexpr auto slotA = BriskotaneAudioProcessor::slotA;
    constexpr auto slotB = BriskotaneAudioProcessor::slotB;
} // namespace

TEST (SlotSwitch, EachSlotKeepsItsOwnSetup)
{
    BriskotaneAudioProcessor p;
    // Drive is set after construction, so only the live state sees 25, while slot B's captured
    // snapshot still holds Drive 0.
    TestHelpers::setPlain (p, "Drive", 25.0f);

    // Construction captured the initial setup into both slots.
    p.selectSlotB();
    EXPECT_FALSE (p.isStateA.load());
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 0.0f);

    // Edits made while B is active stay in the live parameters until a switch stores them as B's
    // snapshot, so going to A and back must bring 80 and ClipMode 6 back.
    TestHelpers::setPlain (p, "Drive", 80.0f);
    TestHelpers::setPlain (p, "ClipMode", 6.0f);

    p.selectSlotA();
    EXPECT_TRUE (p.isStateA.load());
    // A returns exactly as it was left: Drive 25, and ClipMode 0 because the 6 belongs to B.
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 25.0f);
    EXPECT_FLOAT_EQ (plainOf (p, "ClipMode"), 0.0f);

    p.selectSlotB();
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 80.0f);
    EXPECT_FLOAT_EQ (plainOf (p, "ClipMode"), 6.0f);
}

TEST (SlotSwitch, AnEmptySlotStartsAsACopyOfTheOneLeft)
{
    BriskotaneAudioProcessor p;
    TestHelpers::setPlain (p, "Drive", 25.0f);

    {
        // slotSnapshots is read and written under snapshotLock, so the test takes the lock too
        // before emptying B's snapshot.
        const juce::SpinLock::ScopedLockType lock (p.snapshotLock);
        p.slotSnapshots[slotB].reset();
    }

    p.selectSlotB();
    // With nothing stored for B, the switch keeps the live setup and records it as B's snapshot,
    // so both read Drive 25.
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 25.0f);
    EXPECT_NEAR (snapshotValue (storedSnapshot (p, slotB), "Drive"), 25.0f, 1.0e-4f);
}

TEST (SlotSwitch, LeavesFlagsMasksKeysAndBypassAlone)
{
    BriskotaneAudioProcessor p;
    // Keys, dirty masks and Bypass belong to the slot record or to the processor, not to the
    // parameter snapshot, so the switches below must not move them.
    p.setSlotPresetKey (slotA, "User/Alpha");
    TestHelpers::setPlain (p, "Drive", 30.0f);

    p.selectSlotB();
    p.setSlotPresetKey (slotB, "User/Beta");
    TestHelpers::setPlain (p, "Output", 4.0f);
    TestHelpers::setPlain (p, "Bypass", 1.0f);

    // From the edits above: Drive sets bit 3 in A, while Output sets bit 2 and Bypass sets bit 13
    // in B.
    const int masks[2] = { p.getSlotDirtyMask (slotA), p.getSlotDirtyMask (slotB) };
    EXPECT_EQ (masks[0], 1 << 3);
    EXPECT_EQ (masks[1], (1 << 2) | (1 << 13));

    const auto revision = p.getSlotStateRevision();
    // Cleared first, so the check below proves that the switch itself raised stateChanged.
    p.stateChanged.store (false);
    p.selectSlotA();
    EXPECT_GT (p.getSlotStateRevision(), revision);
    EXPECT_TRUE (p.stateChanged.load());
    // The Bypass set while B was active is still 1 on A, since stored snapshots carry no Bypass
    // entry.
    EXPECT_FLOAT_EQ (plainOf (p, "Bypass"), 1.0f);

    // A round trip to B and back must leave both masks, both dirty flags and both keys exactly as
    // captured above.
    p.selectSlotB();
    p.selectSlotA();

    EXPECT_EQ (p.getSlotDirtyMask (slotA), masks[0]);
    EXPECT_EQ (p.getSlotDirtyMask (slotB), masks[1]);
    EXPECT_TRUE (p.isSlotDirty (slotA));
    EXPECT_TRUE (p.isSlotDirty (slotB));
    EXPECT_EQ (p.getSlotPresetKey (slotA), "User/Alpha");
    EXPECT_EQ (p.getSlotPresetKey (slotB), "User/Beta");
    EXPECT_FLOAT_EQ (plainOf (p, "Bypass"), 1.0f);

    // Selecting the active slot again changes nothing.
    const auto settled = p.getSlotStateRevision();
    p.selectSlotA();
    EXPECT_EQ (p.getSlotStateRevision(), settled);
}

TEST (SlotCopy, CopiesSetupKeyAndExactlyWhichParametersDiffer)
{
    BriskotaneAudioProcessor p;
    EXPECT_TRUE (p.copySlot (slotA, slotA));
    EXPECT_TRUE (p.copySlot (-3, 0));

    TestHelpers::setPlain (p, "Drive", 42.0f);
    TestHelpers::setPlain (p, "Ceiling", -9.0f);
    // Drive sets bit 3 and Ceiling sets bit 1, measured against A's construction baseline.
    ASSERT_EQ (p.getSlotDirtyMask (slotA), (1 << 3) | (1 << 1));

    // Target 7 is not slotA, and the checks below find the copy in slot B.
    ASSERT_TRUE (p.copySlot (slotA, 7));
    EXPECT_EQ (p.getSlotDirtyMask (slotB), (1 << 3) | (1 << 1));
    EXPECT_TRUE (p.isSlotDirty (slotB));
    // The copy also takes A's baseline, which is why B's mask matches A's bit for bit.
    EXPECT_EQ (p.getSlotBaselineValues (slotB), p.getSlotBaselineValues (slotA));
    EXPECT_NEAR (snapshotValue (storedSnapshot (p, slotB), "Drive"), 42.0f, 1.0e-4f);
    // Stored snapshots carry no Bypass entry, so snapshotValue finds none and returns NaN.
    EXPECT_TRUE (std::isnan (snapshotValue (storedSnapshot (p, slotB), "Bypass")));

    // Without a preset store no key resolves, so the target names the default preset.
    EXPECT_EQ (p.getSlotPresetKey (slotB), "Factory/Default");

    // Copying into the active slot applies the setup to the live parameters.
    p.selectSlotB();
    TestHelpers::setPlain (p, "Drive", 5.0f);
    // B's live Drive 5 is overwritten by A's 42, and B's mask goes back to A's two bits.
    ASSERT_TRUE (p.copySlot (slotA, slotB));
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 42.0f);
    EXPECT_EQ (p.getSlotDirtyMask (slotB), (1 << 3) | (1 << 1));

    // Once copied, the target's bits follow its own edits against the copied baseline: moving
    // Drive back clears just that bit.
    TestHelpers::setPlain (p, "Drive", 0.0f);
    // B's copied Drive baseline is the construction value 0, so setting 0 matches it and only
    // Ceiling's bit 1 remains.
    EXPECT_EQ (p.getSlotDirtyMask (slotB), 1 << 1);

    // A clean slot copies as clean, also over a modified one.
    p.selectSlotA();
    // Capturing A's baseline from its live setup makes A clean, so copying A gives a clean B even
    // though B was dirty just before.
    p.captureSlotBaseline (slotA);
    ASSERT_TRUE (p.isSlotDirty (slotB));
    ASSERT_TRUE (p.copySlot (slotA, slotB));
    EXPECT_EQ (p.getSlotDirtyMask (slotB), 0);
    EXPECT_FALSE (p.isSlotDirty (slotB));
}

TEST (SlotSnapshots, ReadAndWriteRejectWhatIsNotAParameterState)
{
    BriskotaneAudioProcessor p;
    TestHelpers::setPlain (p, "Drive", 12.0f);

    juce::MemoryBlock snapshot;
    // Drive 12 was set after construction, yet the read shows it, so reading the active slot
    // reflects the live parameters.
    ASSERT_TRUE (p.readSlotSnapshot (slotA, snapshot));
    EXPECT_NEAR (snapshotValue (snapshot, "Drive"), 12.0f, 1.0e-4f);

    // Four blocks must be refused: an empty one, bytes that are not XML-in-binary, a tree of
    // another type, and the right name in the wrong case, which shows the root type is compared
    // case-sensitively.
    const juce::MemoryBlock rejected[] = {
        {},
        juce::MemoryBlock ("not a snapshot", 14),
        snapshotWithRoot ("Foreign", "Drive", 90.0f),
        snapshotWithRoot ("briskotaneparams", "Drive", 90.0f),
    };

    for (const auto& block : rejected)
    {
        EXPECT_FALSE (p.writeSlotSnapshot (slotA, block));
        EXPECT_FALSE (p.writeSlotSnapshot (slotB, block));
        EXPECT_FALSE (p.applySnapshotToLiveState (block));
        // A refused block must also leave the live Drive and the live tree's type untouched.
        EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 12.0f);
        EXPECT_EQ (p.valueTreeState.copyState().getType().toString(), "BRISKOTANEParams");
    }

    // A compatible snapshot written into the active slot changes the live state but keeps Bypass.
    TestHelpers::setPlain (p, "Bypass", 1.0f);
    auto incoming = snapshotWithRoot ("BRISKOTANEParams", "Drive", 64.0f);
    // Drive goes from 12 to 64 at once because slot A is the active one.
    ASSERT_TRUE (p.writeSlotSnapshot (slotA, incoming));
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 64.0f);
    EXPECT_FLOAT_EQ (plainOf (p, "Bypass"), 1.0f);

    // Into the inactive slot it is only stored, without "Bypass" or "isStateA".
    juce::XmlElement withExtras ("BRISKOTANEParams");
    withExtras.setAttribute ("isStateA", 1);
    auto* drive = withExtras.createNewChildElement ("PARAM");
    drive->setAttribute ("id", "Drive");
    drive->setAttribute ("value", 3.0);
    auto* bypass = withExtras.createNewChildElement ("PARAM");
    bypass->setAttribute ("id", "Bypass");
    bypass->setAttribute ("value", 0.0);
    // The live Drive stays at 64 because B is inactive, so only B's stored snapshot takes the 3.
    ASSERT_TRUE (p.writeSlotSnapshot (slotB, wrap (withExtras)));
    EXPECT_FLOAT_EQ (plainOf (p, "Drive"), 64.0f);

    const auto stored = storedSnapshot (p, slotB);
    EXPECT_FLOAT_EQ (snapshotValue (stored, "Drive"), 3.0f);
    EXPECT_TRUE (std::isnan (snapshotValue (stored, "Bypass")));
    auto storedXml = juce::AudioProcessor::getXmlFromBinary (stored.getData(), static_cast<int> (stored.getSize()));
    ASSERT_NE (storedXml, nullptr);
    EXPECT_FALSE (storedXml->hasAttribute ("isStateA"));
}

TEST (SlotMetadata, StoresKeyBaselineAndModifiedBit)
{
    BriskotaneAudioProcessor p;

    std::vector<float> values { 0.25f, 2.0f, -1.0f };
    // The key has padding, a backslash, a doubled slash and a name no store holds, and with no
    // preset store it ends as the default key. Baseline values are clamped to 0..1 and missing
    // entries read 0: 0.25 stays, 2.0 becomes 1, -1.0 becomes 0, and entry 13 is 0.
    p.setSlotMetadata (slotB, "  \\Factory//Missing.ozv ", true, true, values);

    const auto stored = p.getSlotBaselineValues (slotB);
    EXPECT_FLOAT_EQ (stored[0], 0.25f);
    EXPECT_FLOAT_EQ (stored[1], 1.0f);
    EXPECT_FLOAT_EQ (stored[2], 0.0f);
    EXPECT_FLOAT_EQ (stored[13], 0.0f);
    // The stored blob has the full 211-byte record size even though only three values were passed
    // in.
    EXPECT_EQ (p.getSlotBaselineBlob (slotB).getSize(), 211u);
    // With both flags true, the slot reports mask 1, which is bit 0 alone.
    EXPECT_EQ (p.getSlotDirtyMask (slotB), 1);
    EXPECT_EQ (p.getSlotPresetKey (slotB), "Factory/Default");

    // With the last flag false, the slot keeps no baseline, its values read as fourteen zeros, and
    // it reports clean even though the flag before is true.
    p.setSlotMetadata (slotB, "", true, false, values);
    EXPECT_FALSE (p.slotHasBaseline (slotB));
    EXPECT_EQ (p.getSlotDirtyMask (slotB), 0);
    EXPECT_FALSE (p.isSlotDirty (slotB));
    EXPECT_EQ (p.getSlotBaselineValues (slotB), std::vector<float> (14, 0.0f));
}

TEST (SlotKeys, RevisionMovesOnlyWhenTheKeyTextChanges)
{
    BriskotaneAudioProcessor p;
    // Each call that changes the stored text bumps the revision by exactly one.
    const auto start = p.getSlotStateRevision();

    p.setSlotPresetKey (slotA, "User/X");
    EXPECT_EQ (p.getSlotStateRevision(), start + 1);
    // Setting the same text again is no change.
    p.setSlotPresetKey (slotA, "User/X");
    EXPECT_EQ (p.getSlotStateRevision(), start + 1);
    // The comparison is case-sensitive, so user/x counts as different from User/X.
    p.setSlotPresetKey (slotA, "user/x");
    EXPECT_EQ (p.getSlotStateRevision(), start + 2);
    // Index 5 clears slot B's key, while A keeps its own.
    p.clearSlotPresetKey (5);
    EXPECT_EQ (p.getSlotPresetKey (slotB), "");
    EXPECT_EQ (p.getSlotPresetKey (slotA), "user/x");
}

TEST (SlotBaselineRecord, IsTheFixedLittleEndianLayout)
{
    BriskotaneAudioProcessor p;
    TestHelpers::setPlain (p, "Drive", 50.0f);
    // Drive 50 lies halfway along its range, so the record should hold 0.5 for it.
    const auto record = p.makeBaselineBlob();

    ASSERT_EQ (record.getSize(), 211u);
    const auto* bytes = static_cast<const juce::uint8*> (record.getData());
    // The header is four marker bytes, then version 1 and the entry count 14, each stored as a
    // 16-bit little-endian number.
    const juce::uint8 header[] = { 0x31, 0x42, 0x44, 0x5A, 1, 0, 14, 0 };
    EXPECT_EQ (std::memcmp (bytes, header, sizeof (header)), 0);

    // First entry: length 5, "Input", then its normalised value.
    EXPECT_EQ (bytes[8], 5);
    EXPECT_EQ (bytes[9], 0);
    // Each entry is a 16-bit length, the name's bytes and a 4-byte float. So the first entry fills
    // bytes 8 to 18 and the second starts at 19.
    EXPECT_EQ (std::memcmp (bytes + 10, "Input", 5), 0);

    SlotBaseline::Values values {};
    // parseRecord fills the fixed 14-entry Values array, where index 3 is Drive and index 0 is
    // Input.
    ASSERT_TRUE (SlotBaseline::parseRecord (record, values));
    EXPECT_FLOAT_EQ (values[3], 0.5f);
    EXPECT_FLOAT_EQ (values[0], normalisedOf (p, "Input"));
}

TEST (SlotBaselineRecord, MalformedRecordsLeaveZerosWhereNothingWasRead)
{
    BriskotaneAudioProcessor p;
    TestHelpers::setPlain (p, "Input", 12.0f); // normalised 0.75
    const auto good = p.makeBaselineBlob();

    // Returns a copy of the good record with one byte replaced, so each case breaks a single
    // field.
    const auto withByte = [&good] (size_t offset, juce::uint8 value)
    {
        auto copy = good;
        static_cast<juce::uint8*> (copy.getData())[offset] = value;
        return copy;
    };

    struct RecordCase
    {
        const char* name;
        juce::MemoryBlock record;
        bool complete;
        float input; // entry 0 after parsing
    };

    // Offsets: 0-3 marker, 4-5 version, 6-7 count, 8-9 the first length, 10-14 Input, 15-18 its
    // float, and 19 the low byte of the second length. Entry 0 reads 0 where the header fails and
    // 0.75 where the failure comes after it was read, so values read before a failure are kept.
    const RecordCase cases[] = {
        { "eleven bytes", juce::MemoryBlock (good.getData(), 11), false, 0.0f },
        { "changed magic", withByte (0, 0x32), false, 0.0f },
        { "count zero", withByte (6, 0), false, 0.0f },
        { "version two reads like one", withByte (4, 2), true, 0.75f },
        { "second entry length 64", withByte (8 + 5 + 6, 64), false, 0.75f },
        { "truncated last entry", juce::MemoryBlock (good.getData(), good.getSize() - 2), false, 0.75f },
        { "count above the entries", withByte (6, 15), false, 0.75f },
        { "intact", good, true, 0.75f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each parse starts again from zeros: the first case already leaves 0 in entry 0, whatever
        // the slot held before.
        EXPECT_EQ (p.parseSlotBaselineBlob (slotB, c.record), c.complete);
        EXPECT_FLOAT_EQ (p.getSlotBaselineValues (slotB)[0], c.input);
    }

    auto nonFinite = good;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Bytes 15 to 18 are entry 0's float. A NaN there fails the parse and leaves 0, although the
    // intact case had just set 0.75.
    std::memcpy (static_cast<char*> (nonFinite.getData()) + 8 + 2 + 5, &nan, 4);
    EXPECT_FALSE (p.parseSlotBaselineBlob (slotB, nonFinite));
    EXPECT_FLOAT_EQ (p.getSlotBaselineValues (slotB)[0], 0.0f);
}

TEST (SlotConstruction, StartsWithSlotACleanAndBothBaselinesCaptured)
{
    BriskotaneAudioProcessor p;

    // A fresh processor starts on A, with snapshots already captured and no suppression deadline
    // pending.
    EXPECT_TRUE (p.isStateA.load());
    EXPECT_TRUE (p.snapshotsCaptured.load());
    EXPECT_EQ (p.suppressionDeadline.load(), 0u);

    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (p.getSlotPresetKey (slot), "");
        // Both baselines were taken from the same construction state, so each equals a record made
        // from the live parameters now.
        EXPECT_EQ (p.getSlotBaselineBlob (slot), p.makeBaselineBlob());
        EXPECT_FALSE (p.isSlotDirty (slot));
        EXPECT_EQ (p.getSlotDirtyMask (slot), 0);
        EXPECT_FALSE (storedSnapshot (p, slot).isEmpty());
    }
}
