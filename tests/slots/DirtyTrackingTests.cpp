// Dirty tracking: what counts as an edit of the active slot, and what does not.

#include "SlotTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace SlotTestSupport;

namespace
{
    struct DirtyCase
    {
        const char* name;
        const char* id;
        int bit;
        float baseline;
        float edited;
        bool dirty;
    };

    // The baseline is captured at `baseline`, then the parameter moves to `edited`.
    const DirtyCase dirtyCases[] = {
        { "drive inside the same whole number", "Drive", 3, 49.96f, 50.2f, false },
        { "drive to another whole number", "Drive", 3, 49.96f, 51.0f, true },
        { "ceiling inside the same two decimals", "Ceiling", 1, -6.0f, -6.003f, false },
        { "ceiling by a hundredth", "Ceiling", 1, -6.0f, -6.01f, true },
        { "input across zero keeps 0.00", "Input", 0, 0.0f, -0.001f, false },
        { "clip mode", "ClipMode", 4, 0.0f, 3.0f, true },
        { "low-pass filter", "OutputLPF", 12, 20000.0f, 8000.0f, true },
        { "bypass although snapshots never carry it", "Bypass", 13, 0.0f, 1.0f, true },
    };
} // namespace

// Each case captures a baseline, makes one edit and then moves back, so both directions of a bit
// are checked; for example Drive 49.96 and 50.2 both read "50", so that edit leaves the mask at
// zero.
TEST (DirtyTracking, EditsCompareWithTheBaselineThroughTheirCanonicalText)
{
    for (const auto& c : dirtyCases)
    {
        SCOPED_TRACE (c.name);
        BriskotaneAudioProcessor p;

        TestHelpers::setPlain (p, c.id, c.baseline);
        // The baseline is captured after the first value is set, so it holds that value's text;
        // the assert that follows shows capturing leaves no bit set.
        p.captureSlotBaseline (BriskotaneAudioProcessor::slotA);
        ASSERT_EQ (p.getSlotDirtyMask (BriskotaneAudioProcessor::slotA), 0);

        TestHelpers::setPlain (p, c.id, c.edited);
        // Only the edited parameter's bit may be set; for Drive, bit 3 gives a mask of 8.
        EXPECT_EQ (p.getSlotDirtyMask (BriskotaneAudioProcessor::slotA), c.dirty ? (1 << c.bit) : 0);
        EXPECT_EQ (p.isSlotDirty (BriskotaneAudioProcessor::slotA), c.dirty);
        EXPECT_FALSE (p.isSlotDirty (BriskotaneAudioProcessor::slotB));

        // Moving back to the baseline text clears the bit and the modified mark.
        TestHelpers::setPlain (p, c.id, c.baseline);
        EXPECT_EQ (p.getSlotDirtyMask (BriskotaneAudioProcessor::slotA), 0);
        EXPECT_FALSE (p.isSlotDirty (BriskotaneAudioProcessor::slotA));
    }
}

TEST (DirtyTracking, OnlyTheLastChangedBitClearsTheMark)
{
    BriskotaneAudioProcessor p;
    const auto startRevision = p.getSlotStateRevision();

    TestHelpers::setPlain (p, "Drive", 20.0f);
    TestHelpers::setPlain (p, "Output", -3.0f);
    // Drive is bit 3 and Output is bit 2, so the mask is 8 | 4 = 12.
    EXPECT_EQ (p.getSlotDirtyMask (0), (1 << 3) | (1 << 2));
    EXPECT_GT (p.getSlotStateRevision(), startRevision);

    TestHelpers::setPlain (p, "Drive", 0.0f);
    // Drive back at its baseline clears bit 3 only; Output's bit 4 keeps the slot marked.
    EXPECT_EQ (p.getSlotDirtyMask (0), 1 << 2);
    EXPECT_TRUE (p.isSlotDirty (0));

    const auto beforeClean = p.getSlotStateRevision();
    TestHelpers::setPlain (p, "Output", 0.0f);
    EXPECT_FALSE (p.isSlotDirty (0));
    // The revision also steps when the mark goes away, not only when it appears.
    EXPECT_GT (p.getSlotStateRevision(), beforeClean);
}

TEST (DirtyTracking, EditsCountAgainstTheActiveSlotOnly)
{
    BriskotaneAudioProcessor p;
    p.selectSlotB();

    // With slot B active, the Drive edit sets bit 3 in B's mask and leaves A's mask at zero.
    TestHelpers::setPlain (p, "Drive", 70.0f);
    EXPECT_EQ (p.getSlotDirtyMask (BriskotaneAudioProcessor::slotB), 1 << 3);
    EXPECT_EQ (p.getSlotDirtyMask (BriskotaneAudioProcessor::slotA), 0);
}

