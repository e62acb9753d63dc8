#include "TuningSlider.h"

void TuningSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // The Alt-click reset reaches juce::Slider through its own mouse-down handling, not
    // through this override, so it keeps working.
    if (isEnabled() && isTextBoxEditable() && getTextBoxPosition() != juce::Slider::NoTextBox)
        showTextBox();
}
