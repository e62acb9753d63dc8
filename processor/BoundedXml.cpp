/*
 * Guards JUCE's recursive XML parser against deeply nested or DOCTYPE-bearing text by scanning the
 * raw bytes first. parseFile loads a file, checks its UTF-8 bytes, and parses only what passes.
 */
#include "BoundedXml.h"

namespace BoundedXml
{
    namespace
    {
        bool startsWithDoctype (const char* text) noexcept
        {
            const char* const doctype = "<!DOCTYPE";

            // Compares case-insensitively against "<!DOCTYPE". A zero byte in the text never
            // matches a letter, so text that ends early returns false.
            for (int i = 0; doctype[i] != 0; ++i)
                if (juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (static_cast<unsigned char> (text[i]))) != doctype[i])
                    return false;

            return true;
        }
    } // namespace

    bool isSafeToParse (const char* text, size_t maxBytes) noexcept
    {
        int openings = 0;

        for (size_t i = 0; i < maxBytes && text[i] != 0; ++i)
        {
            // Closing tags are not counted. For example, "<a><b/></a>" counts two openings.
            if (text[i] != '<' || text[i + 1] == '/')
                continue;

            if (++openings > maxElementOpenings || startsWithDoctype (text + i))
                return false;
        }

        return true;
    }

    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
    {
        const auto text = file.loadFileAsString();
        const auto* utf8 = text.toRawUTF8();

        if (! isSafeToParse (utf8, text.getNumBytesAsUTF8()))
            return {};

        return juce::parseXML (text);
    }
} // namespace BoundedXml
