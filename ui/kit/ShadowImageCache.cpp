/*
 * Keeps one blurred shadow image per key in a never-freed std::map. get normalises its arguments
 * into a Key and returns the stored image on a hit; on a miss it renders the image with
 * renderBlurredShadow and stores it. Nothing is ever erased, so returned references stay valid for
 * the module's life.
 */
#include "ShadowImageCache.h"

#include "StackBlur.h"

#include <map>
#include <tuple>

bool ShadowImageCache::Key::operator< (const Key& other) const noexcept
{
    // std::tie gives the lexicographic strict ordering std::map needs; keys are equal only when
    // all five fields match.
    return std::tie (width, height, radiusHundredths, blur, argb)
         < std::tie (other.width, other.height, other.radiusHundredths, other.blur, other.argb);
}

std::map<ShadowImageCache::Key, juce::Image>& ShadowImageCache::images()
{
    // Never destroyed: panels may still paint while the module's statics are torn down.
    static auto* cache = new std::map<Key, juce::Image>();
    return *cache;
}

const juce::Image& ShadowImageCache::get (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    // The radius goes in as hundredths, so 4.001 and 4.004 both become 400 and share one image.
    const Key key { juce::jmax (1, width), juce::jmax (1, height), juce::roundToInt (cornerRadius * 100.0f),
                    juce::jmax (2, blur), colour.getARGB() };

    auto& cache = images();

    if (auto found = cache.find (key); found != cache.end())
        return found->second;

    // The image is rendered with the normalised size and blur but with the raw cornerRadius of the
    // first request.
    auto image = renderBlurredShadow (key.width, key.height, cornerRadius, colour, key.blur);
    return cache.emplace (key, std::move (image)).first->second;
}

size_t ShadowImageCache::size()
{
    return images().size();
}

const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    return ShadowImageCache::get (width, height, cornerRadius, colour, blur);
}

juce::Image renderBlurredShadow (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    const int w = juce::jmax (1, width);
    const int h = juce::jmax (1, height);
    // The margin leaves room for the blur to spread outward; blur 24 gives 54 px on each side.
    const int margin = juce::jmax (6, 2 * blur + 6);

    juce::Image image (juce::Image::ARGB, w + 2 * margin, h + 2 * margin, true, juce::NativeImageType());

    {
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) margin, (float) margin, (float) w, (float) h, cornerRadius);
    }

    if (image.isValid() && image.getWidth() > 0 && image.getHeight() > 0 && blur > 0)
    {
        // The blur is clamped to the 2 .. 254 range that the blur functions accept.
        const int radius = juce::jmin (juce::jmax (blur, 2), 254);

        switch (image.getFormat())
        {
            case juce::Image::ARGB:          stackBlurARGB (image, radius); break;
            case juce::Image::RGB:           stackBlurRGB (image, radius); break;
            case juce::Image::SingleChannel: stackBlurSingleChannel (image, radius); break;
            case juce::Image::UnknownFormat:
            default:                         break;
        }
    }

    return image;
}
