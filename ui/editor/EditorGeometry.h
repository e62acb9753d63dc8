#pragma once

#include <juce_graphics/juce_graphics.h>

// Where everything sits in the 752 x 480 window (x, y, width, height), matching the faceplate
// art. Rectangles of controls inside a panel are in that panel's coordinates.
namespace Layout
{
    constexpr int windowWidth = 752;
    constexpr int windowHeight = 480;
    constexpr int headerHeight = 64;

    // Header row
    inline const juce::Rectangle<int> prevPresetButton { 172, 15, 34, 34 };
    constexpr int presetDisplayX = 206;
    constexpr int headerButtonY = 15;
    constexpr int headerButtonSize = 34;
    constexpr int bypassWidth = 50;
    constexpr int bypassRightInset = 98;   // bypass x = window width - this
    constexpr int headerButtonPitch = 46;  // a button, then a 12-pixel gap
    constexpr int slotPairPitch = 34;      // A and B touch

    // Knobs and faders
    inline const juce::Rectangle<int> inputKnob { 156, 96, 40, 199 };
    inline const juce::Rectangle<int> outputKnob { 556, 96, 40, 199 };
    inline const juce::Rectangle<int> hpfKnob { 144, 336, 64, 64 };
    inline const juce::Rectangle<int> midKnob { 240, 336, 64, 64 };
    inline const juce::Rectangle<int> sideKnob { 448, 336, 64, 64 };
    inline const juce::Rectangle<int> lpfKnob { 544, 336, 64, 64 };
    inline const juce::Rectangle<int> driveKnob { 240, 112, 128, 128 };
    inline const juce::Rectangle<int> ceilingKnob { 384, 112, 128, 128 };
    inline const juce::Rectangle<int> clipModeSelector { 224, 280, 308, 39 };
    constexpr int clipModeLabelOverlap = 12;  // the name rises into the fader's bottom
    constexpr int clipModeLabelHeight = 40;
    constexpr int captionUnit = 16;
    // "in" and "out" sit 12 pixels up into their fader's box: any higher and the fader cap at
    // -24 dB covers the top of the word.
    constexpr int faderCaptionLift = 12;

    // Meters
    inline const juce::Rectangle<int> grMeter { 56, 124, 48, 272 };
    inline const juce::Rectangle<int> peakMeter { 648, 124, 48, 272 };

    // Header drawer and its contents
    constexpr int drawerRightInset = 240;     // drawer x = window width - this
    inline const juce::Rectangle<int> headerDrawerSize { 0, 72, 224, 256 };
    inline const juce::Rectangle<int> oversamplingButton { 48, 16, 128, 32 };
    inline const juce::Rectangle<int> channelModeButton { 48, 56, 128, 32 };
    inline const juce::Rectangle<int> msPositionButton { 48, 96, 128, 32 };
    inline const juce::Rectangle<int> limiterModeButton { 48, 136, 128, 32 };
    inline const juce::Rectangle<int> deltaButton { 48, 176, 128, 32 };
    constexpr int versionLabelX = 16;
    constexpr int versionLabelGap = 8;
    constexpr int versionLabelWidth = 192;
    constexpr int versionLabelHeight = 24;

    // Information panel and its buttons
    inline const juce::Rectangle<int> infoPanelHitbox { 32, 0, 128, 64 };
    inline const juce::Rectangle<int> infoPanel { 8, 72, 240, 288 };
    inline const juce::Rectangle<int> firstInfoButton { 56, 152, 128, 32 };
    constexpr int infoButtonPitch = 40;

    // Advanced panel: at (12, 64), at most 1056 x 264 and 12 pixels from the window's sides
    constexpr int advancedPanelX = 12;
    constexpr int advancedPanelY = 64;
    constexpr int advancedPanelMaxWidth = 1056;
    constexpr int advancedPanelMaxHeight = 264;
} // namespace Layout
