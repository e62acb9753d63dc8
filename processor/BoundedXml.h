#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading XML that could be damaged: a project's state block, a pasted slot or a preset file.
// JUCE's XML parser recurses once for every element it enters, so text that nests deeply enough
// would overflow the stack of the thread that reads it. Without a DOCTYPE every element the
// parser can enter begins at a '<' of its own in the text (the entities it expands are copied from
// the text, never defined), so the number of openings bounds the depth whatever the closing tags
// claim. Our own documents hold a few dozen elements at most; hundreds can only be damage.
namespace BoundedXml
{
    inline constexpr int maxElementOpenings = 256;

    // The text runs to the first zero byte or maxBytes, whichever comes first: what the parser
    // can see. A DOCTYPE is refused outright, since its entities may expand into further markup.
    bool isSafeToParse (const char* text, size_t maxBytes) noexcept;

    // Parses a file's text after the check above; null for anything refused or unreadable.
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
} // namespace BoundedXml
