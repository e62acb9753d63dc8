// The preset display, the stepping list and the preset browser.

#include "BriskotaneAudioProcessorEditor.h"

#include "PresetCalloutContent.h"
#include "PresetListing.h"
#include "presets/PresetManager.h"
#include "ui/kit/TransparentCalloutLaf.h"

#include <cmath>

namespace
{
    // Marks a preset load as running for as long as it lives, so the parameter listener leaves the
    // controls to the load, which brings them up to date itself when it ends.
    struct ScopedFlag
    {
        // The flag is set on construction and cleared in the destructor, so every return path out
        // of loadPresetByKey clears it.
        explicit ScopedFlag (std::atomic<bool>& flagToHold) noexcept : flag (flagToHold) { flag.store (true); }
        ~ScopedFlag() { flag.store (false); }

        std::atomic<bool>& flag;
    };
} // namespace

//==============================================================================
int BriskotaneAudioProcessorEditor::activeSlot() const
{
    // Slot 0 is used while state A is active, and slot 1 otherwise.
    return audioProcessor->isStateA.load() ? 0 : 1;
}

juce::String BriskotaneAudioProcessorEditor::getEditorSlotKey (int slot) const
{
    // slotPresetKeys is read and written under the processor's slotKeyLock, and clampSlot keeps
    // the index inside the two slots.
    const juce::SpinLock::ScopedLockType lock (audioProcessor->slotKeyLock);
    return slotPresetKeys[BriskotaneAudioProcessor::clampSlot (slot)];
}

void BriskotaneAudioProcessorEditor::setEditorSlotKey (int slot, const juce::String& key)
{
    const juce::SpinLock::ScopedLockType lock (audioProcessor->slotKeyLock);
    slotPresetKeys[BriskotaneAudioProcessor::clampSlot (slot)] = key;
}

//==============================================================================
void BriskotaneAudioProcessorEditor::updatePresetDisplay()
{
    // The preset list is read lazily the first time the display needs it.
    if (! presetListLoaded && presetManager != nullptr)
        refreshPresetList();

    const int slot = activeSlot();

    // The name comes from the key alone. A key whose file cannot be found at this moment (a
    // folder briefly out of reach, a file being replaced) still names the slot's preset, so it is
    // shown and kept: the project never forgets its preset over a passing glitch. Only loading a
    // key whose file is missing falls back to the default preset.
    const auto name = presetDisplayName (getEditorSlotKey (slot));
    presetDisplay.setLabelText (presetDisplayText (name, audioProcessor->slotDirtyFlags[slot].load()));
}

void BriskotaneAudioProcessorEditor::refreshPresetList()
{
    // Cleared first, and marked loaded even when there is no manager, so a missing manager leaves
    // an empty list instead of prompting a fresh read on every call.
    presetEntries.clear();

    if (presetManager != nullptr)
        presetEntries = makePresetStepList (presetManager->listPresetKeys());

    presetListLoaded = true;
}

void BriskotaneAudioProcessorEditor::stepPreset (int direction)
{
    if (! presetListLoaded)
        refreshPresetList();

    const int target = presetStepTarget (presetEntries, getEditorSlotKey (activeSlot()), direction);

    // A negative target means there is nowhere to step, and nothing is loaded.
    if (target >= 0)
    {
        const auto key = presetEntries[(size_t) target].key;
        loadPresetByKey (key);
    }
}

PresetGroups BriskotaneAudioProcessorEditor::buildPresetEntries()
{
    return groupPresetEntries (presetEntries);
}

