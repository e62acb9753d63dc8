#include "SlotParameterCache.h"

#include "processor/BoundedXml.h"
#include "processor/SlotBaseline.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>

namespace
{
    // The XML inside a copyXmlToBinary blob, refusing text that nests deeper than any state of
    // ours could. The copy ends in zero bytes, so a damaged last character is never read past.
    std::unique_ptr<juce::XmlElement> readXmlBlob (const juce::MemoryBlock& blob)
    {
        constexpr size_t headerBytes = 8;

        if (blob.getSize() <= headerBytes)
            return {};

        juce::MemoryBlock padded (blob);
        padded.append ("\0\0\0\0", 4);

        const auto* text = static_cast<const char*> (padded.getData()) + headerBytes;

        if (! BoundedXml::isSafeToParse (text, padded.getSize() - headerBytes))
            return {};

        return juce::AudioProcessor::getXmlFromBinary (padded.getData(), (int) blob.getSize());
    }
} // namespace

bool parseSlotParameters (const juce::MemoryBlock& blob, SlotParameterCache& cache)
{
    cache.clear();

    const auto size = blob.getSize();

    if (size < 8)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());

    if (juce::ByteOrder::littleEndianInt (bytes) == SlotBaseline::magic
        && juce::ByteOrder::littleEndianShort (bytes + 4) == SlotBaseline::version)
    {
        const int count = juce::ByteOrder::littleEndianShort (bytes + 6);
        size_t pos = 8;

        for (int entry = 0; entry < count; ++entry)
        {
            if (size - pos <= 1)
                return false;

            const size_t length = juce::ByteOrder::littleEndianShort (bytes + pos);
            pos += 2;

            if (length == 0 || size - pos < length + 4)
                return false;

            const auto id = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + pos), (int) length);
            pos += length;

            float value = 0.0f;
            std::memcpy (&value, bytes + pos, sizeof (value));
            pos += 4;

            cache[id] = juce::ByteOrder::swapIfBigEndian (value);
        }

        return true;
    }

    const auto xml = readXmlBlob (blob);

    if (xml == nullptr)
        return false;

    collectParamValues (*xml, cache);
    return ! cache.empty();
}

void collectParamValues (const juce::XmlElement& element, SlotParameterCache& cache)
{
    if (element.getTagName().equalsIgnoreCase ("PARAM") && element.hasAttribute ("id"))
    {
        const double value = element.getStringAttribute ("value").getDoubleValue();
        cache[element.getStringAttribute ("id")] = std::isfinite (value) ? (float) juce::jlimit (0.0, 1.0, value) : 0.0f;
    }

    for (auto* child : element.getChildIterator())
        collectParamValues (*child, cache);
}
