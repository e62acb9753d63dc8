#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The preset store: folders, keys, listing, loading, saving and the factory presets.
class PresetManager
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& state, const juce::String& pluginName);
    ~PresetManager();

private:
    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::String pluginName;
};
