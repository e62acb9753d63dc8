/*
 * Builds the fourteen parameters, in four groups, that the processor's value tree state holds,
 * along with the four non-linear ranges some of them use. Each curved range wraps a pair of
 * ParameterCurves functions in a NormalisableRange. Each parameter takes its display text and its
 * parsing of typed text from ParameterText, so the text a host shows and the value it reads back
 * from typed text go through the same helpers. Only the Oversampling choice is marked
 * non-automatable.
 */
#include "ParameterLayout.h"

#include "BriskotaneAudioProcessor.h"
#include "ParameterIds.h"
#include "ParameterText.h"

namespace
{
    using Remap = juce::NormalisableRange<float>::ValueRemapFunction;

    // The start and end still bound the range, but both remap lambdas ignore the start and end
    // arguments JUCE passes and call the curve with the value alone, so the curve decides the
    // whole mapping. No snap function is given.
    juce::NormalisableRange<float> makeCurveRange (float start, float end, float (*from0To1) (float), float (*to0To1) (float))
    {
        return { start,
                 end,
                 Remap ([from0To1] (float, float, float x) { return from0To1 (x); }),
                 Remap ([to0To1] (float, float, float v) { return to0To1 (v); }) };
    }

    // Every ID gets version hint 0; the string passed is the ID that presets and state blocks
    // store.
    juce::ParameterID pid (const char* id)
    {
        return juce::ParameterID { id, 0 };
    }

    auto floatParam (const char* id, const char* name, juce::NormalisableRange<float> range, float defaultValue, const juce::AudioParameterFloatAttributes& attributes)
    {
        return std::make_unique<juce::AudioParameterFloat> (pid (id), name, range, defaultValue, attributes);
    }

    // The attributes default to empty, so a choice is automatable unless the caller says
    // otherwise.
    auto choiceParam (const char* id, const char* name, juce::StringArray choices, int defaultIndex, const juce::AudioParameterChoiceAttributes& attributes = {})
    {
        return std::make_unique<juce::AudioParameterChoice> (pid (id), name, choices, defaultIndex, attributes);
    }
} // namespace

juce::NormalisableRange<float> makeCeilingRange()
{
    return makeCurveRange (-48.0f, 0.0f, ParameterCurves::ceilingFrom0To1, ParameterCurves::ceilingTo0To1);
}

// Shared by Mid and Side: -61 dB is the Off floor, one dB under the -60 where the dB scale starts,
// and the curve puts the 0 dB default at normalised 0.5.
juce::NormalisableRange<float> makeVolumeRange()
{
    return makeCurveRange (-61.0f, 12.0f, ParameterCurves::volumeFrom0To1, ParameterCurves::volumeTo0To1);
}

juce::NormalisableRange<float> makeHpfRange()
{
    // The range starts at 0 Hz so that the Off zone below 5 Hz has room; the HPF default of 0
    // shows as Off.
    return makeCurveRange (0.0f, 500.0f, ParameterCurves::hpfFrom0To1, ParameterCurves::hpfTo0To1);
}

juce::NormalisableRange<float> makeLpfRange()
{
    // The top, 20000 Hz, is both the LPF default and its Off value.
    return makeCurveRange (5.0f, 20000.0f, ParameterCurves::lpfFrom0To1, ParameterCurves::lpfTo0To1);
}

