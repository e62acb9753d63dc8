/*
 * Paints the plug-in editor's background into an ARGB image twice the editor's size, drawing in
 * editor units under a 2× transform. renderBackground layers it in a fixed order: chassis, then
 * three grained and screwed plates, then the header, whose shadow falls onto the plates, then
 * meter, fader, knob and clip-mode scales, the mid/side link, the filter captions and the footer.
 * Positions come from EditorGeometry, so the scales sit where the editor places its controls. The
 * mono flag leaves out the mid and side knob scales and puts an engraved plaque there instead.
 */
#include "BackgroundArt.h"
#include "EditorGeometry.h"
#include "KnobArt.h"

#include <vector>

namespace BackgroundArt
{
    namespace Geo = EditorGeometry;
    namespace Palette = ArtKit::Colours;

    // One mark on a knob's scale: where it sits (0..1 of the travel), how long it is, and
    // the number printed beside it (empty for none).
    struct ScaleMark
    {
        // Fraction of the knob's travel, turned into an angle by Geo::angleAt; 0 is the start of
        // the arc and 1 its end.
        float proportion;
        float length;
        juce::String text;
        // Draws both the tick and its number in accent red instead of ink.
        bool accent = false;
    };

    // Radii are measured from the knob centre: the arc sits at arcRadius and each label box is
    // centred on textRadius. fontHeight also sets the box height (fontHeight + 4). Labelled ticks
    // are 1.4 × lineThickness.
    struct ScaleStyle
    {
        float arcRadius;
        float textRadius;
        float fontHeight;
        float lineThickness;
    };

    // The big style sets labels 15 units beyond the arc; the small style sets them 10 units beyond
    // it.
    static const ScaleStyle bigScale { 58.0f, 73.0f, 9.0f, 1.1f };
    static const ScaleStyle smallScale { 29.5f, 39.5f, 7.5f, 0.9f };

    // The three plates the controls sit on: the input column, the clipper, the output column.
    static const juce::Rectangle<float> leftPlate { 10.0f, 74.0f, 206.0f, 370.0f };
    // Left plate spans x 10 to 216, centre 222 to 530, right 536 to 742, all y 74 to 444, leaving
    // 6-unit gaps between them.
    static const juce::Rectangle<float> centrePlate { 222.0f, 74.0f, 308.0f, 370.0f };
    static const juce::Rectangle<float> rightPlate { 536.0f, 74.0f, 206.0f, 370.0f };
    constexpr float plateCorner = 9.0f;

