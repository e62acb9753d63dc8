// A/B slots and dirty tracking.

#include "BriskotaneAudioProcessor.h"

void BriskotaneAudioProcessor::initialiseSlots()
{
    captureSnapshotsIntoBothSlots();
}

void BriskotaneAudioProcessor::captureSnapshotsIntoBothSlots()
{
    const juce::SpinLock::ScopedLockType lock (snapshotLock);
    captureLiveSnapshot (slotSnapshots[0]);
    captureLiveSnapshot (slotSnapshots[1]);
    snapshotsCaptured = true;
}

void BriskotaneAudioProcessor::captureLiveSnapshot (juce::MemoryBlock& out)
{
    out.reset();

    if (auto xml = valueTreeState.copyState().createXml())
        copyXmlToBinary (*xml, out);
}

void BriskotaneAudioProcessor::captureSlotBaseline (int) {}

void BriskotaneAudioProcessor::setSlotDirty (int, int) {}

void BriskotaneAudioProcessor::bumpSlotStateRevision()
{
    slotStateRevision.fetch_add (1);
    uiAsync.triggerFromAudioThread();
}

void BriskotaneAudioProcessor::loadDefaultPresetIfNeeded()
{
    defaultPresetAttempted.store (true);
}

void BriskotaneAudioProcessor::parameterChanged (const juce::String&, float) {}