juce::AudioProcessorValueTreeState::ParameterLayout BriskotaneAudioProcessor::createParameterLayout()
{
    using namespace ParameterText;

    // Used by Input, Output and Ceiling: the value shows with two decimals, and typed text may
    // carry a unit suffix.
    const auto dbAttributes = juce::AudioParameterFloatAttributes()
                                  .withLabel ("dB")
                                  .withStringFromValueFunction (dbToText)
                                  .withValueFromStringFunction (parseValueText);

    const auto volumeAttributes = juce::AudioParameterFloatAttributes()
                                      .withLabel ("dB")
                                      .withStringFromValueFunction (volumeValueToText)
                                      .withValueFromStringFunction (volumeTextToValue);

    const auto hpfAttributes = juce::AudioParameterFloatAttributes()
                                   .withLabel ("Hz")
                                   .withStringFromValueFunction (hpfValueToText)
                                   .withValueFromStringFunction (hpfTextToValue);

    const auto lpfAttributes = juce::AudioParameterFloatAttributes()
                                   .withLabel ("Hz")
                                   .withStringFromValueFunction (lpfValueToText)
                                   .withValueFromStringFunction (lpfTextToValue);

    // A linear ±24 dB range with no skew, shared by Input and Output, so their 0 dB default sits
    // at the centre.
    const juce::NormalisableRange<float> gainRange (-24.0f, 24.0f);

    auto general = std::make_unique<juce::AudioProcessorParameterGroup> ("general", "General", "/");
    general->addChild (std::make_unique<juce::AudioParameterBool> (
        pid (ParamIds::bypass), "Bypass", false,
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction (boolToOnOffText)
            .withValueFromStringFunction (onOffTextToBool)));
    general->addChild (floatParam (ParamIds::input, "In", gainRange, 0.0f, dbAttributes));
    general->addChild (floatParam (ParamIds::output, "Out", gainRange, 0.0f, dbAttributes));
    general->addChild (floatParam (ParamIds::midVolume, "Mid", makeVolumeRange(), 0.0f, volumeAttributes));
    general->addChild (floatParam (ParamIds::sideVolume, "Side", makeVolumeRange(), 0.0f, volumeAttributes));

    auto advanced = std::make_unique<juce::AudioProcessorParameterGroup> ("advanced", "Advanced", "/");
    // The indices follow MSPosition; the limiter defaults to index 1, Safe in SafeLimiterMode.
    advanced->addChild (choiceParam (ParamIds::msPostClip, "M/S Positioning", { "Pre Clipping", "Post Clipping" }, 0));
    advanced->addChild (choiceParam (ParamIds::safeLimiterMode, "Limiter Mode", { "Off", "Safe", "Aggro" }, 1));
    // Indices 0 to 2 follow OversamplingChoice: Zero, HQ and Ultra.
    advanced->addChild (choiceParam (ParamIds::oversampling, "Oversampling", { "ZERO", "HQ", "ULTRA" }, 0,
                                     juce::AudioParameterChoiceAttributes().withAutomatable (false)));

    auto clipping = std::make_unique<juce::AudioProcessorParameterGroup> ("clipping", "Clipping", "/");
    clipping->addChild (floatParam (ParamIds::ceiling, "Ceiling", makeCeilingRange(), 0.0f, dbAttributes));
    // Drive has no text functions, so it uses JUCE's default number text; it moves in steps of
    // 0.01 over 0 to 100.
    clipping->addChild (floatParam (ParamIds::drive, "Drive", juce::NormalisableRange<float> (0.0f, 100.0f, 0.01f), 0.0f, {}));
    // The names follow the ClipMode enum order, Hard = 0 to Crush = 9.
    clipping->addChild (choiceParam (ParamIds::clipMode, "Mode",
                                     { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" }, 0));
    clipping->addChild (choiceParam (ParamIds::dualMono, "Channel Mode (ignored in mono)", { "Stereo", "Dual Mono" }, 0));

    auto eq = std::make_unique<juce::AudioProcessorParameterGroup> ("eq", "EQ", "/");
    eq->addChild (floatParam (ParamIds::outputHpf, "HPF", makeHpfRange(), 0.0f, hpfAttributes));
    eq->addChild (floatParam (ParamIds::outputLpf, "LPF", makeLpfRange(), 20000.0f, lpfAttributes));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The layout keeps the four groups in this order.
    layout.add (std::move (general), std::move (advanced), std::move (clipping), std::move (eq));
    return layout;
}
