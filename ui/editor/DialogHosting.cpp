// The in-window dialogs: hosting, counting and stacking.

#include "BriskotaneAudioProcessorEditor.h"

void BriskotaneAudioProcessorEditor::addDialogOverlay (std::unique_ptr<juce::Component>&) {}
void BriskotaneAudioProcessorEditor::removeDialogOverlay (juce::Component*) {}
void BriskotaneAudioProcessorEditor::showConfirm (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                                                  std::function<void (int)>) {}
void BriskotaneAudioProcessorEditor::showPresetNameDialog (const juce::String&, const juce::String&, const juce::String&,
                                                           std::function<void (int, const juce::String&)>) {}
void BriskotaneAudioProcessorEditor::wireConfirmDialog (OzvDialog::ConfirmContent*, juce::Component*, std::function<void (int)>) {}
void BriskotaneAudioProcessorEditor::wirePresetNameDialog (OzvDialog::PresetNameContent*, juce::Component*, std::function<void (int)>) {}
void BriskotaneAudioProcessorEditor::dialogOpened (juce::Component*) {}
void BriskotaneAudioProcessorEditor::dialogClosed (juce::Component*) {}
