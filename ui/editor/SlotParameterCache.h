#pragma once

#include <juce_core/juce_core.h>

#include <map>

// The window's view of one A/B slot's baseline: parameter ID to normalised value.
using SlotParameterCache = std::map<juce::String, float>;

// Reads a slot's baseline record into the cache (cleared first). Entries up to a damaged one are
// kept and the result is false; an ID that is not UTF-8, or holds a zero byte, is damage too. A
// record without entries gives true with an empty cache. A blob that is not a baseline record is
// read as a saved parameter state instead: true when it named at least one parameter.
bool parseSlotParameters (const juce::MemoryBlock& blob, SlotParameterCache& cache);

// Every "PARAM" element (any case) with an "id", depth first in document order: its "value"
// limited to 0 .. 1, and 0 when missing or not a finite number.
void collectParamValues (const juce::XmlElement& element, SlotParameterCache& cache);
