#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Tree edits shared by the A/B slots and the state block. A slot snapshot is the parameter
// tree without the root "isStateA" property and without "Bypass": bypass belongs to the
// session, not to a setup, so switching or pasting slots never flips it.
namespace SlotSnapshotTree
{
    // Removes the root property "isStateA" and every "PARAM" entry for "Bypass".
    void stripSlotSnapshot (juce::ValueTree& tree);

    // Removes every "PARAM" child whose "id" equals parameterID, last child first.
    void removeParamChild (juce::ValueTree& tree, const juce::String& parameterID);

    // Replaces target's entries for parameterID with a copy of source's first entry.
    // Returns false (leaving target without the entry) when source has none.
    bool copyParamChild (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& parameterID);
} // namespace SlotSnapshotTree
