/*
 * Drives the overlay with a two-phase fade on a 16 ms timer. flash, fadeInAndHold and
 * fadeOutAndHide set the targets, and start shows the overlay and runs the timer. Each tick moves
 * elapsedSeconds on by a fixed 1/60 s and interpolates linearly. holdAtPeak decides whether the
 * end of a fade-in stops the timer or turns into a fade-out, and repeatCount counts the blinks.
 * paint caches the rounded outline and rebuilds it only when the size or the radii change.
 */
#include "EphemeralOverlay.h"

#include "CornerOutline.h"

namespace
{
    constexpr float tickSeconds = 1.0f / 60.0f;
    constexpr int fadingIn = 0;
    constexpr int fadingOut = 2;
} // namespace

EphemeralOverlay::EphemeralOverlay()
{
    // The overlay stays hidden and transparent until a fade starts, and it takes no clicks, on
    // itself or on its children.
    setVisible (false);
    setAlpha (0.0f);
    setInterceptsMouseClicks (false, false);
}

EphemeralOverlay::~EphemeralOverlay()
{
    stopTimer();
}

void EphemeralOverlay::setFillColour (juce::Colour colour)
{
    fillColour = colour;
    repaint();
}

void EphemeralOverlay::setCornerRadius (float radius)
{
    setCornerRadii (radius, radius, radius, radius);
}

void EphemeralOverlay::setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight)
{
    CornerOutline::setRadii (cornerRadii, topLeft, topRight, bottomLeft, bottomRight);
    outlineValid = false;
    repaint();
}

void EphemeralOverlay::start()
{
    setVisible (true);
    // This raises the overlay above its siblings without taking the keyboard focus.
    toFront (false);
    startTimer (16);
}

void EphemeralOverlay::flash (float peak, int inMs, int outMs, int repeats)
{
    holdAtPeak = 0;
    fadeInMs = inMs;
    fadeOutMs = outMs;
    peakOpacity = peak;
    startOpacity = 0.0f;
    elapsedSeconds = 0.0f;
    phase = fadingIn;
    repeatCount = repeats;
    setAlpha (0.0f);
    start();
}

void EphemeralOverlay::fadeInAndHold (float peak, int inMs)
{
    holdAtPeak = 1;
    fadeInMs = inMs;
    peakOpacity = peak;
    // Starting from the current alpha lets a fade-out stopped halfway turn back without a jump.
    startOpacity = getAlpha();
    elapsedSeconds = 0.0f;
    phase = fadingIn;
    start();
}

void EphemeralOverlay::fadeOutAndHide (int outMs)
{
    // This is set so that the end of this fade-out hides the overlay, whatever repeatCount a flash
    // left behind.
    holdAtPeak = 1;
    fadeOutMs = outMs;
    startOpacity = getAlpha();
    elapsedSeconds = 0.0f;
    phase = fadingOut;
    start();
}

void EphemeralOverlay::applyOpacity (float opacity)
{
    // Component keeps its alpha in 1/255 steps; setting an equal value would only repaint.
    if (juce::roundToInt (juce::jlimit (0.0f, 1.0f, opacity) * 255.0f) != juce::roundToInt (getAlpha() * 255.0f))
        setAlpha (opacity);
}

void EphemeralOverlay::timerCallback()
{
    elapsedSeconds += tickSeconds;

    if (phase == fadingIn)
    {
        // For example, fadeInMs of 50 and a peak of 0.2 give e = 1/3 after one tick and an opacity
        // near 0.067, and about three ticks reach the peak. A zero duration counts as 1 ms.
        const float e = juce::jlimit (0.0f, 1.0f, elapsedSeconds / ((float) juce::jmax (fadeInMs, 1) / 1000.0f));
        applyOpacity (startOpacity + (peakOpacity - startOpacity) * e);

        if (e >= 1.0f)
        {
            if (holdAtPeak != 0)
            {
                stopTimer();
            }
            else
            {
                startOpacity = peakOpacity;
                phase = fadingOut;
                elapsedSeconds = 0.0f;
            }
        }
    }
    else
    {
        const float e = juce::jlimit (0.0f, 1.0f, elapsedSeconds / ((float) juce::jmax (fadeOutMs, 1) / 1000.0f));
        applyOpacity ((1.0f - e) * startOpacity);

        if (e >= 1.0f)
        {
            // flash with a count of 1 ends here at 0. A count of 0 or less drops to -1 or below,
            // so one blink still runs.
            --repeatCount;

            if (holdAtPeak == 0 && repeatCount > 0)
            {
                elapsedSeconds = 0.0f;
                phase = fadingIn;
                startOpacity = 0.0f;
                applyOpacity (0.0f);
                setVisible (true);
            }
            else
            {
                stopTimer();
                setVisible (false);
            }
        }
    }

    repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    g.setColour (fillColour);

    if (CornerOutline::largestRadius (cornerRadii) <= 0.0f)
    {
        g.fillRect (getLocalBounds());
        return;
    }

    if (! outlineValid || ! CornerOutline::sameRadii (cornerRadii, outlineRadii) || outlineSize != getLocalBounds())
    {
        CornerOutline::build (outline, getLocalBounds().toFloat(), cornerRadii);
        outlineSize = getLocalBounds();
        std::copy (std::begin (cornerRadii), std::end (cornerRadii), std::begin (outlineRadii));
        outlineValid = true;
    }

    g.fillPath (outline);
}
