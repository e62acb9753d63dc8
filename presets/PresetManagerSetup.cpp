// Creates the processor's preset store.

#include "processor/BriskotaneAudioProcessor.h"

#include "presets/PresetManager.h"

void BriskotaneAudioProcessor::createPresetManager()
{
    presetManager = std::make_unique<PresetManager> (valueTreeState, "BRISKOTANE");
}
