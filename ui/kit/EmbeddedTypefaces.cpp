/*
 * Builds the kit's four embedded typefaces once and hands out fonts backed by them. Each holder
 * creates its typeface on its first call through a function-local static, which C++ initialises
 * only once even under concurrent calls. The heap-held pointers are never freed. The font makers
 * and resolveEmbeddedTypeface call preloadEmbeddedTypefaces first, so the faces are created in one
 * fixed order whichever entry point runs first. withEmbeddedTypeface rebuilds a caller's font on
 * the face its name maps to.
 */
#include "EmbeddedTypefaces.h"

#include <BinaryData.h>

namespace
{
    // Held on the heap and never released: fonts built on these may outlive every other object.
    juce::Typeface::Ptr& holdTypeface (const char* data, int numBytes)
    {
        return *new juce::Typeface::Ptr (createTypefaceFromMemory (data, numBytes));
    }

    juce::Typeface::Ptr& mediumHolder()
    {
        static juce::Typeface::Ptr& holder = holdTypeface (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
        return holder;
    }

    juce::Typeface::Ptr& lightHolder()
    {
        static juce::Typeface::Ptr& holder = holdTypeface (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
        return holder;
    }

    juce::Typeface::Ptr& boldHolder()
    {
        static juce::Typeface::Ptr& holder = holdTypeface (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
        return holder;
    }

    juce::Typeface::Ptr& jostHolder()
    {
        static juce::Typeface::Ptr& holder = holdTypeface (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
        return holder;
    }

    juce::Font makeFont (const juce::String& family, float height, int styleFlags, juce::Typeface::Ptr (*getTypeface)())
    {
        // All four faces come into being together, always in the same order, whichever maker
        // runs first.
        preloadEmbeddedTypefaces();
        const auto typeface = getTypeface();

        // Bold comes from the Bold typeface itself: a style flag on a typeface-backed font would
        // drop the typeface again.
        if (typeface != nullptr)
            return juce::Font (typeface).withHeight (height);

        // This is reached only when the bytes gave no typeface, and it falls back to a font looked
        // up by family name and style flags.
        return juce::Font (family, height, styleFlags);
    }
} // namespace

// Each getter returns a copy of the held pointer, which adds a reference. The pointer is null when
// creation failed.
juce::Typeface::Ptr getMontserratMediumTypeface() { return mediumHolder(); }
juce::Typeface::Ptr getMontserratLightTypeface()  { return lightHolder(); }
juce::Typeface::Ptr getMontserratBoldTypeface()   { return boldHolder(); }
juce::Typeface::Ptr getJostBlackTypeface()        { return jostHolder(); }

// A holder builds its face only on its first call, so a repeated preload costs only four checks of
// the statics.
void preloadEmbeddedTypefaces()
{
    mediumHolder();
    lightHolder();
    boldHolder();
    jostHolder();
}

const juce::String& getMontserratFamilyName()
{
    // These are function-local statics, so the returned references stay valid after the call
    // returns.
    static const juce::String name ("Montserrat");
    return name;
}

const juce::String& getMontserratLightFamilyName()
{
    static const juce::String name ("Montserrat Light");
    return name;
}

const juce::String& getJostFamilyName()
{
    static const juce::String name ("Jost");
    return name;
}

juce::Typeface::Ptr createTypefaceFromMemory (const void* data, int numBytes)
{
    if (data == nullptr)
        return {};

    // A negative size is clamped to 0 bytes before the font engine sees it.
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) juce::jmax (0, numBytes));
}

juce::Typeface::Ptr resolveEmbeddedTypeface (const juce::Font& font)
{
    preloadEmbeddedTypefaces();

    // The name is lower-cased once so the matches below ignore case. For example, a bold
    // "Montserrat" gives Bold, "Montserrat Light" gives Light, and "Arial" gives Medium.
    const auto name = font.getTypefaceName().toLowerCase();

    if (name.contains ("montserrat"))
    {
        // A font built on the Light typeface is named by its family, "Montserrat", and carries
        // the weight in its style.
        if (name.contains ("light") || font.getTypefaceStyle().containsIgnoreCase ("light"))
            return getMontserratLightTypeface();

        return font.isBold() ? getMontserratBoldTypeface() : getMontserratMediumTypeface();
    }

    if (name.contains ("jost"))
        return getJostBlackTypeface();

    return getMontserratMediumTypeface();
}

juce::Font withEmbeddedTypeface (const juce::Font& font)
{
    auto typeface = resolveEmbeddedTypeface (font);

    if (typeface == nullptr)
        return font;

    // Only the height, horizontal scale and kerning carry over. Boldness survives only through the
    // Bold typeface that resolveEmbeddedTypeface picked.
    return juce::Font (typeface).withHeight (font.getHeight())
                                .withHorizontalScale (font.getHorizontalScale())
                                .withExtraKerningFactor (font.getExtraKerningFactor());
}

juce::Font makeMontserratMediumFont (float height)
{
    return makeFont (getMontserratFamilyName(), height, juce::Font::plain, getMontserratMediumTypeface);
}

juce::Font makeMontserratBoldFont (float height)
{
    return makeFont (getMontserratFamilyName(), height, juce::Font::bold, getMontserratBoldTypeface);
}

juce::Font makeMontserratLightFont (float height)
{
    return makeFont (getMontserratLightFamilyName(), height, juce::Font::plain, getMontserratLightTypeface);
}

juce::Font makeJostFont (float height)
{
    return makeFont (getJostFamilyName(), height, juce::Font::plain, getJostBlackTypeface);
}

juce::Font makeMontserratMediumFontPlain (float height) { return makeMontserratMediumFont (height); }
juce::Font makeMontserratBoldFontPlain (float height)   { return makeMontserratBoldFont (height); }
juce::Font makeJostFontPlain (float height)             { return makeJostFont (height); }