//==============================================================================
void BriskotaneAudioProcessorEditor::loadPresetByKey (const juce::String& key)
{
    // A load that is already running refuses a second one, for example one started from a callback
    // during the first.
    if (presetManager == nullptr || presetLoadInProgress.load())
        return;

    const ScopedFlag loading (presetLoadInProgress);

    if (! presetListLoaded)
        refreshPresetList();

    if (presetCallout != nullptr)
        closePresetBrowser();

    auto k = key.trim();

    // A blank key stands for the factory default preset.
    if (k.isEmpty())
        k = factoryDefaultPresetKey;

    auto file = presetManager->resolvePresetKey (k);

    // A missing file falls back to the factory default, but only when that default file exists.
    // Otherwise file stays missing and the branch below clears the slot.
    if (! file.existsAsFile() && ! k.equalsIgnoreCase (factoryDefaultPresetKey))
    {
        const auto fallback = presetManager->resolvePresetKey (factoryDefaultPresetKey);

        if (fallback.existsAsFile())
        {
            k = factoryDefaultPresetKey;
            file = fallback;
        }
    }

    const int slot = activeSlot();

    // With no file at all, the slot's key is cleared in both the editor and the processor before
    // the display is refreshed and the host is told.
    if (! file.existsAsFile())
    {
        setEditorSlotKey (slot, {});
        audioProcessor->setSlotPresetKey (slot, {});
        requestPresetDisplayUpdate();
        notifyHostOfPresetChange();
        return;
    }

    // Bypass is the user's, not the preset's: it stays as it was through the load.
    bool loaded = false;

    if (auto* bypass = audioProcessor->valueTreeState.getParameter (ParamIds::bypass))
    {
        const float before = bypass->getValue();
        loaded = presetManager->loadPresetFile (file);
        // The earlier bypass value is snapped to 0 or 1: a value of 0.7 before the load wants 1.0.
        // If the preset leaves bypass at 0, it is set back to 1 inside a change gesture so the
        // host records the change.
        const float want = before > 0.5f ? 1.0f : 0.0f;
        const float after = bypass->getValue();

        if (loaded && (std::isnan (after) || after != want))
        {
            bypass->beginChangeGesture();
            bypass->setValueNotifyingHost (want);
            bypass->endChangeGesture();
        }
    }
    else
    {
        loaded = presetManager->loadPresetFile (file);
    }

    // A file that exists but cannot be read changed nothing: the slot keeps its key, its
    // baseline and its display, and the user is told rather than shown a preset that never came.
    if (! loaded)
    {
        showPresetLoadFailure();
        return;
    }

    // The new key is stored in both places only after a successful load.
    setEditorSlotKey (slot, k);
    audioProcessor->setSlotPresetKey (slot, k);
    captureBaselineAndRebuild (slot);
    requestPresetDisplayUpdate();

    // The parameter listener left these to the load.
    updateDualMonoButton();
    updateMsPositionButton();

    // The limiter-mode value is read from the raw parameter value and truncated to an int.
    if (auto* limiterMode = audioProcessor->valueTreeState.getRawParameterValue (ParamIds::safeLimiterMode))
        updateLimiterModeButton ((int) limiterMode->load());

    presetLoadFlash.setCornerRadii (0.0f, 0.0f, 0.0f, 0.0f);
    presetLoadFlash.setBounds (presetDisplay.getBounds());
    presetLoadFlash.toFront (false);
    presetLoadFlash.flash (0.4f, 50, 300, 1);

    restackOverlays();
    notifyHostOfPresetChange();
}

void BriskotaneAudioProcessorEditor::notifyHostOfPresetChange()
{
    // The host is told that the latency, the parameter info and the program have changed.
    audioProcessor->updateHostDisplay (juce::AudioProcessorListener::ChangeDetails {}
                                           .withLatencyChanged (true)
                                           .withParameterInfoChanged (true)
                                           .withProgramChanged (true));
}

void BriskotaneAudioProcessorEditor::showPresetLoadFailure()
{
    // The notice is added as a child once and reused for later failures.
    if (presetLoadNotice.getParentComponent() != this)
        addChildComponent (presetLoadNotice);

    // The notice takes the display's four corner radii and its bounds, so it covers the display
    // exactly.
    presetLoadNotice.setCornerRadii (presetDisplay.getCornerRadius (0), presetDisplay.getCornerRadius (1),
                                     presetDisplay.getCornerRadius (2), presetDisplay.getCornerRadius (3));
    presetLoadNotice.setBounds (presetDisplay.getBounds());
    presetLoadNotice.show ("Could not load preset");
}

