/*
 * Helpers for the slot tests that read a parameter's plain or normalised value, save and restore
 * the processor's whole state through getStateInformation and setStateInformation, and build or
 * read the XML-in-binary blocks that slot snapshots are stored as. wrap and snapshotValue are the
 * two ends of that format, using copyXmlToBinary and getXmlFromBinary. storedSnapshot copies a
 * slot's block while holding the processor's snapshotLock.
 */
#include "SlotTestSupport.h"

#include <limits>

namespace SlotTestSupport
{
    float plainOf (BriskotaneAudioProcessor& p, const char* id)
    {
        auto* param = p.valueTreeState.getParameter (id);
        // Maps the normalised value back into the parameter's range, so Drive at 0.5 reads 50.
        return param->convertFrom0to1 (param->getValue());
    }

    float normalisedOf (BriskotaneAudioProcessor& p, const char* id)
    {
        return p.valueTreeState.getParameter (id)->getValue();
    }

    juce::MemoryBlock stateOf (BriskotaneAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    std::unique_ptr<juce::XmlElement> stateXmlOf (BriskotaneAudioProcessor& p)
    {
        const auto block = stateOf (p);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    }

    juce::MemoryBlock wrap (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    juce::MemoryBlock wrapBytes (std::string_view text)
    {
        // Writes a marker int, the length, the raw bytes untouched by any string conversion, and
        // then a zero byte.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt (static_cast<int> (text.size()));
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    void restore (BriskotaneAudioProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    float snapshotValue (const juce::MemoryBlock& snapshot, const char* id)
    {
        // The first PARAM with a matching id wins. An unreadable block or a missing id falls
        // through to NaN.
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (snapshot.getData(), static_cast<int> (snapshot.getSize())))
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == id)
                    return static_cast<float> (param->getDoubleAttribute ("value"));

        return std::numeric_limits<float>::quiet_NaN();
    }

    juce::MemoryBlock storedSnapshot (BriskotaneAudioProcessor& p, int slot)
    {
        // Takes the same lock the processor uses, so the copy is not made while a locked write is
        // under way.
        const juce::SpinLock::ScopedLockType lock (p.snapshotLock);
        return p.slotSnapshots[slot];
    }

    juce::MemoryBlock snapshotWithRoot (const juce::String& rootType, const char* id, float plainValue)
    {
        juce::XmlElement root (rootType);
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", plainValue);
        return wrap (root);
    }
} // namespace SlotTestSupport
