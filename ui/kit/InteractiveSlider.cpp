/*
 * A slider that shows its value either by swapping it into an attached caption label or by
 * painting it over itself, and that takes typed values after a double click. One timer serves both
 * modes. timerCallback routes to captionTick, a phase machine that fades the caption's name and
 * the value, or to overlayTick, which waits out a hold and then fades the painted value. Typed
 * entry goes through an InlineInputCapsule or an InlineEditLabel. Both end in applyTypedText, and
 * closeInlineEditor tears either down unapplied.
 */
#include "InteractiveSlider.h"

#include "EmbeddedTypefaces.h"
#include "InlineInputCapsule.h"
#include "KitNumberParser.h"

namespace
{
    // Jost takes priority over bold; allowFallback picks between the two factory variants each
    // family offers.
    juce::Font valueFontFor (float height, bool bold, bool jost, bool allowFallback)
    {
        if (jost)
            return allowFallback ? makeJostFont (height) : makeJostFontPlain (height);

        if (bold)
            return allowFallback ? makeMontserratBoldFont (height) : makeMontserratBoldFontPlain (height);

        return allowFallback ? makeMontserratMediumFont (height) : makeMontserratMediumFontPlain (height);
    }

    // Only the exact text "-0.00" is replaced; paint also runs a valueToText result through this.
    juce::String withoutNegativeZero (const juce::String& text)
    {
        return text == "-0.00" ? juce::String ("0.00") : text;
    }

    // Overlay mode keeps the value fully visible this long after release or typed entry, then
    // fades it over overlayFadeMs.
    constexpr int holdBeforeFadeMs = 2500;
    constexpr int overlayFadeMs = 500;
} // namespace

//==============================================================================
juce::TextEditor* InteractiveSlider::InlineEditLabel::createEditorComponent()
{
    // The Label creates this field when showEditor runs; it copies the colour and font fields that
    // openOverlayEntry filled in beforehand.
    auto* field = new juce::TextEditor (juce::String());
    const auto transparent = juce::Colour (0x00000000);

    field->setOpaque (false);
    field->setColour (juce::TextEditor::backgroundColourId, transparent);
    field->setColour (juce::TextEditor::outlineColourId, transparent);
    field->setColour (juce::TextEditor::focusedOutlineColourId, transparent);
    field->setColour (juce::TextEditor::highlightColourId, transparent);
    field->setColour (juce::TextEditor::textColourId, textColour);
    field->setColour (juce::TextEditor::highlightedTextColourId, textColour);
    field->setColour (juce::CaretComponent::caretColourId, textColour);
    field->setJustification (juce::Justification::centred);
    field->setFont (valueFontFor (fontHeight, fontBold, fontJost, true));
    field->setSelectAllWhenFocused (false);
    field->setScrollbarsShown (false);
    field->setMultiLine (false, true);
    field->setReturnKeyStartsNewLine (false);
    field->setBorder ({});
    // The caret stays hidden here; openOverlayEntry turns it on after the field has the focus.
    field->setCaretVisible (false);
    return field;
}

//==============================================================================
InteractiveSlider::InteractiveSlider()
{
    // The built-in text box is turned off because the value is shown through the caption or the
    // painted overlay instead.
    setTextBoxIsEditable (false);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setPaintingIsUnclipped (false);
}

InteractiveSlider::~InteractiveSlider()
{
    // The caption belongs to the editor and may already be gone.
    valueLabel = nullptr;
    // valueLabel was nulled first, so resetValueDisplay inside closeInlineEditor leaves the
    // caption alone. Any open capsule is deleted with its callbacks cleared.
    closeInlineEditor();
    stopTimer();
}

void InteractiveSlider::setValueLabel (juce::Label* label)
{
    valueLabel = label;

    // The text is saved only while none is saved yet, so re-attaching while the caption shows a
    // number does not store the number as the name.
    if (label != nullptr && savedCaptionText.isEmpty())
        savedCaptionText = label->getText();
}

juce::Font InteractiveSlider::getValueFont() const
{
    return valueFontFor (valueFontHeight, valueFontBold, valueFontJost, false);
}

