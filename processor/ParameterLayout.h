#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The four knob curves that need more than a skew; each ignores the start and end the range
// hands it and works with its own constants.
juce::NormalisableRange<float> makeCeilingRange();
juce::NormalisableRange<float> makeVolumeRange();
juce::NormalisableRange<float> makeHpfRange();
juce::NormalisableRange<float> makeLpfRange();
