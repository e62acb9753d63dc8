#pragma once

#include "OzvGlobalLNF.h"

#include <map>

// The editor's own look-and-feel: knobs and fader caps drawn from the embedded images, chosen per
// slider by the component property "knob_type" ("red", "orange", "black", "white" knobs; "slider"
// and "sliderBlue" vertical caps). A slider with the property "tube_mode_slider" is the
// horizontal clip-mode fader with the "sliderWhite" cap. Fader images hold twice the screen
// resolution and are drawn at half their pixel size. Sliders without a known image look as
// LookAndFeel_V4 draws them. Message thread only.
class Ozv1176LookAndFeel : public OzvGlobalLNF
{
public:
    Ozv1176LookAndFeel();
    ~Ozv1176LookAndFeel() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;

    // The image stored under a name, or a null image.
    juce::Image getKnobImage (const juce::String& name) const;

private:
    std::map<juce::String, juce::Image> knobImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Ozv1176LookAndFeel)
};
