#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One tuning value of the advanced panel: a horizontal slider with an editable text box on the
// right. The window's knobs all follow one rule, and so does this slider: a double click opens
// the text box for typing, an Alt-click returns to the value the window opened with.
// Message thread only.
class TuningSlider : public juce::Slider
{
public:
    TuningSlider() = default;

    // Range, step, opening value (also the Alt-click value), the panel's colours, and a value
    // text carrying as many decimals as the step needs followed by the unit. Typed text is
    // read with or without the unit, with "." or "," as decimal point, and brought into the
    // range and onto the step; text that is no number leaves the value as it was.
    void configure (double minimum, double maximum, double step, double openingValue, const juce::String& unitSuffix);

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;

    // The text box JUCE made for the slider (it makes a new one whenever colours change).
    juce::Label* getTextBox() const;

    static constexpr int textBoxWidth = 54;
    static constexpr int textBoxHeight = 18;

private:
    // The box is 54 pixels wide: "-12.00 dB" must fit it whole, shown and while typed.
    void styleTextBox();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningSlider)
};
