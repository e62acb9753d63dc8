/*
 * Paints a rotary knob in a 256-unit drawing scaled to the requested pixel size. The layers are a
 * round contact shadow, then the knurled skirt, the domed cap over the skirt's centre, and last
 * the pointer with its notch, each painting over the one before. Shading is radially symmetric, so
 * the editor can rotate the whole image; the ridges and the pointer are the only parts that show
 * the angle. The four looks set colours, ridge count, pointer width and whether the cap carries
 * turning rings.
 */
#include "KnobArt.h"
#include "ArtKit.h"

namespace KnobArt
{
    // Red and white are rendered at 256 px with 60 ridges and a 9-unit pointer; black and orange
    // at 128 px with 28 ridges and a 16-unit pointer. In a 64 px box the small knob's pointer is
    // 16 / 256 x 64 = 4 px wide, close to the large knob's 9 / 256 x 128 = 4.5 px in a 128 box.
    KnobLook redLook()
    {
        return { juce::Colour (0xffb8343f), juce::Colour (0xff7c1b25), ArtKit::Colours::brightLabel,
                 juce::Colour (0xff1e1d1f), 60, 9.0f, false };
    }

    KnobLook whiteLook()
    {
        return { juce::Colour (0xfffbf9f3), juce::Colour (0xffd5cfc2), ArtKit::Colours::accentRed,
                 juce::Colour (0xff1e1d1f), 60, 9.0f, true };
    }

    KnobLook blackLook()
    {
        return { juce::Colour (0xff3a3a3d), juce::Colour (0xff161618), ArtKit::Colours::brightLabel,
                 juce::Colour (0xff111112), 28, 16.0f, true };
    }

    KnobLook orangeLook()
    {
        return { juce::Colour (0xfff57a51), juce::Colour (0xffc2451c), ArtKit::Colours::brightLabel,
                 juce::Colour (0xff161617), 28, 16.0f, false };
    }

