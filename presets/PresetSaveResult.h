#pragma once

#include <juce_core/juce_core.h>

// The outcome of saving a user preset. The numbers are part of the editor's save flow; a
// namespace keeps the short names out of the global scope while they still read as ints.
namespace PresetSaveStatus
{
    enum Value : int
    {
        ok = 0,
        invalidName = 1,
        folderError = 2,
        noWriteAccess = 3,
        tempFileError = 4,
        writeError = 5,
        commitError = 6,
        saveFailed = 7
    };
} // namespace PresetSaveStatus

// A status with a developer detail text; the editor shows only the title and the user message.
struct PresetSaveResult
{
    PresetSaveResult (int statusIn, const juce::String& detailIn);

    bool wasSuccessful() const noexcept { return status == PresetSaveStatus::ok; }

    juce::String getTitle() const;
    juce::String getUserMessage() const;

    int status = PresetSaveStatus::ok;
    juce::String detail;
};
