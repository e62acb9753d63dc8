#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Every file the plug-in writes goes through a temporary file beside the target, is flushed to
// disk, and only then replaces the target, so a failed or interrupted write never leaves a
// half-written preset, and the old file stays as it was.
namespace SafeFileWriter
{
    enum class Outcome
    {
        written,
        openFailed,
        writeFailed,
        replaceFailed
    };

    // Failures that a file system cannot produce on demand, for the tests. A fault stays in force
    // until it is set back to none.
    enum class Fault
    {
        none,
        serialiseState,  // the preset writer cannot turn the state into XML
        openTemporary,   // the temporary file does not open
        writeTemporary,  // writing or flushing the temporary file fails
        replaceTarget,   // the temporary file cannot be moved over the target
        dieMidWrite      // the process ends abruptly halfway through writing the temporary file
    };

    void setFaultForTesting (Fault fault) noexcept;
    Fault getFaultForTesting() noexcept;

    // Writes through writeBody into a juce::TemporaryFile for target (hidden when asked) with a
    // stream buffer of bufferSize bytes, then moves it over the target. The temporary file is
    // removed in every case. writeBody returns false when it could not write everything.
    Outcome writeThroughTemporaryFile (const juce::File& target, bool hiddenTemporary, size_t bufferSize,
                                       const std::function<bool (juce::OutputStream&)>& writeBody);
} // namespace SafeFileWriter

// Writes size bytes of data to target through a temporary file; true only when the target then
// exists with exactly that size. The parent folder is created when missing.
bool writeFileSafely (const juce::File& target, const void* data, size_t size);
