/*
 * Drives the hitbox's hover level, which its look-and-feel reads to draw the veil. Pointer entry
 * and presses ease the level towards 1 and exit eases it towards 0, each time from wherever the
 * level stands. A 16 ms timer then steps a smoothstep over 150 ms, repainting on every step and
 * stopping once the fade is complete.
 */
#include "InfoPanelHitbox.h"

InfoPanelHitbox::~InfoPanelHitbox()
{
    // Stopped here so no timer callback can reach a hitbox that is being destroyed.
    stopTimer();
}

void InfoPanelHitbox::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    animateHoverTo (1.0f);
}

void InfoPanelHitbox::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    animateHoverTo (0.0f);
}

void InfoPanelHitbox::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    animateHoverTo (1.0f);
}

void InfoPanelHitbox::mouseUp (const juce::MouseEvent& e)
{
    juce::TextButton::mouseUp (e);
}

void InfoPanelHitbox::animateHoverTo (float level)
{
    // Starting from the current level lets a reversal mid-fade, such as leaving before the fade-in
    // ends, carry on without a jump.
    hoverStartLevel = hoverLevel;
    hoverTargetLevel = juce::jlimit (0.0f, 1.0f, level);
    hoverStartMs = now();
    startTimer (16);
}

void InfoPanelHitbox::timerCallback()
{
    const auto t = juce::jlimit (0.0f, 1.0f, (float) (now() - hoverStartMs) / 150.0f);
    // Smoothstep of t: at 75 ms t is 0.5 and the factor is (3 - 1) * 0.25 = 0.5, so a fade from 0
    // to 1 stands at 0.5.
    hoverLevel = hoverStartLevel + (hoverTargetLevel - hoverStartLevel) * (3.0f - 2.0f * t) * t * t;

    if (t >= 1.0f)
        stopTimer();

    repaint();
}
