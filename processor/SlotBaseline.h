#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The baseline record of an A/B slot: the normalised values of the fourteen tracked parameters
// when the slot was last loaded or marked clean. It travels in the state block, so its layout
// is fixed: magic, version, entry count, then (ID length, ID, value) entries, little-endian.
namespace SlotBaseline
{
    inline constexpr juce::uint32 magic = 0x5A444231;
    inline constexpr juce::uint16 version = 1;
    inline constexpr int maxIdLength = 63;

    using Values = std::array<float, 14>;

    // Writes a record of the fourteen tracked IDs in table order with the given values.
    juce::MemoryBlock makeRecord (const Values& values);

    // Reads a record into values, which start at 0. Entries read before a malformed one are
    // kept; unknown IDs are skipped. Returns true only when every entry was read.
    bool parseRecord (const juce::MemoryBlock& record, Values& values);
} // namespace SlotBaseline
