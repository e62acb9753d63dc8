/*
 * Sets up a juce::Slider as one tuning row and keeps its text box styled. configure sets the
 * range, the text conversion both ways, the colours and the opening value. Both configure and
 * lookAndFeelChanged restyle the box, because JUCE may replace the label. A double click opens the
 * box for typing instead of running the slider's own double-click handling.
 */
#include "TuningSlider.h"

#include "AdvancedPanelTexts.h"

#include "ui/kit/EmbeddedTypefaces.h"

void TuningSlider::configure (double minimum, double maximum, double step, double openingValue,
                              const juce::String& unitSuffix)
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::TextBoxRight, false, textBoxWidth, textBoxHeight);

    textFromValueFunction = [step, unitSuffix] (double value)
    {
        return AdvancedPanelTexts::valueText (value, step, unitSuffix);
    };

    // Text that parses is settled into the range and onto the step. Anything else returns the
    // current value, so the slider stays where it was.
    valueFromTextFunction = [this, minimum, maximum, step] (const juce::String& text)
    {
        if (const auto typed = AdvancedPanelTexts::parseTypedValue (text))
            return AdvancedPanelTexts::settleTypedValue (*typed, minimum, maximum, step);

        return getValue();
    };

    // The range is set before the value, so the opening value is clamped and snapped to this
    // range. The Alt-click value is read back afterwards, so it holds the settled value rather
    // than the raw argument.
    setRange (minimum, maximum, step);
    setValue (openingValue, juce::dontSendNotification);
    setDoubleClickReturnValue (true, getValue(), juce::ModifierKeys::altModifier);

    setColour (juce::Slider::trackColourId, juce::Colour (0xc78e232f));
    setColour (juce::Slider::thumbColourId, juce::Colours::white);
    setColour (juce::Slider::backgroundColourId, juce::Colour (0x40000000));
    setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x59000000));

    // The text functions changed after the text box was made.
    updateText();
    // Must run after the colours are set, because a colour change can make JUCE build a fresh
    // label.
    styleTextBox();
}

void TuningSlider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    styleTextBox();
}

juce::Label* TuningSlider::getTextBox() const
{
    // Returns the first Label child. The slider's text box is taken to be its only Label.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

void TuningSlider::styleTextBox()
{
    auto* box = getTextBox();

    // Returns nullptr when the slider has no text box, for example with the NoTextBox style.
    if (box == nullptr)
        return;

    box->setFont (makeMontserratMediumFontPlain (12.0f));
    box->setBorderSize ({ 1, 2, 1, 2 });

    // The editor callback can run long after this call, so it holds a SafePointer and does nothing
    // once the label is gone.
    juce::Component::SafePointer<juce::Label> safeBox (box);
    box->onEditorShow = [safeBox]
    {
        if (safeBox != nullptr)
        {
            if (auto* field = safeBox->getCurrentTextEditor())
            {
                field->setIndents (2, field->getTopIndent());
                field->setJustification (juce::Justification::centred);
            }
        }
    };
}

void TuningSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // The Alt-click reset reaches juce::Slider through its own mouse-down handling, not
    // through this override, so it keeps working.
    if (isEnabled() && isTextBoxEditable() && getTextBoxPosition() != juce::Slider::NoTextBox)
        showTextBox();
}
