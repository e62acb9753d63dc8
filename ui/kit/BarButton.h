#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The plug-in's one push button: a flat shape with per-corner rounding, a highlight that eases
// in on hover and press and out on leave (smoothstep over 150 ms), an optional 150 ms label
// cross-fade, a right-click callback that never clicks, and no reaction to keys.
//
// Component properties read when needed: "role" and "modeIndex" pick the role colours,
// "isPresetDisplay" shortens the label with "..." and never cross-fades it, "menuHoverLock"
// keeps the highlight lit after the pointer leaves while a menu from this button is open.
// Message thread only.
class BarButton : public juce::Button,
                  private juce::Timer
{
public:
    BarButton (const juce::String& name, const juce::Font& font);
    ~BarButton() override;

    void setLabelText (const juce::String& text);
    void setLabelFont (const juce::Font& font);
    void setLabelTextImmediate (const juce::String& text);
    void setLabelTextAnimated (const juce::String& text);

    void setCornerRadius (float radius);
    void setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight);

    // Draws the button lit as if it were toggled on; repaints only on a change.
    void setHighlighted (bool shouldBeHighlighted);

    // Eases the highlight level to `level` (0 .. 1) over 150 ms.
    void animateHighlightTo (float level);

    const juce::Path& getOutlinePath (juce::Rectangle<float> bounds);

    static juce::String fitTextWithEllipsis (const juce::String& text, const juce::Font& font, int maxWidth);
    static float measureTextWidth (const juce::String& text, const juce::Font& font);

    float getHoverLevel() const noexcept              { return hoverLevel; }
    bool isHighlightForced() const noexcept           { return forcedHighlight; }
    bool isFading() const noexcept                    { return fading; }
    float getFadeProgress() const noexcept            { return fadeProgress; }
    const juce::String& getFadeFromText() const noexcept { return fadeFromText; }
    const juce::Font& getLabelFont() const noexcept   { return labelFont; }
    float getCornerRadius (int corner) const noexcept { return cornerRadii[juce::jlimit (0, 3, corner)]; }

    // Runs one animation step at once; the timer calls the same thing every 16 ms.
    void advanceAnimation()                           { timerCallback(); }
    bool isAnimating() const noexcept                 { return isTimerRunning(); }

    // Set directly by the owner.
    std::function<void (const juce::MouseEvent&)> onRightClick;
    bool brightText = false;
    bool useRoleColours = false;
    bool accentHighlight = false;
    juce::Justification justification { juce::Justification::centred };
    int indent = 0;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    // Millisecond clock of the animations; tests step it by hand.
    virtual juce::uint32 now() const { return juce::Time::getMillisecondCounter(); }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void timerCallback() override;
    void invalidateOutline() noexcept { outlineValid = false; }

    struct Look
    {
        juce::Colour fill, label;
    };

    Look chooseLook() const;

    juce::Font labelFont;
    bool forcedHighlight = false;
    float cornerRadii[4] { 6.0f, 6.0f, 6.0f, 6.0f };
    bool rightButtonDown = false;

    float hoverLevel = 0.0f;
    float hoverStartLevel = 0.0f;
    float hoverTargetLevel = 0.0f;
    juce::uint32 hoverStartTime = 0;

    juce::String fadeFromText;
    juce::String fadeToText;
    float fadeProgress = 1.0f;
    juce::uint32 fadeStartTime = 0;
    bool fading = false;

    juce::Path outlinePath;
    juce::Rectangle<float> outlineBounds;
    float outlineRadii[4] {};
    bool outlineValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
