/*
 * Lays the text out as one line of glyphs and returns the width of their bounding box, rounded up.
 */
#include "DialogTextWidth.h"

#include <cmath>

namespace OzvDialog
{
    int measureTextWidth (const juce::String& text, const juce::Font& font)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);

        return (int) std::ceil (glyphs.getBoundingBox (0, -1, false).getWidth());
    }
} // namespace OzvDialog
