#include "StateBlockCodec.h"

#include "BoundedXml.h"

#include <limits>

namespace StateBlockCodec
{
    std::unique_ptr<juce::XmlElement> unwrapXml (const void* data, size_t sizeInBytes)
    {
        constexpr size_t headerSize = 8;
        constexpr size_t terminatorSize = 1;
        constexpr size_t tailPadding = 4;
        constexpr juce::uint32 xmlMagic = 0x21324356;

        if (data == nullptr || sizeInBytes <= headerSize)
            return {};

        // The size a host hands over may be larger than the data it holds (JUCE's VST3 wrapper takes
        // it from a trailer in the project without checking), so nothing past the block's own
        // header is read until the header says how long the text is; a text that would not fit
        // in the size given is a damaged block.
        const auto* bytes = static_cast<const char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != xmlMagic)
            return {};

        const auto textLength = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4));

        if (textLength == 0 || textLength > sizeInBytes - headerSize
            || textLength > static_cast<size_t> (std::numeric_limits<int>::max()) - headerSize - terminatorSize - tailPadding)
            return {};

        // The header, the text and its terminator where the size given holds one; the zeroed tail
        // stands in for a missing terminator and for the up to three bytes the UTF-8 reader can
        // look past a truncated multi-byte character.
        const auto blockSize = juce::jmin (headerSize + textLength + terminatorSize, sizeInBytes);
        juce::MemoryBlock padded (headerSize + textLength + terminatorSize + tailPadding, true);
        padded.copyFrom (data, 0, blockSize);

        // The zeroed tail ends the scan, exactly as it ends the parser's text.
        if (! BoundedXml::isSafeToParse (static_cast<const char*> (padded.getData()) + headerSize, textLength))
            return {};

        return juce::AudioProcessor::getXmlFromBinary (padded.getData(), static_cast<int> (headerSize + textLength + terminatorSize));
    }

    std::unique_ptr<juce::XmlElement> unwrapXml (const juce::MemoryBlock& block)
    {
        return unwrapXml (block.getData(), block.getSize());
    }

    bool decodeText (const juce::String& text, juce::MemoryBlock& out)
    {
        const auto dot = text.indexOfChar ('.');

        if (dot < 0)
            return false;

        const auto countText = text.substring (0, dot).trim();

        if (countText.isEmpty() || countText.length() > 10 || ! countText.containsOnly ("0123456789"))
            return false;

        // Six bits per character: anything the text cannot hold is a damaged or hostile count.
        const auto declared = countText.getLargeIntValue();
        const auto capacity = static_cast<juce::int64> (text.length() - dot - 1) * 6 / 8;

        if (declared > capacity)
            return false;

        juce::MemoryBlock decoded;

        if (! decoded.fromBase64Encoding (text))
            return false;

        out = std::move (decoded);
        return true;
    }
} // namespace StateBlockCodec