juce::String InteractiveSlider::getTextFromValue (double value)
{
    if (valueToText)
        return valueToText (value);

    // Default read-out with two decimals, e.g. 0.5 gives "0.50".
    return withoutNegativeZero (juce::String (value, 2));
}

double InteractiveSlider::getValueFromText (const juce::String& text)
{
    const double current = getValue();
    const auto trimmed = text.trim();

    // Blank input keeps the current value, which applyTypedText then treats as no change.
    if (trimmed.isEmpty())
        return current;

    // The owner's converter also gets the current value; its result is clamped but not truncated,
    // so a result of 1.2 in a 0..1 range gives 1.0.
    if (textToValue)
        return juce::jlimit (getMinimum(), getMaximum(), textToValue (trimmed, current));

    // Without a converter, "12.345" parses to 12.345, is cut to 12.34, then clamped to the range.
    if (const auto parsed = KitNumberParser::parseStrictNumber (trimmed))
        return juce::jlimit (getMinimum(), getMaximum(), KitNumberParser::truncateToHundredths (*parsed));

    return current;
}

//==============================================================================
void InteractiveSlider::setDragSensitivityFor (const juce::MouseEvent& e)
{
    // A full-range drag takes 4000 pixels with Shift and 500 without, making Shift eight times
    // finer.
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragDistance : dragDistance);
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    setDragSensitivityFor (e);
    juce::Slider::mouseDown (e);

    // Caption mode restores the name at full alpha and fades it out first; the value is swapped in
    // only after nameFadeOutMs.
    if (valueLabel != nullptr)
    {
        captionMouseDown = true;

        if (savedCaptionText.isNotEmpty())
            setCaptionText (savedCaptionText);

        setCaptionAlpha (1.0f);
        valueOpacity = 0.0f;
        startPhase (NameFadingOut);
        startTimer (16);
    }
    else
    {
        // Overlay mode shows the value at once and also cancels any hold or fade left from an
        // earlier release.
        showValueNow();
    }
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Shift may be pressed or released in the middle of a drag.
    setDragSensitivityFor (e);

    // A disabled slider ignores drags entirely.
    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);

    if (valueLabel != nullptr)
    {
        captionMouseDown = false;

        // A release during ValueFadingIn needs nothing here, because captionTick sees
        // captionMouseDown false and moves to ValueHolding itself. Only ValueWhileDragging, which
        // stopped the timer, must be restarted.
        if (captionPhase == ValueWhileDragging)
        {
            startPhase (ValueHolding);
            startTimer (16);
        }
    }
    else
    {
        showValueNow();
        overlayFading = false;
        // The timer's first tick ends the hold; overlayTick then switches to 33 ms fade ticks.
        startTimer (holdBeforeFadeMs);
    }
}

void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (valueLabel != nullptr)
    {
        // A double click while a capsule is open is ignored.
        if (inputCapsule == nullptr)
            openCaptionEntry();
    }
    else
    {
        openOverlayEntry();
    }
}

void InteractiveSlider::valueChanged()
{
    repaint();

    // The caption is rewritten only while the value is at least partly shown, so the name phases,
    // where valueOpacity is 0, keep the name.
    if (valueLabel != nullptr && valueOpacity > 0.0f)
        setCaptionText (getTextFromValue (getValue()));
}

void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    // Caption mode is not checked, so with showValueOverlay set the value is painted over the knob
    // whenever valueOpacity is above zero.
    if (! showValueOverlay || inlineEditing || valueOpacity <= 0.0f)
        return;

    auto colour = findColour (juce::Slider::textBoxTextColourId);
    // Scales the colour's own alpha: 255 at opacity 0.5 gives roundToInt (127.5) = 128.
    colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * valueOpacity)));

    // A band six pixels taller than the font, centred: an 18-pixel font in a 60-pixel slider gives
    // height 24 at y = 18.
    const int areaHeight = juce::roundToInt (valueFontHeight + 6.0f);
    const juce::Rectangle<int> area (0, (getHeight() - areaHeight) / 2, getWidth(), areaHeight);

    g.setColour (colour);
    g.setFont (getValueFont());
    g.drawFittedText (withoutNegativeZero (getTextFromValue (getValue())), area, juce::Justification::centred, 1);
}

