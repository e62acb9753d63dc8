/*
 * Turns the preset store's keys into everything the preset bar and browser show, without keeping
 * any state of its own. Keys go through makePresetStepList, which removes duplicates and sorts
 * them, then groupPresetEntries, which splits them by folder and orders each folder. After that,
 * orderPresetFolders and makePresetBrowserRows flatten them into rows with headers and actions.
 * Last, visiblePresetRows drops the presets of folded folders, using the fold map the caller owns.
 */
#include "PresetListing.h"

#include <algorithm>

namespace
{
    int compareNames (const juce::String& a, const juce::String& b)
    {
        // Lower-casing both sides makes the natural comparison ignore case, so "beta" sorts after
        // "Alpha".
        return a.toLowerCase().compareNatural (b.toLowerCase());
    }

    bool isFactoryDefault (const juce::String& key)
    {
        return key.equalsIgnoreCase (factoryDefaultPresetKey);
    }
} // namespace

bool isFactoryPresetKey (const juce::String& key)
{
    // Backslashes count as separators, so "Bass\Sub" is a factory key, while "user/x" is not,
    // because the prefix test ignores case.
    const auto k = key.trim().replaceCharacter ('\\', '/');
    return k.containsChar ('/') && ! k.startsWithIgnoreCase ("User/");
}

bool splitPresetKey (const juce::String& key, juce::String& folder, juce::String& name)
{
    // The folder comes from the first slash and the name from the last, so "Factory/Pads/Warm"
    // gives "Factory" and "Warm" and drops the middle folder.
    const int slash = key.indexOfChar ('/');

    if (slash <= 0 || slash >= key.length() - 1)
        return false;

    folder = key.substring (0, slash);
    name = key.fromLastOccurrenceOf ("/", false, false);
    return folder.isNotEmpty() && name.isNotEmpty();
}

std::vector<PresetBrowserEntry> makePresetStepList (const juce::StringArray& keys)
{
    juce::StringArray kept;

    // The case-insensitive check keeps the first spelling seen; a later "factory/default" is
    // dropped when "Factory/Default" came first.
    for (const auto& key : keys)
        if (! kept.contains (key, true))
            kept.add (key);

    kept.sortNatural();

    std::vector<PresetBrowserEntry> entries;
    entries.reserve ((size_t) kept.size());

    for (const auto& key : kept)
        entries.push_back ({ key, key, isFactoryPresetKey (key) });

    return entries;
}

bool comesBeforeInPresetGroup (const PresetBrowserEntry& a, const PresetBrowserEntry& b, bool factoryGroup)
{
    if (factoryGroup)
    {
        const bool aIsDefault = isFactoryDefault (a.key);
        const bool bIsDefault = isFactoryDefault (b.key);

        // Only a default-versus-other pair is decided here; two non-defaults fall through to name
        // order.
        if (aIsDefault != bIsDefault)
            return aIsDefault;
    }

    return compareNames (a.displayName, b.displayName) < 0;
}

PresetGroups groupPresetEntries (const std::vector<PresetBrowserEntry>& entries)
{
    PresetGroups result;

    for (const auto& entry : entries)
    {
        juce::String folder, name;

        if (splitPresetKey (entry.key, folder, name))
        {
            PresetBrowserEntry e { entry.key, name, entry.isFactory };

            // "User" in any case goes to userEntries rather than groups, so the folder loop never
            // gives it a header; makePresetBrowserRows adds "USER" itself.
            if (folder.equalsIgnoreCase ("User"))
                result.userEntries.push_back (std::move (e));
            else
                result.groups[folder].push_back (std::move (e));
        }
        else
        {
            // A key without a folder keeps its full key as the shown name.
            result.userEntries.push_back (entry);
        }
    }

    for (auto& [folder, groupEntries] : result.groups)
    {
        const bool factoryGroup = folder.equalsIgnoreCase ("Factory");
        // A stable sort keeps the stepping-list order for names that compare equal.
        std::stable_sort (groupEntries.begin(), groupEntries.end(),
                          [factoryGroup] (const PresetBrowserEntry& a, const PresetBrowserEntry& b)
                          { return comesBeforeInPresetGroup (a, b, factoryGroup); });
    }

    // User entries are ordered by their whole key, not by the shown name.
    std::stable_sort (result.userEntries.begin(), result.userEntries.end(),
                      [] (const PresetBrowserEntry& a, const PresetBrowserEntry& b)
                      { return a.key.compareNatural (b.key) < 0; });

    if (result.groups.empty() && result.userEntries.empty())
        result.userEntries.push_back ({ factoryDefaultPresetKey, "Default", true });

    return result;
}

