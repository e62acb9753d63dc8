/*
 * Stores, compares and turns into a path the four corner radii, held in top-left, top-right,
 * bottom-left, bottom-right order. build takes a single corner size from the largest radius, so
 * radii of 4, 8, 0, 0 round both top corners at 8 and leave the bottom corners square.
 */
#include "CornerOutline.h"

#include <algorithm>

namespace CornerOutline
{
    void setRadii (float (&radii)[4], float topLeft, float topRight, float bottomLeft, float bottomRight) noexcept
    {
        radii[0] = topLeft;
        radii[1] = topRight;
        radii[2] = bottomLeft;
        radii[3] = bottomRight;
    }

    float largestRadius (const float (&radii)[4]) noexcept
    {
        return juce::jmax (juce::jmax (radii[0], radii[1]), juce::jmax (radii[2], radii[3]));
    }

    bool sameRadii (const float (&a)[4], const float (&b)[4]) noexcept
    {
        return std::equal (std::begin (a), std::end (a), std::begin (b));
    }

    void build (juce::Path& path, juce::Rectangle<float> bounds, const float (&radii)[4])
    {
        path.clear();

        const float largest = largestRadius (radii);

        if (largest <= 0.0f)
        {
            path.addRectangle (bounds);
            return;
        }

        // juce::Path takes one size for every rounded corner, which is why each corner gets only
        // an on or off flag here.
        path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                  largest, largest,
                                  radii[0] > 0.0f, radii[1] > 0.0f, radii[2] > 0.0f, radii[3] > 0.0f);
    }
} // namespace CornerOutline