//==============================================================================
void InteractiveSlider::showValueNow()
{
    // Stopping the timer keeps a running hold or fade from lowering the opacity again after this.
    stopTimer();
    overlayFading = false;
    valueOpacity = 1.0f;
    repaint();
}

void InteractiveSlider::resetValueDisplay()
{
    // Hides the painted value and brings back the caption's name at full alpha; the overlay fade's
    // end and closeInlineEditor both rely on it.
    valueOpacity = 0.0f;

    if (valueLabel != nullptr)
    {
        if (savedCaptionText.isNotEmpty())
            setCaptionText (savedCaptionText);

        setCaptionAlpha (1.0f);
        valueLabel->setVisible (true);
    }

    repaint();
}

void InteractiveSlider::startPhase (CaptionPhase phase)
{
    captionPhase = phase;
    // Each phase measures its elapsed time from its own start.
    captionPhaseStart = now();
}

void InteractiveSlider::setCaptionText (const juce::String& text)
{
    if (valueLabel != nullptr)
        valueLabel->setText (text, juce::dontSendNotification);
}

void InteractiveSlider::setCaptionAlpha (float alpha)
{
    if (valueLabel != nullptr)
        valueLabel->setAlpha (alpha);
}

void InteractiveSlider::timerCallback()
{
    if (valueLabel != nullptr)
        captionTick();
    else
        overlayTick();
}

void InteractiveSlider::captionTick()
{
    const auto elapsed = (float) (now() - captionPhaseStart);
    // Maps elapsed time to 0..1, e.g. 50 ms into the 100 ms name fade-out gives 0.5; jmax guards a
    // zero duration.
    auto progress = [elapsed] (int durationMs) { return juce::jlimit (0.0f, 1.0f, elapsed / (float) juce::jmax (1, durationMs)); };

    switch (captionPhase)
    {
        case NameFadingOut:
        {
            const float t = progress (nameFadeOutMs);
            valueOpacity = 0.0f;
            setCaptionAlpha (1.0f - t);

            if (t >= 1.0f)
            {
                // The text is swapped while alpha is 0, so the change from name to number is never
                // visible.
                setCaptionText (getTextFromValue (getValue()));
                setCaptionAlpha (0.0f);
                startPhase (ValueFadingIn);
            }
            break;
        }

        case ValueFadingIn:
        {
            const float t = progress (valueFadeInMs);
            valueOpacity = t;
            setCaptionAlpha (t);

            if (t >= 1.0f)
            {
                // While the mouse is held, the value stays with the timer stopped; mouseUp
                // restarts it in ValueHolding.
                if (captionMouseDown)
                {
                    captionPhase = ValueWhileDragging;
                    stopTimer();
                }
                else
                {
                    startPhase (ValueHolding);
                }
            }
            break;
        }

        case ValueHolding:
            valueOpacity = 1.0f;
            setCaptionAlpha (1.0f);

            // This phase compares raw elapsed time with the 2500 ms hold instead of a fraction.
            if (elapsed >= (float) valueHoldMs)
                startPhase (ValueFadingOut);
            break;

        case ValueFadingOut:
        {
            const float t = progress (valueFadeOutMs);
            valueOpacity = 1.0f - t;
            setCaptionAlpha (1.0f - t);

            if (t >= 1.0f)
            {
                // The name returns while alpha is 0 and then fades in during NameFadingIn.
                if (savedCaptionText.isNotEmpty())
                    setCaptionText (savedCaptionText);

                setCaptionAlpha (0.0f);
                valueOpacity = 0.0f;
                startPhase (NameFadingIn);
            }
            break;
        }

        case NameFadingIn:
        {
            const float t = progress (nameFadeInMs);
            setCaptionAlpha (t);

            if (t >= 1.0f)
            {
                captionPhase = Idle;
                stopTimer();
            }
            break;
        }

        // Idle and ValueWhileDragging have nothing to animate, so a tick in them only stops the
        // timer.
        case Idle:
        case ValueWhileDragging:
        default:
            stopTimer();
            break;
    }

    // Repaints every tick because paint reads valueOpacity for the overlay.
    repaint();
}

