// Keeping the window in step with the processor, and turning clicks, commands and keys into
// actions: the parameter listener, the asynchronous update, the 100 ms timer, the button routes,
// the command set and the g key.

#include "BriskotaneAudioProcessorEditor.h"


namespace
{
    // Reads the parameter's current plain value through its atomic, or returns fallback when the
    // processor has no parameter with that id.
    float rawValue (BriskotaneAudioProcessor& p, const char* id, float fallback)
    {
        if (auto* raw = p.valueTreeState.getRawParameterValue (id))
            return raw->load();

        return fallback;
    }

    // Index 0 gives OFF and 1 gives SAFE; every other value, including negatives, gives AGGRO.
    juce::String limiterModeText (int index)
    {
        return index == 0 ? "OFF" : (index == 1 ? "SAFE" : "AGGRO");
    }

    // The next choice of a choice parameter, written as one host gesture; -1 when the
    // parameter is missing or not a choice.
    int cycleChoice (juce::AudioProcessorValueTreeState& state, const char* id)
    {
        // The cast yields null both for an unknown id and for a parameter that is not a choice, so
        // both cases end in -1 below.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id));

        if (choice == nullptr)
            return -1;

        const int n = choice->choices.size();
        // The next index wraps to the first choice. For example, with 3 choices and index 2, next
        // is (2 + 1) % 3 = 0. The n < 1 test avoids a modulo by zero.
        const int next = n < 1 ? 0 : (choice->getIndex() + 1) % n;

        choice->beginChangeGesture();
        // The host gets the normalised value, which is the index over n - 1 steps. With 3 choices,
        // index 1 becomes 0.5. With fewer than two choices, 0 is written and no division by zero
        // happens.
        choice->setValueNotifyingHost (n < 2 ? 0.0f : (float) next / (float) (n - 1));
        choice->endChangeGesture();
        return next;
    }

    // Flips a two-state parameter as one host gesture; returns the new state.
    int toggleTwoState (juce::AudioProcessorValueTreeState& state, const char* id)
    {
        auto* raw = state.getRawParameterValue (id);
        // A parameter with no raw value counts as 0, so it flips to 1. Any value at or below 0
        // becomes 1, and anything above becomes 0.
        const int current = raw != nullptr ? juce::roundToInt (raw->load()) : 0;
        const int next = current <= 0 ? 1 : 0;

        // When the parameter is missing, nothing is written but the computed state is still
        // returned, so the caller relabels its button anyway.
        if (auto* parameter = state.getParameter (id))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) next));
            parameter->endChangeGesture();
        }

        return next;
    }

    // setLabelText is called only when the text really differs, so the frequent refreshes from the
    // update and the timer leave an unchanged label alone.
    void setLabelIfDifferent (BarButton& button, const juce::String& text)
    {
        if (button.getButtonText() != text)
            button.setLabelText (text);
    }

    // The millisecond counter wraps, and so does this signed copy of it. That is why
    // updateOversamplingButtonEnabled compares differences rather than raw values.
    juce::int32 millisecondClock() noexcept
    {
        return (juce::int32) juce::Time::getMillisecondCounter();
    }
} // namespace

// Walks up from the focused component through its parents. Focus anywhere inside a TextEditor
// therefore counts, and with nothing focused the result is false.
bool isTextEditorFocused()
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

bool BriskotaneAudioProcessorEditor::isTextEditorFocused() const
{
    return ::isTextEditorFocused();
}

bool BriskotaneAudioProcessorEditor::areShortcutsEnabled() const
{
    return audioProcessor->uiShortcutsEnabled.load();
}

//==============================================================================
void BriskotaneAudioProcessorEditor::triggerUpdateFromAnyThread() noexcept
{
    // On the message thread the update is posted at once. From any other thread only an atomic
    // flag is set, and OffThreadUpdatePoller's timer turns it into handleAsyncUpdate on the
    // message thread.
    if (juce::Thread::getCurrentThreadId() == messageThreadId)
        triggerAsyncUpdate();
    else
        offThreadUpdates.requested.store (true, std::memory_order_release);
}

