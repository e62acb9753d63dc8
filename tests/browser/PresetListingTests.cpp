/*
 * Tests the pure listing logic behind the preset browser and preset stepping, from raw preset keys
 * to the rows and heights the browser shows. Keys pass through makePresetStepList, which sorts and
 * removes duplicates, then groupPresetEntries, then makePresetBrowserRows with the active key, and
 * visiblePresetRows drops the presets of folded folders before presetBrowserHeightForRows sizes
 * the list. Stepping uses the step list alone, so its order can differ from the browser's rows.
 * Display text and the reopen block after a close are checked as plain functions of their inputs.
 */
#include "presets/PresetManager.h"
#include "processor/BriskotaneAudioProcessor.h"
#include "ui/editor/PresetListing.h"

#include <gtest/gtest.h>

namespace
{
    // Separators are flattened to "---" so a whole row list can be compared with one StringArray.
    juce::StringArray labelsOf (const std::vector<PresetBrowserRow>& rows)
    {
        juce::StringArray labels;

        for (const auto& row : rows)
            labels.add (row.kind == PresetRowKind::separator ? juce::String ("---") : row.label);

        return labels;
    }

    juce::StringArray keysOf (const std::vector<PresetBrowserEntry>& entries)
    {
        juce::StringArray keys;

        for (const auto& e : entries)
            keys.add (e.key);

        return keys;
    }

    // The keys a fresh home folder lists: the sixteen factory presets, installed by a processor.
    juce::StringArray freshHomeKeys()
    {
        BriskotaneAudioProcessor processor;
        return processor.getPresetManager()->listPresetKeys();
    }

    // The same chain the browser runs; the step list must come first because grouping relies on
    // its sorted, duplicate-free order.
    std::vector<PresetBrowserRow> rowsFor (const juce::StringArray& keys, const juce::String& activeKey)
    {
        return makePresetBrowserRows (groupPresetEntries (makePresetStepList (keys)), activeKey);
    }

    // Default is pinned under FACTORY and the rest follow natural order; USER shows as a header
    // even with no presets, and the separator and both actions always close the list.
    const juce::StringArray freshHomeLabels {
        "FACTORY", "Default", "808 & Bass Smasher", "808 Juice", "A Taste Of Diode", "A Taste Of Tube", "Dirty Sides",
        "Get That Loop Singing", "Kick Clip", "Master Push", "Mix Bus Centre Focus", "Sample Revitalised",
        "Smashed Rooms", "Snare Crack", "Subtle Tube Colour", "Tracking Drums", "Very Excited Bass",
        "USER", "---", "Save Preset", "Delete Current Preset"
    };
} // namespace

TEST (PresetKeys, FactoryKeysAreAnyFolderButUser)
{
    struct Case { const char* key; bool factory; };

    // Every key with a folder other than "user", in any case, counts as factory; surrounding
    // spaces and a backslash separator are accepted, while a key with no folder or an empty key is
    // not factory.
    for (const auto& c : std::initializer_list<Case> {
             { "Factory/Default", true },
             { "Drums/Kick", true },
             { " Factory\\Kick Clip ", true },
             { "Factory/Sub/Deep", true },
             { "User/Mine", false },
             { "user/Mine", false },
             { "USER/Mine", false },
             { "Mine", false },
             { "", false } })
    {
        EXPECT_EQ (isFactoryPresetKey (c.key), c.factory) << c.key;
    }
}

TEST (PresetKeys, SplitGivesFirstFolderAndLastName)
{
    struct Case { const char* key; bool ok; const char* folder; const char* name; };

    // Splitting fails when either part is empty; "Factory//" fails because its last segment is
    // empty.
    for (const auto& c : std::initializer_list<Case> {
             { "Factory/Default", true, "Factory", "Default" },
             { "Factory/Sub/Deep Kick", true, "Factory", "Deep Kick" },
             { "A/B", true, "A", "B" },
             { "NoFolder", false, "", "" },
             { "/Lead", false, "", "" },
             { "Folder/", false, "", "" },
             { "Factory//", false, "", "" },
             { "", false, "", "" } })
    {
        juce::String folder, name;
        ASSERT_EQ (splitPresetKey (c.key, folder, name), c.ok) << c.key;

        if (c.ok)
        {
            EXPECT_EQ (folder, c.folder) << c.key;
            EXPECT_EQ (name, c.name) << c.key;
        }
    }
}

