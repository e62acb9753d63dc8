// The A and B buttons' state menu, the slot caches and the slot blink.

#include "BriskotaneAudioProcessorEditor.h"

#include "AbStateClipboard.h"
#include "PresetListing.h"
#include "ui/kit/OzvStateMenu.h"
#include "ui/kit/TransparentCalloutLaf.h"

namespace
{
    // The slot is clamped before it is flipped, so 0 gives 1 and 1 gives 0.
    int otherSlot (int slot) { return 1 - BriskotaneAudioProcessor::clampSlot (slot); }
} // namespace

//==============================================================================
void BriskotaneAudioProcessorEditor::showSlotStateMenu (int slot, juce::Component& anchor)
{
    // Nothing is launched once the editor has started shutting down, so no callout gets attached
    // to a closing window.
    if (shuttingDown.load())
        return;

    slot = BriskotaneAudioProcessor::clampSlot (slot);
    const int other = otherSlot (slot);

    // A state menu that is still on screen is dismissed first, so the old box is not left open
    // when stateMenuCallout is pointed at the new one.
    if (auto* open = dynamic_cast<juce::CallOutBox*> (stateMenuCallout.getComponent()); open != nullptr && open->isShowing())
        dismissStateMenu();

    // Opening this menu closes the preset browser and clears its pointer, so the two callouts are
    // not shown at once.
    if (presetCallout != nullptr)
    {
        closePresetBrowser();
        presetCallout = nullptr;
    }

    juce::Component::SafePointer<BriskotaneAudioProcessorEditor> safeThis (this);
    // Each menu action runs later, from the callout. The wrapper therefore holds a SafePointer
    // rather than this, and it skips the action if the editor is gone or shutting down when the
    // item is clicked.
    const auto forEditor = [safeThis] (std::function<void (BriskotaneAudioProcessorEditor&)> action)
    {
        return [safeThis, action]
        {
            if (auto* editor = safeThis.getComponent(); editor != nullptr && ! editor->shuttingDown.load())
                action (*editor);
        };
    };

    auto menu = std::make_unique<OzvDialog::OzvStateMenu> (
        slot == 0 ? "Copy A to B" : "Copy B to A",
        canPasteSlotState(),
        forEditor ([slot, other] (BriskotaneAudioProcessorEditor& e)
        {
            // A successful copy changes the other slot, so that slot's cache is rebuilt and its
            // button blinks. A failed copy changes nothing on screen.
            const EditorUpdateGuard guard (e);

            if (e.audioProcessor->copySlot (slot, other))
            {
                e.invalidateSlotCache (other);
                e.flashSlotButton (other);
            }
        }),
        forEditor ([slot] (BriskotaneAudioProcessorEditor& e)
        {
            // Copying only fills the process-wide clipboard, so the source slot blinks.
            if (e.copySlotState (slot))
                e.flashSlotButton (slot);
        }),
        forEditor ([slot] (BriskotaneAudioProcessorEditor& e)
        {
            // Paste writes into this slot, so this slot blinks, and only if the paste was
            // accepted.
            if (e.pasteSlotState (slot))
                e.flashSlotButton (slot);
        }),
        forEditor ([slot] (BriskotaneAudioProcessorEditor& e)
        {
            if (e.resetSlotToDefault (slot))
                e.flashSlotButton (slot);
        }),
        forEditor ([] (BriskotaneAudioProcessorEditor& e) { e.dismissStateMenu(); }));

    constexpr int menuWidth = 160;
    // The menu is exactly its rows tall: rowHeight times numItems.
    const int menuHeight = OzvDialog::OzvStateMenu::rowHeight * OzvDialog::OzvStateMenu::numItems;
    menu->setSize (menuWidth, menuHeight);

    // This is the anchor's bounds converted into the editor's coordinates and raised by 12 pixels,
    // used only to launch and first place the box.
    const auto anchorArea = getLocalArea (anchor.getParentComponent(), anchor.getBounds()).translated (0, -12);
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), anchorArea, this);

    auto& calloutLaf = OzvDialog::getTransparentCalloutLaf();

    // The shared transparent look-and-feel is set only when the box does not already use it.
    if (&box.getLookAndFeel() != &calloutLaf)
        box.setLookAndFeel (&calloutLaf);

    // The box keeps the size it was built at, with the window's border and arrow: place it again
    // now that it has neither, so it is exactly the menu's four rows. It hangs just under its
    // button, as the preset browser hangs under the preset bar, rather than over the header.
    box.setArrowSize (0.0f);
    box.updatePosition (anchorArea, getLocalBounds());
    box.setSize (menuWidth, menuHeight);

    const auto anchorBounds = getLocalArea (anchor.getParentComponent(), anchor.getBounds());
    // The box is centred on the button and clamped to the editor's width. For example, with an
    // editor 500 wide and a button centre at 470: 470 - 80 = 390, which clamps to 500 - 160 = 340.
    // The jmax keeps the upper bound at 0 or more when the editor is narrower than the menu.
    // Vertically, the box sits gapBelowHeader under the button's bottom edge.
    box.setTopLeftPosition (juce::jlimit (0, juce::jmax (0, getWidth() - menuWidth), anchorBounds.getCentreX() - menuWidth / 2),
                            anchorBounds.getBottom() + PresetBrowserMetrics::gapBelowHeader);

    // The editor listens to the box until dismissStateMenu removes itself again.
    box.addComponentListener (this);
    // The box starts fully transparent and fades in over 150 ms.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, 150);

    // The box is kept here so that dismissStateMenu and the next call can find it. restackOverlays
    // then orders the overlays with the new box among them.
    stateMenuCallout = &box;
    restackOverlays();
}

