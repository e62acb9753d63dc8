#pragma once

#include <juce_graphics/juce_graphics.h>

// The rotary knob images. The editor turns each picture about its centre, so every bit of
// shading here is round (the same at any angle) and only the pointer, at twelve o'clock,
// and the knurled skirt show the turn. The fixed drop shadow lives in the faceplate.
namespace KnobArt
{
    struct KnobLook
    {
        juce::Colour capCentre;
        juce::Colour capEdge;
        juce::Colour pointer;
        juce::Colour skirt;
        int ridges = 48;
        float pointerWidth = 9.0f;   // in a 256-unit drawing
        bool machinedCap = false;    // fine concentric turning marks on the cap
    };

    KnobLook redLook();
    KnobLook whiteLook();
    KnobLook blackLook();
    KnobLook orangeLook();

    // A knob of size x size pixels, upright (pointer straight up), transparent outside.
    juce::Image renderKnob (int size, const KnobLook& look);

    // Radii of the visible knob as fractions of the image size, for the faceplate's sockets.
    constexpr float skirtRadiusFraction = 104.0f / 256.0f;
    constexpr float capRadiusFraction = 84.0f / 256.0f;
}
