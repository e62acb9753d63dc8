/*
 * Makes fonts resolve to the embedded typefaces. It does this through getTypefaceForFont and by
 * passing the fonts of JUCE's standard widgets through withEmbeddedTypeface.
 */
#include "OzvGlobalLNF.h"

#include "EmbeddedTypefaces.h"

juce::Typeface::Ptr OzvGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    // A font that matches no embedded typeface falls back to Montserrat Medium rather than a
    // system face.
    if (auto typeface = resolveEmbeddedTypeface (font))
        return typeface;

    return getMontserratMediumTypeface();
}

juce::Font OzvGlobalLNF::getLabelFont (juce::Label& label)
{
    // V4 still chooses the label's font, and only its typeface is replaced. The three getters
    // below follow the same pattern.
    return withEmbeddedTypeface (juce::LookAndFeel_V4::getLabelFont (label));
}

juce::Font OzvGlobalLNF::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return withEmbeddedTypeface (juce::LookAndFeel_V4::getTextButtonFont (button, buttonHeight));
}

juce::Font OzvGlobalLNF::getComboBoxFont (juce::ComboBox& box)
{
    return withEmbeddedTypeface (juce::LookAndFeel_V4::getComboBoxFont (box));
}

juce::Font OzvGlobalLNF::getPopupMenuFont()
{
    return withEmbeddedTypeface (juce::LookAndFeel_V4::getPopupMenuFont());
}
