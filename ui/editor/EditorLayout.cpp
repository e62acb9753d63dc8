// The window's build list, its fixed layout, the stacking of its overlays and its tear-down.

#include "BriskotaneAudioProcessorEditor.h"

#include "BinaryData.h"
#include "EditorGeometry.h"
#include "ui/kit/EmbeddedDialogHost.h"

namespace
{
    const juce::Colour accentRed { 0xff8e232f };
    const juce::Colour knobValueText { 0xffe8e4d6 };

    // 1.25 pi to 2.75 pi: the knob's scale runs from seven to five o'clock.
    constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.25f;
    // The sweep is 2.75 pi - 1.25 pi = 1.5 pi, which is 270 degrees.
    constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.75f;

    juce::RangedAudioParameter* findParameter (BriskotaneAudioProcessor& p, const juce::String& id)
    {
        // This returns null for an unknown ID, and every caller checks for that.
        return p.valueTreeState.getParameter (id);
    }

    float rawValue (BriskotaneAudioProcessor& p, const juce::String& id, float fallback)
    {
        // The value is read atomically from the live store. An unknown ID gives the fallback.
        if (auto* raw = p.valueTreeState.getRawParameterValue (id))
            return raw->load();

        return fallback;
    }

    juce::String limiterModeText (int index)
    {
        // 0 gives OFF and 1 gives SAFE. Every other index, including negative ones, gives AGGRO.
        return index == 0 ? "OFF" : (index == 1 ? "SAFE" : "AGGRO");
    }

    // The decoded faceplates are held for the life of the module: JUCE's image cache lets go of
    // them five seconds after the last window closed, and decoding both again delays the next
    // window's opening.
    struct Faceplates
    {
        juce::Image stereo, mono;
    };

    const Faceplates& faceplates()
    {
        // A function-local static is built once, on the first call, even with several threads. It
        // then lives until the module unloads.
        static const Faceplates images {
            juce::ImageCache::getFromMemory (BinaryData::BRISKOTANE_BG_png, BinaryData::BRISKOTANE_BG_pngSize),
            juce::ImageCache::getFromMemory (BinaryData::BRISKOTANE_BG_MONO_png, BinaryData::BRISKOTANE_BG_MONO_pngSize)
        };

        return images;
    }
} // namespace