TEST (PresetStepList, NaturalOrderAndFirstOfCaseDuplicatesWins)
{
    // "take 2" and "TAKE 2" differ only in case, and the one met first in the input is kept.
    // Natural order puts 1, 2, 10 rather than 1, 10, 2.
    const auto entries = makePresetStepList ({ "User/Take 10", "User/take 2", "User/TAKE 2", "Factory/Default", "User/take 1" });

    EXPECT_EQ (keysOf (entries), juce::StringArray ({ "Factory/Default", "User/take 1", "User/take 2", "User/Take 10" }));

    for (const auto& e : entries)
    {
        EXPECT_EQ (e.displayName, e.key);
        EXPECT_EQ (e.isFactory, e.key.startsWith ("Factory/"));
    }
}

TEST (PresetBrowserRows, FreshHomeListsDefaultFirstThenNaturalOrder)
{
    const auto keys = freshHomeKeys();
    ASSERT_EQ (keys.size(), 16);

    const auto rows = rowsFor (keys, "Factory/Default");
    EXPECT_EQ (labelsOf (rows), freshHomeLabels);

    // Exactly one row carries the tick for the active key.
    int ticks = 0;

    for (const auto& row : rows)
        if (row.current)
            ++ticks;

    EXPECT_EQ (ticks, 1);
    EXPECT_TRUE (rows[1].current);
    EXPECT_EQ (rows[1].key, "Factory/Default");
    EXPECT_TRUE (rows[1].isFactory);

    std::map<juce::String, bool> groups;
    // Twenty-one rows is more than eleven, so the height is capped at 316.
    EXPECT_EQ (presetBrowserHeightForRows ((int) visiblePresetRows (rows, groups).size()), 316);

    // Folding Factory keeps its header but hides its sixteen presets, leaving five rows and a
    // height of 148.
    groups["Factory"] = false;
    const auto folded = visiblePresetRows (rows, groups);
    EXPECT_EQ (labelsOf (folded), juce::StringArray ({ "FACTORY", "USER", "---", "Save Preset", "Delete Current Preset" }));
    EXPECT_EQ (presetBrowserHeightForRows ((int) folded.size()), 148);
}

TEST (PresetBrowserRows, FoldersFactoryFirstThenByNameUserLast)
{
    const auto rows = rowsFor ({ "zeta/Z1", "Alpha/Default", "Alpha/Bass", "Factory/Kick 10", "Factory/kick 9",
                                 "Factory/Default", "User/mine", "Loose Key", "user/Another" },
                               "User/mine");

    // Folders are ordered Factory first, then the others by name whatever their case, then User.
    // Inside a folder, presets keep the step list's order of full keys, so "Loose Key" sorts ahead
    // of "user/Another".
    EXPECT_EQ (labelsOf (rows), juce::StringArray ({ "FACTORY", "Default", "kick 9", "Kick 10",
                                                     "ALPHA", "Bass", "Default",   // only Factory pins Default
                                                     "ZETA", "Z1",
                                                     "USER", "Loose Key", "Another", "mine",
                                                     "---", "Save Preset", "Delete Current Preset" }));

    // A key with no folder sits under USER with the whole key as its label; keys keep their case.
    EXPECT_EQ (rows[10].key, "Loose Key");
    EXPECT_FALSE (rows[10].isFactory);
    EXPECT_EQ (rows[11].key, "user/Another");
    // A header row's key is the folder as written, not its upper-case label.
    EXPECT_EQ (rows[4].key, "Alpha");
    EXPECT_TRUE (rows[12].current);
}

TEST (PresetBrowserRows, TickNeedsTheExactKey)
{
    // The tick compares the slot's key as stored: another case or stray spaces mark nothing.
    for (const auto* active : { "factory/default", " Factory/Default", "" })
    {
        for (const auto& row : rowsFor ({ "Factory/Default", "User/A" }, active))
            EXPECT_FALSE (row.current) << active;
    }
}

TEST (PresetBrowserRows, NothingOnDiskStillOffersDefault)
{
    // With no keys at all, grouping still supplies Factory/Default as a user entry, so the browser
    // always has a preset to choose.
    const auto groups = groupPresetEntries ({});
    ASSERT_EQ (groups.userEntries.size(), 1u);
    EXPECT_EQ (groups.userEntries[0].key, "Factory/Default");

    const auto rows = makePresetBrowserRows (groups, {});
    EXPECT_EQ (labelsOf (rows), juce::StringArray ({ "USER", "Default", "---", "Save Preset", "Delete Current Preset" }));
}

