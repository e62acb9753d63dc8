// The advanced panel: showing it, and its pages.

#include "BriskotaneAudioProcessorEditor.h"

void BriskotaneAudioProcessorEditor::updateAdvancedPage() {}

void BriskotaneAudioProcessorEditor::toggleAdvancedPanel()
{
    advancedPanelShown = ! advancedPanelShown;
    advancedPanel.setVisible (advancedPanelShown);
    updateAdvancedPage();

    if (advancedPanelShown)
        advancedPanel.toFront (false);

    restackOverlays();
}
