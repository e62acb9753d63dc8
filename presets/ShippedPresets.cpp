/*
 * Keeps the factory presets embedded through BinaryData in step with copies under the preset root,
 * using a manifest that remembers what was last shipped. The fixed name table feeds
 * makeShippedPresetList and initialFactoryPresetFiles; findEmbeddedFile looks up the bytes, which
 * installEmbeddedFile and syncShippedPresets write through the SafeFileWriter routines.
 * syncShippedPresets writes every shipped file, then deletes stale factory files, then rewrites
 * the manifest, each stage only when the one before fully succeeded. A process-wide atomic flag
 * lets one caller per process claim the first install.
 */
#include "ShippedPresets.h"

#include "PresetKeys.h"
#include "SafeFileWriter.h"

#include <BinaryData.h>

#include <atomic>
#include <cstring>

namespace
{
    // Starts false; claimFirstInstall sets it once and resetFirstInstallForTesting clears it.
    std::atomic<bool> embeddedPresetsInstalled { false };

    const char* const shippedPresetFiles[] = {
        "808 & Bass Smasher.ozv",
        "808 Juice.ozv",
        "A Taste Of Diode.ozv",
        "A Taste Of Tube.ozv",
        "Default.ozv",
        "Dirty Sides.ozv",
        "Get That Loop Singing.ozv",
        "Kick Clip.ozv",
        "Master Push.ozv",
        "Mix Bus Centre Focus.ozv",
        "Sample Revitalised.ozv",
        "Smashed Rooms.ozv",
        "Snare Crack.ozv",
        "Subtle Tube Colour.ozv",
        "Tracking Drums.ozv",
        "Very Excited Bass.ozv"
    };

    bool folderExistsOrCreated (const juce::File& folder)
    {
        return folder.isDirectory() || folder.createDirectory().wasOk();
    }

    // True when file lies inside folder without passing through a linked sub-folder, which could
    // lead anywhere on the disk.
    bool liesInsideWithoutLinks (const juce::File& file, const juce::File& folder)
    {
        if (! file.isAChildOf (folder))
            return false;

        // Walks up from the file's own folder to folder, refusing any linked step; the root check
        // ends the walk should it ever pass folder.
        for (auto parent = file.getParentDirectory(); parent != folder; parent = parent.getParentDirectory())
            if (parent.isSymbolicLink() || parent.getParentDirectory() == parent)
                return false;

        return true;
    }

    bool fileMatches (const juce::File& file, const char* data, int size)
    {
        // Comparing sizes first skips reading files that cannot match.
        if (! file.existsAsFile() || file.getSize() != static_cast<juce::int64> (size))
            return false;

        juce::MemoryBlock onDisk;
        return file.loadFileAsData (onDisk)
            && onDisk.getSize() == static_cast<size_t> (size)
            && std::memcmp (onDisk.getData(), data, static_cast<size_t> (size)) == 0;
    }
} // namespace

juce::Array<ShippedPreset> makeShippedPresetList()
{
    juce::Array<ShippedPreset> list;

    for (auto* name : shippedPresetFiles)
        list.add ({ name, juce::String ("Factory/") + name });

    return list;
}

juce::StringArray initialFactoryPresetFiles()
{
    juce::StringArray names;

    for (auto* name : shippedPresetFiles)
        if (juce::String (name) != "Default.ozv")
            names.add (name);

    return names;
}

const char* findEmbeddedFile (const juce::String& resourceFileName, int& size)
{
    size = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // The first name match decides: if its data is null or empty, the result is null, with no
        // further search.
        if (resourceFileName.equalsIgnoreCase (BinaryData::originalFilenames[i]))
        {
            int found = 0;
            const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], found);

            if (data == nullptr || found < 1)
                return nullptr;

            size = found;
            return data;
        }
    }

    return nullptr;
}

