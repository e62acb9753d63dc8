// The in-window dialogs: hosting, counting and stacking.

#include "BriskotaneAudioProcessorEditor.h"

#include "ui/kit/ConfirmContent.h"
#include "ui/kit/EmbeddedDialogHost.h"
#include "ui/kit/PresetNameContent.h"
#include "ui/kit/ShowEmbeddedDialog.h"

#include <algorithm>

// The host's ownership moves into dialogOverlays and the caller's pointer is left empty. A null
// host is ignored.
void BriskotaneAudioProcessorEditor::addDialogOverlay (std::unique_ptr<juce::Component>& host)
{
    if (host == nullptr)
        return;

    // The raw pointer is taken before the move, because the move empties host.
    auto* added = host.get();
    dialogOverlays.push_back (std::move (host));

    addAndMakeVisible (added);
    added->setBounds (0, 0, getWidth(), getHeight());
    added->toFront (true);
    added->grabKeyboardFocus();

    // During tear-down a dialog is parented but not counted, so focusGained and resized take no
    // notice of it.
    if (! shuttingDown)
        dialogOpened (added);
}

void BriskotaneAudioProcessorEditor::dialogOpened (juce::Component* host)
{
    currentDialog = host;
    // Each open adds one to the count, and dialogClosed takes one away. Bounds, front and focus
    // are set again through currentDialog.
    openDialogCount.fetch_add (1);

    if (auto* dialog = currentDialog.getComponent())
    {
        dialog->setBounds (0, 0, getWidth(), getHeight());
        dialog->toFront (true);
        dialog->grabKeyboardFocus();
    }
}

void BriskotaneAudioProcessorEditor::removeDialogOverlay (juce::Component* host)
{
    if (host == nullptr)
        return;

    // The count drops while the host still exists, so the dialogClosed comparison against
    // currentDialog still refers to a live component.
    if (! shuttingDown)
        dialogClosed (host);

    // The host is detached only if it is still this window's child.
    if (host->getParentComponent() == this)
        removeChildComponent (host);

    const auto owned = std::find_if (dialogOverlays.begin(), dialogOverlays.end(),
                                      [host] (const auto& overlay) { return overlay.get() == host; });

    // Erasing the owning pointer destroys the host, so host must not be used after this. A host
    // that is not in the list is only detached.
    if (owned != dialogOverlays.end())
        dialogOverlays.erase (owned);
}

void BriskotaneAudioProcessorEditor::dialogClosed (juce::Component* host)
{
    int open = openDialogCount.load();

    // The count drops by one but never goes below zero. A failed exchange reloads open, so if two
    // closes race at 1, one takes it to 0 and the other sees 0 and stops.
    while (open > 0 && ! openDialogCount.compare_exchange_weak (open, open - 1))
    {
    }

    // Another dialog may have become current since this one opened, so currentDialog is cleared
    // only if it is this host.
    if (currentDialog.getComponent() == host)
        currentDialog = nullptr;

    if (openDialogCount.load() < 1)
    {
        restackOverlays();

        // The window's own keys (shortcuts) work again at once, as they did before the dialog.
        if (isShowing())
            grabKeyboardFocus();
    }
}

void BriskotaneAudioProcessorEditor::focusGained (juce::Component::FocusChangeType)
{
    // While a dialog is open, focus that lands on the window is handed back to the dialog, so keys
    // keep going to it.
    if (shuttingDown || openDialogCount.load() < 1)
        return;

    if (auto* dialog = currentDialog.getComponent(); dialog != nullptr && dialog->isShowing())
        dialog->grabKeyboardFocus();
}

