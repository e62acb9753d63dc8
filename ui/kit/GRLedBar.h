#pragma once

#include "LedMeterRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BriskotaneAudioProcessor;

// Gain reduction of the clip engine as two columns of 15 LEDs (left column channel 0, right
// column channel 1), LED 0 at the top lighting from -0.5 dB down to -24 dB. The display follows
// deeper reduction at once and releases by releaseStep dB per 16 ms tick; it releases towards 0
// when the host transport stops or the audio thread stops delivering. Message thread only; the
// processor must outlive the meter.
class GRLedBar : public juce::Component,
               private juce::Timer
{
public:
    explicit GRLedBar (BriskotaneAudioProcessor& processorToRead);
    ~GRLedBar() override;

    // Release of the display in dB per tick, clamped to 0.01 .. 3.
    void setReleaseStep (float dbPerTick);
    float getReleaseStep() const noexcept { return releaseStep; }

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
    float releaseStep = 0.4f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRLedBar)
};