void BriskotaneAudioProcessorEditor::dismissStateMenu()
{
    // When postToMessageThreadIfNeeded reports that it handed the call to the message thread, this
    // pass returns and the posted call does the work.
    if (postToMessageThreadIfNeeded (&BriskotaneAudioProcessorEditor::dismissStateMenu))
        return;

    if (auto* box = dynamic_cast<juce::CallOutBox*> (stateMenuCallout.getComponent()))
    {
        auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();
        // Any fade-in still running is cancelled first. The box then stops reporting to the editor
        // and stops taking clicks while it closes.
        desktopAnimator.cancelAnimation (box, false);
        box->removeComponentListener (this);
        box->setInterceptsMouseClicks (false, false);

        // During shutdown there is no fade: the look-and-feel is detached and the box is dismissed
        // at once.
        if (shuttingDown.load())
        {
            box->setLookAndFeel (nullptr);
            box->dismiss();
        }
        else if (box->isShowing())
        {
            // The fade-out runs on a picture of the box, which outlives the box itself: on the
            // window's own animator it goes with the window, should that close first.
            animator.animateComponent (box, box->getBounds(), 0.0f, 150, true, 1.0, 1.0);
            // The box itself is hidden at once, so only its animated picture is seen while it
            // fades.
            box->setVisible (false);

            // Dismissed as its fade ends, or at once if the window closes first: a hidden box
            // left behind would stay modal.
            juce::Component::SafePointer<juce::Component> safeBox (box);
            delayedCalls.callAfterDelay (150, [safeBox]
            {
                if (auto* b = dynamic_cast<juce::CallOutBox*> (safeBox.getComponent()))
                {
                    b->setLookAndFeel (nullptr);
                    b->dismiss();
                }
            }, DelayedCalls::WhenDropped::runAtOnce);
        }
    }

    // This is cleared on every path, including when no box was open or it was not showing.
    stateMenuCallout = nullptr;
}

//==============================================================================
bool BriskotaneAudioProcessorEditor::canPasteSlotState() const
{
    // The snapshot is copied under the clipboard lock. The compatibility check runs after the lock
    // is released, so that lock is not held across the processor call.
    juce::MemoryBlock snapshot;

    {
        auto& clipboard = abStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        snapshot = clipboard.snapshot;
    }

    // Only a parameter state of this plug-in: anything else would leave the parameters with
    // nothing they recognise.
    return ! snapshot.isEmpty() && audioProcessor->isCompatibleSnapshot (snapshot);
}

