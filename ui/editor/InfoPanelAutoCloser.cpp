/*
 * Forwards each mouse press it receives to the editor's outside-click check for the information
 * panel, and does nothing while it has no owner.
 */
#include "BriskotaneAudioProcessorEditor.h"

void BriskotaneAudioProcessorEditor::InfoPanelAutoCloser::mouseDown (const juce::MouseEvent& e)
{
    if (owner != nullptr)
        owner->closeInfoPanelOnOutsideClick (e);
}
