#pragma once

#include <juce_core/juce_core.h>

// Value texts, typed-text parsers and the custom knob curves of the parameters. All of them
// are pure functions, shared by the parameter layout and the editor.
namespace ParameterText
{
    juce::String dbToText (float value, int maximumLength = 0);
    juce::String hzToText (float value, int maximumLength = 0);
    juce::String volumeValueToText (float value, int maximumLength = 0);
    juce::String hpfValueToText (float value, int maximumLength = 0);
    juce::String lpfValueToText (float value, int maximumLength = 0);
    juce::String boolToOnOffText (bool value, int maximumLength = 0);

    bool onOffTextToBool (const juce::String& text);
    float parseValueText (const juce::String& text);
    float volumeTextToValue (const juce::String& text);
    float hpfTextToValue (const juce::String& text);
    float lpfTextToValue (const juce::String& text);
} // namespace ParameterText

namespace ParameterCurves
{
    float ceilingFrom0To1 (float x);
    float ceilingTo0To1 (float v);
    float volumeFrom0To1 (float x);
    float volumeTo0To1 (float v);
    float hpfFrom0To1 (float x);
    float hpfTo0To1 (float v);
    float lpfFrom0To1 (float x);
    float lpfTo0To1 (float v);
} // namespace ParameterCurves
