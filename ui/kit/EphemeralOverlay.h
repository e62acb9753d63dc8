#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A translucent rounded rectangle that fades in and out on its own: blinks over a clicked
// button or the preset display, and dims the window while Bypass is on. It never takes clicks,
// so it never blocks the controls below it. Fades are linear, advanced by a fixed 1/60 s per
// 16 ms tick. Callers place it (bounds, parent) before starting it. Message thread only.
class EphemeralOverlay : public juce::Component,
                         private juce::Timer
{
public:
    EphemeralOverlay();
    ~EphemeralOverlay() override;

    void setFillColour (juce::Colour colour);
    void setCornerRadius (float radius);
    void setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight);

    // Blinks `repeatCount` times (at least once): from 0 up to peakOpacity, then back to 0,
    // then hides.
    void flash (float peakOpacity, int fadeInMs, int fadeOutMs, int repeatCount);

    // Fades from the current opacity to peakOpacity and stays there.
    void fadeInAndHold (float peakOpacity, int fadeInMs);

    // Fades from the current opacity to 0 and hides.
    void fadeOutAndHide (int fadeOutMs);

    void paint (juce::Graphics& g) override;

    bool isAnimating() const noexcept        { return isTimerRunning(); }
    juce::Colour getFillColour() const noexcept { return fillColour; }

    // Runs one animation tick at once; the timer calls the same thing every 16 ms.
    void advance()                           { timerCallback(); }

private:
    void timerCallback() override;
    void start();
    void applyOpacity (float opacity);

    int holdAtPeak = 0;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float peakOpacity = 0.2f;
    float startOpacity = 0.0f;
    float elapsedSeconds = 0.0f;
    int phase = 0;
    int repeatCount = 0;
    float cornerRadii[4] { 8.0f, 8.0f, 8.0f, 8.0f };
    juce::Colour fillColour { 0x33ffffff };

    juce::Path outline;
    juce::Rectangle<int> outlineSize;
    float outlineRadii[4] {};
    bool outlineValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