// Returns false only on the message thread, meaning the caller should do the work itself. True
// means the call was queued, dropped during shutdown, or had no message manager, and in each case
// the caller must stop.
bool BriskotaneAudioProcessorEditor::postToMessageThreadIfNeeded (void (BriskotaneAudioProcessorEditor::*call) ())
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return true;

    if (messageManager->isThisTheMessageThread())
        return false;

    if (! shuttingDown.load())
    {
        // The SafePointer turns null if the editor is deleted before the queued call runs, so the
        // lambda then does nothing.
        juce::Component::SafePointer<BriskotaneAudioProcessorEditor> safeThis (this);
        juce::MessageManager::callAsync ([safeThis, call]
        {
            if (auto* editor = safeThis.getComponent())
                (editor->*call)();
        });
    }

    return true;
}

void BriskotaneAudioProcessorEditor::OffThreadUpdatePoller::timerCallback()
{
    // exchange reads and clears the flag in one step. Several requests between two ticks therefore
    // give one update, and a request that arrives during shutdown is consumed and dropped.
    if (requested.exchange (false, std::memory_order_acq_rel) && ! owner.shuttingDown.load())
        owner.handleAsyncUpdate();
}

void BriskotaneAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Any thread, the audio thread included: atomics only, the rest happens in the update.
    if (shuttingDown.load())
        return;

    // This check sits before the preset-load return, so the oversampling button still follows its
    // parameter while a preset loads.
    if (parameterID == ParamIds::oversampling)
    {
        oversamplingDirty.store (1);
        triggerUpdateFromAnyThread();
    }

    // A preset load puts every control right itself when it ends.
    if (presetLoadInProgress.load())
        return;

    if (parameterID == ParamIds::bypass)
    {
        // The bypass state is stored before the flag. The early return keeps a bypass change from
        // ever marking the preset as modified.
        bypassEngaged.store (newValue > 0.5f);
        bypassDirty.store (1);
        triggerUpdateFromAnyThread();
        return;
    }

    if (parameterID == ParamIds::safeLimiterMode)
    {
        limiterModeDirty.store (1);
        triggerUpdateFromAnyThread();
    }
    else if (parameterID == ParamIds::clipMode)
    {
        // The clip-mode name is refreshed by every update, so this one needs no flag.
        triggerUpdateFromAnyThread();
    }
    else if (parameterID == ParamIds::dualMono)
    {
        dualMonoDirty.store (1);
        triggerUpdateFromAnyThread();
    }
    else if (parameterID == ParamIds::msPostClip)
    {
        msPositionDirty.store (1);
        triggerUpdateFromAnyThread();
    }

    // An A/B switch or copy changes the parameters without modifying the preset.
    if (updateSuppressCount.load() > 0)
        return;

    // Every other change reaches here, including oversampling and the mode parameters handled
    // above.
    presetModifiedDirty.store (1);
    triggerUpdateFromAnyThread();
}

