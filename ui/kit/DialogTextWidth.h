#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OzvDialog
{
    // Width of the text's glyphs on one line, whitespace glyphs left out, rounded up to whole
    // pixels: the dialogs size their brand label with it so the title starts right after it.
    int measureTextWidth (const juce::String& text, const juce::Font& font);
} // namespace OzvDialog
