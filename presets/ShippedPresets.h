#pragma once

#include <juce_core/juce_core.h>

// The factory presets that ship inside the module, and the jobs that bring them onto disk: a
// one-time install per process and a byte-for-byte synchronisation at every instance.

struct ShippedPreset
{
    juce::String resourceFileName; // the embedded file's name, such as "Default.ozv"
    juce::String relativePath;     // its place under the preset root, such as "Factory/Default.ozv"
};

struct ShippedPresetSyncResult
{
    int missingResources = 0;
    int errors = 0;
    int deleteFailures = 0;
    bool manifestWritten = false;
};

// The manifest of shipped presets, directly in the preset root.
inline constexpr const char* shippedPresetManifestName = ".Ovalyx-shipped-presets-v1.txt";

// The sixteen embedded factory presets, each going to "Factory/" + its file name.
juce::Array<ShippedPreset> makeShippedPresetList();

// The shipped file names other than "Default.ozv", in shipped-list order.
juce::StringArray initialFactoryPresetFiles();

// The embedded bytes of a resource by its original file name (compared ignoring case); null with
// size 0 when there is none.
const char* findEmbeddedFile (const juce::String& resourceFileName, int& size);

// Puts an embedded file at target. Without overwrite an existing file is kept as it is. True when
// the target holds the data.
bool installEmbeddedFile (const juce::String& resourceFileName, const juce::File& target, bool overwrite);

// Brings the shipped presets under presetRoot in step with the embedded data, removes factory
// files that an earlier manifest listed and that no longer ship, and rewrites the manifest.
// Only files inside presetRoot's "Factory" folder are ever deleted.
ShippedPresetSyncResult syncShippedPresets (const juce::File& presetRoot, const juce::Array<ShippedPreset>& shipped);

// The process-wide first-install flag: true for the first caller of the process only.
bool claimFirstInstall() noexcept;

// Clears the first-install flag so that a test can run the first install again.
void resetFirstInstallForTesting() noexcept;
