#include "processor/ParameterIds.h"
#include "processor/SlotBaseline.h"
#include "ui/editor/SlotParameterCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    juce::MemoryBlock fullRecord()
    {
        SlotBaseline::Values values {};

        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (float) i / 20.0f;

        return SlotBaseline::makeRecord (values);
    }

    // The byte offset just past the given number of entries of a record.
    size_t offsetAfterEntries (const juce::MemoryBlock& record, int entries)
    {
        const auto* bytes = static_cast<const juce::uint8*> (record.getData());
        size_t pos = 8;

        for (int i = 0; i < entries; ++i)
            pos += 2 + juce::ByteOrder::littleEndianShort (bytes + pos) + 4;

        return pos;
    }

    juce::MemoryBlock xmlBlob (const juce::String& text)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), blob);
        return blob;
    }
} // namespace

TEST (SlotParameterCache, ReadsABaselineRecordUpToItsFirstFault)
{
    SlotParameterCache cache;
    const auto record = fullRecord();

    ASSERT_TRUE (parseSlotParameters (record, cache));
    ASSERT_EQ (cache.size(), 14u);
    EXPECT_FLOAT_EQ (cache.at ("Drive"), 3.0f / 20.0f);
    EXPECT_FLOAT_EQ (cache.at ("Bypass"), 13.0f / 20.0f);

    // Count 14, cut after the fifth entry and two bytes into the sixth: five values, and a fault.
    juce::MemoryBlock truncated (record.getData(), offsetAfterEntries (record, 5) + 2);
    EXPECT_FALSE (parseSlotParameters (truncated, cache));
    EXPECT_EQ (cache.size(), 5u);
    EXPECT_EQ (cache.count ("MidVolume"), 0u);

    // A record that lists nothing is read without fault.
    juce::MemoryBlock empty (record.getData(), 8);
    static_cast<juce::uint8*> (empty.getData())[6] = 0;
    static_cast<juce::uint8*> (empty.getData())[7] = 0;
    EXPECT_TRUE (parseSlotParameters (empty, cache));
    EXPECT_TRUE (cache.empty());

    // Too short to say what it is.
    EXPECT_FALSE (parseSlotParameters (juce::MemoryBlock (record.getData(), 7), cache));
    EXPECT_TRUE (cache.empty());
}

TEST (SlotParameterCache, ReadsASavedStateLimitingEveryValue)
{
    SlotParameterCache cache;
    const auto blob = xmlBlob ("<BRISKOTANEParams><PARAM id=\"Input\" value=\"1.7\"/><PARAM id=\"Drive\" value=\"-3\"/>"
                               "<group><param id=\"Output\"/></group><PARAM value=\"0.5\"/></BRISKOTANEParams>");

    ASSERT_TRUE (parseSlotParameters (blob, cache));
    ASSERT_EQ (cache.size(), 3u);
    EXPECT_EQ (cache.at ("Input"), 1.0f);
    EXPECT_EQ (cache.at ("Drive"), 0.0f);
    EXPECT_EQ (cache.at ("Output"), 0.0f);

    // A state that names no parameter, and bytes that are neither form.
    EXPECT_FALSE (parseSlotParameters (xmlBlob ("<BRISKOTANEParams/>"), cache));
    EXPECT_FALSE (parseSlotParameters (juce::MemoryBlock ("not a state at all", 18), cache));
    EXPECT_TRUE (cache.empty());
}

TEST (SlotParameterCache, AnIdThatIsNotWholeUtf8IsADamagedEntry)
{
    struct IdCase
    {
        const char* name;
        const char* id; // five bytes, in place of "Drive"
    };

    const IdCase cases[] = {
        { "a lead byte as the last byte", "Driv\xf2" },
        { "a three-byte lead byte cut short", "Dr\xe2\x82v" },
        { "a continuation byte without a lead byte", "Dr\x80ve" },
        { "a byte no character starts with", "\xff" "rive" },
        { "a zero byte", "Dr\0ve" },
    };

    const auto record = fullRecord();
    const auto driveAt = offsetAfterEntries (record, 3) + 2;
    ASSERT_EQ (std::memcmp (static_cast<const char*> (record.getData()) + driveAt, "Drive", 5), 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto damaged = record;
        damaged.copyFrom (c.id, static_cast<int> (driveAt), 5);

        // Like any other damaged entry: the entries before it stand, nothing from it or after.
        SlotParameterCache cache;
        EXPECT_FALSE (parseSlotParameters (damaged, cache));

        juce::StringArray ids;

        for (const auto& entry : cache)
            ids.add (entry.first);

        EXPECT_EQ (ids.joinIntoString (" "), juce::String ("Ceiling Input Output"));
    }
}
