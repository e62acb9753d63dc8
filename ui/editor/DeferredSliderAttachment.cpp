/*
 * Binds a slider to a ranged parameter in both directions. The constructor gives the slider the
 * parameter's text conversions, default value and value curve, pushes the parameter's current
 * value in once, and only then starts listening to the slider. Slider changes go to
 * DeferredParameterAttachment as gesture values, and parameter changes come back through setValue.
 * The ignoreCallbacks flag is set only while setValue runs, so a value that came from the
 * parameter is not sent back to it.
 */
#include "DeferredSliderAttachment.h"

DeferredSliderAttachment::DeferredSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& sliderToControl,
                                                    juce::UndoManager* undoManager)
    : slider (sliderToControl),
      attachment (parameter, [this] (float f) { setValue (f); }, undoManager)
{
    auto* param = &parameter;
    // Typed text goes through the parameter's own parser and is then denormalised, so the slider
    // gets a value in the parameter's real units.
    slider.valueFromTextFunction = [param] (const juce::String& text)
    {
        return (double) param->convertFrom0to1 (param->getValueForText (text));
    };
    slider.textFromValueFunction = [param] (double value)
    {
        return param->getText (param->convertTo0to1 ((float) value), 0);
    };
    // The double-click return is the parameter's default, turned from 0..1 into real units.
    slider.setDoubleClickReturnValue (true, param->convertFrom0to1 (param->getDefaultValue()));

    // The slider's range maps through the parameter's own curve, so a knob travels as the
    // host's automation lane does.
    auto range = parameter.getNormalisableRange();

    // Each lambda changes its own copy of the range, which is why it is mutable. It takes start
    // and end from the slider's current range on every call, so the parameter's curve keeps
    // working if the slider's bounds change.
    auto convertFrom0To1Function = [range] (double currentRangeStart, double currentRangeEnd, double normalisedValue) mutable
    {
        range.start = (float) currentRangeStart;
        range.end = (float) currentRangeEnd;
        return (double) range.convertFrom0to1 ((float) normalisedValue);
    };

    auto convertTo0To1Function = [range] (double currentRangeStart, double currentRangeEnd, double mappedValue) mutable
    {
        range.start = (float) currentRangeStart;
        range.end = (float) currentRangeEnd;
        return (double) range.convertTo0to1 ((float) mappedValue);
    };

    auto snapToLegalValueFunction = [range] (double currentRangeStart, double currentRangeEnd, double mappedValue) mutable
    {
        range.start = (float) currentRangeStart;
        range.end = (float) currentRangeEnd;
        return (double) range.snapToLegalValue ((float) mappedValue);
    };

    juce::NormalisableRange<double> newRange { (double) range.start, (double) range.end,
                                               std::move (convertFrom0To1Function),
                                               std::move (convertTo0To1Function),
                                               std::move (snapToLegalValueFunction) };
    // These fields are copied so that any code reading them on the slider's range sees the
    // parameter's values, not the defaults.
    newRange.interval = range.interval;
    newRange.skew = range.skew;
    newRange.symmetricSkew = range.symmetricSkew;

    slider.setNormalisableRange (newRange);

    // The first value arrives before the listener is added, so it cannot be read back as a user
    // edit.
    sendInitialUpdate();
    slider.valueChanged();
    slider.addListener (this);
}

DeferredSliderAttachment::~DeferredSliderAttachment()
{
    // The slider is only referenced here, so the listener must come off before this object goes.
    slider.removeListener (this);
}

void DeferredSliderAttachment::sendInitialUpdate()
{
    attachment.sendInitialUpdate();
}

void DeferredSliderAttachment::setValue (float newValue)
{
    // The previous flag value is restored on scope exit, including when calls are nested.
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    // The notification is synchronous so that this object's own callback runs now, while the flag
    // is still set.
    slider.setValue (newValue, juce::sendNotificationSync);
}

void DeferredSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}