void InteractiveSlider::overlayTick()
{
    if (! overlayFading)
    {
        // The hold after release is over: fade at about 30 frames a second.
        overlayFading = true;
        // The overlay fade uses wallClockMs, not now(), as its clock.
        overlayFadeStart = wallClockMs();
        startTimer (33);
        return;
    }

    const auto elapsed = wallClockMs() - overlayFadeStart;
    // 250 ms into the 500 ms fade gives opacity 0.5; the clamp keeps late ticks from going below
    // zero.
    valueOpacity = juce::jlimit (0.0f, 1.0f, 1.0f - (float) elapsed / (float) overlayFadeMs);
    repaint();

    if (elapsed >= overlayFadeMs)
    {
        stopTimer();
        resetValueDisplay();
    }
}

//==============================================================================
void InteractiveSlider::applyTypedText (const juce::String& text)
{
    // Empty or unparseable text returns the current value, so nothing is set.
    const double v = getValueFromText (text);

    // An unchanged value is not set again, so the attachment sees no gesture.
    if (v != getValue())
        setValue (v, juce::sendNotificationSync);
}

void InteractiveSlider::openCaptionEntry()
{
    // Stops any caption animation and hides the caption, so only the capsule shows over it.
    stopTimer();
    captionPhase = Idle;
    captionMouseDown = false;
    valueOpacity = 0.0f;
    inlineEditing = true;
    setCaptionAlpha (0.0f);
    valueLabel->setVisible (true);

    // The capsule goes into the caption's parent so it can sit exactly over the caption; without a
    // parent it is placed on the slider.
    juce::Component* host = valueLabel->getParentComponent();

    if (host == nullptr)
        host = this;

    const auto captionBounds = host->getLocalArea (valueLabel, valueLabel->getLocalBounds());

    auto* capsule = new InlineInputCapsule();
    capsule->onCommitted = [this] (const juce::String& text) { commitFromCapsule (text); };
    capsule->onCancelled = [this] { cancelCapsuleEntry(); };
    // The capsule deletes itself right after onClosed, so clearing the pointer here keeps it from
    // dangling.
    capsule->onClosed = [this] { inputCapsule = nullptr; };
    inputCapsule = capsule;

    // The caption's font may come without a typeface; the field draws in the embedded one.
    capsule->open (*host, captionBounds, valueLabel->findColour (juce::Label::textColourId),
                   withEmbeddedTypeface (valueLabel->getFont()));
}

// Cancelling brings the name back invisibly and fades it in; the value is never shown.
void InteractiveSlider::cancelCapsuleEntry()
{
    inlineEditing = false;

    if (savedCaptionText.isNotEmpty())
        setCaptionText (savedCaptionText);

    setCaptionAlpha (0.0f);
    startPhase (NameFadingIn);
    startTimer (16);
}

void InteractiveSlider::commitFromCapsule (const juce::String& text)
{
    applyTypedText (text);

    inlineEditing = false;
    // Shows the value actually set, which can differ from the typed text after clamping or
    // truncation. It then fades in, holds and gives way to the name, as after a release.
    setCaptionText (getTextFromValue (getValue()));
    setCaptionAlpha (0.0f);
    valueOpacity = 0.0f;
    captionMouseDown = false;
    startPhase (ValueFadingIn);
    startTimer (16);
}

