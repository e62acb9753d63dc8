#pragma once

#include <juce_graphics/juce_graphics.h>

// The StackBlur algorithm (Mario Klingemann's, with its standard 8-bit multiplier and shift
// tables): a close, integer-only approximation of a Gaussian blur whose cost does not grow with
// the radius. Each blurs the image in place, rows first and then columns; pixels beyond an
// edge repeat the edge pixel. The radius must lie in 2 .. 254.

// All four bytes of each pixel (the data is premultiplied, so colour and alpha blur alike).
void stackBlurARGB (juce::Image& image, int radius);

// The three bytes of each pixel of a 3-byte RGB image.
void stackBlurRGB (juce::Image& image, int radius);

// One byte per pixel.
void stackBlurSingleChannel (juce::Image& image, int radius);
