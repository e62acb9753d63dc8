// The information panel behind the logo: it fades in and out over 150 ms, closes on a click
// anywhere else in the window, and carries the manual and website links and the shortcuts switch.

#include "BriskotaneAudioProcessorEditor.h"

namespace
{
    constexpr int infoPanelFadeMs = 150;
} // namespace

void BriskotaneAudioProcessorEditor::toggleInfoPanel()
{
    if (shuttingDown.load())
        return;

    if (! infoPanel.isVisible())
    {
        infoPanel.toFront (false);

        // fadeIn does nothing for a component that is visible at full opacity, and a panel
        // closed part-way through its fade keeps whatever opacity it had: start from clear.
        infoPanel.setAlpha (0.0f);
        animator.fadeIn (&infoPanel, infoPanelFadeMs);
    }
    else
    {
        // The proxy carries the picture out while the panel itself is hidden at once, so it
        // takes no more clicks.
        if (infoPanel.isShowing())
            animator.animateComponent (&infoPanel, infoPanel.getBounds(), 0.0f, infoPanelFadeMs, true, 1.0, 1.0);

        infoPanel.setVisible (false);
    }

    // A dialog always stays above the panel and keeps the keyboard.
    if (openDialogCount.load() > 0)
    {
        if (auto* dialog = currentDialog.getComponent())
        {
            dialog->toFront (true);
            dialog->grabKeyboardFocus();
        }
    }
}

void BriskotaneAudioProcessorEditor::closeInfoPanelOnOutsideClick (const juce::MouseEvent& e)
{
    if (shuttingDown.load() || openDialogCount.load() > 0 || ! infoPanel.isVisible())
        return;

    // Screen coordinates: the press may come from any child, however deeply nested.
    const auto pressed = e.getScreenPosition();

    if (infoPanel.getScreenBounds().contains (pressed) || infoPanelHitbox.getScreenBounds().contains (pressed))
        return;

    toggleInfoPanel();
}

void BriskotaneAudioProcessorEditor::openManualPage()
{
    webAddressOpener.open (WebAddressOpener::manualAddress());
}

void BriskotaneAudioProcessorEditor::openWebsitePage()
{
    webAddressOpener.open (WebAddressOpener::websiteAddress());
}