//==============================================================================
void BriskotaneAudioProcessorEditor::showPresetBrowser()
{
    if (shuttingDown.load())
        return;

    // The state menu is closed first, so only one of the two callouts is ever open.
    dismissStateMenu();

    if (! presetListLoaded)
        refreshPresetList();

    if (presetManager == nullptr)
        return;

    // Opening while the browser is already open closes it instead and blocks an immediate reopen.
    if (presetCallout != nullptr)
    {
        closePresetBrowser();
        blockPresetBrowserReopen();
        return;
    }

    if (isPresetBrowserReopenBlocked())
        return;

    const int slot = activeSlot();
    const auto slotKey = getEditorSlotKey (slot);
    auto rows = makePresetBrowserRows (buildPresetEntries(), slotKey);
    const auto activeKey = slotKey.trim();
    // Deletion is offered only for a non-blank key that is not a factory preset.
    const bool canDelete = activeKey.isNotEmpty() && ! isFactoryPresetKey (activeKey);
    // The height counts only the rows left visible under the current open or folded state of each
    // folder.
    const int height = presetBrowserHeightForRows ((int) visiblePresetRows (rows, expandedPresetGroups).size());

    juce::Component::SafePointer<BriskotaneAudioProcessorEditor> safeThis (this);
    // The wrapper turns a member function into a callback that does nothing once the editor is
    // deleted, because the SafePointer is then null, or while it is shutting down.
    const auto whileOpen = [safeThis] (auto action)
    {
        return [safeThis, action] (auto&&... args)
        {
            if (auto* editor = safeThis.getComponent())
                if (! editor->shuttingDown.load())
                    (editor->*action) (args...);
        };
    };

    auto content = std::make_unique<PresetCalloutContent> (
        std::move (rows),
        [safeThis] (const juce::String& key)
        {
            if (auto* editor = safeThis.getComponent(); editor != nullptr && ! editor->shuttingDown.load())
                editor->loadPresetByKey (key);
        },
        whileOpen (&BriskotaneAudioProcessorEditor::requestSavePreset),
        whileOpen (&BriskotaneAudioProcessorEditor::deleteCurrentPreset),
        canDelete,
        &expandedPresetGroups,
        whileOpen (&BriskotaneAudioProcessorEditor::closePresetBrowser));

    // The three preset buttons stay lit while their browser is open.
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->getProperties().set ("menuHoverLock", true);

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->animateHighlightTo (1.0f);

    juce::Rectangle<int> under;

    // The union covers only buttons with non-empty bounds, so a button with no size does not pull
    // the anchor towards the origin.
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        if (! button->getBounds().isEmpty())
            under = under.isEmpty() ? button->getBounds() : under.getUnion (button->getBounds());

    content->setSize (under.getWidth(), height);
    // The box takes ownership of the content.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), under, this);

    // The box was sized for the window's look, with its border and arrow; it draws nothing of its
    // own here, so it takes exactly the browser's size, hanging under the three buttons.
    auto& calloutLaf = OzvDialog::getTransparentCalloutLaf();

    // The look-and-feel is set only when it differs from the one already in use.
    if (&box.getLookAndFeel() != &calloutLaf)
        box.setLookAndFeel (&calloutLaf);

    box.setArrowSize (0.0f);
    box.setSize (under.getWidth(), height);
    // The top-left is pinned to the bottom of the three buttons plus the gap, rather than to the
    // position the box chose for itself.
    const juce::Point<int> position (under.getX(), under.getBottom() + PresetBrowserMetrics::gapBelowHeader);
    box.setTopLeftPosition (position);

    // The box places itself again once its content settles; put it back.
    juce::Component::SafePointer<juce::Component> safeBox (&box);
    delayedCalls.callAfterDelay (1, [safeBox, position]
    {
        if (auto* b = safeBox.getComponent())
            b->setTopLeftPosition (position);
    });

    // Listening to the box lets componentVisibilityChanged and componentBeingDeleted respond to
    // it.
    box.addComponentListener (this);
    // The box starts fully clear, so the fade always runs from 0.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, PresetBrowserMetrics::fadeInMs);

    presetCallout = &box;
    presetBrowserOpenedAtRevision = audioProcessor->getSlotStateRevision();
    restackOverlays();
}

