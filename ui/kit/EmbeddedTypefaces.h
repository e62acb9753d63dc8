#pragma once

#include <juce_graphics/juce_graphics.h>

// The four typefaces the interface draws with, read from the module's own font data and kept
// for the life of the module, so fonts that still point at them stay valid while components and
// look-and-feels are torn down. First creation is safe from any thread.
//
// Every font the kit draws carries one of these typefaces itself: JUCE 7 resolves a font
// without a typeface only through the process-wide default look-and-feel, which a plug-in must
// not replace.

juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getJostBlackTypeface();

// Creates all four typefaces (Medium, Light, Bold, Jost Black) if they do not exist yet.
void preloadEmbeddedTypefaces();

const juce::String& getMontserratFamilyName();
const juce::String& getMontserratLightFamilyName();
const juce::String& getJostFamilyName();

// Null for a null pointer; otherwise whatever the font engine makes of the bytes.
juce::Typeface::Ptr createTypefaceFromMemory (const void* data, int numBytes);

// Maps any font to the embedded typeface it stands for: names holding "montserrat" to Light (by
// name or style), Bold or Medium, names holding "jost" to Jost Black, everything else to
// Montserrat Medium.
// Null only when the chosen typeface could not be created.
juce::Typeface::Ptr resolveEmbeddedTypeface (const juce::Font& font);

// The same font (height, scale, kerning) carried by the embedded typeface it resolves to, for
// texts whose font comes from a caller that may not have set one.
juce::Font withEmbeddedTypeface (const juce::Font& font);

// Font makers. The "Plain" variants exist for texts that must never borrow glyphs from another
// face; JUCE 7 fonts have no per-font fallback switch, so both variants build the same font.
juce::Font makeMontserratMediumFont (float height);
juce::Font makeMontserratBoldFont (float height);
juce::Font makeMontserratLightFont (float height);
juce::Font makeJostFont (float height);
juce::Font makeMontserratMediumFontPlain (float height);
juce::Font makeMontserratBoldFontPlain (float height);
juce::Font makeJostFontPlain (float height);
