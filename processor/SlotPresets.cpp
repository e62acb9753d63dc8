// The slots' road into the preset store.

#include "BriskotaneAudioProcessor.h"

#include "presets/PresetManager.h"

juce::String BriskotaneAudioProcessor::normaliseKey (const juce::String& key) const
{
    return normalisePresetKey (key);
}

juce::File BriskotaneAudioProcessor::resolveExistingPreset (const juce::String& key) const
{
    if (presetManager == nullptr)
        return {};

    const auto file = presetManager->resolvePresetKey (key);
    return file.existsAsFile() ? file : juce::File();
}

juce::String BriskotaneAudioProcessor::chooseDefaultPresetKey() const
{
    const juce::String defaultKey ("Factory/Default");

    if (resolveExistingPreset (defaultKey) != juce::File())
        return defaultKey;

    if (presetManager == nullptr)
        return {};

    const auto keys = presetManager->listPresetKeys();

    for (const auto& key : keys)
        if (key.startsWithIgnoreCase ("Factory/"))
            return key;

    return keys.isEmpty() ? juce::String() : keys[0];
}

bool BriskotaneAudioProcessor::loadPresetIntoLiveState (const juce::File& file)
{
    // The store refuses, changing nothing, a missing or unreadable file or one that is not a
    // parameter state of ours; the callers then leave keys and baselines as they were.
    return presetManager != nullptr && presetManager->loadPresetFile (file);
}