BriskotaneAudioProcessorEditor::BriskotaneAudioProcessorEditor (BriskotaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (&p),
      presetManager (p.getPresetManager()),
      messageThreadId (juce::Thread::getCurrentThreadId())
{
    // 1. The look every child inherits, and the ear for clicks outside the information panel.
    setLookAndFeel (&knobLookAndFeel);
    // With the second argument true, clicks on any nested child also reach the closer.
    addMouseListener (&infoPanelAutoCloser, true);
    presetListLoaded = false;

    // 2.-5. Slot keys, the preset list, the tracked IDs, the slot caches and the display.
    setEditorSlotKey (0, p.getSlotPresetKey (BriskotaneAudioProcessor::slotA));
    setEditorSlotKey (1, p.getSlotPresetKey (BriskotaneAudioProcessor::slotB));

    // Without a preset manager the list is not loaded, and presetListLoaded stays false.
    if (presetManager != nullptr)
        refreshPresetList();

    // The IDs are copied into strings, so adding and removing listeners both walk one list.
    for (const auto* id : trackedParameterIds)
        listenedParameterIds.emplace_back (id);

    initSlotKeysAndCaches();
    updatePresetDisplay();

    // 6. Faceplates, decoded once per process.
    backgroundImage = faceplates().stereo;
    monoBackgroundImage = faceplates().mono;
    // The mono layer starts hidden, transparent, click-through and at the back.
    // setMonoBackgroundImmediately decides its state once the size is set.
    monoBackgroundLayer.setImage (monoBackgroundImage);
    addAndMakeVisible (monoBackgroundLayer);
    monoBackgroundLayer.setInterceptsMouseClicks (false, false);
    monoBackgroundLayer.setOpacity (0.0f);
    monoBackgroundLayer.setVisible (false);
    monoBackgroundLayer.toBack();

    // 7. The faders and the big knobs.
    setupKnob (inputKnob, "sliderBlue", 13.0f, true, true, false, knobValueText);
    inputKnob.valueToText = KnobTexts::knobDecibelText;
    // Typed decibels are read with limits of -24 and 24 and the current value.
    inputKnob.textToValue = [] (const juce::String& t, double current) { return KnobTexts::parseKnobDecibels (t, current, -24.0, 24.0); };
    attachKnob (inputKnob, ParamIds::input, inputAttachment);

    setupKnob (outputKnob, "sliderBlue", 13.0f, true, true, false, knobValueText);
    outputKnob.valueToText = KnobTexts::knobDecibelText;
    outputKnob.textToValue = [] (const juce::String& t, double current) { return KnobTexts::parseKnobDecibels (t, current, -24.0, 24.0); };
    attachKnob (outputKnob, ParamIds::output, outputAttachment);

    setupKnob (ceilingKnob, "white", 32.0f, true, true, true, accentRed);
    ceilingKnob.valueToText = KnobTexts::knobDecibelText;
    // The ceiling knob reads typed decibels with limits of -48 and 0.
    ceilingKnob.textToValue = [] (const juce::String& t, double current) { return KnobTexts::parseKnobDecibels (t, current, -48.0, 0.0); };
    attachKnob (ceilingKnob, ParamIds::ceiling, ceilingAttachment);

    setupKnob (driveKnob, "red", 32.0f, true, true, true, knobValueText);
    driveKnob.valueToText = KnobTexts::knobPercentText;
    driveKnob.textToValue = KnobTexts::parseKnobPercent;
    driveKnob.setEnabled (true);
    driveKnob.setAlpha (1.0f);
    attachKnob (driveKnob, ParamIds::drive, driveAttachment);

    // The mid, side and filter knobs get no textToValue here.
    setupKnob (midKnob, "black", 14.0f, false, false, true, knobValueText);
    midKnob.valueToText = KnobTexts::knobVolumeText;
    attachKnob (midKnob, ParamIds::midVolume, midAttachment);

    setupKnob (sideKnob, "black", 14.0f, false, false, true, knobValueText);
    sideKnob.valueToText = KnobTexts::knobVolumeText;
    attachKnob (sideKnob, ParamIds::sideVolume, sideAttachment);

    // 8. The words under the knobs; only the two faders flash their value in their caption.
    static const char* const captionTexts[] = { "in", "out", "CEILING", "DRIVE", "mid", "side" };

    // The caption indices match captionTexts and the captionKnobs array in resized: 0 in, 1 out, 2
    // CEILING, 3 DRIVE, 4 mid, 5 side. Only 2 and 3 are the big red words.
    for (int i = 0; i < 6; ++i)
    {
        auto& caption = knobCaptions[i];
        const bool big = (i == 2 || i == 3);
        caption.setText (captionTexts[i], juce::dontSendNotification);
        caption.setFont (big ? makeJostFontPlain (32.0f) : makeMontserratMediumFontPlain (18.0f));
        caption.setColour (juce::Label::textColourId, big ? accentRed : juce::Colours::black);
        caption.setJustificationType (juce::Justification::centred);
        caption.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (caption);
    }

    // Only the two faders get a value label, the caption they flash their value into.
    inputKnob.setValueLabel (&knobCaptions[0]);
    outputKnob.setValueLabel (&knobCaptions[1]);

    // 9.
    refreshStereoOnlyControls();

    // 10. The filter knobs.
    setupKnob (hpfKnob, "black", 14.0f, false, false, true, knobValueText);
    hpfKnob.valueToText = KnobTexts::knobHighPassText;
    attachKnob (hpfKnob, ParamIds::outputHpf, hpfAttachment);

    setupKnob (lpfKnob, "black", 14.0f, false, false, true, knobValueText);
    lpfKnob.valueToText = KnobTexts::knobLowPassText;
    attachKnob (lpfKnob, ParamIds::outputLpf, lpfAttachment);

    // 11. The header row.
    setupHeaderButton (prevPresetButton, 12.0f, 0.0f, 12.0f, 0.0f);
    prevPresetButton.brightText = true;
    prevPresetButton.setWantsKeyboardFocus (false);

    setupHeaderButton (nextPresetButton, 0.0f, 12.0f, 0.0f, 12.0f);
    nextPresetButton.brightText = true;
    nextPresetButton.setWantsKeyboardFocus (false);

    setupHeaderButton (presetDisplay, 0.0f, 0.0f, 0.0f, 0.0f);
    presetDisplay.justification = juce::Justification::centred;
    presetDisplay.brightText = true;
    // The display fires on mouse down rather than on release.
    presetDisplay.setTriggeredOnMouseDown (true);
    presetDisplay.getProperties().set ("isPresetDisplay", true);

    setupHeaderButton (slotAButton, 12.0f, 0.0f, 12.0f, 0.0f);
    setupHeaderButton (slotBButton, 0.0f, 12.0f, 0.0f, 12.0f);

    setupHeaderButton (drawerButton, 12.0f, 12.0f, 12.0f, 12.0f);
    drawerButton.setClickingTogglesState (true);
    drawerButton.setLabelFont (makeMontserratMediumFontPlain (23.0f));

    setupHeaderButton (bypassButton, 12.0f, 12.0f, 12.0f, 12.0f);
    bypassButton.setClickingTogglesState (true);

    // Exactly one slot button is highlighted, chosen by the processor's current slot.
    const bool slotAActive = p.isStateA.load();
    slotAButton.setHighlighted (slotAActive);
    slotBButton.setHighlighted (! slotAActive);

    slotAButton.onRightClick = [this] (const juce::MouseEvent&) { showSlotStateMenu (0, slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&) { showSlotStateMenu (1, slotBButton); };

    // If the parameter is missing, the bypass button stays unbound.
    if (auto* bypass = findParameter (p, ParamIds::bypass))
        bypassAttachment = std::make_unique<DeferredButtonAttachment> (*bypass, bypassButton, p.valueTreeState.undoManager);

    // 12. The blinks over the preset display and the slot buttons; the click blink finds its
    // parent when it is first used.
    addChildComponent (presetLoadFlash);
    // The blinks are added hidden, and are shown only when they play.
    presetLoadFlash.setFillColour (juce::Colours::white);
    presetLoadFlash.setCornerRadii (0.0f, 0.0f, 0.0f, 0.0f);

    addChildComponent (slotFlash);
    slotFlash.setFillColour (juce::Colours::white);
    slotFlash.setCornerRadius (12.0f);

    // 13. The header drawer, open as the project left it.
    addAndMakeVisible (headerDrawer);
    headerDrawer.setVisible (false);

    const bool drawerOpen = p.uiAdvPanelOpen.load();
    drawerButton.setToggleState (drawerOpen, juce::dontSendNotification);
    drawerButton.setLabelTextImmediate (drawerOpen ? "-" : "+");
    headerDrawer.setVisible (drawerOpen);
    // Alpha is made to match visibility, so a closed drawer is also fully transparent.
    headerDrawer.setAlpha (drawerOpen ? 1.0f : 0.0f);

    if (drawerOpen)
        headerDrawer.toFront (false);

    // 14.
    setupDrawerButton (oversamplingButton, false);
    oversamplingButton.getProperties().set ("role", "oversampling");
    oversamplingButton.getProperties().set ("modeIndex", 0);
    oversamplingButton.setClickingTogglesState (false);

    // 15.-16. The clip-mode fader and the mode's name under it.
    addAndMakeVisible (clipModeSelector);
    clipModeSelector.setSliderStyle (juce::Slider::LinearHorizontal);
    clipModeSelector.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The range 0 to 9 in steps of 1 gives ten modes. If the parameter exists, the attachment
    // below replaces this range with the parameter's own.
    clipModeSelector.setRange (0.0, 9.0, 1.0);
    clipModeSelector.getProperties().set ("tube_mode_slider", true);
    clipModeSelector.setColour (juce::Slider::textBoxTextColourId, knobValueText);
    clipModeSelector.valueFontHeight = 18.0f;
    clipModeSelector.valueFontBold = true;
    clipModeSelector.showValueOverlay = false;
    clipModeSelector.setWantsKeyboardFocus (false);
    // Alt-click returns to HARD; a double click types a mode, as on every knob.
    clipModeSelector.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    clipModeSelector.valueToText = KnobTexts::knobClipModeText;
    // The handler is set before the attachment is built, so any value the attachment pushes in
    // already passes through the snap.
    clipModeSelector.onValueChange = [this] { snapClipModeSelector(); };

    if (auto* clipMode = findParameter (p, ParamIds::clipMode))
        clipModeAttachment = std::make_unique<DeferredSliderAttachment> (*clipMode, clipModeSelector, p.valueTreeState.undoManager);

    // The label is filled from the rounded current value, so 3.6 shows mode 4's name.
    clipModeLabel.setText (clipModeName (juce::roundToInt (clipModeSelector.getValue())), juce::dontSendNotification);
    clipModeLabel.setFont (makeJostFontPlain (32.0f));
    clipModeLabel.setColour (juce::Label::textColourId, accentRed);
    clipModeLabel.setJustificationType (juce::Justification::centred);
    clipModeLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (clipModeLabel);

    // 17. The rest of the drawer.
    const auto limiterIndex = (int) rawValue (p, ParamIds::safeLimiterMode, 0.0f);
    setupDrawerButton (limiterModeButton, false);
    limiterModeButton.getProperties().set ("role", "clip");
    limiterModeButton.getProperties().set ("roleId", 1);
    limiterModeButton.getProperties().set ("modeIndex", limiterIndex);
    limiterModeButton.setLabelTextImmediate (limiterModeText (limiterIndex));
    limiterModeButton.setClickingTogglesState (false);

    setupDrawerButton (channelModeButton, true);
    channelModeButton.setClickingTogglesState (false);

    setupDrawerButton (msPositionButton, true);
    msPositionButton.setClickingTogglesState (false);

    // The delta state comes from the processor, not from a parameter attachment.
    const bool deltaOn = p.deltaEnabled.load();
    setupDrawerButton (deltaButton, true);
    deltaButton.setClickingTogglesState (true);
    deltaButton.setToggleState (deltaOn, juce::dontSendNotification);
    deltaButton.setLabelTextImmediate (deltaOn ? "DELTA: ON" : "DELTA: OFF");

    // 18. Texts that follow the parameters.
    updateOversamplingButtonText();
    updateMsPositionButton();
    updateClipModeLabel();

    // 19.-20. The information panel, and the logo that opens it.
    addChildComponent (infoPanel);
    infoPanel.setOpaque (false);

    addAndMakeVisible (infoPanelHitbox);
    infoPanelHitbox.setButtonText ({});

    // All four colours are transparent, so the hitbox draws nothing over the logo in the
    // faceplate.
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        infoPanelHitbox.setColour (id, juce::Colours::transparentBlack);

    infoPanelHitbox.setWantsKeyboardFocus (false);
    // The hitbox's look is owned here. The destructor detaches it from the button before freeing
    // it.
    hitboxLookAndFeel = std::make_unique<OvalyxHitboxLNF>();
    infoPanelHitbox.setLookAndFeel (hitboxLookAndFeel.get());
    infoPanelHitbox.onClick = [this] { toggleInfoPanel(); };

    // 21.
    drawerButton.toFront (true);

    // 22.
    setupInfoButton (manualButton, "manual");
    setupInfoButton (websiteButton, "website");
    setupInfoButton (shortcutsButton, "shortcut");
    updateShortcutsButton();

    // 23. The advanced panel; its controls are built with its pages.
    addChildComponent (advancedPanel);
    advancedPanel.setOpaque (false);
    // The controls are built first, so that updateAdvancedPage has pages to show.
    buildAdvancedPanelControls();
    updateAdvancedPage();

    // 24.
    headerDrawer.addAndMakeVisible (versionLabel);
    versionLabel.setText (juce::String ("BRISKOTANE v") + JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setFont (makeMontserratBoldFontPlain (16.0f));
    versionLabel.setColour (juce::Label::textColourId, accentRed);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);

    // 25. The parameters the window follows.
    for (const auto& id : listenedParameterIds)
        if (findParameter (p, id) != nullptr)
            p.valueTreeState.addParameterListener (id, this);

    // 26.-27. Meters and the bypass dim.
    addAndMakeVisible (grMeter);
    addAndMakeVisible (peakMeter);
    peakMeter.toBack();

    addChildComponent (bypassDim);
    bypassDim.setInterceptsMouseClicks (false, false);
    bypassDim.setFillColour (juce::Colours::black);
    bypassDim.setCornerRadii (0.0f, 0.0f, 0.0f, 0.0f);

    // 28.-30.
    setSize (Layout::windowWidth, Layout::windowHeight);
    setMonoBackgroundImmediately();
    updateBypassDimImmediately();

    // 31. Keys: the shortcut listener first, then the editor's own g key.
    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
    keyListener = std::make_unique<OzvDialog::InfoKeyListener> (*this);
    // The shortcut listener is created only after the window holds focus.
    addKeyListener (keyListener.get());

    // 32.-33.
    limiterModeButton.getProperties().set ("modeIndex", (int) rawValue (p, ParamIds::safeLimiterMode, 0.0f));
    limiterModeButton.repaint();

    // The slot revision is recorded so a later change can be detected against it.
    lastSlotStateRevision = p.getSlotStateRevision();
    updateOversamplingButtonEnabled();
    // Updates from other threads are polled every 5 ms, and the editor's own timer ticks every 100
    // ms.
    offThreadUpdates.startTimer (5);
    startTimer (100);
}

BriskotaneAudioProcessorEditor::~BriskotaneAudioProcessorEditor()
{
    // 1. From here on every entry point returns at once: late ticks, commands, posted updates
    // and parameter callbacks from other threads.
    shuttingDown.store (true);

    dismissStateMenu();

    // No delayed call outlives the window: a state menu still fading out is dismissed now, the
    // rest are forgotten.
    delayedCalls.dropAll();
    // Both timers stop before anything they touch is torn down.
    stopTimer();
    offThreadUpdates.stopTimer();
    removeMouseListener (&infoPanelAutoCloser);

    // Only this window's animations: the desktop animator is shared by every plug-in window in
    // the host process, and cancelling all of it would freeze another window half-faded.
    cancelOwnAnimations();
    // This is the editor's own animator, not the desktop's. False leaves components where they are
    // rather than moving them to their end positions.
    animator.cancelAllAnimations (false);

    offThreadUpdates.requested.store (false);
    // Any posted async update is dropped along with the request flag.
    cancelPendingUpdate();

    // These callbacks capture this, so they are cleared before the window goes.
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;
    clipModeSelector.onValueChange = nullptr;
    infoPanelHitbox.onClick = nullptr;
    // The advanced panel's callbacks are released with the rest.
    releaseAdvancedPanelCallbacks();

    for (auto* button : { &prevPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton, &drawerButton,
                          &bypassButton, &oversamplingButton, &limiterModeButton, &channelModeButton, &msPositionButton,
                          &deltaButton, &manualButton, &websiteButton, &shortcutsButton })
        button->removeListener (this);

    // The attachments are reset here, while the sliders and buttons they reference still exist,
    // because member sliders outlive the destructor body.
    inputAttachment.reset();
    outputAttachment.reset();
    ceilingAttachment.reset();
    driveAttachment.reset();
    midAttachment.reset();
    sideAttachment.reset();
    hpfAttachment.reset();
    lpfAttachment.reset();
    clipModeAttachment.reset();
    bypassAttachment.reset();

    // The faders drop their pointers to the captions before any of them are destroyed.
    inputKnob.setValueLabel (nullptr);
    outputKnob.setValueLabel (nullptr);

    for (auto* knob : { &inputKnob, &outputKnob, &ceilingKnob, &driveKnob, &midKnob, &sideKnob, &hpfKnob, &lpfKnob, &clipModeSelector })
        knob->closeInlineEditor();

    // Every listed ID is removed, whether or not it was found when listeners were added.
    for (const auto& id : listenedParameterIds)
        audioProcessor->valueTreeState.removeParameterListener (id, this);

    if (auto* callout = presetCallout.getComponent())
    {
        // The call-out stops using this window's look before the browser is closed.
        callout->setLookAndFeel (nullptr);

        closePresetBrowser();
    }

    // Each dialog host loses its look and is detached from the window before the list is cleared.
    for (auto& host : dialogOverlays)
    {
        if (host == nullptr)
            continue;

        host->setLookAndFeel (nullptr);

        // No dialog result may reach a window that is going.
        if (auto* dialogHost = dynamic_cast<OzvDialog::EmbeddedDialogHost*> (host.get()))
            dialogHost->setResultCallback (nullptr);

        if (host->getParentComponent() == this)
            removeChildComponent (host.get());
    }

    // Clearing the list destroys the hosts. shuttingDown is already set, so no dialog count
    // changes.
    dialogOverlays.clear();

    infoPanelHitbox.setLookAndFeel (nullptr);
    // The hitbox is detached first, so it never points at a freed look.
    hitboxLookAndFeel.reset();
    // The window drops knobLookAndFeel before that member is destroyed.
    setLookAndFeel (nullptr);

    // The key listener comes off before it is freed.
    removeKeyListener (keyListener.get());
    keyListener.reset();
}

void BriskotaneAudioProcessorEditor::cancelOwnAnimations()
{
    auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();

    // A std::function is used so the lambda can call itself. It captures by reference, itself
    // included.
    std::function<void (juce::Component&)> cancelTree = [&] (juce::Component& c)
    {
        // False leaves each component where it is rather than snapping it to its end.
        desktopAnimator.cancelAnimation (&c, false);

        for (auto* child : c.getChildren())
            cancelTree (*child);
    };

    cancelTree (*this);
}

//==============================================================================
void BriskotaneAudioProcessorEditor::setupKnob (InteractiveSlider& knob, const juce::String& knobType, float fontHeight,
                                                bool bold, bool jost, bool overlay, juce::Colour textColour)
{
    addAndMakeVisible (knob);
    // Vertical drag turns the knob, and there is no built-in text box.
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setWantsKeyboardFocus (false);
    knob.getProperties().set ("knob_type", knobType);
    knob.setColour (juce::Slider::textBoxTextColourId, textColour);
    // True stops the knob at the ends of the 270-degree sweep instead of wrapping round.
    knob.setRotaryParameters (rotaryStart, rotaryEnd, true);
    knob.valueFontHeight = fontHeight;
    knob.valueFontBold = bold;
    knob.valueFontJost = jost;
    knob.showValueOverlay = overlay;
}

void BriskotaneAudioProcessorEditor::attachKnob (InteractiveSlider& knob, const juce::String& parameterID,
                                                 std::unique_ptr<DeferredSliderAttachment>& attachment)
{
    auto* parameter = findParameter (*audioProcessor, parameterID);

    if (parameter == nullptr)
        return;

    attachment = std::make_unique<DeferredSliderAttachment> (*parameter, knob, audioProcessor->valueTreeState.undoManager);

    // One rule on every knob and fader: a double click types a value, an Alt-click returns to
    // the parameter's default.
    knob.setDoubleClickReturnValue (true, (double) parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                    juce::ModifierKeys::altModifier);
}

void BriskotaneAudioProcessorEditor::setupHeaderButton (BarButton& button, float radiusTL, float radiusTR, float radiusBL,
                                                        float radiusBR)
{
    addAndMakeVisible (button);
    button.addListener (this);
    // The radii run top-left, top-right, bottom-left, bottom-right. The left button of a pair
    // rounds its left corners, and the right one its right corners.
    button.setCornerRadii (radiusTL, radiusTR, radiusBL, radiusBR);
}

void BriskotaneAudioProcessorEditor::setupDrawerButton (BarButton& button, bool bright)
{
    // Drawer buttons are children of headerDrawer, so their Layout rectangles are drawer
    // coordinates.
    headerDrawer.addAndMakeVisible (button);
    button.addListener (this);
    button.setCornerRadius (12.0f);
    button.useRoleColours = true;
    button.brightText = bright;
}

void BriskotaneAudioProcessorEditor::setupInfoButton (BarButton& button, const juce::String& role)
{
    // Info buttons are children of infoPanel, so their positions are panel-relative.
    infoPanel.addAndMakeVisible (button);
    button.addListener (this);
    button.setCornerRadius (12.0f);
    button.useRoleColours = true;
    button.brightText = true;
    button.getProperties().set ("role", role);
}

//==============================================================================
void BriskotaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
    {
        // A paint with an empty clip draws nothing.
        if (g.getClipBounds().isEmpty())
            return;

        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The image is drawn at half its pixel size, two image pixels to one window point, with
        // high-quality resampling.
        g.drawImageTransformed (backgroundImage, juce::AffineTransform::scale (0.5f));
        return;
    }

    // Without a faceplate the window is filled with a darkened background colour.
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).darker (0.8f));
}

void BriskotaneAudioProcessorEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // While a dialog is open it covers the whole window and nothing else moves.
    if (openDialogCount.load() > 0 && currentDialog != nullptr)
    {
        // The dialog is kept sized to the whole window, and the other controls are left where they
        // are.
        currentDialog->setBounds (0, 0, w, h);
        currentDialog->toFront (true);
        return;
    }

    using namespace Layout;

    prevPresetButton.setBounds (Layout::prevPresetButton);
    // The header row is laid out right to left from bypass. At width 752: bypass at x 654, drawer
    // at 608, B at 562, A at 528, next at 482. The preset display then spans 206 to 482, a width
    // of 276.
    bypassButton.setBounds (w - bypassRightInset, headerButtonY, bypassWidth, headerButtonSize);
    drawerButton.setBounds (bypassButton.getX() - headerButtonPitch, headerButtonY, headerButtonSize, headerButtonSize);
    slotBButton.setBounds (drawerButton.getX() - headerButtonPitch, headerButtonY, headerButtonSize, headerButtonSize);
    slotAButton.setBounds (slotBButton.getX() - slotPairPitch, headerButtonY, headerButtonSize, headerButtonSize);
    nextPresetButton.setBounds (slotAButton.getX() - headerButtonPitch, headerButtonY, headerButtonSize, headerButtonSize);
    presetDisplay.setBounds (presetDisplayX, headerButtonY, nextPresetButton.getX() - presetDisplayX, headerButtonSize);

    inputKnob.setBounds (Layout::inputKnob);
    outputKnob.setBounds (Layout::outputKnob);
    hpfKnob.setBounds (Layout::hpfKnob);
    midKnob.setBounds (Layout::midKnob);
    sideKnob.setBounds (Layout::sideKnob);
    lpfKnob.setBounds (Layout::lpfKnob);
    driveKnob.setBounds (Layout::driveKnob);
    ceilingKnob.setBounds (Layout::ceilingKnob);

    // Each caption under its knob: the big words taller and pulled up, the fader words lifted
    // towards the end of their slot.
    const InteractiveSlider* captionKnobs[] = { &inputKnob, &outputKnob, &ceilingKnob, &driveKnob, &midKnob, &sideKnob };

    for (int i = 0; i < 6; ++i)
    {
        const auto knob = captionKnobs[i]->getBounds();
        const bool big = (i == 2 || i == 3);
        const bool fader = (i == 0 || i == 1);
        const int u = captionUnit;
        // Big captions are 2.5 * 16 = 40 tall and the others 24. The input caption, under a knob
        // at 156,96,40,199, lands at x 140, y 295 + 8 - 12 = 291, 72 wide. DRIVE lands at y 240 +
        // 8 - 8 = 240, capped at h - e.
        const int e = big ? juce::roundToInt (2.5 * u) : 24;
        const int lift = fader ? Layout::faderCaptionLift : 0;
        const int pull = big ? u / 2 : 0;
        knobCaptions[i].setBounds (knob.getX() - u, juce::jmin (h - e, knob.getBottom() + u / 2 - lift - pull),
                                   knob.getWidth() + 2 * u, e);
    }

    // The filter knobs are forced visible, opaque and to the front on every layout.
    for (auto* knob : { &hpfKnob, &lpfKnob })
    {
        knob->setVisible (true);
        knob->setAlpha (1.0f);
        knob->toFront (false);
        knob->repaint();
    }

    grMeter.setBounds (Layout::grMeter);
    peakMeter.setBounds (Layout::peakMeter);
    // The dim covers everything below the 64-pixel header. At 480 high it is 416 tall, and it
    // never gets a negative height.
    bypassDim.setBounds (0, headerHeight, w, juce::jmax (0, h - headerHeight));

    // Restacking follows the layout, so the panels and blinks sit above the controls that have
    // just moved.
    restackOverlays();

    monoBackgroundLayer.setBounds (0, 0, w, h);
    // The mono faceplate is pushed to the back again after any child was raised.
    monoBackgroundLayer.toBack();

    // The drawer's x is the window width minus 240, which is 512 at 752 wide. It takes its y and
    // size from the Layout rectangle.
    headerDrawer.setBounds (Layout::headerDrawerSize.withX (w - drawerRightInset));
    oversamplingButton.setBounds (Layout::oversamplingButton);
    channelModeButton.setBounds (Layout::channelModeButton);
    msPositionButton.setBounds (Layout::msPositionButton);

    clipModeSelector.setBounds (Layout::clipModeSelector);
    // The mode name starts 12 pixels above the fader's bottom, at 280 + 39 - 12 = 307, and is 40
    // tall.
    clipModeLabel.setBounds (clipModeSelector.getX(), clipModeSelector.getBottom() - clipModeLabelOverlap,
                             clipModeSelector.getWidth(), clipModeLabelHeight);
    clipModeLabel.setVisible (true);

    limiterModeButton.setBounds (Layout::limiterModeButton);
    deltaButton.setBounds (Layout::deltaButton);
    // The version label sits 8 pixels under the delta button, at y 176 + 32 + 8 = 216.
    versionLabel.setBounds (versionLabelX, deltaButton.getBottom() + versionLabelGap, versionLabelWidth, versionLabelHeight);

    infoPanelHitbox.setBounds (Layout::infoPanelHitbox);
    infoPanel.setBounds (Layout::infoPanel);

    BarButton* infoButtons[] = { &manualButton, &websiteButton, &shortcutsButton };

    // The info buttons are stacked 40 apart, at y 152, 192 and 232.
    for (int i = 0; i < 3; ++i)
        infoButtons[i]->setBounds (firstInfoButton.translated (0, infoButtonPitch * i));

    // The panel keeps 12 pixels on each side and is capped at 1056 by 264. At 752 by 480 it is 728
    // by 264.
    advancedPanel.setBounds (advancedPanelX, advancedPanelY, juce::jmin (w - 24, advancedPanelMaxWidth),
                             juce::jmin (h - 76, advancedPanelMaxHeight));
    layoutAdvancedPanelControls();
}

