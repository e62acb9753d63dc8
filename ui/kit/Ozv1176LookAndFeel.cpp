/*
 * Draws knobs and fader caps from embedded images, loaded once in the constructor into a map keyed
 * by name. Each slider picks its image through its "knob_type" property, and a slider with
 * "tube_mode_slider" set uses the "sliderWhite" cap. drawRotarySlider handles the vertical fader
 * types itself or passes them to drawLinearSlider. getSliderThumbRadius sizes the travel inset
 * that JUCE uses to compute the pixel positions these drawers get. Any slider whose image is
 * absent falls back to LookAndFeel_V4.
 */
#include "Ozv1176LookAndFeel.h"

#include <BinaryData.h>

namespace
{
    void drawImageInto (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target)
    {
        if (! image.isValid() || g.isClipEmpty())
            return;

        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (image, target, juce::RectanglePlacement::stretchToFit);
    }

    juce::String knobTypeOf (const juce::Slider& slider)
    {
        // A missing property gives an empty string, which matches no stored image name, so the
        // slider takes the V4 fallback.
        return slider.getProperties()["knob_type"].toString();
    }

    bool isTubeModeSlider (const juce::Slider& slider)
    {
        return (bool) slider.getProperties()["tube_mode_slider"];
    }

    // An image that cannot be decoded stays null: its knob falls back to the V4 drawing.
    juce::Image loadImage (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }
} // namespace

Ozv1176LookAndFeel::Ozv1176LookAndFeel()
{
    // Through JUCE's image cache, so a second editor shares the decoded images.
    knobImages["red"] = loadImage (BinaryData::BRISKOTANE_KNOB_RED_png, BinaryData::BRISKOTANE_KNOB_RED_pngSize);
    knobImages["orange"] = loadImage (BinaryData::briskotane_KNOB_ORANGE_png, BinaryData::briskotane_KNOB_ORANGE_pngSize);
    knobImages["black"] = loadImage (BinaryData::BRISKOTANE_KNOB_BLACK_png, BinaryData::BRISKOTANE_KNOB_BLACK_pngSize);
    knobImages["white"] = loadImage (BinaryData::BRISKOTANE_KNOB_WHITE_png, BinaryData::BRISKOTANE_KNOB_WHITE_pngSize);
    knobImages["slider"] = loadImage (BinaryData::briskotane_SLIDER_png, BinaryData::briskotane_SLIDER_pngSize);
    knobImages["sliderBlue"] = loadImage (BinaryData::BRISKOTANE_SLIDER_BLUE_png, BinaryData::BRISKOTANE_SLIDER_BLUE_pngSize);
    knobImages["sliderWhite"] = loadImage (BinaryData::BRISKOTANE_SLIDER_WHITE_png, BinaryData::BRISKOTANE_SLIDER_WHITE_pngSize);
}

Ozv1176LookAndFeel::~Ozv1176LookAndFeel() = default;

juce::Image Ozv1176LookAndFeel::getKnobImage (const juce::String& name) const
{
    // The find avoids operator[], which would insert an empty entry for an unknown name in this
    // const lookup.
    if (auto found = knobImages.find (name); found != knobImages.end())
        return found->second;

    return {};
}