// Runs on the message thread. Each flag is read and cleared with exchange, so a flag set again
// while this runs stays set for the next update.
void BriskotaneAudioProcessorEditor::handleAsyncUpdate()
{
    if (shuttingDown.load())
        return;

    auto& p = *audioProcessor;

    if (oversamplingDirty.exchange (0) != 0)
        updateOversamplingButtonEnabled();

    if (bypassDirty.exchange (0) != 0)
    {
        restackOverlays();

        if (bypassEngaged.load())
        {
            bypassDim.fadeInAndHold (0.8f, 150);
            // The dim comes to the front when it starts; the open panels and the header stay above it.
            restackOverlays();
        }
        else if (bypassDim.isVisible() || bypassDim.getAlpha() > 0.001f)
        {
            // A fade-out starts only when the dim is visible or still partly opaque.
            bypassDim.fadeOutAndHide (150);
            restackOverlays();
        }
        else
        {
            // Already transparent: the final state is set directly instead of starting a fade from
            // nothing.
            bypassDim.setAlpha (0.0f);
            bypassDim.setVisible (false);
        }
    }

    if (limiterModeDirty.exchange (0) != 0)
        updateLimiterModeButton ((int) rawValue (p, ParamIds::safeLimiterMode, 0.0f));

    if (dualMonoDirty.exchange (0) != 0)
        updateDualMonoButton();

    if (msPositionDirty.exchange (0) != 0)
        updateMsPositionButton();

    // These two run on every update whatever the flags say. Each compares before relabelling, so
    // an unchanged text costs only the comparison.
    updateOversamplingButtonText();
    updateClipModeLabel();

    if (presetModifiedDirty.exchange (0) != 0)
        requestPresetDisplayUpdate();

    if (presetDisplayDirty.exchange (0) != 0)
        updatePresetDisplay();
}

// Polls state that no parameter listener reports: the channel layout, the processor's
// oversamplingSwitchBusy flag and the slot-state revision counter.
void BriskotaneAudioProcessorEditor::timerCallback()
{
    if (shuttingDown.load())
        return;

    auto& p = *audioProcessor;
    const int inputs = p.getTotalNumInputChannels();
    const int outputs = p.getTotalNumOutputChannels();

    // Remembering the last counts means the dual-mono button, the stereo-only controls and the
    // mono background refresh only on a real layout change, such as 2/2 becoming 1/1.
    if (inputs != lastInputChannels || outputs != lastOutputChannels)
    {
        lastInputChannels = inputs;
        lastOutputChannels = outputs;
        updateDualMonoButton();
    }

    // Called on every tick, so the 500 ms hold set by a click expires even when no parameter
    // changes.
    updateOversamplingButtonEnabled();

    // While a preset loads, the slot check is skipped. The revision is still compared on the first
    // tick after the load, so the change is not missed.
    if (presetLoadInProgress.load())
        return;

    // A host restore, a slot switch or a write into a slot: take the slots' keys again.
    const int revision = p.getSlotStateRevision();

    if (revision != lastSlotStateRevision)
    {
        lastSlotStateRevision = revision;
        // Key index 0 is slot A and 1 is slot B, the same numbering that selectSlot uses.
        setEditorSlotKey (0, p.getSlotPresetKey (BriskotaneAudioProcessor::slotA));
        setEditorSlotKey (1, p.getSlotPresetKey (BriskotaneAudioProcessor::slotB));
        refreshPresetList();
        requestPresetDisplayUpdate();

        // Only a browser that shows the slots as they were before this change closes: one the
        // user opened again right after a load already lists what the load left.
        if (presetCallout != nullptr && presetBrowserOpenedAtRevision != revision)
            closePresetBrowser();

        restackOverlays();
    }
}

