#pragma once

#include <juce_core/juce_core.h>

// One preset as the window lists it: in the stepping list the display name is the whole key,
// inside a browser folder it is the part after the last "/".
struct PresetBrowserEntry
{
    juce::String key;
    juce::String displayName;
    bool isFactory = false;
};
