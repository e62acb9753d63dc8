#include "StateBlockCodec.h"

#include <limits>

namespace StateBlockCodec
{
    namespace
    {
        // JUCE's XML parser recurses once for every element it enters, so a damaged project that
        // nests deeply enough would overflow the stack of the host thread that restores it. Without
        // a DOCTYPE every element the parser can enter begins at a '<' of its own in the text (the
        // entities it expands are copied from the text, never defined), so the number of openings
        // bounds the depth whatever the closing tags claim. Our blocks hold a handful of elements
        // and a slot snapshot about fifteen; hundreds can only be damage.
        constexpr int maxElementOpenings = 256;

        bool startsWithDoctype (const char* text) noexcept
        {
            const char* const doctype = "<!DOCTYPE";

            for (int i = 0; doctype[i] != 0; ++i)
                if (juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (static_cast<unsigned char> (text[i]))) != doctype[i])
                    return false;

            return true;
        }

        // The text runs to the first zero byte: it is what the parser can see. A DOCTYPE is refused
        // outright because its entities may expand into further markup, themselves included.
        bool isSafeToParse (const char* text, size_t maxBytes) noexcept
        {
            int openings = 0;

            for (size_t i = 0; i < maxBytes && text[i] != 0; ++i)
            {
                if (text[i] != '<' || text[i + 1] == '/')
                    continue;

                if (++openings > maxElementOpenings || startsWithDoctype (text + i))
                    return false;
            }

            return true;
        }
    } // namespace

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
        if (! isSafeToParse (static_cast<const char*> (padded.getData()) + headerSize, sizeInBytes - headerSize))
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
