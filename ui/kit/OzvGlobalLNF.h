#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Base of the plug-in's look-and-feels: every font resolves to one of the embedded typefaces.
//
// JUCE 7 asks only the process-wide default look-and-feel for the typeface of a font that has
// none, so getTypefaceForFont alone would not reach our components. The font getters that JUCE's
// own widgets call (labels, text buttons, combo boxes, pop-up menus) therefore hand back fonts
// that already carry their embedded typeface.
class OzvGlobalLNF : public juce::LookAndFeel_V4
{
public:
    OzvGlobalLNF() = default;
    ~OzvGlobalLNF() override = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    juce::Font getLabelFont (juce::Label& label) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OzvGlobalLNF)
};
