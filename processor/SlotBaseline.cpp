/*
 * Writes and reads the slot baseline record. makeRecord emits the header and one entry per tracked
 * ID in table order. parseRecord checks the bounds before each read and matches each entry to its
 * table position by ID, so the order of entries in a record does not matter.
 */
#include "SlotBaseline.h"

#include "ParameterIds.h"

#include <cmath>
#include <cstring>

namespace SlotBaseline
{
    juce::MemoryBlock makeRecord (const Values& values)
    {
        juce::MemoryOutputStream out (256);
        out.writeInt (static_cast<int> (magic));
        out.writeShort (static_cast<short> (version));
        out.writeShort (static_cast<short> (trackedParameterIds.size()));

        for (size_t i = 0; i < trackedParameterIds.size(); ++i)
        {
            const auto length = std::strlen (trackedParameterIds[i]);
            out.writeShort (static_cast<short> (length));
            out.write (trackedParameterIds[i], length);
            out.writeFloat (values[i]);
        }

        return out.getMemoryBlock();
    }

    bool parseRecord (const juce::MemoryBlock& record, Values& values)
    {
        // Cleared first, so after a refusal values holds zeros plus whatever entries were read
        // before it.
        values.fill (0.0f);

        const auto size = record.getSize();

        if (size <= 11)
            return false;

        const auto* bytes = static_cast<const juce::uint8*> (record.getData());

        if (juce::ByteOrder::littleEndianInt (bytes) != magic)
            return false;

        // The version is not checked: later versions only ever append to an entry.
        const auto count = static_cast<int> (juce::ByteOrder::littleEndianShort (bytes + 6));

        if (count == 0)
            return false;

        size_t pos = 8;

        for (int entry = 0; entry < count; ++entry)
        {
            // pos never passes size, because every advance below is checked first, so size - pos
            // cannot wrap.
            if (size - pos < 2)
                return false;

            const auto length = static_cast<size_t> (juce::ByteOrder::littleEndianShort (bytes + pos));
            pos += 2;

            // Example: a 5-byte ID whose length sits at offset 10 leaves pos at 12, so size must
            // be at least 12 + 5 + 4 = 21.
            if (length == 0 || length > static_cast<size_t> (maxIdLength) || size - pos < length + 4)
                return false;

            const auto* id = reinterpret_cast<const char*> (bytes + pos);
            pos += length;

            float value = 0.0f;
            // memcpy reads the float whatever its alignment; it is stored little-endian, hence the
            // swap on big-endian hosts.
            std::memcpy (&value, bytes + pos, sizeof (value));
            value = juce::ByteOrder::swapIfBigEndian (value);
            pos += 4;

            if (! std::isfinite (value))
                return false;

            for (size_t i = 0; i < trackedParameterIds.size(); ++i)
            {
                // The ID bytes have no terminator, so the lengths are compared before memcmp; a
                // repeated ID overwrites the earlier value.
                if (std::strlen (trackedParameterIds[i]) == length && std::memcmp (trackedParameterIds[i], id, length) == 0)
                {
                    values[i] = juce::jlimit (0.0f, 1.0f, value);
                    break;
                }
            }
        }

        return true;
    }
} // namespace SlotBaseline
