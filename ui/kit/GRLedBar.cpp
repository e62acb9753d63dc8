#include "GRLedBar.h"

#include "processor/BriskotaneAudioProcessor.h"

namespace
{
    constexpr juce::uint32 ledColour = 0xFFE8E4D6;
    constexpr int staleTickLimit = 5;
    constexpr int hostTransportStopped = 1;
} // namespace

GRLedBar::GRLedBar (BriskotaneAudioProcessor& processorToRead)
    : processor (&processorToRead),
      thresholdsDb { -0.5f, -1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f, -8.0f, -10.0f, -12.0f, -14.0f, -16.0f, -18.0f, -20.0f, -24.0f },
      displayedDb { 0.0f, 0.0f }
{
    resetState();
    startTimer (16);
}

GRLedBar::~GRLedBar()
{
    stopTimer();
}

void GRLedBar::setReleaseStep (float dbPerTick)
{
    releaseStep = juce::jlimit (0.01f, 3.0f, dbPerTick);
}

void GRLedBar::computeLayout()
{
    LedMeterRules::computeLayout (getWidth(), getHeight(), true, ledBounds[0], ledBounds[1]);
    layoutValid = true;
}

juce::Rectangle<float> GRLedBar::getLedBounds (int column, int led)
{
    if (! layoutValid)
        computeLayout();

    return ledBounds[column != 0 ? 1 : 0][(size_t) juce::jlimit (0, 14, led)];
}

void GRLedBar::resetState()
{
    displayedDb[0] = displayedDb[1] = 0.0f;

    for (auto& column : ledLevels)
        column.fill (0.0f);

    lastUpdateCount = processor->getMeterUpdateCount();
    staleTicks = 0;
}

void GRLedBar::resized()
{
    computeLayout();
    resetState();
    repaint();
}

float GRLedBar::targetBrightness (int led, float x) const
{
    const auto i = (size_t) led;

    if (x <= thresholdsDb[i])
        return 1.0f;

    if (led > 0 && thresholdsDb[i] < x && x < thresholdsDb[i - 1])
    {
        const float c = juce::jlimit (0.0f, 1.0f, (thresholdsDb[i - 1] - x) / juce::jmax (thresholdsDb[i - 1] - thresholdsDb[i], 0.001f));
        return LedMeterRules::partialGlow (c);
    }

    return 0.0f;
}

void GRLedBar::timerCallback()
{
    float values[2];
    values[0] = processor->getGainReductionDb (0);
    values[1] = processor->getTotalNumOutputChannels() > 1 ? processor->getGainReductionDb (1) : values[0];

    const int count = processor->getMeterUpdateCount();

    if (count == lastUpdateCount)
    {
        ++staleTicks;
    }
    else
    {
        lastUpdateCount = count;
        staleTicks = 0;
    }

    if (processor->getHostTransportState() == hostTransportStopped || staleTicks > staleTickLimit)
        values[0] = values[1] = 0.0f;

    bool changed = false;

    for (int c = 0; c < 2; ++c)
    {
        float x = juce::jlimit (-60.0f, 0.0f, values[c]);

        // Less reduction releases at the set rate; more reduction shows at once.
        if (x > displayedDb[c])
            x = juce::jmin (x, displayedDb[c] + releaseStep);

        displayedDb[c] = x > -0.01f ? 0.0f : x;

        for (int i = 0; i < LedMeterRules::numLeds; ++i)
            changed = LedMeterRules::smoothLevel (ledLevels[c][(size_t) i], targetBrightness (i, displayedDb[c])) || changed;
    }

    if (changed)
        repaint();
}

void GRLedBar::paint (juce::Graphics& g)
{
    if (! layoutValid)
        computeLayout();

    for (int i = 0; i < LedMeterRules::numLeds; ++i)
        for (int c = 0; c < 2; ++c)
            LedMeterRules::paintLed (g, ledBounds[c][(size_t) i], ledLevels[c][(size_t) i], juce::Colour (ledColour));
}
