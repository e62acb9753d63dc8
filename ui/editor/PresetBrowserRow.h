#pragma once

#include <juce_core/juce_core.h>

// What a row of the preset browser shows.
enum class PresetRowKind
{
    groupHeader = 0,
    preset = 1,
    separator = 2,
    saveAction = 3,
    deleteAction = 4
};

// One row of the preset browser. A header's key is its folder name and its label that name in
// capitals; a preset row's key is the preset key and its label the preset's name.
struct PresetBrowserRow
{
    PresetRowKind kind = PresetRowKind::preset;
    juce::String key;
    juce::String label;
    bool current = false;
    bool isFactory = false;

    // The folder a header stands for: its key, or its label when it has no key.
    juce::String groupName() const { return key.isNotEmpty() ? key : label; }
};
