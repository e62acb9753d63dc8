/*
 * Drives an LED meter from the processor's peak level: the constructor gives LedMeterBar fifteen
 * dB thresholds, readLevelDb fetches each channel's peak and nextDisplayedDb shapes the display's
 * fall.
 */
#include "PeakLedBar.h"

#include "processor/BriskotaneAudioProcessor.h"

namespace
{
    constexpr float silenceDb = -100.0f;
} // namespace

PeakLedBar::PeakLedBar (BriskotaneAudioProcessor& processorToRead)
    : LedMeterBar (processorToRead,
                   { { -65.0f, -50.0f, -45.0f, -40.0f, -35.0f, -30.0f, -26.0f, -22.0f, -18.0f, -15.0f, -12.0f, -10.0f, -7.0f, -3.0f, -0.5f },
                     silenceDb, true, false })
{
}

juce::Colour PeakLedBar::peakLedColour (int index)
{
    // Of the fifteen LEDs, indices 11 to 13 are amber and 14 is red.
    if (index >= 14)
        return juce::Colour (0xFF8E232F);

    if (index >= 11)
        return juce::Colour (0xFFE5AC15);

    return juce::Colour (0xFFE8E4D6);
}

float PeakLedBar::readLevelDb (int channel) const
{
    return processor->getPeakDb (channel);
}

float PeakLedBar::nextDisplayedDb (float measuredDb, float shownDb) const
{
    float x = juce::jlimit (silenceDb, 6.0f, measuredDb);

    // Rises show at once; falls are limited to the fall step per tick.
    if (x < shownDb)
        x = juce::jmax (x, shownDb - fallStep);

    // Snapping to -100 lets the display settle on silence. For example, a measured -40 under a
    // shown -20 yields -21.3125.
    return x <= -99.0f ? silenceDb : x;
}
