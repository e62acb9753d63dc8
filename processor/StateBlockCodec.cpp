#include "StateBlockCodec.h"

#include "BoundedXml.h"

#include <limits>

namespace StateBlockCodec
{
    std::unique_ptr<juce::XmlElement> unwrapXml (const void* data, size_t sizeInBytes)
    {
        constexpr size_t headerSize = 8;
        constexpr size_t tailPadding = 4;

        if (data == nullptr || sizeInBytes <= headerSize
            || sizeInBytes > static_cast<size_t> (std::numeric_limits<int>::max()) - tailPadding)
            return {};

        juce::MemoryBlock padded (sizeInBytes + tailPadding, true);
        padded.copyFrom (data, 0, sizeInBytes);

        // The zeroed tail ends the scan, exactly as it ends the parser's text.
        if (! BoundedXml::isSafeToParse (static_cast<const char*> (padded.getData()) + headerSize, sizeInBytes - headerSize))
            return {};

        return juce::AudioProcessor::getXmlFromBinary (padded.getData(), static_cast<int> (sizeInBytes));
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
