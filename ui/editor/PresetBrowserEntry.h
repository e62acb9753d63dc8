#pragma once

#include <juce_core/juce_core.h>

// One preset as the window lists it.
struct PresetBrowserEntry
{
    juce::String key;           // exactly as the preset store listed it
    juce::String displayName;   // the key in the stepping list, the name part in a browser group
    bool isFactory = false;
};
