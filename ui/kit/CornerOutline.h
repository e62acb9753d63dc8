#pragma once

#include <juce_graphics/juce_graphics.h>

// The rule the kit's flat shapes (buttons, overlays) share for their four corner radii, kept in
// the order top-left, top-right, bottom-left, bottom-right.
namespace CornerOutline
{
    void setRadii (float (&radii)[4], float topLeft, float topRight, float bottomLeft, float bottomRight) noexcept;

    float largestRadius (const float (&radii)[4]) noexcept;

    bool sameRadii (const float (&a)[4], const float (&b)[4]) noexcept;

    // Replaces the path's content: a plain rectangle when no radius is above 0, otherwise a
    // rounded rectangle with one corner size, the largest radius, for both axes, rounding only
    // the corners whose radius is above 0.
    void build (juce::Path& path, juce::Rectangle<float> bounds, const float (&radii)[4]);
} // namespace CornerOutline
