#pragma once

#include "PresetBrowserEntry.h"

#include <map>
#include <vector>

// The stepping list sorted into the browser's folders: every folder but "User" by name (never
// empty), and the user presets together with any key that names no folder.
struct PresetGroups
{
    std::map<juce::String, std::vector<PresetBrowserEntry>> groups;
    std::vector<PresetBrowserEntry> userEntries;
};
