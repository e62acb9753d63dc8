// The advanced panel: the developer tuning values of the clip modes and the release of the
// gain-reduction meter, on four pages that the page button cycles. Every control writes straight
// into the processor (or the meter) on the message thread; the audio thread reads each value once
// per chunk, so a move is heard from the next chunk. Nothing here is a host parameter or saved:
// a new window shows what the processor holds now.

#include "BriskotaneAudioProcessorEditor.h"

#include "ui/editor/AdvancedPanelGrid.h"
#include "ui/editor/AdvancedPanelTexts.h"

namespace
{
    // The release knob always opens at this step, and the meter with it.
    constexpr double releaseKnobOpeningValue = 0.4;
    // These bounds serve both as the knob's range and as the clamp on the value handed to the
    // meter.
    constexpr double releaseKnobMinimum = 0.01;
    constexpr double releaseKnobMaximum = 3.0;

    const juce::Colour captionColour { 0xe0ffffff };
    const juce::Colour knobValueColour { 0xffe8e4d6 };
} // namespace

//==============================================================================
void BriskotaneAudioProcessorEditor::setupTuningLabel (juce::Label& label, const juce::String& text)
{
    // Captions let clicks pass through to whatever lies beneath them in the panel.
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setFont (makeMontserratMediumFontPlain (11.0f));
    label.setColour (juce::Label::textColourId, captionColour);
    label.setInterceptsMouseClicks (false, false);
}

void BriskotaneAudioProcessorEditor::setupTuningSlider (TuningSlider& slider, TuningControls::Field field, int mode)
{
    // The range, step and suffix come from the field's spec. The starting value is read from the
    // processor's tuning, so a new window shows the values held now.
    const auto spec = TuningControls::specFor (field);
    auto& tuning = audioProcessor->clipEngine.tuning;

    slider.configure (spec.minimum, spec.maximum, spec.step, TuningControls::read (tuning, field, mode), spec.suffix);

    // One atomic store, read by the audio thread at its next chunk.
    slider.onValueChange = [&tuning, &slider, field, mode]
    {
        TuningControls::write (tuning, field, mode, slider.getValue());
    };
}

void BriskotaneAudioProcessorEditor::setupTuningToggle (BarButton& toggle, int toggleIndex, float fontHeight, float cornerRadius)
{
    auto& tuning = audioProcessor->clipEngine.tuning;
    // The toggle's starting state is read from the processor's tuning. It is set without
    // notification, so onClick does not fire during setup.
    const bool on = tuning.getToggle (toggleIndex);

    // The component's name is the switch's own word ("MEMORY"); the label adds its state.
    toggle.setClickingTogglesState (true);
    toggle.setCornerRadius (cornerRadius);
    toggle.useRoleColours = true;
    toggle.brightText = true;
    toggle.setLabelFont (makeMontserratMediumFontPlain (fontHeight));
    toggle.setToggleState (on, juce::dontSendNotification);
    toggle.setLabelTextImmediate (AdvancedPanelTexts::toggleText (toggle.getName(), on));

    // Clicking flips the toggle state before onClick runs, so the handler reads the new state and
    // stores it into the tuning.
    toggle.onClick = [&tuning, &toggle, toggleIndex]
    {
        const bool nowOn = toggle.getToggleState();
        tuning.setToggle (toggleIndex, nowOn);
        toggle.setLabelText (AdvancedPanelTexts::toggleText (toggle.getName(), nowOn));
    };
}

void BriskotaneAudioProcessorEditor::placeTuningRow (juce::Label& label, juce::Slider& slider, const AdvancedPanelGrid::Row& row)
{
    label.setBounds (row.label);
    slider.setBounds (row.slider);
}

