#pragma once

#include "ArtKit.h"

// The design grid: the editor's layout at three times its size on a 16-pixel grid, with every
// control's box named. A working sheet for whoever redraws the faceplate; the plug-in does not
// show it.
namespace GridArt
{
    juce::Image renderGrid (const ArtKit::Typefaces& faces);
}
