// Creates the processor's preset store.

#include "processor/BriskotaneAudioProcessor.h"

void BriskotaneAudioProcessor::createPresetManager() {}