//==============================================================================
void BriskotaneAudioProcessorEditor::buildAdvancedPanelControls()
{
    using TuningControls::Field;

    // These are the captions of the first column's scalar values; the release knob's caption is
    // the last of them.
    setupTuningLabel (exciterLabel, "EXCITER");
    setupTuningLabel (rectifierLabel, "RECTIFIER");
    setupTuningLabel (transientLabel, "TRANSIENT");
    setupTuningLabel (stereoMismatchLabel, "STEREO MIS");
    setupTuningLabel (saturationPushLabel, "SAT PUSH");
    setupTuningLabel (grReleaseLabel, "GR REL");
    grReleaseLabel.setJustificationType (juce::Justification::centred); // sits centred above its knob

    // The scalar fields pass mode 0; only the per-mode fields in the loop below use a real mode
    // index.
    setupTuningSlider (exciterSlider, Field::exciter, 0);
    setupTuningSlider (rectifierSlider, Field::rectifier, 0);
    setupTuningSlider (transientSlider, Field::transient, 0);
    setupTuningSlider (stereoMismatchSlider, Field::stereoMismatch, 0);
    setupTuningSlider (saturationPushSlider, Field::saturationPush, 0);

    // The release knob: like the window's other knobs, typed entry on a double click and the
    // opening value on an Alt-click. It and the meter start at 0.4 whatever a previous window set.
    advancedPanel.addAndMakeVisible (grReleaseKnob);
    // The rotary knob has no text box and never takes keyboard focus.
    grReleaseKnob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    grReleaseKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    grReleaseKnob.setWantsKeyboardFocus (false);
    grReleaseKnob.getProperties().set ("knob_type", "white");
    grReleaseKnob.valueFontHeight = 18.0f;
    grReleaseKnob.setRange (releaseKnobMinimum, releaseKnobMaximum, 0.01);
    grReleaseKnob.setDoubleClickReturnValue (true, releaseKnobOpeningValue, juce::ModifierKeys::altModifier);
    // The value is set without notification, so onValueChange does not fire. The meter is given
    // the same opening step directly below.
    grReleaseKnob.setValue (releaseKnobOpeningValue, juce::dontSendNotification);
    grReleaseKnob.setColour (juce::Slider::textBoxTextColourId, knobValueColour);
    // The arc runs from 1.25π to 2.75π, a 270-degree sweep, and stops at its ends.
    grReleaseKnob.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    grReleaseKnob.valueToText = [] (double value) { return AdvancedPanelTexts::valueText (value, 0.01, {}); };
    grMeter.setReleaseStep ((float) releaseKnobOpeningValue);

    grReleaseKnob.onValueChange = [this]
    {
        // The knob's value is clamped to 0.01..3.0 and converted to float for the meter.
        grMeter.setReleaseStep ((float) juce::jlimit (releaseKnobMinimum, releaseKnobMaximum, grReleaseKnob.getValue()));
    };

    // The page button shows the page and moves to the next; it stays lit and never toggles.
    advancedPageButton.setLabelTextImmediate (AdvancedPanelTexts::pageButtonText (0));
    // The page button never toggles on click and is held on, so it stays lit.
    advancedPageButton.setClickingTogglesState (false);
    advancedPageButton.setToggleState (true, juce::dontSendNotification);
    advancedPageButton.useRoleColours = true;
    advancedPageButton.setCornerRadius (9.0f);
    advancedPageButton.brightText = true;
    advancedPageButton.setLabelFont (makeMontserratMediumFontPlain (13.0f));
    advancedPageButton.onClick = [this]
    {
        // The next page comes from AdvancedPanelTexts::nextPage. updateAdvancedPage then shows
        // that page's controls and relabels the button.
        advancedPage = AdvancedPanelTexts::nextPage (advancedPage);
        updateAdvancedPage();
    };

    // Each clip mode gets three captioned sliders: its name for the gain, then "TRIM" and "EQ"
    // versions, each writing its own field for that mode index.
    for (int i = 0; i < TuningValues::numModes; ++i)
    {
        const auto name = clipModeName (i);
        setupTuningLabel (modeGainLabels[i], name);
        setupTuningSlider (modeGainSliders[i], Field::modeGain, i);
        setupTuningLabel (modeTrimLabels[i], name + " TRIM");
        setupTuningSlider (modeTrimSliders[i], Field::modeTrim, i);
        setupTuningLabel (modeEqLabels[i], name + " EQ");
        setupTuningSlider (modeEqSliders[i], Field::modeEq, i);
    }

    // The first column's toggles use a 15-pixel font with a 12-pixel corner radius. The toggles in
    // the other columns use 13 and 9.
    setupTuningToggle (memoryToggle, TuningValues::memory, 15.0f, 12.0f);
    setupTuningToggle (slewToggle, TuningValues::slew, 15.0f, 12.0f);

    setupTuningLabel (lowCutLabels[0], "PRE LOWCUT");
    setupTuningSlider (lowCutSliders[0], Field::preLowCut, 0);
    setupTuningLabel (lowCutLabels[1], "POST LOWCUT");
    setupTuningSlider (lowCutSliders[1], Field::postLowCut, 0);

    setupTuningToggle (driveToggle, TuningValues::drive, 13.0f, 9.0f);
    setupTuningToggle (staticBiasToggle, TuningValues::staticBias, 13.0f, 9.0f);
    setupTuningToggle (dynBiasToggle, TuningValues::dynBias, 13.0f, 9.0f);
    setupTuningToggle (transientToggle, TuningValues::transient, 13.0f, 9.0f);

    // Every control is added to the panel here; the release knob was added earlier. Which controls
    // are visible is decided afterwards by updateAdvancedPage.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &exciterLabel, &exciterSlider, &rectifierLabel, &rectifierSlider, &transientLabel, &transientSlider,
             &stereoMismatchLabel, &stereoMismatchSlider, &saturationPushLabel, &saturationPushSlider,
             &grReleaseLabel, &advancedPageButton, &memoryToggle, &slewToggle })
        advancedPanel.addAndMakeVisible (c);

    for (int i = 0; i < TuningValues::numModes; ++i)
        for (juce::Component* c : std::initializer_list<juce::Component*> { &modeGainLabels[i], &modeGainSliders[i],
                                                                            &modeTrimLabels[i], &modeTrimSliders[i],
                                                                            &modeEqLabels[i], &modeEqSliders[i] })
            advancedPanel.addAndMakeVisible (c);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &lowCutLabels[0], &lowCutSliders[0], &lowCutLabels[1], &lowCutSliders[1],
             &driveToggle, &staticBiasToggle, &dynBiasToggle, &transientToggle })
        advancedPanel.addAndMakeVisible (c);
}

