#include "PresetManager.h"

#include "processor/BoundedXml.h"

#include "SafeFileWriter.h"
#include "ShippedPresets.h"

#include <cmath>
#include <cstring>
#include <set>

#include <dirent.h>

namespace
{
    const juce::String presetExtension (".ozv");
    const juce::Identifier presetRootTag ("BRISKOTANEParams");
    const juce::Identifier isStateAProperty ("isStateA");

    bool hasNoFolder (const juce::File& folder)
    {
        return folder.getFullPathName().isEmpty();
    }

    juce::File presetRootFor (const juce::String& pluginName)
    {
        const auto base = PresetManager::findApplicationDataFolder();

        if (hasNoFolder (base) || pluginName.trim().isEmpty())
            return {};

        return base.getChildFile ("Ovalyx").getChildFile (pluginName).getChildFile ("Presets");
    }

    juce::File subFolder (const juce::File& root, const char* name)
    {
        return hasNoFolder (root) ? juce::File() : root.getChildFile (name);
    }

    bool isFileSystemRoot (const juce::File& folder)
    {
        return folder.getParentDirectory() == folder;
    }

    bool isLegacyClipperParam (const juce::XmlElement& element)
    {
        return element.getTagName().equalsIgnoreCase ("PARAM") && element.hasAttribute ("id")
            && element.getStringAttribute ("id") == "Clipper";
    }

    // Old presets carried an on/off "Clipper" switch; the last such entry decides.
    void scanLegacyClipperParam (const juce::XmlElement& element, bool& found, bool& switchedOn)
    {
        if (isLegacyClipperParam (element))
        {
            found = true;
            const auto text = element.getStringAttribute ("value").trim();
            const auto value = text.containsOnly ("+-0123456789.") ? text.getDoubleValue() : 0.0;
            switchedOn = std::isfinite (value) && value > 0.5;
        }

        for (auto* child : element.getChildIterator())
            scanLegacyClipperParam (*child, found, switchedOn);
    }

    // Once converted, the old switch must not stay in the state: a preset saved from it would
    // carry the switch along and override the limiter choice it was saved with at every load.
    void removeLegacyClipperParams (juce::XmlElement& element)
    {
        juce::Array<juce::XmlElement*> legacy;

        for (auto* child : element.getChildIterator())
        {
            if (isLegacyClipperParam (*child))
                legacy.add (child);
            else
                removeLegacyClipperParams (*child);
        }

        for (auto* child : legacy)
            element.removeChildElement (child, true);
    }

    // A normalised key that could name something outside the folder it is read against: an
    // absolute path, a drive, or a ".." step. Only a whole ".." segment climbs, so a preset
    // called "Wait.. what" stays an ordinary name.
    bool leavesItsFolder (const juce::String& normalisedKey)
    {
        return normalisedKey.startsWithChar ('/') || normalisedKey.containsChar (':')
            || hasParentFolderSegment (normalisedKey);
    }

    // JUCE's directory iterator makes each name it reads into a string as if it were UTF-8, and
    // for a name that is not (Windows-1252 letters unpacked from an archive made elsewhere, say)
    // it writes past the end of the string it made. The folder is walked here instead, and a name
    // that is not UTF-8 is passed over before any string is made of it: no key could name it.
    // As in JUCE's walk with FollowSymlinks::noCycles, a linked folder is entered unless the link
    // leads to a folder the walk has already entered.
    void collectPresetFiles (const juce::File& folder, std::set<juce::File>& entered, juce::Array<juce::File>& files)
    {
        entered.insert (folder);

        auto* const stream = opendir (folder.getFullPathName().toRawUTF8());

        if (stream == nullptr)
            return;

        while (const auto* entry = readdir (stream))
        {
            const auto length = static_cast<int> (std::strlen (entry->d_name));

            if (! juce::CharPointer_UTF8::isValidString (entry->d_name, length))
                continue;

            const auto name = juce::String::fromUTF8 (entry->d_name, length);

            if (name.containsOnly ("."))
                continue;

            const auto child = folder.getChildFile (name);

            if (child.isDirectory())
            {
                if (! child.isSymbolicLink() || entered.find (child.getLinkedTarget()) == entered.end())
                    collectPresetFiles (child, entered, files);
            }
            else if (name.endsWith (presetExtension))
            {
                files.add (child);
            }
        }

        closedir (stream);
    }