//==============================================================================
void BriskotaneAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (shuttingDown.load() || button == nullptr)
        return;

    // Blink the clicked header button, but not BYP when its attachment follows the host's
    // Bypass (a new window, automation): that is no click of the user's.
    const bool bypassFollowingHost = button == &bypassButton && ! bypassButton.isMouseOver (true);

    // The preset display never flashes; its click toggles the browser instead.
    if (dynamic_cast<BarButton*> (button) != nullptr && button != &presetDisplay && ! bypassFollowingHost)
        flashClickedButton (*button, 0.4f);

    auto& p = *audioProcessor;

    if (button == &drawerButton)
    {
        // Reads the toggle state as it stands after the click. handleCommandMessage reaches this
        // same branch through a synchronous setToggleState.
        const bool open = drawerButton.getToggleState();
        drawerButton.setLabelTextAnimated (open ? "-" : "+");
        p.uiAdvPanelOpen.store (open);
        setHeaderDrawerOpen (open);
    }
    else if (button == &oversamplingButton)
    {
        // For example, a click at counter 10000 keeps the button disabled until 10500, whatever
        // the processor's busy flag says. updateOversamplingButtonEnabled lifts the hold once it
        // has passed.
        oversamplingHoldUntil = millisecondClock() + 500;
        oversamplingButton.setEnabled (false);

        // The label is refreshed only when cycleChoice found the parameter. On -1 it keeps its old
        // text.
        if (cycleChoice (p.valueTreeState, ParamIds::oversampling) >= 0)
            updateOversamplingButtonText();

        oversamplingButton.repaint();
    }
    else if (button == &limiterModeButton)
    {
        // The new index returned by cycleChoice is shown directly, rather than read back from the
        // parameter.
        const int next = cycleChoice (p.valueTreeState, ParamIds::safeLimiterMode);

        if (next >= 0)
            updateLimiterModeButton (next);

        limiterModeButton.repaint();
    }
    else if (button == &channelModeButton)
    {
        // updateDualMonoButton disables this button outside a stereo layout, so a click there
        // writes nothing. The label comes from toggleTwoState's return value.
        if (channelModeButton.isEnabled())
            setLabelIfDifferent (channelModeButton, toggleTwoState (p.valueTreeState, ParamIds::dualMono) == 1 ? "DUAL MONO" : "STEREO");

        channelModeButton.repaint();
    }
    else if (button == &msPositionButton)
    {
        if (msPositionButton.isEnabled())
            setLabelIfDifferent (msPositionButton, toggleTwoState (p.valueTreeState, ParamIds::msPostClip) == 1 ? "M/S: POST" : "M/S: PRE");

        msPositionButton.repaint();
    }
    else if (button == &deltaButton)
    {
        const bool on = deltaButton.getToggleState();
        // Delta is not a host parameter here. It is an atomic on the processor, written straight
        // from the toggle.
        p.deltaEnabled.store (on);
        setLabelIfDifferent (deltaButton, on ? "DELTA: ON" : "DELTA: OFF");
        deltaButton.repaint();
    }
    else if (button == &slotAButton)
    {
        selectSlot (0);
    }
    else if (button == &slotBButton)
    {
        selectSlot (1);
    }
    else if (button == &prevPresetButton)
    {
        stepPreset (-1);
    }
    else if (button == &nextPresetButton)
    {
        stepPreset (1);
    }
    else if (button == &presetDisplay)
    {
        togglePresetBrowser();
    }
    else if (button == &manualButton)
    {
        openManualPage();
    }
    else if (button == &websiteButton)
    {
        openWebsitePage();
    }
    else if (button == &shortcutsButton)
    {
        // Flips the processor's flag. updateShortcutsButton then mirrors it into the toggle
        // without a notification, so no second click follows.
        p.uiShortcutsEnabled.store (! p.uiShortcutsEnabled.load());
        updateShortcutsButton();
    }
}

void BriskotaneAudioProcessorEditor::setHeaderDrawerOpen (bool open)
{
    auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();

    if (open)
    {
        // A fade-in only runs from below full opacity (JUCE skips a visible, opaque component),
        // so a drawer closed half-way and opened again always fades in from transparent.
        desktopAnimator.cancelAnimation (&headerDrawer, false);
        headerDrawer.toFront (false);
        headerDrawer.setAlpha (0.0f);
        headerDrawer.setVisible (true);
        desktopAnimator.fadeIn (&headerDrawer, 150);
        restackOverlays();
        return;
    }

    if (headerDrawer.isShowing())
        desktopAnimator.animateComponent (&headerDrawer, headerDrawer.getBounds(), 0.0f, 150, true, 1.0, 1.0);

    headerDrawer.setVisible (false);

    // The overlays are restacked 220 ms later, after the 150 ms fade has ended. The callback
    // checks shuttingDown first because it can fire while the editor closes.
    delayedCalls.callAfterDelay (220, [this]
    {
        if (! shuttingDown.load())
            restackOverlays();
    });
}

