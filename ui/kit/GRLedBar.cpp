/*
 * Supplies LedMeterBar with the gain-reduction readings and the rule for showing them. readLevelDb
 * reads the processor's reduction for a channel, nextDisplayedDb moves the shown value, and
 * ledColour gives every LED the same colour.
 */
#include "GRLedBar.h"

#include "processor/BriskotaneAudioProcessor.h"

GRLedBar::GRLedBar (BriskotaneAudioProcessor& processorToRead)
    : LedMeterBar (processorToRead,
                   { { -0.5f, -1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f, -8.0f, -10.0f, -12.0f, -14.0f, -16.0f, -18.0f, -20.0f, -24.0f },
                     0.0f, false, true })
{
}

void GRLedBar::setReleaseStep (float dbPerTick)
{
    releaseStep = juce::jlimit (0.01f, 3.0f, dbPerTick);
}

float GRLedBar::readLevelDb (int channel) const
{
    return processor->getGainReductionDb (channel);
}

float GRLedBar::nextDisplayedDb (float measuredDb, float shownDb) const
{
    // For example, with a step of 0.4 and a shown value of -10, a measured -3 gives -9.6 and a
    // measured -12 gives -12. Anything above -0.01 shows as 0.
    float x = juce::jlimit (-60.0f, 0.0f, measuredDb);

    // Less reduction releases at the set rate; more reduction shows at once.
    if (x > shownDb)
        x = juce::jmin (x, shownDb + releaseStep);

    return x > -0.01f ? 0.0f : x;
}

juce::Colour GRLedBar::ledColour (int) const
{
    return juce::Colour (0xFFE8E4D6);
}