bool installEmbeddedFile (const juce::String& resourceFileName, const juce::File& target, bool overwrite)
{
    if (target.getFullPathName().isEmpty())
        return false;

    // An existing target is accepted as it stands, without comparing its bytes.
    if (! overwrite && target.existsAsFile())
        return true;

    int size = 0;
    const auto* data = findEmbeddedFile (resourceFileName, size);

    if (data == nullptr)
        return false;

    const auto parent = target.getParentDirectory();

    if (! folderExistsOrCreated (parent))
        return false;

    // Overwriting needs write access to the file itself, a new file only to its folder.
    if (! (target.existsAsFile() ? target : parent).hasWriteAccess())
        return false;

    // As juce::File::replaceWithData does it: a hidden temporary file, moved over the target.
    const auto outcome = SafeFileWriter::writeThroughTemporaryFile (target, true, 8192,
                                                                    [data, size] (juce::OutputStream& out)
                                                                    { return out.write (data, static_cast<size_t> (size)); });

    // Success asks only for a non-empty target, not one whose bytes match.
    return outcome == SafeFileWriter::Outcome::written && target.existsAsFile() && target.getSize() > 0;
}

ShippedPresetSyncResult syncShippedPresets (const juce::File& presetRoot, const juce::Array<ShippedPreset>& shipped)
{
    ShippedPresetSyncResult result;

    // With nothing to ship, every file of the old manifest would count as stale and be deleted
    // before the empty manifest fails to write: refuse instead.
    if (shipped.isEmpty() || presetRoot.getFullPathName().isEmpty() || ! folderExistsOrCreated (presetRoot)
        || ! presetRoot.hasWriteAccess())
    {
        result.errors = 1;
        return result;
    }

    const auto manifest = presetRoot.getChildFile (shippedPresetManifestName);
    const auto factoryFolder = presetRoot.getChildFile ("Factory");

    juce::StringArray previous;

    if (manifest.existsAsFile())
        previous.addLines (manifest.loadFileAsString());

    juce::StringArray current;

    for (const auto& entry : shipped)
    {
        const auto path = normaliseRelativePath (entry.relativePath);

        if (! isValidShippedRelativePath (path))
        {
            ++result.errors;
            continue;
        }

        // A duplicate path is listed once but still checked and written each time it appears.
        current.addIfNotAlreadyThere (path);

        int size = 0;
        const auto* data = findEmbeddedFile (entry.resourceFileName, size);

        if (data == nullptr)
        {
            ++result.missingResources;
            continue;
        }

        const auto target = presetRoot.getChildFile (path);

        if (! target.isAChildOf (presetRoot))
        {
            ++result.errors;
            continue;
        }

        // An identical file is left untouched, so a run with nothing changed writes no presets.
        if (fileMatches (target, data, size))
            continue;

        // Reading back after the write catches a file that has the right size but other bytes.
        if (! writeFileSafely (target, data, static_cast<size_t> (size)) || ! fileMatches (target, data, size))
            ++result.errors;
    }

    // A missing or failed file keeps the old manifest, so the next run retries everything.
    if (result.missingResources != 0 || result.errors != 0)
        return result;

    for (const auto& line : previous)
    {
        const auto path = normaliseRelativePath (line);

        if (! isValidShippedRelativePath (path) || current.contains (path, false))
            continue;

        // Only shipped factory files are ever removed: a line that leads anywhere else, such as
        // "./User/Mine.ozv" or through a linked folder, deletes nothing.
        const auto stale = presetRoot.getChildFile (path);

        if (liesInsideWithoutLinks (stale, factoryFolder) && stale.existsAsFile() && ! stale.deleteFile())
            ++result.deleteFailures;
    }

    // A failed delete keeps the old manifest too, so that file stays listed and is retried on the
    // next run.
    if (result.deleteFailures != 0)
        return result;

    current.sortNatural();
    // Every path gets its own line ending in a newline: two entries give two newline-terminated
    // lines.
    const auto text = current.isEmpty() ? juce::String() : current.joinIntoString ("\n") + "\n";
    const auto utf8 = text.toUTF8();

    // sizeInBytes counts the terminating null, which the minus one keeps out of the file.
    result.manifestWritten = writeFileSafely (manifest, utf8.getAddress(), utf8.sizeInBytes() - 1);

    if (! result.manifestWritten)
        result.errors = 1;

    return result;
}

bool claimFirstInstall() noexcept
{
    bool expected = false;
    // Only the caller that finds false and swaps in true gets true; every later call, on any
    // thread, gets false until a reset.
    return embeddedPresetsInstalled.compare_exchange_strong (expected, true);
}

void resetFirstInstallForTesting() noexcept
{
    embeddedPresetsInstalled.store (false);
}
