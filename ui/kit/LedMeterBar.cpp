/*
 * Polls the processor every 16 ms and turns each channel's measured level into the meter's shown
 * dB through the subclass's nextDisplayedDb. Each of the 15 LEDs per column then eases towards a
 * brightness derived from that shown value. The processor's meter update count detects a stalled
 * audio thread. When the count has not changed for more than staleTickLimit ticks, or when the
 * behaviour asks for it and the transport is stopped, both channels are fed restingDb. The layout
 * is computed lazily, and resizing recomputes it and resets the shown values, LED levels and
 * staleness. A repaint happens only when some LED moved noticeably.
 */
#include "LedMeterBar.h"

#include "processor/BriskotaneAudioProcessor.h"

namespace
{
    // More than this many ticks without a new chunk (about 80 ms) and the input counts as gone.
    constexpr int staleTickLimit = 5;
    constexpr int hostTransportStopped = 1;
} // namespace

LedMeterBar::LedMeterBar (BriskotaneAudioProcessor& processorToRead, const Behaviour& meterBehaviour)
    : processor (&processorToRead),
      behaviour (meterBehaviour),
      displayedDb { meterBehaviour.restingDb, meterBehaviour.restingDb }
{
    resetState();
    startTimer (16);
}

LedMeterBar::~LedMeterBar()
{
    stopTimer();
}

void LedMeterBar::computeLayout()
{
    // The peak meter lights upwards and so keeps LED 0 at the bottom. A meter that lights as its
    // level falls puts LED 0 at the top.
    LedMeterRules::computeLayout (getWidth(), getHeight(), ! behaviour.lightsUpwards, ledBounds[0], ledBounds[1]);
    layoutValid = true;
}

juce::Rectangle<float> LedMeterBar::getLedBounds (int column, int led)
{
    if (! layoutValid)
        computeLayout();

    // Any column other than 0 reads the right column, and led is clamped to 0..14, so a bad index
    // gives an end LED rather than reading past the array.
    return ledBounds[column != 0 ? 1 : 0][(size_t) juce::jlimit (0, 14, led)];
}

void LedMeterBar::resetState()
{
    displayedDb[0] = displayedDb[1] = behaviour.restingDb;

    for (auto& column : ledLevels)
        column.fill (0.0f);

    // Staleness counts from now: the meter needs a fresh chunk after this point before the count
    // moves again.
    lastUpdateCount = processor->getMeterUpdateCount();
    staleTicks = 0;
}

void LedMeterBar::resized()
{
    computeLayout();
    resetState();
    repaint();
}

float LedMeterBar::targetBrightness (int led, float x) const
{
    // Distances are taken in the direction the meter lights, so one rule serves both meters:
    // positive means "past the threshold". Negating a difference is exact, so each meter sees
    // the same numbers as a rule written out for its own direction.
    const auto& thresholds = behaviour.thresholdsDb;
    const float sign = behaviour.lightsUpwards ? 1.0f : -1.0f;
    const auto i = (size_t) led;

    // A level exactly on a threshold lights that LED fully. LED 0 has no previous threshold, so it
    // is only ever fully lit or dark. Example, rising meter with thresholds -12 and -6 dB and x =
    // -9: -3 < 0, so not lit; -9 - (-12) = 3 > 0, so c = 3/6 = 0.5 and partialGlow gives about
    // 0.47.
    if (sign * (x - thresholds[i]) >= 0.0f)
        return 1.0f;

    if (led > 0 && sign * (x - thresholds[i - 1]) > 0.0f)
    {
        // The 0.001 floor keeps equal or reversed neighbouring thresholds from dividing by zero or
        // flipping the sign.
        const float c = juce::jlimit (0.0f, 1.0f, sign * (x - thresholds[i - 1])
                                                      / juce::jmax (sign * (thresholds[i] - thresholds[i - 1]), 0.001f));
        return LedMeterRules::partialGlow (c);
    }

    return 0.0f;
}

void LedMeterBar::timerCallback()
{
    float values[2];
    values[0] = readLevelDb (0);
    // With a single output channel the right column mirrors the left.
    values[1] = processor->getTotalNumOutputChannels() > 1 ? readLevelDb (1) : values[0];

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

    const bool stopped = behaviour.restsWhileStopped && processor->getHostTransportState() == hostTransportStopped;

    // The resting level goes through nextDisplayedDb like any reading, so the meter falls back
    // with its own ballistics instead of jumping.
    if (stopped || staleTicks > staleTickLimit)
        values[0] = values[1] = behaviour.restingDb;

    bool changed = false;

    for (int c = 0; c < 2; ++c)
    {
        displayedDb[c] = nextDisplayedDb (values[c], displayedDb[c]);

        for (int i = 0; i < LedMeterRules::numLeds; ++i)
            changed = LedMeterRules::smoothLevel (ledLevels[c][(size_t) i], targetBrightness (i, displayedDb[c])) || changed;
    }

    if (changed)
        repaint();
}

void LedMeterBar::paint (juce::Graphics& g)
{
    if (! layoutValid)
        computeLayout();

    for (int i = 0; i < LedMeterRules::numLeds; ++i)
        for (int c = 0; c < 2; ++c)
            LedMeterRules::paintLed (g, ledBounds[c][(size_t) i], ledLevels[c][(size_t) i], ledColour (i));
}
