#include "PresetManager.h"

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state, const juce::String& name)
    : valueTreeState (state), pluginName (name)
{
}

PresetManager::~PresetManager() = default;