void InteractiveSlider::openOverlayEntry()
{
    // inlineEditing is set before the reset so paint skips the painted value while the label is
    // up.
    inlineEditing = true;
    resetValueDisplay();

    auto label = std::make_unique<InlineEditLabel>();
    label->textColour = findColour (juce::Slider::textBoxTextColourId);
    label->fontHeight = valueFontHeight;
    label->fontBold = valueFontBold;
    label->fontJost = valueFontJost;

    const int h = juce::roundToInt (valueFontHeight + 2.0f);
    addAndMakeVisible (*label);
    label->setBounds (0, juce::jmax (0, (getHeight() - h) / 2), getWidth(), juce::jmax (0, h));

    const auto transparent = juce::Colour (0x00000000);
    label->setColour (juce::Label::backgroundColourId, transparent);
    label->setColour (juce::Label::outlineColourId, transparent);
    label->setColour (juce::Label::textColourId, label->textColour);
    label->setJustificationType (juce::Justification::centred);
    label->setFont (getValueFont());
    label->setText ({}, juce::dontSendNotification);
    // The label edits on a single or double click, and losing focus discards what was typed.
    label->setEditable (true, true, true);
    label->onEditorHide = [this] { commitFromInlineLabel(); };

    // A label still open from an earlier entry is dropped without applying it.
    if (inlineLabel != nullptr)
    {
        inlineLabel->onEditorHide = nullptr;
        removeChildComponent (inlineLabel.get());
    }

    inlineLabel = std::move (label);
    // The hold applies to this entry only; commitFromInlineLabel sets it back to -1, and then the
    // default is used.
    holdAfterEntryMs = holdBeforeFadeMs;

    inlineLabel->showEditor();

    if (auto* editor = inlineLabel->getCurrentTextEditor())
    {
        editor->setText ({}, false);
        editor->setCaretPosition (0);
        editor->grabKeyboardFocus();
        editor->setMultiLine (false, true);
        editor->setReturnKeyStartsNewLine (false);
        editor->setCaretVisible (true);
        editor->setColour (juce::CaretComponent::caretColourId, inlineLabel->textColour);
        editor->setBorder ({});
        editor->setJustification (juce::Justification::centred);
        // Centres the text vertically: a 20-pixel label with an 18-pixel font gives a top indent
        // of 1.
        const auto topIndent = (int) std::round (((float) inlineLabel->getHeight() - editor->getFont().getHeight()) * 0.5f);
        editor->setIndents (0, juce::jmax (0, topIndent));
    }
}

void InteractiveSlider::commitFromInlineLabel()
{
    const auto text = inlineLabel != nullptr ? inlineLabel->getText().trim() : juce::String();
    applyTypedText (text);

    inlineEditing = false;
    showValueNow();

    overlayFading = false;
    // Starts the same hold then fade as a release, so the entered value lingers before fading.
    startTimer (holdAfterEntryMs > 0 ? holdAfterEntryMs : holdBeforeFadeMs);
    holdAfterEntryMs = -1;

    // We are inside the label's own notification: nothing of the label, nor of the function
    // that called us, is touched after this.
    if (inlineLabel != nullptr)
    {
        inlineLabel->onEditorHide = nullptr;
        removeChildComponent (inlineLabel.get());
        inlineLabel.reset();
    }
}

void InteractiveSlider::closeInlineEditor()
{
    if (inputCapsule != nullptr)
    {
        // The pointer and callbacks are cleared before the delete, so the capsule never calls
        // back, and onClosed does not run on this path.
        auto* capsule = inputCapsule;
        inputCapsule = nullptr;
        capsule->onCommitted = nullptr;
        capsule->onCancelled = nullptr;
        capsule->onClosed = nullptr;
        capsule->setVisible (false);
        delete capsule;
    }

    // With nothing open, the display and any running animation are left as they are.
    if (! inlineEditing && inlineLabel == nullptr)
        return;

    inlineEditing = false;

    if (inlineLabel != nullptr)
    {
        if (auto* editor = inlineLabel->getCurrentTextEditor())
            editor->setCaretVisible (false);

        // Nothing typed so far is applied.
        inlineLabel->onEditorHide = nullptr;
        // Passing true discards the typed contents instead of copying them into the label.
        inlineLabel->hideEditor (true);
        removeChildComponent (inlineLabel.get());
        inlineLabel.reset();
    }

    // Leaves the caption showing its name, with no animation running.
    resetValueDisplay();
    setCaptionAlpha (1.0f);
    stopTimer();
    repaint();
}
