#pragma once

#include "LedMeterRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BriskotaneAudioProcessor;

// Output peak level as two columns of 15 LEDs (left column channel 0, right column channel 1),
// LED 0 at the bottom lighting from -65 dB up to -0.5 dB, the top three amber and red. The
// display rises at once and falls by 1.3125 dB per 16 ms tick; it falls towards silence when the
// audio thread stops delivering. Message thread only; the processor must outlive the meter.
class PeakLedBar : public juce::Component,
                 private juce::Timer
{
public:
    explicit PeakLedBar (BriskotaneAudioProcessor& processorToRead);
    ~PeakLedBar() override;

    static juce::Colour peakLedColour (int index);

    void paint (juce::Graphics& g) override;
    void resized() override;

    float getDisplayedDb (int column) const noexcept      { return displayedDb[column != 0 ? 1 : 0]; }
    float getLedLevel (int column, int led) const noexcept { return ledLevels[column != 0 ? 1 : 0][(size_t) juce::jlimit (0, 14, led)]; }
    juce::Rectangle<float> getLedBounds (int column, int led);

    // Runs one meter tick at once; the timer calls the same thing every 16 ms.
    void advance() { timerCallback(); }

private:
    void timerCallback() override;
    void computeLayout();
    void resetState();
    float targetBrightness (int led, float displayed) const;

    BriskotaneAudioProcessor* processor;
    std::array<float, LedMeterRules::numLeds> thresholdsDb;
    float displayedDb[2];
    LedMeterRules::Column ledBounds[2];
    bool layoutValid = false;
    std::array<float, LedMeterRules::numLeds> ledLevels[2] {};
    int lastUpdateCount = 0;
    int staleTicks = 0;
    float fallStep = 1.3125f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakLedBar)
};
