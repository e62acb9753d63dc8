#pragma once

#include "LedMeterRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BriskotaneAudioProcessor;

// What both LED meters do alike: two columns of 15 square LEDs (left column channel 0, right
// column channel 1) that poll the processor every 16 ms, fall back to rest when the audio thread
// stops delivering, glow partly on the LED next to the level and smooth every LED's brightness.
// The meters differ in what they read, in their ballistics, in which way their LEDs light and in
// their colours. Message thread only; the processor must outlive the meter.
class LedMeterBar : public juce::Component,
                    private juce::Timer
{
public:
    ~LedMeterBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    float getDisplayedDb (int column) const noexcept      { return displayedDb[column != 0 ? 1 : 0]; }
    float getLedLevel (int column, int led) const noexcept { return ledLevels[column != 0 ? 1 : 0][(size_t) juce::jlimit (0, 14, led)]; }
    juce::Rectangle<float> getLedBounds (int column, int led);

    // Runs one meter tick at once; the timer calls the same thing every 16 ms.
    void advance() { timerCallback(); }

protected:
    using Thresholds = std::array<float, LedMeterRules::numLeds>;

    struct Behaviour
    {
        Thresholds thresholdsDb;   // LED 0 first
        float restingDb;           // shown at rest and fed in while the input is stale
        bool lightsUpwards;        // LEDs light as the level rises (peak) or falls (gain reduction)
        bool restsWhileStopped;    // a stopped host transport counts as no input
    };

    LedMeterBar (BriskotaneAudioProcessor& processorToRead, const Behaviour& behaviour);

    // The level of one channel as the processor measured it last.
    virtual float readLevelDb (int channel) const = 0;

    // The value shown after this tick, from the measured value and the one shown now.
    virtual float nextDisplayedDb (float measuredDb, float shownDb) const = 0;

    virtual juce::Colour ledColour (int led) const = 0;

    BriskotaneAudioProcessor* processor;

private:
    void timerCallback() override;
    void computeLayout();
    void resetState();
    float targetBrightness (int led, float displayed) const;

    const Behaviour behaviour;
    float displayedDb[2];
    LedMeterRules::Column ledBounds[2];
    bool layoutValid = false;
    std::array<float, LedMeterRules::numLeds> ledLevels[2] {};
    int lastUpdateCount = 0;
    int staleTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedMeterBar)
};