TEST (PresetBrowserRows, HeightShowsElevenRowsAtMost)
{
    struct Case { int rows; int height; };

    // Height is 8 plus 28 per row, up to eleven rows: 5 rows gives 8 + 140 = 148, and 12 or more
    // rows stay at 316.
    for (const auto& c : std::initializer_list<Case> { { 0, 8 }, { 1, 36 }, { 5, 148 }, { 10, 288 }, { 11, 316 }, { 12, 316 }, { 300, 316 } })
        EXPECT_EQ (presetBrowserHeightForRows (c.rows), c.height) << c.rows;
}

TEST (PresetStepping, NeighboursWrapAndUnknownKeysCountAsFirst)
{
    const auto entries = makePresetStepList (freshHomeKeys());
    const auto n = (int) entries.size();
    ASSERT_EQ (n, 16);

    // A result of -1 is mapped to "none" so that a failure shows up as a readable mismatch.
    const auto keyAfter = [&entries] (const juce::String& active, int direction)
    {
        const int i = presetStepTarget (entries, active, direction);
        return i < 0 ? juce::String ("none") : entries[(size_t) i].key;
    };

    struct Case { const char* active; int direction; const char* expected; };

    // The step list is in plain natural order, with Default between "A Taste Of Tube" and "Dirty
    // Sides", and stepping wraps at both ends. A key that is not listed is treated as index 0, so
    // +1 lands on index 1 and -1 on the last entry.
    for (const auto& c : std::initializer_list<Case> {
             { "Factory/Default", +1, "Factory/Dirty Sides" },
             { "Factory/Default", -1, "Factory/A Taste Of Tube" },
             { "factory/default ", +1, "Factory/Dirty Sides" },          // found ignoring case, trimmed
             { "Factory/808 & Bass Smasher", -1, "Factory/Very Excited Bass" },
             { "Factory/Very Excited Bass", +1, "Factory/808 & Bass Smasher" },
             { "User/Gone", +1, "Factory/808 Juice" },                    // not listed: counts as the first
             { "User/Gone", -1, "Factory/Very Excited Bass" },
             { "", +1, "Factory/808 Juice" } })
    {
        EXPECT_EQ (keyAfter (c.active, c.direction), c.expected) << c.active << " " << c.direction;
    }

    // An empty list has no target to give.
    EXPECT_EQ (presetStepTarget ({}, "Factory/Default", 1), -1);
}

TEST (PresetDisplay, NameFramedBySpacesWithModifiedMark)
{
    struct Case { const char* key; bool modified; const char* text; };

    // An empty or blank key shows "Default". "Factory/" fails the split, so the whole key is
    // shown. A modified preset adds " *" before the trailing space.
    for (const auto& c : std::initializer_list<Case> {
             { "", false, " Default " },
             { "", true, " Default * " },
             { "  ", false, " Default " },
             { "Factory/Default", true, " Default * " },
             { "User/My Preset", false, " My Preset " },
             { "Factory/Sub/Deep", false, " Deep " },
             { "Loose Key", false, " Loose Key " },
             { "Factory/", false, " Factory/ " } })
    {
        EXPECT_EQ (presetDisplayText (presetDisplayName (c.key), c.modified), c.text) << c.key;
    }
}

TEST (PresetBrowserReopen, BlockedFor220MsAcrossTheCounterWrap)
{
    struct Case { juce::uint32 closedAt; juce::uint32 now; bool blocked; };

    // The block lasts 220 ms from the close: 1000 to 1219 is blocked and 1220 is not. In the
    // wrapping case, 0xffffff80 + 0xdc wraps to 0x5c, so 0x10 is still blocked and 0x5c is free.
    for (const auto& c : std::initializer_list<Case> {
             { 1000, 1000, true },
             { 1000, 1219, true },
             { 1000, 1220, false },
             { 1000, 5000, false },
             { 0xffffff80u, 0xffffff90u, true },     // the block ends after the counter wraps
             { 0xffffff80u, 0x00000010u, true },
             { 0xffffff80u, 0x0000005cu, false } })
    {
        EXPECT_EQ (isPresetBrowserReopenBlockedAt (presetBrowserReopenTimeFrom (c.closedAt), c.now), c.blocked)
            << c.closedAt << " " << c.now;
    }

    // A time five ticks past a reopen time of zero is not blocked.
    EXPECT_FALSE (isPresetBrowserReopenBlockedAt (0, 5));
}