void BriskotaneAudioProcessorEditor::layoutAdvancedPanelControls()
{
    // The whole layout is recomputed from the panel's current width each time this runs.
    const auto grid = AdvancedPanelGrid::forPanelWidth (advancedPanel.getWidth());

    advancedPageButton.setBounds (grid.pageButton);

    placeTuningRow (exciterLabel, exciterSlider, grid.exciter);
    placeTuningRow (rectifierLabel, rectifierSlider, grid.rectifier);
    placeTuningRow (transientLabel, transientSlider, grid.transient);
    placeTuningRow (stereoMismatchLabel, stereoMismatchSlider, grid.stereoMismatch);
    placeTuningRow (saturationPushLabel, saturationPushSlider, grid.saturationPush);

    // The release caption and knob sit at the top of the first column, over the exciter's row;
    // they are shown only on the meter page.
    grReleaseLabel.setBounds (grid.grReleaseLabel);
    grReleaseKnob.setBounds (grid.grReleaseKnob);

    memoryToggle.setBounds (grid.memoryToggle);
    slewToggle.setBounds (grid.slewToggle);
    dynBiasToggle.setBounds (grid.dynBiasToggle);
    transientToggle.setBounds (grid.transientToggle);

    for (size_t i = 0; i < (size_t) TuningValues::numModes; ++i)
    {
        placeTuningRow (modeGainLabels[i], modeGainSliders[i], grid.modeGain[i]);
        placeTuningRow (modeTrimLabels[i], modeTrimSliders[i], grid.modeTrim[i]);
        placeTuningRow (modeEqLabels[i], modeEqSliders[i], grid.modeEq[i]);
    }

    // The two low-cut rows take the same rectangles as mode gains 0 and 1. Low-cuts show on the
    // DSP page and gains on the comp page, so they never appear together.
    for (size_t k = 0; k < 2; ++k)
        placeTuningRow (lowCutLabels[k], lowCutSliders[k], grid.lowCut[k]);

    driveToggle.setBounds (grid.driveToggle);
    staticBiasToggle.setBounds (grid.staticBiasToggle);
}

