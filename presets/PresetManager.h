#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "PresetKeys.h"
#include "PresetSaveResult.h"

// The processor's gateway to presets on disk: the preset folders, preset keys, listing, loading
// and saving presets, and bringing the embedded factory presets onto disk.
//
// Presets live under <application data>/Ovalyx/<plug-in name>/Presets, in "Factory" and "User".
// Nothing a key, a name or the shipped-preset manifest says reaches outside that folder.
// Every call runs on the caller's thread (the message thread, apart from construction); there are
// no locks of its own, only the parameter tree's for swapping and copying the state.
class PresetManager
{
public:
    // Finds the folders, creates "Factory" and "User", runs the once-per-process first install and
    // synchronises the factory presets with the embedded ones.
    PresetManager (juce::AudioProcessorValueTreeState& state, const juce::String& pluginName);
    ~PresetManager();

    // Every preset under the preset root (in any sub-folder, never directly in it), as keys
    // sorted ignoring case.
    juce::StringArray listPresetKeys() const;

    // The file a key names, or an empty file when the key is empty, invalid or leaves the preset
    // root. A key without "/" names a user preset and resolves only when that file exists; any
    // other valid key resolves whether or not its file exists.
    juce::File resolvePresetKey (const juce::String& key) const;

    // A preset file read as a parameter tree, without touching the live state: invalid when the
    // file is missing, unreadable or not a "BRISKOTANEParams" preset. An old on/off "Clipper"
    // entry is taken out of the tree and reported: the last one in the file decides.
    struct PresetFileContents
    {
        juce::ValueTree state;
        bool hasLegacyClipper = false;
        bool legacyClipperOn = false;
    };

    PresetFileContents readPresetFile (const juce::File& file) const;

    // Replaces the parameter state with a preset file. Returns false, changing nothing, when the
    // file is missing, unreadable or not a "BRISKOTANEParams" preset. An old on/off "Clipper"
    // entry becomes the limiter choice and is not kept in the state.
    bool loadPresetFile (const juce::File& file);

    // Saves the live state as "User/" + the cleaned name, overwriting without asking. keyOut is the
    // saved key after success and empty after any failure.
    PresetSaveResult saveUserPreset (const juce::String& name, juce::String& keyOut);
    PresetSaveResult saveToUserKey (const juce::String& key);
    PresetSaveResult prepareTargetFolder (const juce::File& target) const;
    PresetSaveResult writePresetFile (const juce::File& target);

    // The application-data folder the preset root lives in, or an empty file when there is no
    // usable one (none reported, the file-system root itself, or no real home folder to derive it from).
    static juce::File findApplicationDataFolder();

private:
    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::String pluginName;

public:
    // Fixed at construction; all three are empty when there is no usable application-data folder,
    // and then nothing is listed, loaded by key or written.
    const juce::File presetRoot;
    const juce::File factoryFolder;
    const juce::File userFolder;

private:
    void runFirstInstall() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
