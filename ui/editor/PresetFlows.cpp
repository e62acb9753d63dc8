// Saving and deleting presets from the browser.

#include "BriskotaneAudioProcessorEditor.h"

#include "presets/PresetKeys.h"
#include "presets/PresetManager.h"
#include "presets/PresetSaveResult.h"
#include "ui/editor/PresetListing.h"

namespace
{
    using SafeEditor = juce::Component::SafePointer<BriskotaneAudioProcessorEditor>;

    // The name a key shows in the browser: its last part, or the whole key without a folder.
    juce::String presetNameOf (const juce::String& key)
    {
        juce::String folder, name;
        return splitPresetKey (key, folder, name) ? name : key;
    }

    juce::String quoted (const juce::String& name)
    {
        return "\"" + name + "\"";
    }

    // Every flow opens its first dialog after the click that started it has been handled (the
    // browser closes right after its action returns).
    void postToEditor (BriskotaneAudioProcessorEditor* editor, std::function<void (BriskotaneAudioProcessorEditor&)> step)
    {
        juce::MessageManager::callAsync ([safe = SafeEditor (editor), step = std::move (step)]
        {
            if (auto* e = safe.getComponent(); e != nullptr && ! e->shuttingDown)
                step (*e);
        });
    }
} // namespace

//==============================================================================
void BriskotaneAudioProcessorEditor::deleteCurrentPreset()
{
    dismissStateMenu();

    if (shuttingDown)
        return;

    if (! presetListLoaded)
        refreshPresetList();

    const auto key = slotPresetKeys[activeSlot()].trim();

    if (key.isEmpty())
        postToEditor (this, [] (BriskotaneAudioProcessorEditor& e) { e.warnNoPresetSelected(); });
    else if (isFactoryPresetKey (key))
        postToEditor (this, [] (BriskotaneAudioProcessorEditor& e) { e.warnFactoryPresetDelete(); });
    else
        postToEditor (this, [key] (BriskotaneAudioProcessorEditor& e) { e.confirmDeletePreset (key, presetNameOf (key)); });
}

void BriskotaneAudioProcessorEditor::warnNoPresetSelected()
{
    showConfirm ("Delete Preset", "No preset selected. Select a preset to delete.", "OK", {}, [] (int) {});
}

void BriskotaneAudioProcessorEditor::warnFactoryPresetDelete()
{
    showConfirm ("Delete Preset", "Factory presets cannot be deleted.", "OK", {}, [] (int) {});
}

void BriskotaneAudioProcessorEditor::confirmDeletePreset (const juce::String& key, const juce::String& displayName)
{
    if (shuttingDown)
        return;

    // The answer acts on the preset the question named, whatever is active by then.
    showConfirm ("Delete Preset", "Are you sure you want to permanently delete\n" + quoted (displayName) + "?",
                 "Delete", "Cancel",
                 [safe = SafeEditor (this), key] (int result)
                 {
                     if (auto* e = safe.getComponent())
                         e->afterPresetDeleted (result, key);
                 });
}

void BriskotaneAudioProcessorEditor::afterPresetDeleted (int result, const juce::String& key)
{
    if (result != 1 || shuttingDown)
    {
        repaint();
        return;
    }

    const auto name = presetNameOf (key);
    const auto file = presetManager != nullptr ? presetManager->resolvePresetKey (key) : juce::File();
    const bool wasThere = file != juce::File() && file.existsAsFile();
    const bool insideUserFolder = wasThere && presetManager != nullptr && file.isAChildOf (presetManager->userFolder);
    const bool deleted = insideUserFolder && file.deleteFile() && ! file.existsAsFile();

    refreshPresetList();

    if (deleted)
    {
        // Only the setup of the preset that went is replaced; a slot that moved on to another
        // preset while the question was open keeps what it has.
        if (slotPresetKeys[activeSlot()].trim() == key)
            loadPresetByKey (factoryDefaultPresetKey);
    }
    else
    {
        // Nothing went, so nothing is replaced: the user hears why and keeps the current setup.
        const auto why = ! wasThere ? juce::String ("It no longer exists.")
                       : ! insideUserFolder ? juce::String ("Only presets in the User folder can be deleted.")
                                            : juce::String ("Check folder permissions.");
        showConfirm ("Delete Preset", quoted (name) + " could not be deleted. " + why, "OK", {}, [] (int) {});
    }

    repaint();
}

//==============================================================================
void BriskotaneAudioProcessorEditor::requestSavePreset()
{
    dismissStateMenu();

    if (shuttingDown)
        return;

    if (! presetListLoaded)
        refreshPresetList();

    postToEditor (this, [] (BriskotaneAudioProcessorEditor& e) { e.promptSavePreset(); });
}

void BriskotaneAudioProcessorEditor::promptSavePreset()
{
    if (shuttingDown)
        return;

    // A user preset or a factory preset other than the default offers its own name, so saving
    // a factory preset makes a user preset of that name.
    juce::String initial ("My Preset");
    const auto key = slotPresetKeys[activeSlot()].trim();

    if (key.isNotEmpty() && ! key.equalsIgnoreCase (factoryDefaultPresetKey))
        initial = presetNameOf (key);

    showPresetNameDialog ("Save Preset", "Enter a name for the new preset", initial,
                          [safe = SafeEditor (this)] (int result, const juce::String& typed)
                          {
                              if (auto* e = safe.getComponent())
                                  e->handlePresetNameEntered (result, typed);
                          });
}

void BriskotaneAudioProcessorEditor::handlePresetNameEntered (int result, const juce::String& typedText)
{
    if (result != 1 || shuttingDown)
    {
        repaint();
        return;
    }

    // The typed text reaches the disk only through the name cleaning and the preset store's own
    // paths, which keep it inside the User folder.
    juce::String error;
    const auto clean = typedText.trim().isEmpty() ? juce::String() : sanitisePresetName (typedText, error);

    if (clean.isEmpty())
    {
        const PresetSaveResult invalid (PresetSaveStatus::invalidName, "Preset name is invalid.");
        showConfirm (invalid.getTitle(), invalid.getUserMessage(), "OK", {}, [] (int) {});
        repaint();
        return;
    }

    const auto existing = presetManager != nullptr ? presetManager->resolvePresetKey ("User/" + clean) : juce::File();

    if (existing != juce::File() && existing.existsAsFile())
    {
        showConfirm ("Overwrite Preset", quoted (clean) + " already exists. Overwrite it?", "OVERWRITE", "CANCEL",
                     [safe = SafeEditor (this), clean] (int answer)
                     {
                         if (auto* e = safe.getComponent(); e != nullptr && answer == 1)
                             e->handleSaveResult (clean);
                     });
        return;
    }

    handleSaveResult (clean);
}

void BriskotaneAudioProcessorEditor::handleSaveResult (const juce::String& cleanedName)
{
    if (shuttingDown)
        return;

    juce::String key;
    const auto saved = presetManager != nullptr
                           ? presetManager->saveUserPreset (cleanedName, key)
                           : PresetSaveResult (PresetSaveStatus::folderError, "No preset store.");

    if (! saved.wasSuccessful())
    {
        showConfirm (saved.getTitle(), saved.getUserMessage(), "OK", {}, [] (int) {});
    }
    else
    {
        // The new preset becomes the active slot's, with a fresh baseline: shown without the mark.
        refreshPresetList();
        loadPresetByKey (key);
    }

    repaint();
}
