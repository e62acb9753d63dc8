/*
 * Maps a save status to the title and user message the editor shows; the detail passed in is only
 * stored. Both switches go by the plain int status, so a number outside the enum still yields
 * text.
 */
#include "PresetSaveResult.h"

// The status is kept as a plain int, so any number, in the enum or not, is stored as given.
PresetSaveResult::PresetSaveResult (int statusIn, const juce::String& detailIn)
    : status (statusIn), detail (detailIn)
{
}

juce::String PresetSaveResult::getTitle() const
{
    // saveFailed, ok and any number outside the enum all fall to the generic title.
    switch (status)
    {
        case PresetSaveStatus::invalidName:   return "Invalid Name";
        case PresetSaveStatus::folderError:   return "Preset Folder Error";
        case PresetSaveStatus::noWriteAccess: return "No Write Access";
        case PresetSaveStatus::tempFileError: return "Temporary File Error";
        case PresetSaveStatus::writeError:    return "Write Error";
        case PresetSaveStatus::commitError:   return "Commit Error";
        default:                              return "Save Failed";
    }
}

juce::String PresetSaveResult::getUserMessage() const
{
    switch (status)
    {
        case PresetSaveStatus::invalidName:
            return "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.";
        case PresetSaveStatus::folderError:   return "The preset folder could not be created.";
        case PresetSaveStatus::noWriteAccess: return "This preset location is not writable. Check folder permissions.";
        case PresetSaveStatus::tempFileError: return "A temporary preset file could not be created.";
        case PresetSaveStatus::writeError:    return "The preset data could not be written to disk.";
        case PresetSaveStatus::commitError:   return "The preset file could not replace the target file.";
        case PresetSaveStatus::saveFailed:    return "The preset could not be saved.";
        // Unlike the title, ok and any unknown number give an empty message, so only failures
        // carry text.
        default:                              return {};
    }
}
