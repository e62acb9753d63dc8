#pragma once

#include <juce_core/juce_core.h>

#include <map>

// A slot's parameter values by parameter ID, read from its baseline record.
using SlotParameterCache = std::map<juce::String, float>;
