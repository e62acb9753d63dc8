#pragma once

#include "ArtKit.h"

#include <map>

// A picture of the whole window built the way the editor builds it: the background at half
// size, the knob images turned and scaled exactly as the knob look-and-feel does, the fader
// caps, lit meters, the header buttons and the captions. Used to judge the images together.
namespace PreviewArt
{
    // images: "background", "mono", "red", "white", "black", "sliderBlue", "sliderWhite".
    // Drawn at 2x so the detail can be inspected.
    juce::Image renderPreview (const ArtKit::Typefaces& faces, const std::map<juce::String, juce::Image>& images, bool mono);

    // Every knob at five points of its travel and every fader cap, at twice the on-screen
    // size on the faceplate colour, to check that the pictures hold up as they turn.
    juce::Image renderControlSheet (const std::map<juce::String, juce::Image>& images);
}
