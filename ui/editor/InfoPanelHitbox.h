#pragma once

#include "ui/kit/HoverLevelSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The click area over the logo that opens the information panel. Invisible until the pointer
// comes near: its look-and-feel draws a dark veil at the hover level, which eases in and out
// along a smoothstep over 150 ms. Message thread only.
class InfoPanelHitbox : public juce::TextButton,
                        public HoverLevelSource,
                        private juce::Timer
{
public:
    InfoPanelHitbox() = default;
    ~InfoPanelHitbox() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Eases the veil towards level (0 .. 1) from where it is now.
    void animateHoverTo (float level);

    float getHoverLevel() const override { return hoverLevel; }

    // Runs one animation step at once; the timer calls the same thing every 16 ms.
    void advanceAnimation() { timerCallback(); }
    bool isAnimating() const noexcept { return isTimerRunning(); }

protected:
    // Millisecond clock of the fade; tests step it by hand.
    virtual juce::uint32 now() const { return juce::Time::getMillisecondCounter(); }

private:
    void timerCallback() override;

    float hoverLevel = 0.0f;
    float hoverStartLevel = 0.0f;
    float hoverTargetLevel = 0.0f;
    juce::uint32 hoverStartMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanelHitbox)
};