// If the slot's snapshot cannot be read, this returns false and leaves the clipboard as it was.
bool BriskotaneAudioProcessorEditor::copySlotState (int slot)
{
    slot = BriskotaneAudioProcessor::clampSlot (slot);
    juce::MemoryBlock snapshot;

    if (! audioProcessor->readSlotSnapshot (slot, snapshot))
        return false;

    auto& clipboard = abStateClipboard();
    const juce::ScopedLock lock (clipboard.lock);
    // The processor is read while the clipboard lock is held, which keeps the lock order:
    // clipboard lock first, processor locks after.
    const auto key = audioProcessor->getSlotPresetKey (slot).trim();

    clipboard.snapshot = snapshot;
    // A key that is blank after trimming is stored as the factory default key.
    clipboard.presetKey = key.isEmpty() ? juce::String (factoryDefaultPresetKey) : key;
    clipboard.dirty = audioProcessor->isSlotDirty (slot);
    clipboard.hasBaseline = audioProcessor->slotHasBaseline (slot);
    clipboard.baselineValues = audioProcessor->getSlotBaselineValues (slot);
    return true;
}

// Every clipboard field is copied out under its lock, and the lock is released before the
// processor is touched.
bool BriskotaneAudioProcessorEditor::pasteSlotState (int slot)
{
    slot = BriskotaneAudioProcessor::clampSlot (slot);

    juce::MemoryBlock snapshot;
    juce::String key;
    bool dirty = false, hasBaseline = false;
    std::vector<float> baselineValues;

    {
        auto& clipboard = abStateClipboard();
        const juce::ScopedLock lock (clipboard.lock);
        snapshot = clipboard.snapshot;
        key = clipboard.presetKey;
        dirty = clipboard.dirty;
        hasBaseline = clipboard.hasBaseline;
        baselineValues = clipboard.baselineValues;
    }

    if (snapshot.isEmpty() || ! audioProcessor->isCompatibleSnapshot (snapshot))
        return false;

    {
        const EditorUpdateGuard guard (*this);

        // If the write is refused, this returns false with the slot's metadata unchanged and no
        // cache rebuild. The metadata is only written after the snapshot has been taken.
        if (! audioProcessor->writeSlotSnapshot (slot, snapshot))
            return false;

        audioProcessor->setSlotMetadata (slot, key.isEmpty() ? juce::String (factoryDefaultPresetKey) : key,
                                         dirty, hasBaseline, baselineValues);
    }

    // The cache is rebuilt after the update guard's scope has closed.
    invalidateSlotCache (slot);
    return true;
}

bool BriskotaneAudioProcessorEditor::resetSlotToDefault (int slot)
{
    slot = BriskotaneAudioProcessor::clampSlot (slot);
    bool reset = false;

    {
        const EditorUpdateGuard guard (*this);
        // The factory default is loaded under the update guard, and the slot's cache is rebuilt
        // only if the load succeeded.
        reset = audioProcessor->loadFactoryDefaultIntoSlot (slot);
    }

    if (reset)
        invalidateSlotCache (slot);

    return reset;
}

void BriskotaneAudioProcessorEditor::flashSlotButton (int slot)
{
    // Slot 0 picks the A button and any other clamped slot picks B. The flash goes into the
    // button's parent, or into the editor if the button has none, so that the button's bounds
    // place it exactly.
    auto& button = BriskotaneAudioProcessor::clampSlot (slot) == 0 ? slotAButton : slotBButton;
    auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : this;

    slotFlash.setFillColour (juce::Colour (0xffffffff));
    slotFlash.setCornerRadii (button.getCornerRadius (0), button.getCornerRadius (1),
                              button.getCornerRadius (2), button.getCornerRadius (3));

    // The flash is reparented only when its parent changes, so repeated blinks do not re-add it.
    if (slotFlash.getParentComponent() != parent)
    {
        parent->addAndMakeVisible (slotFlash);
    }

    slotFlash.setBounds (button.getBounds());
    // It is brought to the front of its siblings without taking keyboard focus.
    slotFlash.toFront (false);
    slotFlash.flash (0.4f, 60, 260, 2);
    restackOverlays();
}