void BriskotaneAudioProcessorEditor::selectSlot (int slot)
{
    const EditorUpdateGuard guard (*this);
    auto& p = *audioProcessor;

    // Slot 0 selects A; any other value selects B.
    if (slot == 0)
        p.selectSlotA();
    else
        p.selectSlotB();

    slotAButton.setHighlighted (slot == 0);
    slotBButton.setHighlighted (slot != 0);
    slotAButton.animateHighlightTo (0.0f);
    slotBButton.animateHighlightTo (0.0f);
    // The cache is made ready for the slot just selected, before the display update is requested.
    ensureSlotCache (slot);
    requestPresetDisplayUpdate();
}

//==============================================================================
void BriskotaneAudioProcessorEditor::handleCommandMessage (int commandId)
{
    if (shuttingDown.load())
        return;

    // An open dialog has the keys: a shortcut behind it would change a setup the user cannot
    // see, or switch the preset the dialog is asking about.
    if (openDialogCount.load() > 0)
        return;

    auto& p = *audioProcessor;

    switch (commandId)
    {
        case OzvDialog::InfoKeyListener::toggleHeaderDrawer:
        {
            // A synchronous click runs the drawer's own route at once: label, setting, fade.
            const bool open = ! drawerButton.getToggleState();
            p.uiAdvPanelOpen.store (open);
            drawerButton.setToggleState (open, juce::sendNotificationSync);
            break;
        }

        case OzvDialog::InfoKeyListener::switchSlot:
            // Switches to the slot that is not active: 1 when A is active, 0 otherwise.
            selectSlot (p.isStateA.load() ? 1 : 0);
            break;

        case OzvDialog::InfoKeyListener::toggleBypass:
            if (auto* bypass = p.valueTreeState.getParameter (ParamIds::bypass))
            {
                bypass->beginChangeGesture();
                // Flips the normalised value around 0.5 as one gesture. The change comes back
                // through parameterChanged, which then updates the dim.
                bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
                bypass->endChangeGesture();
            }
            break;

        case OzvDialog::InfoKeyListener::copySlotAcross:
        {
            const EditorUpdateGuard guard (*this);
            // The source is the active slot and the destination is the other one; with A active,
            // that is 0 to 1. Only a successful copy drops the destination's cache and flashes its
            // button.
            const int source = p.isStateA.load() ? 0 : 1;
            const int destination = 1 - source;

            if (p.copySlot (source, destination))
            {
                invalidateSlotCache (destination);
                flashSlotButton (destination);
            }
            break;
        }

        case OzvDialog::InfoKeyListener::openPresetBrowser:
            showPresetBrowser();
            break;

        case OzvDialog::InfoKeyListener::nextPreset:
            // Routed through buttonClicked so the key flashes the button and steps the preset
            // exactly as a click does.
            buttonClicked (&nextPresetButton);
            break;

        case OzvDialog::InfoKeyListener::previousPreset:
            buttonClicked (&prevPresetButton);
            break;

        default:
            break;
    }
}

bool BriskotaneAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // g belongs to the window whatever the shortcuts setting says, but never to a text field,
    // and never while a dialog covers the window.
    if (::isTextEditorFocused() || openDialogCount.load() > 0)
        return false;

    // The test accepts both cases, so g and G both toggle. Returning false lets other handlers see
    // the key.
    const auto c = key.getTextCharacter();

    if (c != 'g' && c != 'G')
        return false;

    toggleAdvancedPanel();
    return true;
}

//==============================================================================
void BriskotaneAudioProcessorEditor::updateShortcutsButton()
{
    shortcutsButton.setToggleState (audioProcessor->uiShortcutsEnabled.load(), juce::dontSendNotification);
    shortcutsButton.repaint();
}

