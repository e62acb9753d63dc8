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

    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningSlider)
};