void Ozv1176LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                           juce::Slider& slider)
{
    const auto kt = knobTypeOf (slider);
    const auto image = getKnobImage (kt);

    if (! image.isValid())
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    // Fader images are drawn at half their pixel size.
    const float dw = (float) image.getWidth() * 0.5f;
    const float dh = (float) image.getHeight() * 0.5f;

    // sliderBlue in rotary style moves its cap itself. At sliderPos 0 the cap sits flush with the
    // bottom, and at 1 its top is at y. Example: y = 0, height 200 and dh 20 give bottom 180, and
    // sliderPos 0.5 puts the top at 90.
    if (kt == "sliderBlue")
    {
        const float bottom = (float) (y + height) - dh;
        const float top = bottom + ((float) y - bottom) * sliderPos;
        const float left = (float) x + ((float) width - dw) * 0.5f;
        drawImageInto (g, image, { left, top, dw, dh });
        return;
    }

    // Turns the 0..1 proportion into pixel positions inset by the thumb radius, bottom at 0 and
    // top at 1, then draws the cap as a vertical linear slider.
    if (kt == "slider")
    {
        const float r = (float) getSliderThumbRadius (slider);
        const float minPos = (float) (y + height) - r;
        const float maxPos = (float) y + r;
        const float pos = minPos + (maxPos - minPos) * sliderPos;
        drawLinearSlider (g, x, y, width, height, pos, minPos, maxPos, juce::Slider::LinearVertical, slider);
        return;
    }

    // A knob: scaled to fit the box, keeping its aspect, turned about its centre.
    const float imageWidth = (float) image.getWidth();
    const float imageHeight = (float) image.getHeight();
    // Uses the smaller of the two ratios, so the whole knob fits the box without distortion.
    const float scale = juce::jmin ((float) height / imageHeight, (float) width / imageWidth);
    const float angle = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * sliderPos;

    // Order matters: the image centre is moved to the origin first, so the scaling and rotation
    // happen about the knob's centre before it is moved to the box centre.
    const auto transform = juce::AffineTransform::translation (-imageWidth * 0.5f, -imageHeight * 0.5f)
                               .scaled (scale)
                               .rotated (angle)
                               .translated ((float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f);

    if (g.isClipEmpty())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, transform);
}

void Ozv1176LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPos, float, float,
                                           juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (isTubeModeSlider (slider))
    {
        const auto image = getKnobImage ("sliderWhite");

        if (! image.isValid())
            return;

        const float dw = (float) image.getWidth() * 0.5f;
        const float dh = (float) image.getHeight() * 0.5f;
        // Centred on its notch at both ends: the slider's travel is already inset by the thumb
        // radius, so only the component's own edges limit the cap.
        juce::ignoreUnused (x, width);
        // sliderPos is a pixel x here, and the cap is centred on it, then clamped to the
        // component's width. Example: width 200, dw 30, sliderPos 10 gives -5, clamped to 0.
        const float left = juce::jlimit (0.0f, juce::jmax (0.0f, (float) slider.getWidth() - dw), sliderPos - dw * 0.5f);
        // Vertically centred in the slider's box.
        const float top = (float) y + (float) height * 0.5f - dh * 0.5f;
        drawImageInto (g, image, { left, top, dw, dh });
        return;
    }

    const auto kt = knobTypeOf (slider);

    // Only the two vertical cap types are drawn from images. Every other linear slider is drawn by
    // V4 with its own style.
    if (kt != "slider" && kt != "sliderBlue")
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, 0.0f, 0.0f, slider.getSliderStyle(), slider);
        return;
    }

    const auto image = getKnobImage (kt);

    if (! image.isValid())
        return;

    const float dw = (float) image.getWidth() * 0.5f;
    const float dh = (float) image.getHeight() * 0.5f;
    float top = sliderPos - dh * 0.5f;
    // The cap is centred on the pixel position, then kept between y and y + height − dh so it
    // never leaves the track.
    top = top < (float) y ? (float) y : juce::jmin (top, (float) (y + height) - dh);
    const float left = (float) x + ((float) width - dw) * 0.5f;
    drawImageInto (g, image, { left, top, dw, dh });
}

// This radius sets how far JUCE insets the slider's travel, and so the sliderPos pixel values the
// drawers above receive.
int Ozv1176LookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    if (isTubeModeSlider (slider))
        return 12;

    const auto kt = knobTypeOf (slider);

    if (kt == "slider" || kt == "sliderBlue" || kt == "sliderWhite")
    {
        const auto image = getKnobImage (kt);

        if (image.isValid())
        {
            // Half of the drawn size, which is a quarter of the larger image dimension, with at
            // least 2 px. Example: a 40 × 60 image gives half 30 and radius 15.
            const float half = juce::jmax ((float) image.getWidth() * 0.5f, (float) image.getHeight() * 0.5f);
            return juce::jmax (2, (int) std::round (half * 0.5f));
        }
    }

    // Otherwise the radius is 12 px, capped at half the slider's thickness.
    return juce::jmin (12, slider.isHorizontal() ? slider.getHeight() / 2 : slider.getWidth() / 2);
}
