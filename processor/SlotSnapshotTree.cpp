/*
 * Edits the PARAM children of a parameter tree, matched by type and by "id" property.
 * stripSlotSnapshot and copyParamChild both go through removeParamChild, which walks backwards so
 * that removing a child never shifts an index still to be visited.
 */
#include "SlotSnapshotTree.h"

namespace SlotSnapshotTree
{
    namespace
    {
        const juce::Identifier& paramType()
        {
            static const juce::Identifier type ("PARAM");
            return type;
        }

        const juce::Identifier& idProperty()
        {
            static const juce::Identifier id ("id");
            return id;
        }

        bool isParamFor (const juce::ValueTree& child, const juce::String& parameterID)
        {
            return child.getType() == paramType() && child.getProperty (idProperty()).toString() == parameterID;
        }
    } // namespace

    void stripSlotSnapshot (juce::ValueTree& tree)
    {
        tree.removeProperty ("isStateA", nullptr);
        removeParamChild (tree, "Bypass");
    }

    void removeParamChild (juce::ValueTree& tree, const juce::String& parameterID)
    {
        for (int i = tree.getNumChildren(); --i >= 0;)
            if (isParamFor (tree.getChild (i), parameterID))
                tree.removeChild (i, nullptr);
    }

    bool copyParamChild (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& parameterID)
    {
        // Removing first leaves a target that held several entries for the ID with just the copy,
        // or with none when source lacks one.
        removeParamChild (target, parameterID);

        for (const auto& child : source)
        {
            if (isParamFor (child, parameterID))
            {
                // The source's child already has a parent, so a deep copy is appended and source
                // keeps its own.
                target.appendChild (child.createCopy(), nullptr);
                return true;
            }
        }

        return false;
    }
} // namespace SlotSnapshotTree
