#pragma once

#include "LedMeterBar.h"

// Output peak level, LED 0 at the bottom lighting from -65 dB up to -0.5 dB, the top three amber
// and red. The display rises at once and falls by 1.3125 dB per 16 ms tick; it falls towards
// silence when the audio thread stops delivering. The host transport does not matter here: a
// stopped host may still pass audio through.
class PeakLedBar : public LedMeterBar
{
public:
    explicit PeakLedBar (BriskotaneAudioProcessor& processorToRead);
    ~PeakLedBar() override = default;

    static juce::Colour peakLedColour (int index);

private:
    float readLevelDb (int channel) const override;
    float nextDisplayedDb (float measuredDb, float shownDb) const override;
    juce::Colour ledColour (int led) const override { return peakLedColour (led); }

    float fallStep = 1.3125f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakLedBar)
};