    static void drawChassis (juce::Graphics& g)
    {
        const auto h = (float) Geo::height;
        // The gradient starts at the header's bottom; the strip above it is painted over by
        // drawHeader later.
        g.setGradientFill (juce::ColourGradient (Palette::chassis.brighter (0.06f), 0.0f, Geo::headerHeight,
                                                 Palette::chassis.darker (0.1f), 0.0f, h, false));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) Geo::width, h));
    }

    static void drawPlate (juce::Graphics& g, juce::Rectangle<float> plate)
    {
        // Shadow is moved 2 units down and spread 5, so it shows mostly below the plate.
        ArtKit::drawSoftRectShadow (g, plate.translated (0.0f, 2.0f), plateCorner, 5.0f, 0.22f);

        g.setGradientFill (juce::ColourGradient (Palette::plateTop, 0.0f, plate.getY(),
                                                 Palette::plateBottom, 0.0f, plate.getBottom(), false));
        g.fillRoundedRectangle (plate, plateCorner);

        // Light falls from above: bright upper edge, shaded lower edge.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (plate, plateCorner);
        // Grain and edge strokes are clipped to the rounded plate; the save state undoes the clip
        // on return.
        g.reduceClipRegion (clip);
        // Fine horizontal grain, as on brushed and painted metal; each streak is one pixel of
        // the 2x picture tall.
        juce::Random grain (0x5eed + (juce::int64) plate.getX());

        // Rows step 0.5 units, one pixel of the 2× image. The generator is seeded from the plate's
        // x, so each plate gets its own grain and every run paints the same picture.
        for (auto y = plate.getY(); y < plate.getBottom(); y += 0.5f)
        {
            // Starting up to 120 units left of the plate keeps streak ends from lining up at its
            // edge; streaks are 40 to 260 units long, alpha up to 0.022, white ones 1.4× stronger.
            auto x = plate.getX() - grain.nextFloat() * 120.0f;

            while (x < plate.getRight())
            {
                const auto length = 40.0f + grain.nextFloat() * 220.0f;
                const auto strength = grain.nextFloat() * 0.022f;
                g.setColour (grain.nextBool() ? juce::Colours::white.withAlpha (strength * 1.4f)
                                              : juce::Colours::black.withAlpha (strength));
                g.fillRect (juce::Rectangle<float> (x, y, length, 0.5f));
                x += length;
            }
        }

        // Because of the clip, the white outline shifted down leaves only its top run inside the
        // plate, giving a bright upper edge; the dark one shifted up leaves only its bottom run.
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.drawRoundedRectangle (plate.translated (0.0f, 0.8f).reduced (0.4f), plateCorner, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.16f));
        g.drawRoundedRectangle (plate.translated (0.0f, -0.8f).reduced (0.4f), plateCorner, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawRoundedRectangle (plate.reduced (0.25f), plateCorner, 0.6f);
    }

    static void drawPlateScrews (juce::Graphics& g, juce::Rectangle<float> plate)
    {
        const auto inset = 8.5f;
        // Angles are listed in the same order as the corners: top-left, top-right, bottom-left,
        // bottom-right.
        const float angles[] = { 0.35f, 1.1f, 0.7f, 0.15f };
        const juce::Point<float> corners[] = {
            { plate.getX() + inset, plate.getY() + inset }, { plate.getRight() - inset, plate.getY() + inset },
            { plate.getX() + inset, plate.getBottom() - inset }, { plate.getRight() - inset, plate.getBottom() - inset }
        };

        for (int i = 0; i < 4; ++i)
            ArtKit::drawScrew (g, corners[i], 3.6f, angles[i]);
    }

    static void drawHeader (juce::Graphics& g, const ArtKit::Typefaces& faces)
    {
        const auto header = juce::Rectangle<float> (0.0f, 0.0f, (float) Geo::width, Geo::headerHeight);
        g.setGradientFill (juce::ColourGradient (Palette::headerTop, 0.0f, 0.0f, Palette::headerBottom, 0.0f, header.getBottom(), false));
        g.fillRect (header);

        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, header.getWidth(), 1.0f));

        // The header overhangs the plates and casts a short shadow on them.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.38f), 0.0f, header.getBottom(),
                                                 juce::Colours::transparentBlack, 0.0f, header.getBottom() + 9.0f, false));
        g.fillRect (juce::Rectangle<float> (0.0f, header.getBottom(), header.getWidth(), 9.0f));
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        // Black line on the header's last unit, with the red stripe just above it from 2.5 to 1
        // unit up.
        g.fillRect (juce::Rectangle<float> (0.0f, header.getBottom() - 1.0f, header.getWidth(), 1.0f));
        g.setColour (ArtKit::Colours::accentRed.withAlpha (0.9f));
        g.fillRect (juce::Rectangle<float> (0.0f, header.getBottom() - 2.5f, header.getWidth(), 1.5f));

        // Recessed channels the header buttons sit in.
        const juce::Rectangle<float> groups[] = {
            Geo::prevPresetButton.getUnion (Geo::nextPresetButton),
            Geo::slotAButton.getUnion (Geo::slotBButton),
            Geo::drawerButton,
            Geo::bypassButton
        };

        // Each channel is 2.5 units wider than its buttons; a faint light copy 1 unit lower shows
        // as a lip under the dark fill.
        for (const auto& group : groups)
        {
            const auto well = group.expanded (2.5f);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.fillRoundedRectangle (well.translated (0.0f, 1.0f), 14.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff060607), 0.0f, well.getY(),
                                                     juce::Colour (0xff121213), 0.0f, well.getBottom(), false));
            g.fillRoundedRectangle (well, 14.0f);
        }

        // Logo, centred in the area that opens the information panel.
        const auto logo = Geo::logoArea;
        const auto wordmark = ArtKit::makeFont (faces.jostBlack, 21.0f, 0.02f);
        g.setFont (wordmark);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // A dark copy 1 unit lower gives the wordmark a drop shadow; both copies sit at the bottom
        // of the logo's top 46 units.
        g.drawText ("BRISKOTANE", logo.withY (logo.getY() + 1.0f).withHeight (46.0f), juce::Justification::centredBottom, false);
        g.setColour (Palette::brightLabel);
        g.drawText ("BRISKOTANE", logo.withHeight (46.0f), juce::Justification::centredBottom, false);

        const auto makerFont = ArtKit::makeFont (faces.montserratBold, 7.0f, 0.55f);
        const auto makerArea = juce::Rectangle<float> (logo.getX(), 45.0f, logo.getWidth(), 9.0f);
        g.setFont (makerFont);
        g.setColour (juce::Colour (0xff9a968e));
        g.drawText ("OVALYX", makerArea.translated (10.0f, 0.0f), juce::Justification::centred, false);
        g.setColour (Palette::accentRed.brighter (0.35f));
        // The maker line is shifted 10 units right, and this 16-unit red bar sits to its left,
        // ending 15 units left of the logo centre.
        g.fillRoundedRectangle (juce::Rectangle<float> (logo.getCentreX() - 31.0f, makerArea.getCentreY() - 1.0f, 16.0f, 2.0f), 1.0f);

        ArtKit::drawScrew (g, { 15.0f, 32.0f }, 4.0f, 0.4f);
        ArtKit::drawScrew (g, { (float) Geo::width - 15.0f, 32.0f }, 4.0f, 1.2f);
    }

    static void drawKnobScale (juce::Graphics& g, juce::Point<float> centre, const ScaleStyle& style,
                               const std::vector<ScaleMark>& marks, const juce::Font& font)
    {
        // Thin arc along the whole travel, then the marks outwards from it.
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, style.arcRadius, style.arcRadius, 0.0f, Geo::rotaryStart, Geo::rotaryEnd, true);
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        // Light copy 0.5 units lower first, ink on top, matching the engraved look of the ticks
        // and labels.
        g.strokePath (arc, juce::PathStrokeType (style.lineThickness), juce::AffineTransform::translation (0.0f, 0.5f));
        g.setColour (Palette::ink.withAlpha (0.75f));
        g.strokePath (arc, juce::PathStrokeType (style.lineThickness));

        for (const auto& mark : marks)
        {
            const auto angle = Geo::angleAt (mark.proportion);
            const auto inner = centre.getPointOnCircumference (style.arcRadius, angle);
            const auto outer = centre.getPointOnCircumference (style.arcRadius + mark.length, angle);
            const auto colour = mark.accent ? Palette::accentRed : Palette::ink;
            // Ticks run outwards from the arc by their own length; labelled ticks are 1.4×
            // thicker.
            ArtKit::drawEngravedLine (g, { inner, outer }, style.lineThickness * (mark.text.isEmpty() ? 1.0f : 1.4f), colour, 0.5f);

            if (mark.text.isNotEmpty())
            {
                const auto textCentre = centre.getPointOnCircumference (style.textRadius, angle);
                const auto box = juce::Rectangle<float> (34.0f, style.fontHeight + 4.0f).withCentre (textCentre);
                ArtKit::drawEngravedText (g, mark.text, box, font, juce::Justification::centred, colour.withAlpha (0.88f), 0.5f);
            }
        }
    }

    static void drawKnobSocket (juce::Graphics& g, juce::Point<float> centre, float skirtRadius, float lift)
    {
        // The fixed light above casts the knob's shadow downwards; the knob image itself only
        // carries a round contact shadow.
        ArtKit::drawRoundShadow (g, centre.translated (0.0f, lift * 1.6f), skirtRadius * 0.9f, skirtRadius + lift * 3.2f, 0.42f);

        // Ring radius is skirt + 0.7 × lift, 1.75 units outside the skirt for the big knobs.
        const auto ring = juce::Rectangle<float> ((skirtRadius + lift * 0.7f) * 2.0f, (skirtRadius + lift * 0.7f) * 2.0f).withCentre (centre);
        g.setColour (juce::Colours::white.withAlpha (0.65f));
        g.drawEllipse (ring.translated (0.0f, 0.6f), 0.9f);
        g.setColour (juce::Colours::black.withAlpha (0.28f));
        g.drawEllipse (ring, 0.9f);
    }

    // Makes count + 1 marks at i / count; labels match by index, and a later duplicate label
    // overrides an earlier one. With count 10, index 5 lands at 0.5 and index 10 at the end of the
    // travel.
    static std::vector<ScaleMark> evenMarks (int count, float minorLength, float majorLength,
                                             std::initializer_list<std::pair<int, juce::String>> labels)
    {
        std::vector<ScaleMark> marks;

        for (int i = 0; i <= count; ++i)
        {
            ScaleMark mark { (float) i / (float) count, minorLength, {} };

            for (const auto& label : labels)
            {
                if (label.first == i)
                {
                    mark.length = majorLength;
                    mark.text = label.second;
                }
            }

            marks.push_back (mark);
        }

        return marks;
    }

    static std::vector<ScaleMark> driveMarks()
    {
        // 0 to 100, linear.
        std::vector<ScaleMark> marks;

        for (int v = 0; v <= 100; v += 5)
        {
            const auto major = v % 25 == 0;
            // 21 marks: multiples of 25 are 6.5 long and numbered, other multiples of 10 are 4.5,
            // the rest 3.0; so 30 gives a 4.5 tick and 35 a 3.0 tick.
            marks.push_back ({ (float) v / 100.0f, major ? 6.5f : (v % 10 == 0 ? 4.5f : 3.0f),
                               major ? juce::String (v) : juce::String() });
        }

        return marks;
    }

    static std::vector<ScaleMark> ceilingMarks()
    {
        // -48 to -12 dB over the first half of the travel, -12 to 0 dB over the second.
        auto position = [] (float db) { return db <= -12.0f ? (db + 48.0f) * 0.5f / 36.0f : 0.5f + (db + 12.0f) * 0.5f / 12.0f; };
        std::vector<ScaleMark> marks;

        for (int db = -48; db <= 0; db += 3)
        {
            // Below −12 dB only every 6 dB is marked: −48, −42 … −12, then −9, −6, −3 and 0, for
            // 11 marks. Positions: −48 → 0, −30 → 0.25, −12 → 0.5, −6 → 0.75, 0 → 1.
            if (db < -12 && db % 6 != 0)
                continue;

            const auto labelled = db == -48 || db == -24 || db == -12 || db == -6 || db == 0;
            // Only 0 dB is the accent mark.
            marks.push_back ({ position ((float) db), labelled ? 6.5f : 3.5f, labelled ? juce::String (db) : juce::String(), db == 0 });
        }

        return marks;
    }

    static void drawBigKnobSection (juce::Graphics& g, const ArtKit::Typefaces& faces,
                                    const juce::Rectangle<float>& box, const std::vector<ScaleMark>& marks)
    {
        const auto centre = box.getCentre();
        // The socket radius comes from the knob box width times KnobArt's skirt fraction; the lift
        // sizes its shadow and ring.
        drawKnobSocket (g, centre, box.getWidth() * KnobArt::skirtRadiusFraction, 2.5f);
        drawKnobScale (g, centre, bigScale, marks, ArtKit::makeFont (faces.montserratMedium, bigScale.fontHeight));
    }

    static void drawSmallKnobSection (juce::Graphics& g, const ArtKit::Typefaces& faces,
                                      const juce::Rectangle<float>& box, const std::vector<ScaleMark>& marks)
    {
        const auto centre = box.getCentre();
        drawKnobSocket (g, centre, box.getWidth() * KnobArt::skirtRadiusFraction, 1.5f);
        drawKnobScale (g, centre, smallScale, marks, ArtKit::makeFont (faces.montserratMedium, smallScale.fontHeight));
    }

    static void drawFaderSection (juce::Graphics& g, const ArtKit::Typefaces& faces,
                                  const juce::Rectangle<float>& fader, bool labelsOnLeft)
    {
        const auto cx = fader.getCentreX();
        const auto top = Geo::faderCentreY (fader, 24.0f);
        const auto bottom = Geo::faderCentreY (fader, -24.0f);

        // Slot runs from +24 to −24 dB and 8 units past each end, 7 wide and centred on the fader.
        ArtKit::drawRecessedWell (g, juce::Rectangle<float> (cx - 3.5f, top - 8.0f, 7.0f, bottom - top + 16.0f), 3.5f);

        const auto font = ArtKit::makeFont (faces.montserratMedium, 8.5f);

        // Ticks every 3 dB: ±24, ±12 and 0 are 9 long; ±18 and ±6 are 6; the rest 3.5. Only 0 dB
        // is red.
        for (int db = -24; db <= 24; db += 3)
        {
            const auto y = Geo::faderCentreY (fader, (float) db);
            const auto major = db % 12 == 0;
            const auto medium = db % 6 == 0;
            const auto length = major ? 9.0f : (medium ? 6.0f : 3.5f);
            const auto colour = db == 0 ? Palette::accentRed : Palette::ink;
            const auto thickness = major ? 1.3f : 0.9f;

            ArtKit::drawEngravedLine (g, { fader.getX() - 3.0f - length, y, fader.getX() - 3.0f, y }, thickness, colour);
            ArtKit::drawEngravedLine (g, { fader.getRight() + 3.0f, y, fader.getRight() + 3.0f + length, y }, thickness, colour);

            if (major)
            {
                const auto text = db > 0 ? "+" + juce::String (db) : juce::String (db);
                // Label boxes start 16 units beyond the fader, clear of the longest tick, which
                // ends 12 units out.
                const auto box = labelsOnLeft
                    ? juce::Rectangle<float> (fader.getX() - 42.0f, y - 6.0f, 26.0f, 12.0f)
                    : juce::Rectangle<float> (fader.getRight() + 16.0f, y - 6.0f, 26.0f, 12.0f);
                ArtKit::drawEngravedText (g, text, box, font,
                                          labelsOnLeft ? juce::Justification::centredRight : juce::Justification::centredLeft,
                                          colour.withAlpha (0.88f));
            }
        }
    }

    static void drawMeterSection (juce::Graphics& g, const ArtKit::Typefaces& faces, const juce::Rectangle<float>& meter,
                                  const juce::String& title, const juce::StringArray& rowTexts, bool labelsOnLeft)
    {
        ArtKit::drawRecessedWell (g, meter.expanded (4.0f), 6.0f, juce::Colour (0xff0d0d0e));

        ArtKit::drawEngravedText (g, title, juce::Rectangle<float> (meter.getX() - 8.0f, meter.getY() - 24.0f, meter.getWidth() + 16.0f, 14.0f),
                                  ArtKit::makeFont (faces.montserratBold, 11.0f, 0.12f), juce::Justification::centred);
        ArtKit::drawEngravedText (g, "dB", juce::Rectangle<float> (meter.getX() - 8.0f, meter.getBottom() + 8.0f, meter.getWidth() + 16.0f, 12.0f),
                                  ArtKit::makeFont (faces.montserratMedium, 8.5f, 0.1f), juce::Justification::centred,
                                  Palette::ink.withAlpha (0.7f));

        const auto font = ArtKit::makeFont (faces.montserratMedium, 8.0f);

        for (int row = 0; row < rowTexts.size(); ++row)
        {
            const auto y = Geo::meterRowCentreY (meter, row);
            const auto box = labelsOnLeft
                ? juce::Rectangle<float> (meter.getX() - 36.0f, y - 5.5f, 27.0f, 11.0f)
                : juce::Rectangle<float> (meter.getRight() + 9.0f, y - 5.5f, 27.0f, 11.0f);
            // Rows count from 0, so only the first row of a meter labelled on the right is drawn
            // in accent red.
            const auto colour = row == (labelsOnLeft ? -1 : 0) ? Palette::accentRed : Palette::ink.withAlpha (0.85f);
            ArtKit::drawEngravedText (g, rowTexts[row], box, font,
                                      labelsOnLeft ? juce::Justification::centredRight : juce::Justification::centredLeft, colour);

            // A short lead from each number to its LED row.
            const auto x0 = labelsOnLeft ? meter.getX() - 8.0f : meter.getRight() + 5.5f;
            ArtKit::drawEngravedLine (g, { x0, y, x0 + 2.5f, y }, 0.8f, Palette::ink.withAlpha (0.6f));
        }
    }

    static void drawClipModeSection (juce::Graphics& g, const ArtKit::Typefaces& faces)
    {
        const auto sel = Geo::clipModeSelector;
        const auto cy = sel.getCentreY();
        const auto left = Geo::clipModeX (0);
        const auto right = Geo::clipModeX (Geo::clipModeCount - 1);

        // Slot extends 7 units beyond the first and last detent positions.
        ArtKit::drawRecessedWell (g, juce::Rectangle<float> (left - 7.0f, cy - 3.5f, right - left + 14.0f, 7.0f), 3.5f);

        // One detent per clip mode, above and below the slot; the cap hides the current one.
        for (int i = 0; i < Geo::clipModeCount; ++i)
        {
            const auto x = Geo::clipModeX (i);
            // End detents are 6 long, inner ones 4, all starting 6 units from the slot's centre
            // line.
            const auto major = i == 0 || i == Geo::clipModeCount - 1;
            const auto length = major ? 6.0f : 4.0f;
            ArtKit::drawEngravedLine (g, { x, cy - 6.0f - length, x, cy - 6.0f }, 1.1f);
            ArtKit::drawEngravedLine (g, { x, cy + 6.0f, x, cy + 6.0f + length }, 1.1f);
        }

        ArtKit::drawEngravedText (g, "CLIP MODE", juce::Rectangle<float> (sel.getCentreX() - 60.0f, 346.0f, 120.0f, 11.0f),
                                  ArtKit::makeFont (faces.montserratBold, 8.0f, 0.3f), juce::Justification::centred,
                                  Palette::ink.withAlpha (0.75f));
    }

    static void drawMidSideLink (juce::Graphics& g, const ArtKit::Typefaces& faces, bool mono)
    {
        const auto y = Geo::midKnob.getCentreY();
        const auto left = Geo::midKnob.getCentreX() + 40.0f;
        const auto right = Geo::sideKnob.getCentreX() - 40.0f;
        // The link spans the space between the knobs, starting 40 units right of the mid knob's
        // centre and ending 40 left of the side knob's.
        const auto centreX = (left + right) * 0.5f;

        if (mono)
        {
            // A small engraved plaque where the mid and side controls sit on a stereo bus.
            const auto plaque = juce::Rectangle<float> (centreX - 58.0f, y - 8.0f, 116.0f, 42.0f);
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            g.drawRoundedRectangle (plaque.translated (0.0f, 0.5f), 7.0f, 0.9f);
            g.setColour (Palette::ink.withAlpha (0.45f));
            g.drawRoundedRectangle (plaque, 7.0f, 0.9f);
            ArtKit::drawEngravedText (g, "MONO", plaque.withHeight (26.0f).translated (0.0f, 3.0f),
                                      ArtKit::makeFont (faces.jostBlack, 20.0f, 0.12f), juce::Justification::centred,
                                      Palette::ink.withAlpha (0.6f), 0.6f);
            ArtKit::drawEngravedText (g, "MID / SIDE OFF", juce::Rectangle<float> (plaque.getX(), plaque.getY() + 27.0f, plaque.getWidth(), 10.0f),
                                      ArtKit::makeFont (faces.montserratBold, 7.0f, 0.25f), juce::Justification::centred,
                                      Palette::ink.withAlpha (0.6f));
            // Returning here leaves out the link line, so the plaque stands alone.
            return;
        }

        // The line breaks 22 units each side of the centre to leave room for the M / S text, with
        // 7-unit caps at both ends.
        const auto gap = 22.0f;
        ArtKit::drawEngravedLine (g, { left, y, centreX - gap, y }, 0.9f, Palette::ink.withAlpha (0.55f));
        ArtKit::drawEngravedLine (g, { centreX + gap, y, right, y }, 0.9f, Palette::ink.withAlpha (0.55f));
        ArtKit::drawEngravedLine (g, { left, y - 3.5f, left, y + 3.5f }, 0.9f, Palette::ink.withAlpha (0.55f));
        ArtKit::drawEngravedLine (g, { right, y - 3.5f, right, y + 3.5f }, 0.9f, Palette::ink.withAlpha (0.55f));
        ArtKit::drawEngravedText (g, "M / S", juce::Rectangle<float> (centreX - gap, y - 6.0f, gap * 2.0f, 12.0f),
                                  ArtKit::makeFont (faces.montserratBold, 8.5f, 0.15f), juce::Justification::centred,
                                  Palette::ink.withAlpha (0.75f));
    }

    static void drawFooter (juce::Graphics& g, const ArtKit::Typefaces& faces)
    {
        // Footer band runs from x 22 to 22 short of the right edge, y 452 to 472.
        const auto area = juce::Rectangle<float> (22.0f, 452.0f, (float) Geo::width - 44.0f, 20.0f);
        const auto font = ArtKit::makeFont (faces.montserratBold, 8.0f, 0.35f);
        ArtKit::drawEngravedText (g, "STEREO CLIPPER  +  SATURATOR", area, font, juce::Justification::centredLeft,
                                  Palette::ink.withAlpha (0.62f), 0.45f);
        ArtKit::drawEngravedText (g, "OVALYX", area, font, juce::Justification::centredRight,
                                  Palette::ink.withAlpha (0.62f), 0.45f);
        g.setColour (Palette::accentRed.withAlpha (0.85f));
        // Red bar 10 units wide, ending 50 units left of the band's right edge.
        g.fillRoundedRectangle (juce::Rectangle<float> (area.getRight() - 60.0f, area.getCentreY() - 1.0f, 10.0f, 2.0f), 1.0f);
    }

    juce::Image renderBackground (const ArtKit::Typefaces& faces, bool mono)
    {
        // Cleared to transparent at twice the editor size; the scale transform lets every helper
        // work in editor units.
        juce::Image image (juce::Image::ARGB, Geo::width * 2, Geo::height * 2, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));

        // Order matters: each layer paints over the ones before it.
        drawChassis (g);

        for (const auto& plate : { leftPlate, centrePlate, rightPlate })
        {
            drawPlate (g, plate);
            drawPlateScrews (g, plate);
        }

        drawHeader (g, faces);

        drawMeterSection (g, faces, Geo::grMeter, "GR",
                          { "0.5", "1", "2", "3", "4", "5", "6", "8", "10", "12", "14", "16", "18", "20", "24" }, true);
        drawMeterSection (g, faces, Geo::peakMeter, "PEAK",
                          { "0", "-3", "-7", "-10", "-12", "-15", "-18", "-22", "-26", "-30", "-35", "-40", "-45", "-50", "-65" }, false);

        drawFaderSection (g, faces, Geo::inputFader, true);
        drawFaderSection (g, faces, Geo::outputFader, false);

        drawBigKnobSection (g, faces, Geo::driveKnob, driveMarks());
        drawBigKnobSection (g, faces, Geo::ceilingKnob, ceilingMarks());

        drawClipModeSection (g, faces);

        drawSmallKnobSection (g, faces, Geo::hpfKnob, evenMarks (10, 2.5f, 4.0f, { { 0, "OFF" }, { 5, "100" }, { 10, "500" } }));
        drawSmallKnobSection (g, faces, Geo::lpfKnob, evenMarks (10, 2.5f, 4.0f, { { 0, "5" }, { 5, "5k" }, { 10, "OFF" } }));

        // In mono these scales stay off the plate; drawMidSideLink draws the plaque in their
        // place.
        if (! mono)
        {
            drawSmallKnobSection (g, faces, Geo::midKnob, evenMarks (10, 2.5f, 4.0f, { { 0, "OFF" }, { 5, "0" }, { 10, "+12" } }));
            drawSmallKnobSection (g, faces, Geo::sideKnob, evenMarks (10, 2.5f, 4.0f, { { 0, "OFF" }, { 5, "0" }, { 10, "+12" } }));
        }

        drawMidSideLink (g, faces, mono);

        // The filter knobs have no captions of their own: the faceplate carries them, in the
        // editor's caption style.
        const auto captionFont = ArtKit::makeFont (faces.montserratMedium, 18.0f);
        g.setFont (captionFont);
        g.setColour (juce::Colours::black);
        g.drawText ("hpf", Geo::hpfCaption, juce::Justification::centred, false);
        g.drawText ("lpf", Geo::lpfCaption, juce::Justification::centred, false);

        drawFooter (g, faces);
        return image;
    }
}
