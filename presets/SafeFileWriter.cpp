/*
 * Writes files through a juce::TemporaryFile beside the target and moves it over the target only
 * after a complete, flushed write. A process-wide atomic fault lets tests force each failure step.
 * writeThroughTemporaryFile does the stream work and reports the step that failed; writeFileSafely
 * adds argument and folder checks and then confirms the target's final size.
 */
#include "SafeFileWriter.h"

#include <atomic>
#include <cstdlib>

namespace
{
    std::atomic<SafeFileWriter::Fault> injectedFault { SafeFileWriter::Fault::none };

    bool folderIsWritableOrCreated (const juce::File& folder)
    {
        if (folder.isDirectory())
            return folder.hasWriteAccess();

        return folder.createDirectory().wasOk() && folder.hasWriteAccess();
    }
} // namespace

void SafeFileWriter::setFaultForTesting (Fault fault) noexcept
{
    injectedFault.store (fault);
}

SafeFileWriter::Fault SafeFileWriter::getFaultForTesting() noexcept
{
    return injectedFault.load();
}

SafeFileWriter::Outcome SafeFileWriter::writeThroughTemporaryFile (const juce::File& target, bool hiddenTemporary,
                                                                   size_t bufferSize,
                                                                   const std::function<bool (juce::OutputStream&)>& writeBody)
{
    // Read once, so each call acts on one fault even if a test changes it meanwhile.
    const auto fault = injectedFault.load();
    const juce::TemporaryFile temporary (target, hiddenTemporary ? juce::TemporaryFile::useHiddenFile : 0);

    {
        // The inner scope closes the stream before the temporary file is moved; on any early
        // return the TemporaryFile destructor deletes the leftover.
        juce::FileOutputStream out (temporary.getFile(), bufferSize);

        if (fault == Fault::openTemporary || ! out.openedOk())
            return Outcome::openFailed;

        if (fault == Fault::dieMidWrite)
        {
            // Stands in for a crash or power cut: half the bytes reach the disk, then the process
            // is gone without unwinding, so nothing tidies up behind it.
            juce::MemoryOutputStream body;
            writeBody (body);
            out.write (body.getData(), body.getDataSize() / 2);
            out.flush();
            std::_Exit (70);
        }

        const bool bodyWritten = writeBody (out);
        out.flush();

        if (! bodyWritten || fault == Fault::writeTemporary || out.getStatus().failed())
            return Outcome::writeFailed;
    }

    if (fault == Fault::replaceTarget || ! temporary.overwriteTargetFileWithTemporary())
        return Outcome::replaceFailed;

    return Outcome::written;
}

bool writeFileSafely (const juce::File& target, const void* data, size_t size)
{
    if (data == nullptr || size == 0 || target.getFullPathName().isEmpty())
        return false;

    if (! folderIsWritableOrCreated (target.getParentDirectory()))
        return false;

    const auto outcome = SafeFileWriter::writeThroughTemporaryFile (target, false, 32768,
                                                                    [data, size] (juce::OutputStream& out)
                                                                    { return out.write (data, size); });

    // The size read back catches a replace that reported success but left another length: with
    // size 100, only a 100-byte target passes.
    return outcome == SafeFileWriter::Outcome::written
        && target.existsAsFile()
        && target.getSize() == static_cast<juce::int64> (size);
}
