#pragma once

#include "support/TestHelpers.h"

#include <memory>
#include <string_view>

// Small helpers shared by the A/B slot and state block tests.
namespace SlotTestSupport
{
    float plainOf (BriskotaneAudioProcessor& p, const char* id);
    float normalisedOf (BriskotaneAudioProcessor& p, const char* id);

    // The block as getStateInformation makes it, and its unwrapped XML.
    juce::MemoryBlock stateOf (BriskotaneAudioProcessor& p);
    std::unique_ptr<juce::XmlElement> stateXmlOf (BriskotaneAudioProcessor& p);

    // Wraps XML exactly as the host would hand it back.
    juce::MemoryBlock wrap (const juce::XmlElement& xml);
    void restore (BriskotaneAudioProcessor& p, const juce::MemoryBlock& block);

    // Wraps text as copyXmlToBinary does, byte for byte: the text may be anything a damaged
    // project holds, which no juce::String could carry unchanged.
    juce::MemoryBlock wrapBytes (std::string_view text);

    // The plain value a snapshot holds for a parameter, or NaN when it holds none.
    float snapshotValue (const juce::MemoryBlock& snapshot, const char* id);
    juce::MemoryBlock storedSnapshot (BriskotaneAudioProcessor& p, int slot);

    // A snapshot block of a tree of the given type with one PARAM entry.
    juce::MemoryBlock snapshotWithRoot (const juce::String& rootType, const char* id, float plainValue);
} // namespace SlotTestSupport