void BriskotaneAudioProcessorEditor::updateOversamplingButtonEnabled()
{
    const auto now = millisecondClock();
    bool held = false;

    // Zero means no hold. A hold that has expired is reset to zero so later calls skip the
    // comparison. For example, with the hold at 200 just after a wrap and now at 4294967196, the
    // unsigned difference is 300 and the hold stays on.
    if (oversamplingHoldUntil != 0)
    {
        // Wrap-safe: the counter's difference taken as a signed 32-bit number.
        if ((juce::int32) ((juce::uint32) oversamplingHoldUntil - (juce::uint32) now) > 0)
            held = true;
        else
            oversamplingHoldUntil = 0;
    }

    // The button is enabled only with no hold and no oversampling switch running in the processor.
    const bool shouldBeEnabled = ! held && ! audioProcessor->oversamplingSwitchBusy.load();

    // The button is touched only on a real change, since this runs on every 100 ms tick.
    if (shouldBeEnabled != oversamplingButton.isEnabled())
    {
        oversamplingButton.setEnabled (shouldBeEnabled);
        oversamplingButton.repaint();
    }
}

bool BriskotaneAudioProcessorEditor::isStereoLayout() const
{
    // Stereo means exactly two inputs and two outputs. A 1-in, 2-out layout does not count as
    // stereo.
    return audioProcessor->getTotalNumInputChannels() == 2 && audioProcessor->getTotalNumOutputChannels() == 2;
}

void BriskotaneAudioProcessorEditor::updateDualMonoButton()
{
    if (isStereoLayout())
    {
        channelModeButton.setEnabled (true);

        if (auto* raw = audioProcessor->valueTreeState.getRawParameterValue (ParamIds::dualMono))
            setLabelIfDifferent (channelModeButton, raw->load() > 0.5f ? "DUAL MONO" : "STEREO");
    }
    else
    {
        // Outside stereo the button is disabled, labelled MONO and its highlight faded out. The
        // dualMono parameter itself is left as it is.
        channelModeButton.setEnabled (false);
        setLabelIfDifferent (channelModeButton, "MONO");
        channelModeButton.animateHighlightTo (0.0f);
    }

    channelModeButton.repaint();
    refreshStereoOnlyControls();
    updateMonoBackground();
}

void BriskotaneAudioProcessorEditor::refreshStereoOnlyControls()
{
    const bool stereo = isStereoLayout();

    // Knob opacity is reset to 1 each time, so only visibility and enablement depend on the
    // layout.
    for (auto* knob : { &midKnob, &sideKnob })
    {
        knob->setEnabled (stereo);
        knob->setVisible (stereo);
        knob->setAlpha (1.0f);
    }

    // The captions at indexes 4 and 5 are shown and hidden together with the mid and side knobs.
    for (auto* caption : { &knobCaptions[4], &knobCaptions[5] })
    {
        caption->setVisible (stereo);
        caption->setColour (juce::Label::textColourId, juce::Colours::black);
    }

    msPositionButton.setEnabled (stereo);
    // Outside stereo the M/S button stays visible but disabled and dimmed to 35% opacity.
    msPositionButton.setAlpha (stereo ? 1.0f : 0.35f);
    updateMsPositionButton();
}

void BriskotaneAudioProcessorEditor::updateMsPositionButton()
{
    // Outside stereo the label is always PRE, whatever the parameter holds.
    const bool post = isStereoLayout() && rawValue (*audioProcessor, ParamIds::msPostClip, 0.0f) > 0.5f;
    setLabelIfDifferent (msPositionButton, post ? "M/S: POST" : "M/S: PRE");
    msPositionButton.repaint();
}

void BriskotaneAudioProcessorEditor::updateLimiterModeButton (int index)
{
    // The index is also stored in the button's properties under modeIndex, as
    // updateOversamplingButtonText does for its own button.
    limiterModeButton.getProperties().set ("modeIndex", index);
    setLabelIfDifferent (limiterModeButton, limiterModeText (index));
    limiterModeButton.repaint();
}

void BriskotaneAudioProcessorEditor::updateOversamplingButtonText()
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (audioProcessor->valueTreeState.getParameter (ParamIds::oversampling)))
    {
        const int index = choice->getIndex();
        oversamplingButton.getProperties().set ("modeIndex", index);
        // An index outside the choices makes the StringArray return an empty string, so the label
        // goes blank rather than failing.
        setLabelIfDifferent (oversamplingButton, choice->choices[index].toUpperCase());
        oversamplingButton.repaint();
    }
}

