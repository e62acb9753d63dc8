#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Reading untrusted state data. A damaged project can hand us anything, so both helpers check
// what JUCE's own readers take on trust.
namespace StateBlockCodec
{
    // Unwraps a block written by copyXmlToBinary. Only the block's 8-byte header, the text length
    // it declares and the text's terminator are read, never the whole size given, which a host
    // may overstate; a declared length the size given cannot hold is refused. Text that is not
    // UTF-8 up to its first zero byte is refused: JUCE's reader would step past the end of a
    // character left unfinished, and past the end of the text. Text with more than 256 element
    // openings, or with a DOCTYPE, is refused before JUCE's recursive parser sees it, so no
    // block can exhaust the stack of the thread that reads it.
    std::unique_ptr<juce::XmlElement> unwrapXml (const void* data, size_t sizeInBytes);
    std::unique_ptr<juce::XmlElement> unwrapXml (const juce::MemoryBlock& block);

    // Decodes MemoryBlock::toBase64Encoding text ("<byte count>.<characters>"). The byte count
    // must be a plain decimal that the characters after the dot can actually hold; otherwise,
    // or without a dot, the text is rejected before anything is allocated and out is untouched.
    bool decodeText (const juce::String& text, juce::MemoryBlock& out);
} // namespace StateBlockCodec
