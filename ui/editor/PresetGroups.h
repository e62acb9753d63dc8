#pragma once

#include "PresetBrowserEntry.h"

#include <map>
#include <vector>

// The preset list split for the browser: every folder's presets, and the user's own.
struct PresetGroups
{
    std::map<juce::String, std::vector<PresetBrowserEntry>> groups;
    std::vector<PresetBrowserEntry> userEntries;
};