void BriskotaneAudioProcessorEditor::updateClipModeLabel()
{
    if (auto* raw = audioProcessor->valueTreeState.getRawParameterValue (ParamIds::clipMode))
    {
        // The raw value is truncated to an int index before it is handed to clipModeName.
        const auto name = clipModeName ((int) raw->load());

        if (clipModeLabel.getText() != name)
        {
            clipModeLabel.setText (name, juce::dontSendNotification);
            clipModeLabel.repaint();
        }
    }
}

void BriskotaneAudioProcessorEditor::updateMonoBackground()
{
    monoBackgroundLayer.toBack();
    monoBackgroundLayer.setVisible (true);

    // The target opacity is 0 for stereo and 1 otherwise. The two returns below skip fadeTo when
    // the layer already rests at the target or is already fading toward it, so a running fade is
    // not restarted.
    const float target = isStereoLayout() ? 0.0f : 1.0f;

    if (std::abs (monoBackgroundLayer.getOpacity() - target) < 1.0e-4f && ! monoBackgroundLayer.isFading())
        return;

    if (monoBackgroundLayer.isFading() && std::abs (monoBackgroundLayer.getFadeTarget() - target) < 1.0e-4f)
        return;

    monoBackgroundLayer.fadeTo (target, 150);
}

void BriskotaneAudioProcessorEditor::setMonoBackgroundImmediately()
{
    monoBackgroundLayer.setVisible (true);
    // Applies the same target as updateMonoBackground, but at once and without a fade.
    monoBackgroundLayer.setOpacity (isStereoLayout() ? 0.0f : 1.0f);
    monoBackgroundLayer.repaint();
    monoBackgroundLayer.toBack();
}

void BriskotaneAudioProcessorEditor::updateBypassDimImmediately()
{
    // Reads bypass straight from the parameter, so bypassEngaged matches the host's state even if
    // no listener call arrived.
    bypassEngaged.store (rawValue (*audioProcessor, ParamIds::bypass, 0.0f) > 0.5f);
    restackOverlays();

    if (bypassEngaged.load())
    {
        // 204 / 255 is 0.8, the same opacity that the animated fade in handleAsyncUpdate holds at.
        bypassDim.setAlpha (204.0f / 255.0f);
        bypassDim.setVisible (true);
    }
    else
    {
        bypassDim.setAlpha (0.0f);
        bypassDim.setVisible (false);
    }
}

// Uses one shared flash component. Corner radii are copied from a BarButton, or set to 8 for any
// other component.
void BriskotaneAudioProcessorEditor::flashClickedButton (juce::Component& button, float strength)
{
    clickFlash.setFillColour (juce::Colours::white);

    if (auto* bar = dynamic_cast<BarButton*> (&button))
        clickFlash.setCornerRadii (bar->getCornerRadius (0), bar->getCornerRadius (1), bar->getCornerRadius (2), bar->getCornerRadius (3));
    else
        clickFlash.setCornerRadius (8.0f);

    // The flash joins the button's parent, so button.getBounds, which is in the parent's
    // coordinates, lines up with it. A button with no parent falls back to the editor.
    auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : this;

    if (clickFlash.getParentComponent() != parent)
    {
        if (auto* oldParent = clickFlash.getParentComponent())
            oldParent->removeChildComponent (&clickFlash);

        clickFlash.setVisible (true);
        parent->addChildComponent (clickFlash);
    }

    clickFlash.setBounds (button.getBounds());
    clickFlash.toFront (false);
    // The strength is clamped to 0..1 before the flash starts, so the 0.4 passed by buttonClicked
    // goes through unchanged.
    clickFlash.flash (juce::jlimit (0.0f, 1.0f, strength), 60, 260, 1);
}
