#pragma once

#include <juce_core/juce_core.h>

// Text rules for preset keys, shipped-preset paths and user preset names. A preset key is a
// path under the preset root with "/" separators and without the ".ozv" extension, such as
// "Factory/Default" or "User/My Preset".

// Trims, turns backslashes into "/", cuts one trailing ".ozv" (any case), strips leading "/"
// and collapses "//". Shared by the preset store and the processor's A/B slot keys.
juce::String normalisePresetKey (const juce::String& key);

// The key normalisation without the extension step, for manifest and shipped paths.
juce::String normaliseRelativePath (const juce::String& path);

// True when the path, split at "/" and at backslashes, has a segment that is exactly "..", the one
// step that climbs out of a folder. A name such as "Wait.. what" or "..." is an ordinary file name.
bool hasParentFolderSegment (const juce::String& path);

// True for a normalised relative path that may name a shipped factory file: not empty, with a
// folder, not ending in "/", without a ".." segment or a ":", and never under "User/".
bool isValidShippedRelativePath (const juce::String& normalisedPath);

// True for the name of a half-written or abandoned temporary file that our writers leave beside a
// preset while they work ("X_temp1a2b.ozv", hidden ".X_temp1a2b.ozv"): never a preset of its own.
bool isTemporaryPresetFileName (const juce::String& fileName);

// Cleans a typed preset name so that it is a valid file name on Windows and macOS. Returns the
// cleaned name, or the empty text with error set to "Preset name is invalid." when rejected.
juce::String sanitisePresetName (const juce::String& name, juce::String& error);
