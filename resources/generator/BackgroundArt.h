#pragma once

#include "ArtKit.h"

// The editor's faceplate at twice the window size: header, three plates, meter wells, fader
// slots, knob sockets with their scales, and the lettering the editor does not draw itself.
// The mono variant fades over it when the bus is not stereo: the mid and side knobs are gone
// there, so their sockets and scales are too.
namespace BackgroundArt
{
    juce::Image renderBackground (const ArtKit::Typefaces& faces, bool mono);
}