// This nulls every callback set in buildAdvancedPanelControls, since they capture this or
// references to members. It also closes the release knob's inline editor.
void BriskotaneAudioProcessorEditor::releaseAdvancedPanelCallbacks()
{
    for (auto* slider : std::initializer_list<juce::Slider*> { &exciterSlider, &rectifierSlider, &transientSlider,
                                                                &stereoMismatchSlider, &saturationPushSlider,
                                                                &grReleaseKnob, &lowCutSliders[0], &lowCutSliders[1] })
        slider->onValueChange = nullptr;

    for (int i = 0; i < TuningValues::numModes; ++i)
        for (auto* slider : { &modeGainSliders[i], &modeTrimSliders[i], &modeEqSliders[i] })
            slider->onValueChange = nullptr;

    for (auto* button : { &advancedPageButton, &memoryToggle, &slewToggle, &driveToggle, &staticBiasToggle,
                          &dynBiasToggle, &transientToggle })
        button->onClick = nullptr;

    grReleaseKnob.closeInlineEditor();
}

//==============================================================================
void BriskotaneAudioProcessorEditor::updateAdvancedPage()
{
    using TuningControls::Page;
    const int page = advancedPage;

    advancedPageButton.setLabelText (AdvancedPanelTexts::pageButtonText (page));
    // The toggle state is re-asserted on every page change, so the page button stays lit.
    advancedPageButton.setToggleState (true, juce::dontSendNotification);

    // Each control appears in exactly one showOn call, so it is visible only on its own page and
    // hidden on every other.
    auto showOn = [page] (int ownPage, std::initializer_list<juce::Component*> components)
    {
        for (auto* c : components)
            c->setVisible (page == ownPage);
    };

    showOn (TuningControls::dspPage, { &exciterLabel, &exciterSlider, &rectifierLabel, &rectifierSlider,
                                       &transientLabel, &transientSlider, &stereoMismatchLabel, &stereoMismatchSlider,
                                       &memoryToggle, &slewToggle, &lowCutLabels[0], &lowCutSliders[0],
                                       &lowCutLabels[1], &lowCutSliders[1], &driveToggle, &staticBiasToggle,
                                       &dynBiasToggle, &transientToggle });

    // The saturation push row reuses the exciter's rectangle; only one of them is visible at a
    // time.
    showOn (TuningControls::drivePage, { &saturationPushLabel, &saturationPushSlider });

    for (int i = 0; i < TuningValues::numModes; ++i)
    {
        showOn (TuningControls::drivePage, { &modeTrimLabels[i], &modeTrimSliders[i], &modeEqLabels[i], &modeEqSliders[i] });
        showOn (TuningControls::compPage, { &modeGainLabels[i], &modeGainSliders[i] });
    }

    showOn (TuningControls::meterPage, { &grReleaseLabel, &grReleaseKnob });

    // The page button is visible on every page and is kept above the controls.
    advancedPageButton.setVisible (true);
    advancedPageButton.toFront (false);
}

void BriskotaneAudioProcessorEditor::toggleAdvancedPanel()
{
    // The page visibility is refreshed whether the panel opens or closes. The panel is brought to
    // the front only when it opens.
    advancedPanelShown = ! advancedPanelShown;
    advancedPanel.setVisible (advancedPanelShown);
    updateAdvancedPage();

    if (advancedPanelShown)
        advancedPanel.toFront (false);

    restackOverlays();
}