    juce::String keyForRelativePath (const juce::String& relativePath)
    {
        const auto extensionAt = relativePath.lastIndexOfIgnoreCase (presetExtension);

        if (extensionAt > 0)
            return relativePath.substring (0, extensionAt);

        return extensionAt == 0 ? juce::String() : relativePath;
    }
} // namespace

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state, const juce::String& name)
    : valueTreeState (state),
      pluginName (name),
      presetRoot (presetRootFor (name)),
      factoryFolder (subFolder (presetRoot, "Factory")),
      userFolder (subFolder (presetRoot, "User"))
{
    // Without a usable base folder there is nowhere safe to write: in particular nothing may
    // appear at the file-system root.
    if (hasNoFolder (presetRoot))
        return;

    factoryFolder.createDirectory();
    userFolder.createDirectory();

    if (claimFirstInstall())
        runFirstInstall();

    syncShippedPresets (presetRoot, makeShippedPresetList());
}

PresetManager::~PresetManager() = default;

juce::File PresetManager::findApplicationDataFolder()
{
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    if (hasNoFolder (base) || isFileSystemRoot (base))
        return {};

   #if ! JUCE_WINDOWS
    // JUCE derives the folder from HOME; an empty or missing home would put it at the
    // file-system root ("/.config") or in a folder nobody owns. A configuration folder that the
    // user's own settings move elsewhere is theirs to choose and stays usable.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (hasNoFolder (home) || isFileSystemRoot (home) || ! home.isDirectory())
        return {};
   #endif

    return base;
}

void PresetManager::runFirstInstall() const
{
    // The default preset is always refreshed; the others are only put where they are missing.
    installEmbeddedFile ("Default.ozv", factoryFolder.getChildFile ("Default.ozv"), true);

    for (const auto& name : initialFactoryPresetFiles())
        installEmbeddedFile (name, factoryFolder.getChildFile (name), false);
}

//==============================================================================
juce::StringArray PresetManager::listPresetKeys() const
{
    juce::StringArray keys;

    if (hasNoFolder (presetRoot) || ! presetRoot.isDirectory())
        return keys;

    std::set<juce::File> entered;
    juce::Array<juce::File> files;
    collectPresetFiles (presetRoot, entered, files);

    for (const auto& file : files)
    {
        // A writer's temporary file is never a preset, even when a crash left it behind.
        if (isTemporaryPresetFileName (file.getFileName()))
            continue;

        const auto key = keyForRelativePath (file.getRelativePathFrom (presetRoot)).replaceCharacter ('\\', '/');

        if (key.containsChar ('/'))
            keys.add (key);
    }

    keys.sort (true);
    return keys;
}

juce::File PresetManager::resolvePresetKey (const juce::String& key) const
{
    const auto normalised = normalisePresetKey (key.replaceCharacter ('\\', '/'));

    if (hasNoFolder (presetRoot) || normalised.isEmpty() || leavesItsFolder (normalised))
        return {};

    if (! normalised.containsChar ('/'))
    {
        // A bare name is a user preset, and only one that exists.
        const auto candidate = userFolder.getChildFile (normalised + presetExtension);
        return candidate.isAChildOf (userFolder) && candidate.existsAsFile() ? candidate : juce::File();
    }

    const auto candidate = presetRoot.getChildFile (normalised + presetExtension);
    return candidate.isAChildOf (presetRoot) ? candidate : juce::File();
}

PresetManager::PresetFileContents PresetManager::readPresetFile (const juce::File& file) const
{
    PresetFileContents contents;

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return contents;

    // A damaged file must not be able to exhaust the stack of the thread that loads it.
    const auto xml = BoundedXml::parseFile (file);

    // Only our own presets replace the state: any other XML would silently reset every parameter.
    if (xml == nullptr || xml->getTagName() != presetRootTag.toString())
        return contents;

    scanLegacyClipperParam (*xml, contents.hasLegacyClipper, contents.legacyClipperOn);

    if (contents.hasLegacyClipper)
        removeLegacyClipperParams (*xml);

    contents.state = juce::ValueTree::fromXml (*xml);

    if (contents.state.isValid())
        contents.state.removeProperty (isStateAProperty, nullptr);

    return contents;
}

