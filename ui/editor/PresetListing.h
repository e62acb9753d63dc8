#pragma once

#include "PresetBrowserRow.h"
#include "PresetGroups.h"

#include <map>
#include <vector>

// The arithmetic behind the preset bar and the preset browser, kept apart from the components so
// that it can be checked case by case: which keys are factory presets, how keys split into folder
// and name, the order of the stepping list and of the browser's folders, the browser's rows and
// its height, and the re-open block.
namespace PresetBrowserMetrics
{
    constexpr int rowHeight = 28;
    constexpr int maxVisibleRows = 11;
    // The list sits 4 px inside the panel on every side.
    constexpr int listInset = 4;
    // The browser hangs this far below the header's three preset buttons.
    constexpr int gapBelowHeader = 6;
    // A browser closed by its own button cannot be opened again by it for this long, so the
    // click that closed it never reopens it.
    constexpr juce::uint32 reopenBlockMs = 220;
    // The browser fades in over this long as it opens.
    constexpr int fadeInMs = 150;
} // namespace PresetBrowserMetrics

// The preset every empty or missing key falls back to.
inline constexpr const char* factoryDefaultPresetKey = "Factory/Default";

// True for a key inside a folder other than "User" (any case), after trimming and turning
// backslashes into "/". A key without a folder is the user's.
bool isFactoryPresetKey (const juce::String& key);

// Splits "Folder/…/Name" into its first folder and its last part. False for a key without "/",
// or one that begins or ends with "/", or when either part is empty.
bool splitPresetKey (const juce::String& key, juce::String& folder, juce::String& name);

// The stepping list from the preset store's keys: keys that differ only in case are listed once
// (the first one wins), then everything is put in natural order ignoring case, so "Take 2" comes
// before "Take 10".
std::vector<PresetBrowserEntry> makePresetStepList (const juce::StringArray& keys);

// Order inside one browser folder: natural order of the lower-cased names; in the "Factory"
// folder the default preset always comes first.
bool comesBeforeInPresetGroup (const PresetBrowserEntry& a, const PresetBrowserEntry& b, bool factoryGroup);

// Sorts the stepping list into folders. With nothing at all it still offers the default preset.
PresetGroups groupPresetEntries (const std::vector<PresetBrowserEntry>& entries);

// The folders in the order the browser shows them: "Factory" first, the rest by name.
juce::StringArray orderPresetFolders (const PresetGroups& groups);

// Every row of the browser: each folder's header and presets, the "USER" header (always there)
// and the user presets, a separator, "Save Preset" and "Delete Current Preset". The row whose key
// is exactly the active slot's key carries the tick.
std::vector<PresetBrowserRow> makePresetBrowserRows (const PresetGroups& groups, const juce::String& activeKey);

// True when the folder a header stands for is open; a folder the map does not know is open.
bool isPresetGroupExpanded (const PresetBrowserRow& header, const std::map<juce::String, bool>& expandedGroups);

// The rows that show with some folders folded: headers, the separator and the actions always,
// presets only under an open folder.
std::vector<PresetBrowserRow> visiblePresetRows (const std::vector<PresetBrowserRow>& rows,
                                                 const std::map<juce::String, bool>& expandedGroups);

// The browser's height for a number of visible rows: up to eleven rows show at once, the rest scroll.
int presetBrowserHeightForRows (int numVisibleRows);

// The index in the stepping list that "<" (-1) or ">" (+1) loads, wrapping at both ends. A key
// that is not listed counts as the first entry. -1 when the list is empty.
int presetStepTarget (const std::vector<PresetBrowserEntry>& entries, const juce::String& activeKey, int direction);

// The name the preset display shows for a key: its last part, the key itself when it has no
// folder, "Default" for no key.
juce::String presetDisplayName (const juce::String& key);

// The preset display's label: the name framed by single spaces, " *" after it while modified.
juce::String presetDisplayText (const juce::String& name, bool modified);

// The re-open block, on the wrapping 32-bit millisecond counter. A stored time of 0 means none.
juce::uint32 presetBrowserReopenTimeFrom (juce::uint32 now);
bool isPresetBrowserReopenBlockedAt (juce::uint32 reopenTime, juce::uint32 now);
