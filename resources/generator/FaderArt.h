#pragma once

#include <juce_graphics/juce_graphics.h>

// Fader caps, held at twice their on-screen size. They slide without turning, so they carry a
// top light like the faceplate.
namespace FaderArt
{
    // 80 x 78: the blue cap of the input and output faders.
    juce::Image renderBlueCap();

    // 80 x 48: the plain dark vertical cap.
    juce::Image renderSliderCap();

    // 48 x 78: the white cap of the horizontal clip-mode fader.
    juce::Image renderWhiteCap();
}
