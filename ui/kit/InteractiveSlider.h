#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class InlineInputCapsule;

// The knob and fader of the editor: a slider that shows its value while it is handled and takes
// a typed value after a double click.
//
// Caption mode (a caption label attached with setValueLabel): a press fades the caption's own
// text out and the value in; the value stays while the mouse is down and 2.5 s after release,
// then the caption's text fades back. A double click opens an InlineInputCapsule over the caption.
//
// Overlay mode (no caption): the value is painted over the knob from the press until 2.5 s after
// release, then fades over 0.5 s. A double click opens an InlineEditLabel across the knob.
//
// Typed text goes through textToValue when the owner installs one, otherwise through the kit's
// strict parser cut to two decimals; it is clamped to the range and applied with a synchronous
// notification so a parameter attachment sees an ordinary user change. Message thread only.
class InteractiveSlider : public juce::Slider,
                          private juce::Timer
{
public:
    enum CaptionPhase
    {
        Idle = 0,
        NameFadingOut,
        ValueFadingIn,
        ValueWhileDragging,
        ValueHolding,
        ValueFadingOut,
        NameFadingIn
    };

    // The editable label laid across the knob in overlay mode.
    struct InlineEditLabel : public juce::Label
    {
        juce::TextEditor* createEditorComponent() override;

        juce::Colour textColour;
        float fontHeight = 18.0f;
        bool fontBold = false;
        bool fontJost = false;
    };

    InteractiveSlider();
    ~InteractiveSlider() override;

    // Attaches the caption (null detaches). Its text is remembered the first time only.
    void setValueLabel (juce::Label* label);

    // Closes an open inline entry without applying it. The editor calls it before it goes.
    void closeInlineEditor();

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void valueChanged() override;

    // The font of the value read-out and the inline label.
    juce::Font getValueFont() const;

    int getCaptionPhase() const noexcept            { return captionPhase; }
    float getValueOpacity() const noexcept          { return valueOpacity; }
    bool isInlineEditing() const noexcept           { return inlineEditing; }
    bool isOverlayFading() const noexcept           { return overlayFading; }
    InlineEditLabel* getInlineLabel() const noexcept { return inlineLabel.get(); }
    InlineInputCapsule* getInputCapsule() const noexcept { return inputCapsule; }
    juce::Label* getValueLabel() const noexcept     { return valueLabel; }

    // Runs one animation step at once; the timer calls the same thing.
    void advanceAnimation()                         { timerCallback(); }
    bool isAnimating() const noexcept               { return isTimerRunning(); }

    // Installed and set directly by the editor.
    std::function<juce::String (double)> valueToText;
    std::function<double (const juce::String&, double)> textToValue;
    bool showValueOverlay = true;
    int dragDistance = 500;
    int fineDragDistance = 4000;
    float valueFontHeight = 18.0f;
    bool valueFontBold = false;
    bool valueFontJost = false;

protected:
    // Clocks of the animations; tests step them by hand.
    virtual juce::uint32 now() const         { return juce::Time::getMillisecondCounter(); }
    virtual juce::int64 wallClockMs() const  { return juce::Time::getCurrentTime().toMilliseconds(); }

private:
    void timerCallback() override;
    void captionTick();
    void overlayTick();

    void setDragSensitivityFor (const juce::MouseEvent& e);
    void showValueNow();
    void resetValueDisplay();
    void startPhase (CaptionPhase phase);
    void setCaptionText (const juce::String& text);
    void setCaptionAlpha (float alpha);

    void openCaptionEntry();
    void openOverlayEntry();
    void commitFromCapsule (const juce::String& text);
    void cancelCapsuleEntry();
    void commitFromInlineLabel();
    void applyTypedText (const juce::String& text);

    bool overlayFading = false;
    juce::int64 overlayFadeStart = 0;
    float valueOpacity = 0.0f;
    bool inlineEditing = false;

    std::unique_ptr<InlineEditLabel> inlineLabel;
    InlineInputCapsule* inputCapsule = nullptr;
    juce::Label* valueLabel = nullptr;
    juce::String savedCaptionText;
    bool captionMouseDown = false;
    int captionPhase = Idle;
    juce::uint32 captionPhaseStart = 0;

    int nameFadeOutMs = 100;
    int valueFadeInMs = 50;
    int valueHoldMs = 2500;
    int valueFadeOutMs = 100;
    int nameFadeInMs = 50;
    int holdAfterEntryMs = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
