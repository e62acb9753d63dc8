#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Makes a button an invisible hit area that only shows a dark rounded veil (0xcc1c1c1c, corner
// 12) while the pointer is over it or presses it; its text is never drawn. A button that is a
// HoverLevelSource gets the veil at its own animated hover level instead. Message thread only.
class OvalyxHitboxLNF : public juce::LookAndFeel_V4
{
public:
    OvalyxHitboxLNF() = default;
    ~OvalyxHitboxLNF() override = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvalyxHitboxLNF)
};