bool PresetManager::loadPresetFile (const juce::File& file)
{
    const auto contents = readPresetFile (file);

    if (! contents.state.isValid())
        return false;

    valueTreeState.replaceState (contents.state);

    // The old switch overrides whatever the same file says about the limiter.
    if (contents.hasLegacyClipper)
    {
        if (auto* limiterMode = dynamic_cast<juce::AudioParameterChoice*> (valueTreeState.getParameter ("SafeLimiterMode")))
            limiterMode->setValueNotifyingHost (limiterMode->convertTo0to1 (contents.legacyClipperOn ? 1.0f : 0.0f));
    }

    return true;
}

//==============================================================================
PresetSaveResult PresetManager::saveUserPreset (const juce::String& name, juce::String& keyOut)
{
    keyOut.clear();

    juce::String error;
    const auto cleaned = sanitisePresetName (name, error);

    if (cleaned.isEmpty())
        return { PresetSaveStatus::invalidName, error.isNotEmpty() ? error : juce::String ("Preset name is invalid.") };

    const auto key = "User/" + cleaned;
    auto result = saveToUserKey (key);

    if (! result.wasSuccessful())
        return result;

    keyOut = key;
    return { PresetSaveStatus::ok, {} };
}

PresetSaveResult PresetManager::saveToUserKey (const juce::String& key)
{
    auto normalised = normalisePresetKey (key);

    if (! normalised.containsChar ('/'))
        normalised = "User/" + normalised;

    if (! normalised.startsWithIgnoreCase ("User/"))
        return { PresetSaveStatus::invalidName, "Preset must live under User/." };

    if (leavesItsFolder (normalised))
        return { PresetSaveStatus::invalidName, "Preset path contains invalid characters." };

    if (hasNoFolder (presetRoot))
        return { PresetSaveStatus::folderError, "Failed to create preset parent directory." };

    const auto target = presetRoot.getChildFile (normalised + presetExtension);

    if (target.getFullPathName().isEmpty() || ! target.isAChildOf (userFolder))
        return { PresetSaveStatus::invalidName, "Resolved user preset path is invalid." };

    auto result = writePresetFile (target);

    if (! result.wasSuccessful())
        return result;

    if (! target.existsAsFile())
        return { PresetSaveStatus::commitError, "Preset file missing after save." };

    return { PresetSaveStatus::ok, {} };
}

PresetSaveResult PresetManager::prepareTargetFolder (const juce::File& target) const
{
    const auto parent = target.getParentDirectory();

    if (! parent.isDirectory() && ! parent.createDirectory().wasOk())
        return { PresetSaveStatus::folderError, "Failed to create preset parent directory." };

    if (! (target.existsAsFile() ? target : parent).hasWriteAccess())
        return { PresetSaveStatus::noWriteAccess, "Write access denied for preset target." };

    return { PresetSaveStatus::ok, {} };
}

PresetSaveResult PresetManager::writePresetFile (const juce::File& target)
{
    auto result = prepareTargetFolder (target);

    if (! result.wasSuccessful())
        return result;

    auto state = valueTreeState.copyState();
    state.removeProperty (isStateAProperty, nullptr);

    const auto xml = SafeFileWriter::getFaultForTesting() == SafeFileWriter::Fault::serialiseState
                         ? nullptr
                         : state.createXml();

    if (xml == nullptr)
        return { PresetSaveStatus::saveFailed, "Could not serialise preset state." };

    const auto outcome = SafeFileWriter::writeThroughTemporaryFile (target, false, 32768,
                                                                    [&xml] (juce::OutputStream& out)
                                                                    {
                                                                        xml->writeTo (out, juce::XmlElement::TextFormat());
                                                                        return true;
                                                                    });

    switch (outcome)
    {
        case SafeFileWriter::Outcome::openFailed:
            return { PresetSaveStatus::tempFileError, "Failed to open temporary preset file." };
        case SafeFileWriter::Outcome::writeFailed:
            return { PresetSaveStatus::writeError, "Failed while writing temporary preset file." };
        case SafeFileWriter::Outcome::replaceFailed:
            return { PresetSaveStatus::commitError, "Failed to replace preset target with temporary file." };
        case SafeFileWriter::Outcome::written:
            break;
    }

    if (! target.existsAsFile() || target.getSize() <= 0)
        return { PresetSaveStatus::commitError, "Failed to replace preset target with temporary file." };

    return { PresetSaveStatus::ok, {} };
}