void BriskotaneAudioProcessorEditor::showConfirm (const juce::String& title, const juce::String& message, const juce::String& okText,
                                                  const juce::String& cancelText, std::function<void (int)> onDone)
{
    // The dialog's result comes back as an int: 1 from OK and 0 from Cancel, as wireConfirmDialog
    // sets up.
    OzvDialog::showEmbeddedDialog<OzvDialog::ConfirmContent> (
        this,
        [title, message, okText, cancelText] { return new OzvDialog::ConfirmContent (title, message, okText, cancelText); },
        wireConfirmDialog,
        [onDone] (OzvDialog::ConfirmContent*, int result)
        {
            if (onDone != nullptr)
                onDone (result);
        });
}

void BriskotaneAudioProcessorEditor::showPresetNameDialog (const juce::String& title, const juce::String& message,
                                                           const juce::String& initialText,
                                                           std::function<void (int, const juce::String&)> onDone)
{
    OzvDialog::showEmbeddedDialog<OzvDialog::PresetNameContent> (
        this,
        [title, message, initialText] { return new OzvDialog::PresetNameContent (title, message, initialText); },
        wirePresetNameDialog,
        [onDone] (OzvDialog::PresetNameContent* content, int result)
        {
            if (onDone != nullptr)
                onDone (result, content != nullptr ? content->editor.getText() : juce::String());
        });
}

namespace
{
    // Each button holds its own copy of the result function; the copy it runs is a local one,
    // because the result deletes the dialog, the button and the button's copy with it.
    std::function<void()> answerWith (const std::function<void (int)>& finish, int result)
    {
        return [finish, result]
        {
            // The button's own copy may be destroyed inside the call, so a local copy is the one
            // that runs.
            auto answer = finish;
            answer (result);
        };
    }

    void wearDialogLook (juce::Component& host, juce::LookAndFeel& dialogLook)
    {
        // The look is set only when it differs, so a host that already wears it is not set again.
        if (&host.getLookAndFeel() != &dialogLook)
            host.setLookAndFeel (&dialogLook);
    }

    // The offered name is selected, so typing replaces it at once.
    void focusAndSelectAll (juce::TextEditor& field)
    {
        field.grabKeyboardFocus();
        // Moving the caret to 0 first, then highlighting 0 to the end, selects the whole text. An
        // empty field gets an empty selection.
        field.setCaretPosition (0);
        field.setHighlightedRegion ({ 0, field.getTotalNumChars() });
    }
} // namespace

void BriskotaneAudioProcessorEditor::wireConfirmDialog (OzvDialog::ConfirmContent* content, juce::Component* host,
                                                        std::function<void (int)> finish)
{
    // Without content or a host nothing is wired, so the buttons keep whatever handlers they had.
    if (content == nullptr || host == nullptr)
        return;

    // OK answers 1 and Cancel answers 0.
    content->okButton.onClick = answerWith (finish, 1);
    content->cancelButton.onClick = answerWith (finish, 0);
    wearDialogLook (*host, content->dialogLookAndFeel);
}

void BriskotaneAudioProcessorEditor::wirePresetNameDialog (OzvDialog::PresetNameContent* content, juce::Component* host,
                                                           std::function<void (int)> finish)
{
    if (content == nullptr || host == nullptr)
        return;

    content->primaryButton.onClick = answerWith (finish, 1);
    content->cancelButton.onClick = answerWith (finish, 0);
    wearDialogLook (*host, content->dialogLookAndFeel);

    auto& field = content->editor;
    // The name field is made editable, with its right-click menu.
    field.setReadOnly (false);
    field.setPopupMenuEnabled (true);
    focusAndSelectAll (field);

    // Once more after this turn of the message loop, in case the focus moved while the dialog
    // was opening (the browser closing behind it, the host window activating).
    juce::MessageManager::callAsync ([safeField = juce::Component::SafePointer<juce::TextEditor> (&field)]
    {
        // If the dialog has been destroyed before this callback runs, the pointer is null and
        // nothing happens.
        if (auto* f = safeField.getComponent())
            focusAndSelectAll (*f);
    });

    // Pressing submit answers the same as the primary button, with 1.
    content->onSubmit = answerWith (finish, 1);
}
