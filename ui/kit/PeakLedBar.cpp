#include "PeakLedBar.h"

#include "processor/BriskotaneAudioProcessor.h"

namespace
{
    constexpr int staleTickLimit = 5;
    constexpr float silenceDb = -100.0f;
} // namespace

PeakLedBar::PeakLedBar (BriskotaneAudioProcessor& processorToRead)
    : processor (&processorToRead),
      thresholdsDb { -65.0f, -50.0f, -45.0f, -40.0f, -35.0f, -30.0f, -26.0f, -22.0f, -18.0f, -15.0f, -12.0f, -10.0f, -7.0f, -3.0f, -0.5f },
      displayedDb { silenceDb, silenceDb }
{
    resetState();
    startTimer (16);
}

PeakLedBar::~PeakLedBar()
{
    stopTimer();
}

juce::Colour PeakLedBar::peakLedColour (int index)
{
    if (index >= 14)
        return juce::Colour (0xFF8E232F);

    if (index >= 11)
        return juce::Colour (0xFFE5AC15);

    return juce::Colour (0xFFE8E4D6);
}

void PeakLedBar::computeLayout()
{
    LedMeterRules::computeLayout (getWidth(), getHeight(), false, ledBounds[0], ledBounds[1]);
    layoutValid = true;
}

juce::Rectangle<float> PeakLedBar::getLedBounds (int column, int led)
{
    if (! layoutValid)
        computeLayout();

    return ledBounds[column != 0 ? 1 : 0][(size_t) juce::jlimit (0, 14, led)];
}

void PeakLedBar::resetState()
{
    displayedDb[0] = displayedDb[1] = silenceDb;

    for (auto& column : ledLevels)
        column.fill (0.0f);

    lastUpdateCount = processor->getMeterUpdateCount();
    staleTicks = 0;
}

void PeakLedBar::resized()
{
    computeLayout();
    resetState();
    repaint();
}

float PeakLedBar::targetBrightness (int led, float x) const
{
    const auto i = (size_t) led;

    if (x >= thresholdsDb[i])
        return 1.0f;

    if (led > 0 && thresholdsDb[i - 1] < x && x < thresholdsDb[i])
    {
        const float c = juce::jlimit (0.0f, 1.0f, (x - thresholdsDb[i - 1]) / juce::jmax (thresholdsDb[i] - thresholdsDb[i - 1], 0.001f));
        return LedMeterRules::partialGlow (c);
    }

    return 0.0f;
}

void PeakLedBar::timerCallback()
{
    float values[2];
    values[0] = processor->getPeakDb (0);
    values[1] = processor->getTotalNumOutputChannels() > 1 ? processor->getPeakDb (1) : values[0];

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

    // The transport does not matter here: a stopped host may still pass audio through.
    if (staleTicks > staleTickLimit)
        values[0] = values[1] = silenceDb;

    bool changed = false;

    for (int c = 0; c < 2; ++c)
    {
        float x = juce::jlimit (silenceDb, 6.0f, values[c]);

        // Rises show at once; falls are limited to the fall step per tick.
        if (x < displayedDb[c])
            x = juce::jmax (x, displayedDb[c] - fallStep);

        displayedDb[c] = x <= -99.0f ? silenceDb : x;

        for (int i = 0; i < LedMeterRules::numLeds; ++i)
            changed = LedMeterRules::smoothLevel (ledLevels[c][(size_t) i], targetBrightness (i, displayedDb[c])) || changed;
    }

    if (changed)
        repaint();
}

void PeakLedBar::paint (juce::Graphics& g)
{
    if (! layoutValid)
        computeLayout();

    for (int i = 0; i < LedMeterRules::numLeds; ++i)
        for (int c = 0; c < 2; ++c)
            LedMeterRules::paintLed (g, ledBounds[c][(size_t) i], ledLevels[c][(size_t) i], peakLedColour (i));
}
