#include "SlotParameterCache.h"

#include "processor/SlotBaseline.h"
#include "processor/StateBlockCodec.h"

#include <cmath>
#include <cstring>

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

            // A string made of a character left unfinished would send any later reader of it past
            // its end, and one with a zero byte would name a different parameter than the record.
            const auto* idBytes = reinterpret_cast<const char*> (bytes + pos);

            if (std::memchr (idBytes, 0, length) != nullptr || ! juce::CharPointer_UTF8::isValidString (idBytes, (int) length))
                return false;

            const auto id = juce::String::fromUTF8 (idBytes, (int) length);
            pos += length;

            float value = 0.0f;
            std::memcpy (&value, bytes + pos, sizeof (value));
            pos += 4;

            cache[id] = juce::ByteOrder::swapIfBigEndian (value);
        }

        return true;
    }

    // Read as damaged data could be: bounded nesting, nothing read past the end.
    const auto xml = StateBlockCodec::unwrapXml (blob);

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