TEST (DirtyTracking, SuppressionWindowIgnoresChangesUntilClosed)
{
    BriskotaneAudioProcessor p;

    // Changes made while the window is open are not counted as edits.
    p.startSuppressionWindow (5000);
    EXPECT_TRUE (p.isInSuppressionWindow());
    TestHelpers::setPlain (p, "Drive", 60.0f);
    EXPECT_FALSE (p.isSlotDirty (0));

    p.clearSuppressionWindow();
    EXPECT_FALSE (p.isInSuppressionWindow());
    // Closing the window also sets the stored deadline to zero.
    EXPECT_EQ (p.suppressionDeadline.load(), 0u);
    TestHelpers::setPlain (p, "Drive", 61.0f);
    EXPECT_TRUE (p.isSlotDirty (0));

    // A window of no length is closed at once.
    p.startSuppressionWindow (0);
    EXPECT_FALSE (p.isInSuppressionWindow());
}

TEST (DirtyTracking, CanonicalTextsRoundWholeNumbersAndNeverPrintMinusZero)
{
    struct TextCase
    {
        const char* id;
        double value;
        const char* text;
    };

    // Whole-number IDs round to an integer and all others print two decimals; -0.001 gives "0.00"
    // without a sign, and an ID that is not tracked falls back to two decimals.
    const TextCase cases[] = {
        { "Drive", 49.96, "50" },
        { "Drive", 50.2, "50" },
        { "ClipMode", 2.5, "2" },
        { "Bypass", 1.0, "1" },
        { "Ceiling", -0.001, "0.00" },
        { "Ceiling", -6.006, "-6.01" },
        { "OutputLPF", 20000.0, "20000.00" },
        { "NotTracked", 1.234, "1.23" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BriskotaneAudioProcessor::canonicalValueText (c.id, c.value), juce::String (c.text)) << c.id << " " << c.value;

    // Which IDs count in whole numbers and which in hundredths, for every tracked ID.
    const juce::StringArray wholeNumberIds { "Drive", "DualMono", "MSPostClip", "SafeLimiterMode", "Oversampling", "ClipMode", "Bypass" };

    // The value 0.6 separates the two kinds: "1" for a whole-number ID, "0.60" for the rest.
    for (const auto* id : trackedParameterIds)
        EXPECT_EQ (BriskotaneAudioProcessor::canonicalValueText (id, 0.6), wholeNumberIds.contains (id) ? "1" : "0.60") << id;
}

TEST (DirtyTracking, AutomationOnAnotherThreadAllocatesNothing)
{
    BriskotaneAudioProcessor p;
    auto* drive = p.valueTreeState.getParameter ("Drive");
    auto* ceiling = p.valueTreeState.getParameter ("Ceiling");
    // Starting at 1 makes the check fail if the thread never stores its count.
    std::size_t allocations = 1;
    const auto revision = p.getSlotStateRevision();

    // Runs where the host's audio thread would: each change flips the dirty flag, so the whole
    // road through the mask, the flag and the revision bump is taken.
    std::thread audio ([&]
    {
        // These two changes run before counting starts, so allocations on first use stay outside
        // the count.
        drive->setValueNotifyingHost (0.5f);
        drive->setValueNotifyingHost (0.0f);

        AllocationCounter::ScopedCount count;

        for (int i = 0; i < 50; ++i)
        {
            // Drive alternates between 0.7 and 0.0 on each pass, while Ceiling moves between 1.0
            // and 0.2.
            drive->setValueNotifyingHost ((i % 2) == 0 ? 0.7f : 0.0f);
            ceiling->setValueNotifyingHost ((i % 3) == 0 ? 0.2f : 1.0f);
        }

        allocations = count.count();
    });
    audio.join();

    EXPECT_EQ (allocations, 0u);
    // A hundred changes on the other thread must step the revision more than fifty times.
    EXPECT_GT (p.getSlotStateRevision(), revision + 50);
}

TEST (DirtyTracking, MarkingCleanTellsTheEditorOnceMoreWhenTheMarkGoesAndClosesAnOuterWindow)
{
    BriskotaneAudioProcessor p;

    // A clean slot: one revision step.
    auto revision = p.getSlotStateRevision();
    // On a slot that is already clean, capturing a baseline steps the revision exactly once.
    p.captureSlotBaseline (BriskotaneAudioProcessor::slotA);
    EXPECT_EQ (p.getSlotStateRevision(), revision + 1);

    // A modified slot: one more for the mark that disappears.
    TestHelpers::setPlain (p, "Drive", 30.0f);
    ASSERT_TRUE (p.isSlotDirty (BriskotaneAudioProcessor::slotA));
    revision = p.getSlotStateRevision();
    // On a modified slot the same capture steps it twice: once for the new baseline and once for
    // the mark that goes away.
    p.captureSlotBaseline (BriskotaneAudioProcessor::slotA);
    EXPECT_EQ (p.getSlotStateRevision(), revision + 2);
    EXPECT_EQ (p.getSlotDirtyMask (BriskotaneAudioProcessor::slotA), 0);

    // Inside a longer window, marking clean closes it: the next edit counts at once.
    p.startSuppressionWindow (5000);
    // Capturing inside an open window closes it, so the Drive edit that follows marks the slot at
    // once.
    p.captureSlotBaseline (BriskotaneAudioProcessor::slotA);
    EXPECT_FALSE (p.isInSuppressionWindow());
    TestHelpers::setPlain (p, "Drive", 31.0f);
    EXPECT_TRUE (p.isSlotDirty (BriskotaneAudioProcessor::slotA));
}
