// The information panel behind the logo, and its links.

#include "BriskotaneAudioProcessorEditor.h"

void BriskotaneAudioProcessorEditor::toggleInfoPanel() {}
void BriskotaneAudioProcessorEditor::closeInfoPanelOnOutsideClick (const juce::MouseEvent&) {}
void BriskotaneAudioProcessorEditor::openManualPage() {}
void BriskotaneAudioProcessorEditor::openWebsitePage() {}
