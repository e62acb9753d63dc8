#pragma once

#include "LedMeterBar.h"

// Gain reduction of the clip engine, LED 0 at the top lighting from -0.5 dB down to -24 dB. The
// display follows deeper reduction at once and releases by releaseStep dB per 16 ms tick; it
// releases towards 0 when the host transport stops or the audio thread stops delivering.
class GRLedBar : public LedMeterBar
{
public:
    explicit GRLedBar (BriskotaneAudioProcessor& processorToRead);
    ~GRLedBar() override = default;

    // Release of the display in dB per tick, clamped to 0.01 .. 3.
    void setReleaseStep (float dbPerTick);
    float getReleaseStep() const noexcept { return releaseStep; }

private:
    float readLevelDb (int channel) const override;
    float nextDisplayedDb (float measuredDb, float shownDb) const override;
    juce::Colour ledColour (int led) const override;

    float releaseStep = 0.4f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRLedBar)
};