void BriskotaneAudioProcessorEditor::togglePresetBrowser()
{
    if (shuttingDown.load())
        return;

    // Each click alternates between open and closed. Closing also starts the reopen block, so the
    // same click cannot bring the browser straight back.
    if (presetCallout != nullptr)
    {
        closePresetBrowser();
        blockPresetBrowserReopen();
    }
    else if (! isPresetBrowserReopenBlocked())
    {
        showPresetBrowser();
    }
}

void BriskotaneAudioProcessorEditor::closePresetBrowser()
{
    // When postToMessageThreadIfNeeded reports true, this call returns at once and does nothing
    // further.
    if (postToMessageThreadIfNeeded (&BriskotaneAudioProcessorEditor::closePresetBrowser))
        return;

    if (auto* box = dynamic_cast<juce::CallOutBox*> (presetCallout.getComponent()))
    {
        // Any running fade is cancelled and the box is moved to that fade's final state, so no
        // animation is still acting on it when it is dismissed.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        // The listener is removed before dismissal, so the box going away does not call back into
        // componentVisibilityChanged or componentBeingDeleted.
        box->removeComponentListener (this);

        // Hidden first: without its own look the box would draw a frame until it goes.
        box->setVisible (false);
        box->setLookAndFeel (nullptr);
        box->dismiss();
    }

    // The pointer is cleared even when no box was found, which leaves the editor's state
    // consistent.
    presetCallout = nullptr;

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->getProperties().set ("menuHoverLock", false);

    // While shutting down, the buttons are only repainted and no highlight animation is started.
    if (shuttingDown.load())
    {
        for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
            button->repaint();
    }
    else
    {
        releaseHeaderHighlights();
    }
}

bool BriskotaneAudioProcessorEditor::isPresetBrowserReopenBlocked()
{
    return isPresetBrowserReopenBlockedAt (presetBrowserReopenTime, juce::Time::getMillisecondCounter());
}

void BriskotaneAudioProcessorEditor::blockPresetBrowserReopen()
{
    presetBrowserReopenTime = presetBrowserReopenTimeFrom (juce::Time::getMillisecondCounter());
}

void BriskotaneAudioProcessorEditor::releasePresetMenuHoverLock()
{
    // While the box is still showing, the buttons stay locked and lit.
    if (auto* box = dynamic_cast<juce::CallOutBox*> (presetCallout.getComponent()))
        if (box->isShowing())
            return;

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->getProperties().set ("menuHoverLock", false);

    releaseHeaderHighlights();
}

void BriskotaneAudioProcessorEditor::releaseHeaderHighlights()
{
    const auto mouse = juce::Desktop::getInstance().getMousePosition();

    // A button under the mouse keeps its highlight, and the others fade out.
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        if (! button->getScreenBounds().contains (mouse))
            button->animateHighlightTo (0.0f);
}

//==============================================================================
void BriskotaneAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    // Only callout boxes are of interest here.
    if (shuttingDown.load() || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    // The check is deferred by 1 ms, so it runs after the visibility change in progress has
    // finished.
    delayedCalls.callAfterDelay (1, [this]
    {
        if (! shuttingDown.load())
            releasePresetMenuHoverLock();
    });
}

void BriskotaneAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (shuttingDown.load())
        return;

    // Pointers to a callout that is being deleted are cleared before anything else uses them.
    if (&component == presetCallout.getComponent())
        presetCallout = nullptr;

    if (&component == stateMenuCallout.getComponent())
        stateMenuCallout = nullptr;

    releasePresetMenuHoverLock();
}
