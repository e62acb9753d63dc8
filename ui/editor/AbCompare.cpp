// The A and B buttons' state menu, the slot caches and the slot blink.

#include "BriskotaneAudioProcessorEditor.h"

void BriskotaneAudioProcessorEditor::showSlotStateMenu (int, juce::Component&) {}
void BriskotaneAudioProcessorEditor::dismissStateMenu() {}
bool BriskotaneAudioProcessorEditor::copySlotState (int) { return false; }
bool BriskotaneAudioProcessorEditor::pasteSlotState (int) { return false; }
bool BriskotaneAudioProcessorEditor::resetSlotToDefault (int) { return false; }
void BriskotaneAudioProcessorEditor::flashSlotButton (int) {}
void BriskotaneAudioProcessorEditor::invalidateSlotCache (int) {}
void BriskotaneAudioProcessorEditor::ensureSlotCache (int) {}
void BriskotaneAudioProcessorEditor::buildSlotCache (int) {}
void BriskotaneAudioProcessorEditor::captureBaselineAndRebuild (int) {}
void BriskotaneAudioProcessorEditor::initSlotKeysAndCaches() {}

void BriskotaneAudioProcessorEditor::requestPresetDisplayUpdate()
{
    presetDisplayDirty.store (1);
    triggerUpdateFromAnyThread();
}

bool BriskotaneAudioProcessorEditor::isSlotBActive() const
{
    return ! audioProcessor->isStateA.load();
}
