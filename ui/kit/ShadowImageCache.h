#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

// Blurred shadow images, one per distinct size, corner radius, blur and colour, kept for the
// life of the module so a panel that repaints never blurs again. Message thread only.
class ShadowImageCache
{
public:
    // The cached image for the key, rendered on a miss. Sizes below 1 count as 1, blurs below 2
    // as 2; radii that agree to 1/100 share the image made with the first of them.
    static const juce::Image& get (int width, int height, float cornerRadius, juce::Colour colour, int blur);

    // Number of images made so far.
    static size_t size();

private:
    struct Key
    {
        int width, height, radiusHundredths, blur;
        juce::uint32 argb;

        bool operator< (const Key& other) const noexcept;
    };

    static std::map<Key, juce::Image>& images();
};

const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur);

// A rounded rectangle of width × height in the colour, blurred, on a transparent ARGB image with
// a margin of max(6, 2 × blur + 6) pixels on every side.
juce::Image renderBlurredShadow (int width, int height, float cornerRadius, juce::Colour colour, int blur);
