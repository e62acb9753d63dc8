#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor places its controls, in editor pixels (the window is 752 x 480; the
// backgrounds hold twice that). The faceplate art is drawn around these rectangles, so they
// must follow the editor's own layout.
namespace EditorGeometry
{
    constexpr int width = 752;
    constexpr int height = 480;
    constexpr float headerHeight = 64.0f;

    // Header row: the logo hit area and the seven buttons.
    const juce::Rectangle<float> logoArea { 32.0f, 0.0f, 128.0f, 64.0f };
    const juce::Rectangle<float> prevPresetButton { 172.0f, 15.0f, 34.0f, 34.0f };
    const juce::Rectangle<float> presetDisplay { 206.0f, 15.0f, 276.0f, 34.0f };
    const juce::Rectangle<float> nextPresetButton { 482.0f, 15.0f, 34.0f, 34.0f };
    const juce::Rectangle<float> slotAButton { 528.0f, 15.0f, 34.0f, 34.0f };
    const juce::Rectangle<float> slotBButton { 562.0f, 15.0f, 34.0f, 34.0f };
    const juce::Rectangle<float> drawerButton { 608.0f, 15.0f, 34.0f, 34.0f };
    const juce::Rectangle<float> bypassButton { 654.0f, 15.0f, 50.0f, 34.0f };

    // Vertical faders drawn with the blue cap: the cap (40 x 39) runs the whole box.
    const juce::Rectangle<float> inputFader { 156.0f, 96.0f, 40.0f, 199.0f };
    const juce::Rectangle<float> outputFader { 556.0f, 96.0f, 40.0f, 199.0f };
    constexpr float faderCapHeight = 39.0f;

    // Knobs: the 256-pixel images go into the 128 boxes, the 128-pixel ones into the 64 boxes.
    const juce::Rectangle<float> driveKnob { 240.0f, 112.0f, 128.0f, 128.0f };
    const juce::Rectangle<float> ceilingKnob { 384.0f, 112.0f, 128.0f, 128.0f };
    const juce::Rectangle<float> hpfKnob { 144.0f, 336.0f, 64.0f, 64.0f };
    const juce::Rectangle<float> midKnob { 240.0f, 336.0f, 64.0f, 64.0f };
    const juce::Rectangle<float> sideKnob { 448.0f, 336.0f, 64.0f, 64.0f };
    const juce::Rectangle<float> lpfKnob { 544.0f, 336.0f, 64.0f, 64.0f };

    // Captions the editor draws itself, and the two the faceplate carries (the filter knobs
    // have none of their own).
    const juce::Rectangle<float> inCaption { 140.0f, 283.0f, 72.0f, 24.0f };
    const juce::Rectangle<float> outCaption { 540.0f, 283.0f, 72.0f, 24.0f };
    const juce::Rectangle<float> driveCaption { 224.0f, 240.0f, 160.0f, 40.0f };
    const juce::Rectangle<float> ceilingCaption { 368.0f, 240.0f, 160.0f, 40.0f };
    const juce::Rectangle<float> midCaption { 224.0f, 408.0f, 96.0f, 24.0f };
    const juce::Rectangle<float> sideCaption { 432.0f, 408.0f, 96.0f, 24.0f };
    const juce::Rectangle<float> hpfCaption { 128.0f, 408.0f, 96.0f, 24.0f };
    const juce::Rectangle<float> lpfCaption { 528.0f, 408.0f, 96.0f, 24.0f };

    // Clip-mode fader: ten detents; the white cap's centre runs between the box edges less the
    // thumb radius of 12.
    const juce::Rectangle<float> clipModeSelector { 224.0f, 280.0f, 308.0f, 39.0f };
    const juce::Rectangle<float> clipModeLabel { 224.0f, 307.0f, 308.0f, 40.0f };
    constexpr float clipModeThumbRadius = 12.0f;
    constexpr int clipModeCount = 10;

    // LED meters: two columns of fifteen LEDs each.
    const juce::Rectangle<float> grMeter { 56.0f, 124.0f, 48.0f, 272.0f };
    const juce::Rectangle<float> peakMeter { 648.0f, 124.0f, 48.0f, 272.0f };

    // Knob travel: 1.25 pi to 2.75 pi, clockwise from twelve o'clock.
    constexpr float rotaryStart = 1.25f * juce::MathConstants<float>::pi;
    constexpr float rotaryEnd = 2.75f * juce::MathConstants<float>::pi;

    inline float angleAt (float proportion)
    {
        return rotaryStart + (rotaryEnd - rotaryStart) * proportion;
    }

    // Centre of the clip-mode cap for a mode index.
    inline float clipModeX (int index)
    {
        const auto left = clipModeSelector.getX() + clipModeThumbRadius;
        const auto span = clipModeSelector.getWidth() - 2.0f * clipModeThumbRadius;
        return left + span * (float) index / (float) (clipModeCount - 1);
    }

    // Centre of a blue fader cap for a gain in dB (-24 .. 24, linear).
    inline float faderCentreY (const juce::Rectangle<float>& fader, float gainDb)
    {
        const auto proportion = (gainDb + 24.0f) / 48.0f;
        const auto lowest = fader.getBottom() - faderCapHeight * 0.5f;
        const auto highest = fader.getY() + faderCapHeight * 0.5f;
        return lowest + (highest - lowest) * proportion;
    }

    // LED rows of a meter as the meter lays them out: 17 px squares 1.5 px apart, scaled to
    // fit, centred. Row 0 is the top row.
    inline float meterRowCentreY (const juce::Rectangle<float>& meter, int row)
    {
        const auto h = juce::jmax (meter.getHeight() - 2.0f, 0.0f);
        const auto s = juce::jmin (h / 276.0f, 1.0f);
        const auto led = 17.0f * s;
        const auto gap = 1.5f * s;
        const auto y0 = (h - (15.0f * led + 14.0f * gap)) * 0.5f + 1.0f;
        return meter.getY() + y0 + (float) row * (led + gap) + led * 0.5f;
    }
}
