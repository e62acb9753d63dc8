// The preset display, the stepping list and the preset browser.

#include "BriskotaneAudioProcessorEditor.h"

void BriskotaneAudioProcessorEditor::updatePresetDisplay() {}
void BriskotaneAudioProcessorEditor::refreshPresetList() { presetListLoaded = true; }
void BriskotaneAudioProcessorEditor::stepPreset (int) {}
void BriskotaneAudioProcessorEditor::loadPresetByKey (const juce::String&) {}
PresetGroups BriskotaneAudioProcessorEditor::buildPresetEntries() { return {}; }
void BriskotaneAudioProcessorEditor::showPresetBrowser() {}
void BriskotaneAudioProcessorEditor::togglePresetBrowser() {}
void BriskotaneAudioProcessorEditor::closePresetBrowser() {}
bool BriskotaneAudioProcessorEditor::isPresetBrowserReopenBlocked() { return false; }
void BriskotaneAudioProcessorEditor::blockPresetBrowserReopen() {}
void BriskotaneAudioProcessorEditor::releasePresetMenuHoverLock() {}
void BriskotaneAudioProcessorEditor::releaseHeaderHighlights() {}
void BriskotaneAudioProcessorEditor::componentVisibilityChanged (juce::Component&) {}
void BriskotaneAudioProcessorEditor::componentBeingDeleted (juce::Component&) {}
