// Saving and deleting presets from the browser.

#include "BriskotaneAudioProcessorEditor.h"

void BriskotaneAudioProcessorEditor::deleteCurrentPreset() {}
void BriskotaneAudioProcessorEditor::warnNoPresetSelected() {}
void BriskotaneAudioProcessorEditor::warnFactoryPresetDelete() {}
void BriskotaneAudioProcessorEditor::confirmDeletePreset (const juce::String&, const juce::String&) {}
void BriskotaneAudioProcessorEditor::afterPresetDeleted (int, const juce::String&) {}
void BriskotaneAudioProcessorEditor::requestSavePreset() {}
void BriskotaneAudioProcessorEditor::promptSavePreset() {}
void BriskotaneAudioProcessorEditor::handlePresetNameEntered (int, const juce::String&) {}
void BriskotaneAudioProcessorEditor::handleSaveResult (const juce::String&) {}
