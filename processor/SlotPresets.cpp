// The slots' road into the preset store.

#include "BriskotaneAudioProcessor.h"

#include "SlotSnapshotTree.h"

#include "presets/PresetManager.h"

#include <cmath>

namespace
{
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");

    // The entry a wholesale state replacement would bind the parameter to: the last one naming it.
    juce::ValueTree lastEntryFor (const juce::ValueTree& state, const juce::String& parameterID)
    {
        for (int i = state.getNumChildren(); --i >= 0;)
            if (state.getChild (i).getProperty (idProperty).toString() == parameterID)
                return state.getChild (i);

        return {};
    }
} // namespace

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

juce::ValueTree BriskotaneAudioProcessor::readPresetAsState (const juce::File& file)
{
    // Read by the store itself, so that a file it would refuse is refused here as well.
    if (presetManager == nullptr)
        return {};

    const auto contents = presetManager->readPresetFile (file);
    auto state = contents.state;

    if (! state.isValid())
        return {};

    limitParameterValues (state);

    // Each parameter the file names settles where loading the file would leave it: the value
    // goes through the parameter's range and steps, and an entry without a value means the
    // default. A parameter the file leaves out keeps its live value: the file has no say in it.
    const auto live = valueTreeState.copyState();

    for (int i = 0; i < numTrackedParameters; ++i)
    {
        const auto* param = trackedParameters[i];

        if (param == nullptr)
            continue;

        auto entry = lastEntryFor (state, trackedIdStrings[i]);

        if (! entry.isValid())
        {
            SlotSnapshotTree::copyParamChild (live, state, trackedIdStrings[i]);
            continue;
        }

        const auto defaultPlain = param->convertFrom0to1 (param->getDefaultValue());
        const auto plain = static_cast<float> (entry.getProperty (valueProperty, defaultPlain));
        entry.setProperty (valueProperty, param->convertFrom0to1 (param->convertTo0to1 (plain)), nullptr);
    }

    // The old switch overrides whatever the same file says about the limiter.
    if (contents.hasLegacyClipper)
    {
        auto limiter = lastEntryFor (state, ParamIds::safeLimiterMode);

        if (limiter.isValid())
            limiter.setProperty (valueProperty, contents.legacyClipperOn ? 1.0f : 0.0f, nullptr);
    }

    return state;
}

std::array<float, 14> BriskotaneAudioProcessor::normalisedValuesIn (const juce::ValueTree& state) const
{
    std::array<float, 14> values {};

    for (int i = 0; i < numTrackedParameters; ++i)
    {
        const auto* param = trackedParameters[i];
        const auto entry = lastEntryFor (state, trackedIdStrings[i]);

        if (param != nullptr && entry.isValid())
            values[static_cast<size_t> (i)] = param->convertTo0to1 (static_cast<float> (entry.getProperty (valueProperty)));
    }

    return values;
}