juce::StringArray orderPresetFolders (const PresetGroups& groups)
{
    juce::StringArray folders;

    for (const auto& [folder, groupEntries] : groups.groups)
        if (! groupEntries.empty())
            folders.add (folder);

    // Folders are sorted by name, then "Factory" is moved to the front: {"Bass","Factory","Leads"}
    // becomes Factory, Bass, Leads.
    std::stable_sort (folders.begin(), folders.end(),
                      [] (const juce::String& a, const juce::String& b) { return compareNames (a, b) < 0; });

    for (int i = 0; i < folders.size(); ++i)
    {
        if (folders[i].equalsIgnoreCase ("Factory"))
        {
            folders.move (i, 0);
            break;
        }
    }

    return folders;
}

std::vector<PresetBrowserRow> makePresetBrowserRows (const PresetGroups& groups, const juce::String& activeKey)
{
    std::vector<PresetBrowserRow> rows;
    rows.reserve (256);

    const auto addPreset = [&rows, &activeKey] (const PresetBrowserEntry& e)
    {
        // The tick needs an exact, case-sensitive key match, and the factory flag is worked out
        // again from the key.
        rows.push_back ({ PresetRowKind::preset, e.key, e.displayName, e.key == activeKey, isFactoryPresetKey (e.key) });
    };

    for (const auto& folder : orderPresetFolders (groups))
    {
        rows.push_back ({ PresetRowKind::groupHeader, folder, folder.toUpperCase(), false, false });

        for (const auto& e : groups.groups.at (folder))
            addPreset (e);
    }

    // The USER header is added even when there are no user presets.
    rows.push_back ({ PresetRowKind::groupHeader, "User", "USER", false, false });

    auto userEntries = groups.userEntries;
    std::stable_sort (userEntries.begin(), userEntries.end(),
                      [] (const PresetBrowserEntry& a, const PresetBrowserEntry& b) { return compareNames (a.key, b.key) < 0; });

    for (const auto& e : userEntries)
        addPreset (e);

    rows.push_back ({ PresetRowKind::separator, {}, {}, false, false });
    rows.push_back ({ PresetRowKind::saveAction, {}, "Save Preset", false, false });
    rows.push_back ({ PresetRowKind::deleteAction, {}, "Delete Current Preset", false, false });
    return rows;
}

bool isPresetGroupExpanded (const PresetBrowserRow& header, const std::map<juce::String, bool>& expandedGroups)
{
    const auto found = expandedGroups.find (header.groupName());
    // A folder the map does not know counts as open, so every folder starts unfolded.
    return found == expandedGroups.end() || found->second;
}

std::vector<PresetBrowserRow> visiblePresetRows (const std::vector<PresetBrowserRow>& rows,
                                                 const std::map<juce::String, bool>& expandedGroups)
{
    std::vector<PresetBrowserRow> visible;
    visible.reserve (rows.size());
    // Rows before the first header stay visible. A header's state covers the presets below it
    // until the next header, and the separator and actions never fold.
    bool expanded = true;

    for (const auto& row : rows)
    {
        if (row.kind == PresetRowKind::groupHeader)
            expanded = isPresetGroupExpanded (row, expandedGroups);
        else if (row.kind == PresetRowKind::preset && ! expanded)
            continue;

        visible.push_back (row);
    }

    return visible;
}

int presetBrowserHeightForRows (int numVisibleRows)
{
    using namespace PresetBrowserMetrics;
    // 20 rows give 11 × 28 + 8 = 316 px, 3 rows give 92 px, and zero or negative gives 8 px.
    return rowHeight * juce::jlimit (0, maxVisibleRows, numVisibleRows) + 2 * listInset;
}

int presetStepTarget (const std::vector<PresetBrowserEntry>& entries, const juce::String& activeKey, int direction)
{
    const int n = (int) entries.size();

    if (n == 0)
        return -1;

    auto key = activeKey.trim();

    if (key.isEmpty())
        key = entries.front().key;

    int index = 0;

    for (int i = 0; i < n; ++i)
    {
        if (entries[(size_t) i].key.equalsIgnoreCase (key))
        {
            index = i;
            break;
        }
    }

    // The double modulo keeps negative steps in range: with index 0, direction -1 and n = 5, the
    // result is (-1 + 5) % 5 = 4.
    return ((index + direction) % n + n) % n;
}

juce::String presetDisplayName (const juce::String& key)
{
    const auto k = key.trim();
    juce::String folder, name;

    if (! splitPresetKey (k, folder, name))
        name = k;

    // A key that is empty or only whitespace shows as "Default".
    return name.isEmpty() ? juce::String ("Default") : name;
}

juce::String presetDisplayText (const juce::String& name, bool modified)
{
    // For example, "Warm" while modified becomes " Warm * ".
    return " " + name + (modified ? " *" : "") + " ";
}

juce::uint32 presetBrowserReopenTimeFrom (juce::uint32 now)
{
    return now + PresetBrowserMetrics::reopenBlockMs;
}

bool isPresetBrowserReopenBlockedAt (juce::uint32 reopenTime, juce::uint32 now)
{
    // The signed difference survives the counter wrapping: with a reopen time of 100 and now at
    // 0xFFFFFFF0, the difference is 116, so the browser is still blocked.
    return reopenTime != 0 && (juce::int32) (reopenTime - now) > 0;
}
