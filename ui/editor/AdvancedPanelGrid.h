#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where every control of the advanced panel sits, in the panel's own coordinates. Pure integer
// arithmetic on the panel's width, so the layout can be checked without a window.
//
// The first column (page button, the DSP scalars, the four toggles, the release knob) is fixed
// at 221 pixels. The two other columns share what is left after the first column, the gaps and
// a right margin as wide as the left one, so the third column always ends inside the panel.
struct AdvancedPanelGrid
{
    struct Row
    {
        juce::Rectangle<int> label, slider;
    };

    static constexpr int numModes = 10;

    static constexpr int unit = 16;
    static constexpr int left = 18;
    static constexpr int top = 39;
    static constexpr int rowPitch = 26;
    static constexpr int firstColumnWidth = 221;
    static constexpr int columnGap = unit;
    static constexpr int rightMargin = left;
    static constexpr int labelWidth = 90;
    static constexpr int toggleHeight = 25;

    static AdvancedPanelGrid forPanelWidth (int panelWidth);

    int columnWidth = 0;
    int column2 = 0;
    int column3 = 0;

    juce::Rectangle<int> pageButton;

    // First column, 26-pixel rows.
    Row exciter, rectifier, transient, stereoMismatch, saturationPush;
    juce::Rectangle<int> memoryToggle, slewToggle, dynBiasToggle, transientToggle;
    juce::Rectangle<int> grReleaseLabel, grReleaseKnob;

    // Columns two and three: per-mode gains in 26-pixel rows (0..5 in column two, 6..9 in
    // column three), low-cuts in column two, TRIM and EQ in 17-pixel rows.
    std::array<Row, numModes> modeGain, modeTrim, modeEq;
    std::array<Row, 2> lowCut;
    juce::Rectangle<int> driveToggle, staticBiasToggle;
};
