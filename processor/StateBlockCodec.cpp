#include "StateBlockCodec.h"

#include "BoundedXml.h"

#include <limits>

namespace StateBlockCodec
{
    std::unique_ptr<juce::XmlElement> unwrapXml (const void* data, size_t sizeInBytes)
    {
        constexpr size_t headerSize = 8;
        constexpr size_t terminatorSize = 1;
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
            || textLength > static_cast<size_t> (std::numeric_limits<int>::max()) - headerSize - terminatorSize)
            return {};

        // The header, the text and its terminator where the size given holds one; the zeroed
        // last byte stands in for a missing terminator.
        const auto blockSize = juce::jmin (headerSize + textLength + terminatorSize, sizeInBytes);
        juce::MemoryBlock terminated (headerSize + textLength + terminatorSize, true);
        terminated.copyFrom (data, 0, blockSize);
        const auto* text = static_cast<const char*> (terminated.getData()) + headerSize;

        // getXmlFromBinary copies the text into a string of exactly its length, and JUCE's UTF-8
        // reader steps over as many bytes as a lead byte announces, whatever they are: one
        // character left unfinished sends the parser past the end of that string. The check
        // ends at a zero byte, as the parser's text does; the bytes after one are never read.
        if (! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (textLength)))
            return {};

        // The terminator ends the scan, exactly as it ends the parser's text.
        if (! BoundedXml::isSafeToParse (text, textLength))
            return {};

        return juce::AudioProcessor::getXmlFromBinary (terminated.getData(), static_cast<int> (headerSize + textLength + terminatorSize));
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