//==============================================================================
void BriskotaneAudioProcessorEditor::invalidateSlotCache (int slot)
{
    // The editor's copy of the slot key is refreshed from the processor before the cache is
    // rebuilt. A display update is then requested.
    slot = BriskotaneAudioProcessor::clampSlot (slot);
    setEditorSlotKey (slot, audioProcessor->getSlotPresetKey (slot));
    buildSlotCache (slot);
    requestPresetDisplayUpdate();
}

void BriskotaneAudioProcessorEditor::ensureSlotCache (int slot)
{
    // Unlike the other slot methods, this one ignores slots outside 0..1 rather than clamping
    // them.
    if (slot < 0 || slot > 1)
        return;

    // A slot counts as missing when it has no entry or an empty one. An inactive slot with no
    // baseline parses to an empty cache, so it is rebuilt on every call.
    bool missing = true;

    {
        const juce::SpinLock::ScopedLockType lock (slotCacheLock);
        const auto found = slotParameterCaches.find (slot);
        missing = found == slotParameterCaches.end() || found->second.empty();
    }

    // The build runs after the spin lock is released, because buildSlotCache takes slotCacheLock
    // itself and a juce::SpinLock is not re-entrant.
    if (missing)
    {
        buildSlotCache (slot);
        requestPresetDisplayUpdate();
    }
}

void BriskotaneAudioProcessorEditor::buildSlotCache (int slot)
{
    slot = BriskotaneAudioProcessor::clampSlot (slot);
    juce::MemoryBlock record;

    {
        const juce::SpinLock::ScopedLockType lock (audioProcessor->slotKeyLock);
        // The baseline is copied under the processor's slotKeyLock and then parsed outside it.
        record = audioProcessor->slotBaselines[slot];
    }

    // A slot without a baseline gets one now, so it has something to be modified against. Only
    // the playing slot can take one: the live parameters are its setup, not the other slot's.
    if (record.isEmpty() && slot == activeSlot())
    {
        audioProcessor->captureSlotBaseline (slot);
        record = audioProcessor->getSlotBaselineBlob (slot);
    }

    // The cache is parsed into a local object and swapped in under slotCacheLock, so readers never
    // see a half-filled cache. An empty record replaces the old cache with an empty one.
    SlotParameterCache cache;

    if (! record.isEmpty())
        parseSlotParameters (record, cache);

    {
        const juce::SpinLock::ScopedLockType lock (slotCacheLock);
        slotParameterCaches[slot].swap (cache);
    }
}

// Unlike buildSlotCache, this captures a baseline for any slot, active or not, and it does not
// request a display update.
void BriskotaneAudioProcessorEditor::captureBaselineAndRebuild (int slot)
{
    audioProcessor->captureSlotBaseline (slot);
    buildSlotCache (slot);
}

// Both editor slot keys are set before either cache is built. No display update is requested here.
void BriskotaneAudioProcessorEditor::initSlotKeysAndCaches()
{
    for (int slot = 0; slot < 2; ++slot)
        setEditorSlotKey (slot, audioProcessor->getSlotPresetKey (slot));

    buildSlotCache (0);
    buildSlotCache (1);
}

void BriskotaneAudioProcessorEditor::requestPresetDisplayUpdate()
{
    // The flag is stored before the update is triggered, so the update that follows finds it set.
    presetDisplayDirty.store (1);
    triggerUpdateFromAnyThread();
}

bool BriskotaneAudioProcessorEditor::isSlotBActive() const
{
    // B is active whenever isStateA is false.
    return ! audioProcessor->isStateA.load();
}