void BriskotaneAudioProcessorEditor::restackOverlays()
{
    // Back to front: the mono faceplate, the controls, the dim, the open panels, the header,
    // the blinks, the call-out boxes, the dialog.
    bypassDim.setBounds (0, Layout::headerHeight, getWidth(), juce::jmax (0, getHeight() - Layout::headerHeight));

    monoBackgroundLayer.toBack();
    // The dim comes right after the controls. Everything raised after it covers it in turn.
    bypassDim.toFront (false);

    for (auto* panel : { &headerDrawer, &advancedPanel, &infoPanel })
        if (panel->isVisible())
            panel->toFront (false);

    for (auto* button : { &prevPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton, &drawerButton, &bypassButton })
        button->toFront (false);

    // A blink that has no parent yet, like the click blink before its first use, is skipped.
    for (auto* flash : { &presetLoadFlash, &clickFlash, &slotFlash, static_cast<EphemeralOverlay*> (&presetLoadNotice) })
        if (flash->getParentComponent() != nullptr)
            flash->toFront (false);

    // A call-out that is gone, or is not a CallOutBox, gives null and is skipped.
    for (auto* callout : { presetCallout.getComponent(), stateMenuCallout.getComponent() })
        if (auto* box = dynamic_cast<juce::CallOutBox*> (callout))
            box->toFront (false);

    // The open dialog is raised last, so it covers everything, and it takes focus.
    if (openDialogCount.load() > 0 && currentDialog != nullptr)
        currentDialog->toFront (true);
}