    static void drawSkirt (juce::Graphics& g, juce::Point<float> c, const KnobLook& look)
    {
        // Skirt radius 104 and cap radius 84 are the same numbers as skirtRadiusFraction and
        // capRadiusFraction in the header, so they must change together. The skirt leaves 24 units
        // to the image edge.
        constexpr float skirtR = 104.0f;
        constexpr float capR = 84.0f;
        const auto skirtBounds = juce::Rectangle<float> (skirtR * 2.0f, skirtR * 2.0f).withCentre (c);

        // A radial gradient runs from the centre to the skirt's rim, with a stop at 84 / 104,
        // about 0.81, where the cap's edge will sit. The cap, drawn later, hides everything inside
        // it.
        juce::ColourGradient body (look.skirt.brighter (0.25f), c, look.skirt.darker (0.3f), c.translated (skirtR, 0.0f), true);
        body.addColour (capR / skirtR, look.skirt.brighter (0.1f));
        g.setGradientFill (body);
        g.fillEllipse (skirtBounds);

        // Knurled grip: alternating light and dark ridges that turn with the knob.
        const auto ridgeStep = juce::MathConstants<float>::twoPi / (float) look.ridges;

        for (int i = 0; i < look.ridges; ++i)
        {
            const auto a = ridgeStep * (float) i;
            const auto inner = c.getPointOnCircumference (capR + 6.0f, a);
            const auto outer = c.getPointOnCircumference (skirtR - 2.0f, a);
            const auto innerB = c.getPointOnCircumference (capR + 6.0f, a + ridgeStep * 0.5f);
            const auto outerB = c.getPointOnCircumference (skirtR - 2.0f, a + ridgeStep * 0.5f);
            // Each line is 38% of the rim arc per ridge, but at least 2 units wide: about 4.1
            // units for 60 ridges and 8.9 for 28. Each ridge pairs a light line at its angle with
            // a dark line half a step later, running from radius 90 to 102, outside the cap.
            const auto width = juce::jmax (2.0f, 2.0f * juce::MathConstants<float>::pi * skirtR / (float) look.ridges * 0.38f);

            g.setColour (juce::Colours::white.withAlpha (0.09f));
            g.drawLine ({ inner, outer }, width);
            g.setColour (juce::Colours::black.withAlpha (0.42f));
            g.drawLine ({ innerB, outerB }, width);
        }

        // Chamfer at the skirt's outer edge.
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.drawEllipse (skirtBounds.reduced (1.5f), 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawEllipse (skirtBounds.reduced (0.5f), 1.2f);

        // Shadow ring between the cap and the skirt.
        const auto gapBounds = juce::Rectangle<float> ((capR + 3.0f) * 2.0f, (capR + 3.0f) * 2.0f).withCentre (c);
        // A 4-unit stroke at radius 87 covers 85 to 89, filling the gap between the cap's edge at
        // 84 and the ridges, which start at 90.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawEllipse (gapBounds, 4.0f);
    }

    static void drawCap (juce::Graphics& g, juce::Point<float> c, const KnobLook& look)
    {
        constexpr float capR = 84.0f;
        const auto capBounds = juce::Rectangle<float> (capR * 2.0f, capR * 2.0f).withCentre (c);

        // A shallow dome: brightest at the centre, falling off towards the rim.
        juce::ColourGradient dome (look.capCentre, c, look.capEdge, c.translated (capR, 0.0f), true);
        // Extra stops set the colour 30% of the way towards the edge at 0.55 of the radius, and
        // 15% back from the edge colour at 0.9.
        dome.addColour (0.55, look.capCentre.interpolatedWith (look.capEdge, 0.3f));
        dome.addColour (0.9, look.capEdge.interpolatedWith (look.capCentre, 0.15f));
        g.setGradientFill (dome);
        g.fillEllipse (capBounds);

        if (look.machinedCap)
        {
            // Rings are drawn every 3 units from radius 8 to 77, 24 in all. The integer r / 3
            // rises by one each step, so the shading alternates: r 8 gives 2, a faint light ring;
            // r 11 gives 3, a faint dark one.
            for (float r = 8.0f; r < capR - 6.0f; r += 3.0f)
            {
                const auto ring = juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c);
                const auto even = ((int) (r / 3.0f)) % 2 == 0;
                g.setColour (even ? juce::Colours::white.withAlpha (0.05f) : juce::Colours::black.withAlpha (0.035f));
                g.drawEllipse (ring, 1.2f);
            }
        }

        // Rounded rim: a light bevel inside, a crisp dark edge outside.
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.drawEllipse (capBounds.reduced (3.0f), 3.0f);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.drawEllipse (capBounds.reduced (6.5f), 1.5f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (capBounds.reduced (0.5f), 1.5f);
    }

    static void drawPointer (juce::Graphics& g, juce::Point<float> c, const KnobLook& look)
    {
        constexpr float capR = 84.0f;
        const auto w = look.pointerWidth;
        // The pointer starts 10 units inside the cap's top (y 54, with the centre at 128) and runs
        // down for 0.58 of the cap radius, about 48.7 units, stopping about 25 units short of the
        // centre.
        const auto line = juce::Rectangle<float> (c.x - w * 0.5f, c.y - capR + 10.0f, w, capR * 0.58f);

        // The pointer sits in a slight groove, so it reads at every angle on every cap colour.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (line.expanded (2.0f), w * 0.5f + 2.0f);
        g.setColour (look.pointer);
        g.fillRoundedRectangle (line, w * 0.5f);

        // A matching notch on the skirt, visible even under a finger or a value read-out.
        const auto notchCentre = c.translated (0.0f, -97.0f);
        // The notch sits 97 units above the centre, in the ridge band between 90 and 102: a shadow
        // disc 3 units wider than the pointer, under a pointer-coloured dot.
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillEllipse (juce::Rectangle<float> (w + 3.0f, w + 3.0f).withCentre (notchCentre));
        g.setColour (look.pointer);
        g.fillEllipse (juce::Rectangle<float> (w, w).withCentre (notchCentre));
    }

    juce::Image renderKnob (int size, const KnobLook& look)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        // Everything below is drawn in 256 units; at size 128 this transform halves every
        // coordinate and stroke.
        g.addTransform (juce::AffineTransform::scale ((float) size / 256.0f));

        // The image centre, about which the editor turns the picture.
        const juce::Point<float> c (128.0f, 128.0f);

        // Round contact shadow, the same at every angle.
        ArtKit::drawRoundShadow (g, c, 100.0f, 126.0f, 0.45f);

        drawSkirt (g, c, look);
        drawCap (g, c, look);
        drawPointer (g, c, look);
        return image;
    }
}
