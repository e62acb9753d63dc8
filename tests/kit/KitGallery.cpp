// Lays every widget of the interface kit out in its states and writes the picture into the build
// folder (kit-gallery.png, at twice the screen resolution), so the look can be checked by eye.

#include "KitTestSupport.h"

#include "processor/BriskotaneAudioProcessor.h"
#include "support/TestHelpers.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/ConfirmContent.h"
#include "ui/kit/EmbeddedDialogHost.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/EphemeralOverlay.h"
#include "ui/kit/GRLedBar.h"
#include "ui/kit/HoverLevelSource.h"
#include "ui/kit/InlineInputCapsule.h"
#include "ui/kit/InteractiveSlider.h"
#include "ui/kit/OvalyxHitboxLNF.h"
#include "ui/kit/Ozv1176LookAndFeel.h"
#include "ui/kit/OzvDialogLookAndFeel.h"
#include "ui/kit/OzvStateMenu.h"
#include "ui/kit/PanelPainter.h"
#include "ui/kit/PeakLedBar.h"
#include "ui/kit/PresetNameContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    // The name prompt is shown with its field focused, which needs a window on the screen.
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    // The gallery is laid out in these logical units. The image holds scale times as many pixels
    // each way: 1240 × 2 = 2480 by 1560 × 2 = 3120.
    constexpr int galleryWidth = 1240;
    constexpr int galleryHeight = 1560;
    constexpr float scale = 2.0f;

    // ARGB literals whose top byte is ff, so every palette colour is fully opaque.
    const juce::Colour headerColour { 0xff161618 };
    const juce::Colour faceplateColour { 0xffe9e6de };
    const juce::Colour wellColour { 0xff141414 };
    const juce::Colour inkColour { 0xff2a2a2a };
    const juce::Colour mutedInk { 0xff77746c };
    const juce::Colour creamText { 0xffe8e4d6 };
    const juce::Colour accentRed { 0xff8e232f };

    // A button whose animation clock the gallery sets, to catch it mid-animation.
    struct StillButton : BarButton
    {
        // The font height defaults to 15 and is turned into a Montserrat Medium font, which the
        // base button is built with.
        StillButton (const juce::String& label, float fontHeight = 15.0f)
            : BarButton (label, makeMontserratMediumFont (fontHeight)) {}

        // Anything the base class reads through now() gets this field instead of the real time, so
        // a button's timing depends only on what the gallery does.
        juce::uint32 now() const override { return clock; }

        // Starts an ease toward the given highlight level, then lets exactly 1000 ms of this
        // button's own clock pass before advancing once. Each run of the test reaches the same
        // point.
        void hold (float level)
        {
            animateHighlightTo (level);
            clock += 1000;
            advanceAnimation();
        }

        // Each button has its own clock. It starts at 100000 and moves only when hold is called.
        juce::uint32 clock = 100000;
    };

    // A slider whose two time sources are pinned to one hand-moved clock, so value read-outs can
    // be painted at chosen moments after a press.
    struct StillSlider : InteractiveSlider
    {
        // Both time sources return the same field, so they agree on every reading.
        juce::uint32 now() const override { return clock; }
        juce::int64 wallClockMs() const override { return (juce::int64) clock; }

        // Moves the clock forward by ms, then advances once. For example, step (100) then step
        // (50) leaves the slider 150 ms after its start point.
        void step (juce::uint32 ms)
        {
            clock += ms;
            advanceAnimation();
        }

        juce::uint32 clock = 100000;
    };

    // Reports a hover level that the gallery writes straight into level. The look and feel can
    // then be painted at 0, 0.5 or 1 without any mouse over it.
    struct HoverVeil : juce::TextButton, HoverLevelSource
    {
        float getHoverLevel() const override { return level; }
        float level = 0.0f;
    };

    // Owns the picture and the Graphics context that draws into it. image is declared before g, so
    // it is built first and g can be constructed on it.
    class Gallery
    {
    public:
        // The image is ARGB, cleared to transparent, and a software image, so its pixels are in
        // memory when the PNG is written.
        Gallery()
            : image (juce::Image::ARGB, (int) (galleryWidth * scale), (int) (galleryHeight * scale), true, juce::SoftwareImageType()),
              g (image)
        {
            // From here on every drawing call uses logical units. A 10-unit rectangle covers 20
            // pixels.
            g.addTransform (juce::AffineTransform::scale (scale));
        }

        // Paints a component (and its children) with its top left at (x, y).
        void place (juce::Component& component, int x, int y)
        {
            // Clipped to the component, as a parent would clip it on screen.
            juce::Graphics::ScopedSaveState saved (g);
            // The origin and clip changes last only for this call, because ScopedSaveState
            // restores them when it goes out of scope.
            g.setOrigin (x, y);
            g.reduceClipRegion (component.getLocalBounds());
            // The component is painted straight into the gallery's context, with its children and
            // its own alpha applied. It never has to be in a window.
            component.paintEntireComponent (g, false);
        }

        // Draws one line of text into the box with the given font, colour and justification. Text
        // that is too wide is not shortened with dots.
        void text (const juce::String& s, juce::Rectangle<int> area, const juce::Font& font, juce::Colour colour,
                   juce::Justification justification = juce::Justification::centred)
        {
            g.setColour (colour);
            g.setFont (font);
            // "--" stands for an em dash, which plain literals cannot carry into juce::String.
            g.drawText (s.replace ("--", juce::String::fromUTF8 ("\xe2\x80\x94")), area, justification, false);
        }

        // Small spaced capitals, as the faceplate prints its captions.
        void caption (const juce::String& s, juce::Rectangle<int> area, juce::Colour colour,
                      juce::Justification justification = juce::Justification::centred, float height = 10.5f)
        {
            // Wraps text with Montserrat Bold at the given height, default 10.5, widened by a
            // kerning factor of 0.14.
            text (s, area, makeMontserratBoldFont (height).withExtraKerningFactor (0.14f), colour, justification);
        }

        void sectionTitle (const juce::String& s, int x, int y, juce::Colour colour)
        {
            // Every section title sits in a 600 by 16 box, left-aligned, at 11.5 high.
            caption (s, { x, y, 600, 16 }, colour, juce::Justification::centredLeft, 11.5f);
        }

        juce::Image image;
        juce::Graphics g;
    };

    // Formats a value with one decimal place and a " dB" suffix. For example, -4.5 gives "-4.5
    // dB".
    juce::String decibels (double v)
    {
        const auto text = juce::String (v, 1);
        // A value that rounds to "-0.0" is shown as "0.0 dB", so a zero reading never carries a
        // minus sign.
        return (text == "-0.0" ? juce::String ("0.0") : text) + " dB";
    }

    // Repeats the same store-and-advance round 400 times, so a meter that eases toward its input
    // has many steps to reach the requested levels. A component that is neither meter type only
    // gets the stored values.
    void settleMeter (BriskotaneAudioProcessor& processor, juce::Component& meter, float grDb, float peakDb)
    {
        for (int i = 0; i < 400; ++i)
        {
            processor.meters.gainReductionDb[0].store (grDb);
            // Channel 1 gets 82 % of the gain reduction, capped at 0. For grDb = -5 that is -4.1,
            // and for grDb = 0 it stays 0.
            processor.meters.gainReductionDb[1].store (juce::jmin (0.0f, grDb * 0.82f));
            processor.meters.peakDb[0].store (peakDb);
            processor.meters.peakDb[1].store (peakDb - 1.6f);
            // The update counter goes up once per round, matching the fresh set of values just
            // stored.
            processor.meters.meterUpdateCount.fetch_add (1);

            // The meter is passed as a plain Component, so its real type picks which advance runs.
            if (auto* gr = dynamic_cast<GRLedBar*> (&meter))
                gr->advance();
            else if (auto* peak = dynamic_cast<PeakLedBar*> (&meter))
                peak->advance();
        }
    }
} // namespace

// Builds the whole sheet top to bottom into one image, then writes it as a PNG. Every coordinate
// below is in logical units.
TEST (KitGallery, EveryWidgetInItsStates)
{
    // g names the gallery's own context, for the backdrops drawn by hand.
    Gallery gallery;
    auto& g = gallery.g;

    //==============================================================================
    // Backdrops: the dark header band and the faceplate below it.
    g.setColour (juce::Colour (0xffd9d6cd));
    // Fills the whole image with the light backdrop, before the header band is drawn over it.
    g.fillAll();
    // The gradient runs from y 0 to y 330, the same height as the header band it fills.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff222226), 0.0f, 0.0f, headerColour, 0.0f, 330.0f, false));
    g.fillRect (0, 0, galleryWidth, 330);
    g.setColour (accentRed);
    // A 2-unit red rule marks the bottom edge of the header.
    g.fillRect (0, 330, galleryWidth, 2);

    gallery.text ("BRISKOTANE", { 28, 14, 400, 34 }, makeJostFont (28.0f), juce::Colour (0xfff2f0e9), juce::Justification::centredLeft);
    // This caption starts at x 222, just right of the title set at x 28.
    gallery.caption ("INTERFACE KIT", { 222, 24, 300, 16 }, juce::Colour (0xff8e8b84), juce::Justification::centredLeft);

    //==============================================================================
    // BarButton: the plain look in each state.
    const auto dim = juce::Colour (0xff8e8b84);
    // The dim grey is used for titles and captions on the dark header band.
    gallery.sectionTitle ("BARBUTTON -- PLAIN", 28, 62, dim);

    {
        int x = 28;
        // Each call builds a fresh 112-by-32 button, applies setUp, paints it at x, writes the
        // state caption below, and moves x on by 124. After the six calls below, x is 28 + 6 × 124
        // = 772.
        auto plain = [&] (const juce::String& label, auto&& setUp, const juce::String& state)
        {
            StillButton b (label);
            b.setSize (112, 32);
            setUp (b);
            gallery.place (b, x, 84);
            gallery.caption (state, { x, 120, 112, 14 }, dim, juce::Justification::centred, 9.0f);
            x += 124;
        };

        plain ("BYPASS", [] (StillButton&) {}, "NORMAL");
        plain ("BYPASS", [] (StillButton& b) { b.hold (1.0f); }, "HOVER");
        plain ("BYPASS", [] (StillButton& b) { b.setToggleState (true, juce::dontSendNotification); }, "ON");
        // This state is shown through setHighlighted plus a full hold, not through the toggle
        // state.
        plain ("BYPASS", [] (StillButton& b) { b.setHighlighted (true); b.hold (1.0f); }, "ON + HOVER");
        plain ("BYPASS", [] (StillButton& b) { b.setEnabled (false); }, "DISABLED");
        plain ("INFO", [] (StillButton& b) { b.setHighlighted (true); }, "HIGHLIGHTED");

        // The preset display shortens a long name to its width.
        StillButton display ("Get That Loop Singing Through The Night", 16.0f);
        // Set 8 units past the last state button, at x 780. Its 230-unit width ends at 1010,
        // inside the 1240-unit sheet.
        display.setSize (230, 32);
        display.brightText = true;
        display.indent = 14;
        // The flag and the uneven corner radii are set only on this button, to mark it as the
        // preset display.
        display.getProperties().set ("isPresetDisplay", true);
        display.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
        gallery.place (display, x + 8, 84);
        gallery.caption ("PRESET DISPLAY", { x + 8, 120, 230, 14 }, dim, juce::Justification::centred, 9.0f);
    }

    //==============================================================================
    // BarButton: role colours.
    gallery.sectionTitle ("BARBUTTON -- ROLES", 28, 150, dim);

    {
        // Each row describes one button: its role and modeIndex properties, label, toggle state,
        // hover level to hold, enabled flag and caption.
        struct Role { const char* role; int mode; const char* label; bool lit; float hover; bool enabled; const char* note; };
        const Role roles[] {
            { "clip", 0, "OFF", false, 0.0f, true, "CLIP 0" },
            { "clip", 1, "SAFE", false, 0.0f, true, "CLIP 1" },
            { "clip", 2, "AGGRO", false, 0.0f, true, "CLIP 2" },
            { "clip", 1, "SAFE", false, 1.0f, true, "CLIP 1 HOVER" },
            { "oversampling", 2, "ULTRA", false, 0.0f, true, "OVERSAMPLING 2" },
            { "tube", 0, "HARD", false, 0.0f, true, "TUBE 0" },
            { "tube", 1, "SOFT", false, 0.0f, true, "TUBE 1" },
            { "tube", 2, "TUBE", false, 0.0f, true, "TUBE 2" },
            { "tube", 3, "TAPE", false, 0.0f, true, "TUBE 3" },
        };

        // Buttons are 118 wide and 131 apart. Nine of them end at 28 + 8 × 131 + 118 = 1194.
        int x = 28;

        for (const auto& r : roles)
        {
            StillButton b (r.label, 14.0f);
            b.setSize (118, 30);
            b.useRoleColours = true;
            b.getProperties().set ("role", r.role);
            b.getProperties().set ("modeIndex", r.mode);
            b.setToggleState (r.lit, juce::dontSendNotification);
            // A row with zero hover is painted without any animation step.
            if (r.hover > 0.0f)
                b.hold (r.hover);
            gallery.place (b, x, 172);
            gallery.caption (r.note, { x - 4, 206, 126, 14 }, dim, juce::Justification::centred, 8.5f);
            x += 131;
        }

        // A mode of -1 leaves modeIndex unset. A role of "" leaves the role property unset.
        const Role more[] {
            { "manual", -1, "MANUAL", false, 0.0f, true, "LINK" },
            { "website", -1, "WEBSITE", false, 1.0f, true, "LINK HOVER" },
            { "shortcut", -1, "SHORTCUTS", true, 0.0f, true, "LINK LIT" },
            { "mode", -1, "MONO", false, 0.0f, false, "DISABLED" },
            { "", -1, "A", true, 0.0f, true, "TOGGLE ON" },
            { "", -1, "B", false, 0.0f, true, "TOGGLE OFF" },
            { "", -1, "SAVE", false, 1.0f, true, "ACCENT HOVER" },
            { "tube", 9, "CRUSH", false, 0.0f, true, "TUBE OTHER" },
            { "mode", 1, "DUAL", false, 0.6f, true, "MODE 1 EASING" },
        };

        x = 28;

        for (const auto& r : more)
        {
            StillButton b (r.label, 14.0f);
            b.setSize (118, 30);
            b.useRoleColours = true;
            // Checks whether the role string is empty, so rows without a role get no role property
            // at all.
            if (*r.role != 0)
                b.getProperties().set ("role", r.role);
            if (r.mode >= 0)
                b.getProperties().set ("modeIndex", r.mode);
            b.setToggleState (r.lit, juce::dontSendNotification);
            b.setEnabled (r.enabled);
            // Only rows whose note starts with "ACCENT" turn on the accent highlight; in this
            // table that is the SAVE row.
            b.accentHighlight = juce::String (r.note).startsWith ("ACCENT");
            if (r.hover > 0.0f)
                b.hold (r.hover);
            gallery.place (b, x, 232);
            gallery.caption (r.note, { x - 4, 266, 126, 14 }, dim, juce::Justification::centred, 8.5f);
            x += 131;
        }
    }

    //==============================================================================
    // Overlay flashes over header buttons, and the information hit area's veil.
    gallery.sectionTitle ("OVERLAY -- FLASHES", 28, 292, dim);

    {
        // Two header slot buttons, 44 by 26 with 12-unit corners. Slot A is lit and uses bright
        // text.
        StillButton slotA ("A"), slotB ("B");
        for (auto* b : { &slotA, &slotB })
        {
            b->setSize (44, 26);
            b->setCornerRadius (12.0f);
        }
        slotA.setToggleState (true, juce::dontSendNotification);
        slotA.brightText = true;
        gallery.place (slotA, 300, 290);
        gallery.place (slotB, 350, 290);

        // Same size, corner radius and position as slot B. It is placed after the button, so it
        // paints over it.
        EphemeralOverlay flash;
        flash.setSize (44, 26);
        flash.setFillColour (juce::Colour (0xffffffff));
        flash.setCornerRadius (12.0f);
        // Three advance calls, against eight for the preset flash below, so the two flashes are
        // shown at different points in their runs.
        flash.flash (0.4f, 50, 300, 1);
        for (int i = 0; i < 3; ++i)
            flash.advance();
        // The overlay is painted on top of slot B at the same spot.
        gallery.place (flash, 350, 290);
        gallery.caption ("SLOT FLASH", { 400, 296, 100, 14 }, dim, juce::Justification::centredLeft, 8.5f);

        StillButton preset ("Kick Clip", 15.0f);
        preset.setSize (170, 26);
        preset.brightText = true;
        preset.setCornerRadius (0.0f);
        gallery.place (preset, 520, 290);

        EphemeralOverlay loadFlash;
        loadFlash.setSize (170, 26);
        loadFlash.setFillColour (juce::Colour (0xffffffff));
        loadFlash.setCornerRadius (0.0f);
        loadFlash.flash (0.4f, 50, 300, 1);
        // Eight advance calls before the picture, for comparison with the three used on the slot
        // flash.
        for (int i = 0; i < 8; ++i)
            loadFlash.advance();
        gallery.place (loadFlash, 520, 290);
        gallery.caption ("PRESET LOAD FLASH", { 700, 296, 140, 14 }, dim, juce::Justification::centredLeft, 8.5f);
    }

    //==============================================================================
    // Knobs and faders on the faceplate: every image at 0, 0.5 and 1.
    Ozv1176LookAndFeel knobLook;
    // knobLook is shared by every knob and fader below. Each slider detaches from it with
    // setLookAndFeel (nullptr) before that slider is destroyed.
    gallery.sectionTitle ("KNOBS -- 0, 0.5, 1", 28, 348, mutedInk);

    {
        struct Knob { const char* type; int size; };
        // Each knob kind has a size. A 62-unit knob is centred in an 84-unit cell with an offset
        // of (84 - 62) / 2 = 11.
        const Knob knobs[] { { "red", 84 }, { "white", 84 }, { "orange", 62 }, { "black", 62 } };

        int x = 28;

        for (const auto& k : knobs)
        {
            for (double v : { 0.0, 0.5, 1.0 })
            {
                InteractiveSlider knob;
                knob.setLookAndFeel (&knobLook);
                knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
                // The rotary arc runs from 1.25π to 2.75π, a sweep of 1.5π (270 degrees), and
                // stops at the ends.
                knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
                // Apart from size, knob_type is the only setting that differs between the four
                // kinds.
                knob.getProperties().set ("knob_type", k.type);
                knob.setRange (0.0, 1.0);
                knob.setValue (v, juce::dontSendNotification);
                knob.setSize (k.size, k.size);
                // The offset centres the knob in its 84-unit cell on both axes.
                gallery.place (knob, x + (84 - k.size) / 2, 372 + (84 - k.size) / 2);
                knob.setLookAndFeel (nullptr);
                // Three values per kind in cells 86 wide.
                x += 86;
            }

            // The caption spans the three cells just drawn, starting 3 × 86 = 258 back from the
            // current x.
            gallery.caption (juce::String (k.type).toUpperCase(), { x - 3 * 86, 460, 3 * 86, 14 }, mutedInk);
            x += 14;
        }
    }

    //==============================================================================
    // Knob read-outs: the value over the knob, a caption flash and both inline entries.
    gallery.sectionTitle ("VALUE READ-OUT AND ENTRY", 28, 486, mutedInk);

    // The drive knob is pressed at its centre before painting and released after, so the picture
    // shows it held with its read-out.
    StillSlider drive;
    drive.setLookAndFeel (&knobLook);
    drive.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    drive.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    drive.getProperties().set ("knob_type", "red");
    drive.setColour (juce::Slider::textBoxTextColourId, creamText);
    drive.valueFontHeight = 32.0f;
    drive.valueFontBold = true;
    drive.valueFontJost = true;
    // The value is rounded to a whole percent, so 62.0 shows as "62%".
    drive.valueToText = [] (double v) { return juce::String (juce::roundToInt (v)) + "%"; };
    drive.setRange (0.0, 100.0);
    drive.setValue (62.0, juce::dontSendNotification);
    drive.setSize (120, 120);
    // The press comes before place and the release after, so the painted frame falls while the
    // knob is held.
    drive.mouseDown (KitTestSupport::mouseEvent (drive, { 60.0f, 60.0f }, KitTestSupport::leftButton()));
    gallery.place (drive, 28, 508);
    drive.mouseUp (KitTestSupport::mouseEvent (drive, { 60.0f, 60.0f }, KitTestSupport::leftButton()));
    gallery.caption ("DRIVE -- HELD", { 18, 632, 140, 14 }, mutedInk);

    StillSlider ceiling;
    ceiling.setLookAndFeel (&knobLook);
    ceiling.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    ceiling.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    ceiling.getProperties().set ("knob_type", "white");
    ceiling.setColour (juce::Slider::textBoxTextColourId, accentRed);
    ceiling.valueFontHeight = 26.0f;
    ceiling.valueFontBold = true;
    ceiling.valueFontJost = true;
    // The value keeps one decimal place, so -6.0 shows as "-6.0".
    ceiling.valueToText = [] (double v) { return juce::String (v, 1); };
    ceiling.setRange (-48.0, 0.0);
    ceiling.setValue (-6.0, juce::dontSendNotification);
    ceiling.setSize (120, 120);
    // A click count of 2 makes this a double click at the knob's centre.
    ceiling.mouseDoubleClick (KitTestSupport::mouseEvent (ceiling, { 60.0f, 60.0f }, KitTestSupport::leftButton(), 2));
    // If no inline label or editor was opened, the knob is painted without typed text. The text
    // "-3.5" is set without sending a change message.
    if (auto* label = ceiling.getInlineLabel())
        if (auto* field = label->getCurrentTextEditor())
            field->setText ("-3.5", false);
    gallery.place (ceiling, 168, 508);
    gallery.caption ("CEILING -- TYPED", { 158, 632, 140, 14 }, mutedInk);
    // The editor is closed only after the picture, so the typed state is what gets drawn.
    ceiling.closeInlineEditor();

    // Caption mode: the word under a small knob turns into the value while it is handled.
    {
        // A parent component holds the knob and its caption label, so both are painted together.
        // The same host is painted three times, at x 308, 428 and 548, after each change.
        juce::Component host;
        host.setSize (120, 140);

        StillSlider mid;
        mid.setLookAndFeel (&knobLook);
        mid.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        mid.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
        mid.getProperties().set ("knob_type", "black");
        // The value overlay is off, so the value shows only in the linked caption label.
        mid.showValueOverlay = false;
        mid.setRange (-12.0, 12.0);
        mid.setValue (3.25, juce::dontSendNotification);
        // Values are shown through decibels(), for example -4.5 becomes "-4.5 dB".
        mid.valueToText = [] (double v) { return decibels (v); };

        juce::Label caption;
        caption.setFont (makeMontserratMediumFont (15.0f));
        caption.setColour (juce::Label::textColourId, inkColour);
        caption.setJustificationType (juce::Justification::centred);
        caption.setText ("mid", juce::dontSendNotification);

        host.addAndMakeVisible (mid);
        host.addAndMakeVisible (caption);
        // The 72-unit knob is centred in the 120-unit host (24 + 72 + 24), with the caption label
        // below it from y 88.
        mid.setBounds (24, 8, 72, 72);
        caption.setBounds (0, 88, 120, 24);
        // Links the caption label to the knob. The label reads "mid" until the knob is handled.
        mid.setValueLabel (&caption);

        // This first paint is the idle state, before any mouse event.
        gallery.place (host, 308, 508);
        gallery.caption ("CAPTION", { 308, 632, 120, 14 }, mutedInk);

        // Pressed at (36, 36), the centre of the 72-unit knob.
        mid.mouseDown (KitTestSupport::mouseEvent (mid, { 36.0f, 36.0f }, KitTestSupport::leftButton()));
        // Two steps let 150 ms of the slider's own clock pass while it is held, before the second
        // paint.
        mid.step (100);
        mid.step (50);
        gallery.place (host, 428, 508);
        gallery.caption ("HELD", { 428, 632, 120, 14 }, mutedInk);
        mid.mouseUp (KitTestSupport::mouseEvent (mid, { 36.0f, 36.0f }, KitTestSupport::leftButton()));

        mid.mouseDoubleClick (KitTestSupport::mouseEvent (mid, { 36.0f, 36.0f }, KitTestSupport::leftButton(), 2));
        if (auto* capsule = mid.getInputCapsule())
        {
            // The typed text uses a comma as its decimal mark and is set without a change message.
            capsule->getEditor().setText ("-4,5", false);
            // Waits on the message loop until the capsule reports openState. If it never does, the
            // expectation fails but the picture is still drawn.
            EXPECT_TRUE (TestHelpers::pumpUntil ([capsule] { return capsule->getState() == InlineInputCapsule::openState; }))
                << "the entry capsule fades in";
        }
        gallery.place (host, 548, 508);
        gallery.caption ("TYPED", { 548, 632, 120, 14 }, mutedInk);
        // Closes the entry, then detaches the shared look and feel before mid is destroyed.
        mid.closeInlineEditor();
        mid.setLookAndFeel (nullptr);
    }

    // drive and ceiling still use knobLook, so they detach here, once their part of the sheet is
    // done.
    drive.setLookAndFeel (nullptr);
    ceiling.setLookAndFeel (nullptr);

    //==============================================================================
    // Faders: the blue and grey caps in their slots, and the clip-mode fader.
    gallery.sectionTitle ("FADERS -- 0, 0.5, 1", 700, 486, mutedInk);

    {
        // Each fader kind gets three 50-unit columns. A caption spans them (3 × 50 = 150), then a
        // 20-unit gap follows.
        int x = 700;

        for (const char* type : { "sliderBlue", "slider" })
        {
            for (double v : { 0.0, 0.5, 1.0 })
            {
                InteractiveSlider fader;
                fader.setLookAndFeel (&knobLook);
                // Only the "slider" kind is drawn as a linear vertical fader. "sliderBlue" keeps
                // the rotary drag style.
                fader.setSliderStyle (juce::String (type) == "slider" ? juce::Slider::LinearVertical : juce::Slider::RotaryVerticalDrag);
                fader.getProperties().set ("knob_type", type);
                fader.setRange (0.0, 1.0);
                fader.setValue (v, juce::dontSendNotification);
                fader.setSize (44, 130);

                g.setColour (wellColour);
                // The slot is drawn before the fader so the cap paints over it. Its 8-unit width
                // is centred in the 44-unit fader (18 + 8 + 18).
                g.fillRoundedRectangle ((float) x + 18.0f, 512.0f, 8.0f, 122.0f, 4.0f);
                gallery.place (fader, x, 508);
                fader.setLookAndFeel (nullptr);
                x += 50;
            }

            // The caption starts 150 back from x, under the three faders just drawn.
            gallery.caption (juce::String (type) == "slider" ? "SLIDER" : "SLIDER BLUE", { x - 150, 644, 150, 14 }, mutedInk);
            x += 20;
        }
    }

    {
        // Rows start at y 676 and are 48 apart, one per value.
        int y = 676;
        gallery.sectionTitle ("CLIP-MODE FADER", 28, 660, mutedInk);

        for (double v : { 0.0, 4.5, 9.0 })
        {
            juce::Slider modeFader (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
            modeFader.setLookAndFeel (&knobLook);
            modeFader.getProperties().set ("tube_mode_slider", true);
            // A range of 0 to 9 in steps of 0.5. The three values shown are the two ends and the
            // middle, 4.5.
            modeFader.setRange (0.0, 9.0, 0.5);
            modeFader.setValue (v, juce::dontSendNotification);
            modeFader.setSize (400, 44);

            g.setColour (wellColour);
            // The 12-unit track sits at y + 16, centred in the 44-unit fader height (16 + 12 +
            // 16).
            g.fillRoundedRectangle (28.0f, (float) y + 16.0f, 400.0f, 12.0f, 6.0f);
            gallery.place (modeFader, 28, y);
            modeFader.setLookAndFeel (nullptr);
            y += 48;
        }
    }

    //==============================================================================
    // LED meters at several levels, in dark wells as on the faceplate.
    gallery.sectionTitle ("LED METERS", 470, 660, mutedInk);

    {
        // One processor supplies the meter fields that both bars are built on and that settleMeter
        // writes into. The same two bars are settled and repainted for each level.
        BriskotaneAudioProcessor processor;
        GRLedBar gr (processor);
        PeakLedBar peak (processor);
        gr.setSize (44, 140);
        peak.setSize (44, 140);

        struct Level { float gr, peak; const char* grText; const char* peakText; };
        // Each level holds a gain reduction, a peak in dB, and the two captions. The peak of -100
        // is the one labelled SILENT.
        const Level levels[] { { 0.0f, -100.0f, "0", "SILENT" }, { -0.75f, -30.0f, "-0.75", "-30" },
                               { -5.0f, -12.0f, "-5", "-12" }, { -24.0f, 2.0f, "-24", "+2" } };

        int x = 470;

        for (const auto& level : levels)
        {
            for (auto* meter : { static_cast<juce::Component*> (&gr), static_cast<juce::Component*> (&peak) })
            {
                // isGr picks the GR caption and the GR level text for this meter.
                const bool isGr = meter == &gr;
                // Settles this meter on the level's values just before it is painted.
                settleMeter (processor, *meter, level.gr, level.peak);

                g.setColour (wellColour);
                // The dark well is drawn first at the meter's exact bounds, so the LEDs paint over
                // it.
                g.fillRoundedRectangle ((float) x, 682.0f, 44.0f, 140.0f, 6.0f);
                gallery.place (*meter, x, 682);
                gallery.caption (isGr ? "GR" : "PEAK", { x - 6, 826, 56, 12 }, mutedInk, juce::Justification::centred, 8.5f);
                gallery.text (isGr ? level.grText : level.peakText, { x - 6, 838, 56, 14 }, makeMontserratMediumFont (10.0f), inkColour);
                // A GR and PEAK pair takes 2 × 54 units, and each level adds 12 more. Four levels
                // span 470 to 950, clear of the hit area at 1010.
                x += 54;
            }

            x += 12;
        }
    }

    //==============================================================================
    // The hit area over a logo: invisible until hovered, then a dark veil that eases in.
    gallery.sectionTitle ("HIT AREA", 1010, 660, mutedInk);

    {
        // One look and feel serves all three veils. Rows are 58 apart: 40 for the veil, 12 for its
        // caption, and a gap.
        OvalyxHitboxLNF hitboxLook;
        int y = 686;

        for (float level : { 0.0f, 0.5f, 1.0f })
        {
            // The word is drawn first, so the veil painted over it shows how much it darkens the
            // logo.
            gallery.text ("BRISKOTANE", { 1010, y, 190, 40 }, makeJostFont (24.0f), inkColour);
            HoverVeil veil;
            veil.setLookAndFeel (&hitboxLook);
            veil.setSize (190, 40);
            veil.level = level;
            gallery.place (veil, 1010, y);
            veil.setLookAndFeel (nullptr);
            // 0 is labelled IDLE, 0.5 EASING IN and 1 HOVERED.
            gallery.caption (level == 0.0f ? "IDLE" : level < 1.0f ? "EASING IN" : "HOVERED",
                             { 1010, y + 40, 190, 12 }, mutedInk, juce::Justification::centred, 8.5f);
            // Moves down to the next row, 58 units lower.
            y += 58;
        }
    }

    //==============================================================================
    // A raised panel with a text field and dialog buttons, and the A/B state menu.
    gallery.sectionTitle ("PANELS AND STATE MENU", 28, 870, mutedInk);

    {
        // The panel is drawn straight into the context with the default panel style, changed only
        // in its corner radius.
        const juce::Rectangle<float> panelArea (28.0f, 888.0f, 380.0f, 112.0f);
        auto style = defaultPanelStyle();
        style.cornerRadius = 12.0f;
        drawPanel (g, panelArea, style);

        gallery.text ("Save preset", { 48, 898, 200, 22 }, makeMontserratBoldFont (16.0f), juce::Colour (0xfff2f0e9), juce::Justification::centredLeft);

        // The dialog look and feel is declared before the field, so it outlives the field. The
        // field detaches from it right after painting.
        OzvDialogLookAndFeel dialogLook;
        juce::TextEditor field;
        field.setLookAndFeel (&dialogLook);
        field.setFont (makeMontserratMediumFont (15.0f));
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2d2d2d));
        field.setColour (juce::TextEditor::textColourId, juce::Colour (0xfff2f0e9));
        // Text is inset 12 units from the left and 7 from the top.
        field.setIndents (12, 7);
        field.setText ("Kick Clip Tight", false);
        field.setSize (340, 32);
        gallery.place (field, 48, 924);
        field.setLookAndFeel (nullptr);

        // Both buttons use role colours and the accent highlight. Only SAVE is held, at half
        // level.
        StillButton cancel ("CANCEL", 14.0f), save ("SAVE", 14.0f);
        for (auto* b : { &cancel, &save })
        {
            b->setSize (90, 28);
            b->setCornerRadius (12.0f);
            b->useRoleColours = true;
            b->accentHighlight = true;
        }
        // A hold of 0.5 eases the SAVE highlight toward half, to show a partial hover.
        save.hold (0.5f);
        gallery.place (cancel, 202, 964);
        gallery.place (save, 298, 964);

        const juce::Rectangle<float> calloutArea (430.0f, 888.0f, 260.0f, 112.0f);
        // The callout uses a grey fill colour. Its text is a list of preset names, with bold pink
        // group headings over medium-weight items.
        auto callout = calloutPanelStyle (juce::Colour (0xff4c4c4c));
        callout.cornerRadius = 12.0f;
        drawPanel (g, calloutArea, callout);
        gallery.text ("Factory", { 446, 896, 200, 20 }, makeMontserratBoldFont (13.0f), juce::Colour (0xffd368ac), juce::Justification::centredLeft);
        gallery.text ("Default", { 446, 918, 200, 20 }, makeMontserratMediumFont (14.0f), juce::Colour (0xfff2f0e9), juce::Justification::centredLeft);
        gallery.text ("Kick Clip", { 446, 938, 200, 20 }, makeMontserratMediumFont (14.0f), juce::Colour (0xfff2f0e9), juce::Justification::centredLeft);
        gallery.text ("Master Push", { 446, 958, 200, 20 }, makeMontserratMediumFont (14.0f), juce::Colour (0xfff2f0e9), juce::Justification::centredLeft);
        gallery.text ("User", { 446, 978, 200, 20 }, makeMontserratBoldFont (13.0f), juce::Colour (0xffd368ac), juce::Justification::centredLeft);

        // The menu is built with every callback null, since it is only painted here.
        OzvDialog::OzvStateMenu menu ("Copy A to B", false, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Four rows of 32 units each.
        menu.setSize (210, 4 * 32);
        // Item 1 gets the eased highlight only if it is a BarButton; otherwise the menu is painted
        // unchanged.
        if (auto* copy = dynamic_cast<BarButton*> (&menu.getItem (1)))
        {
            copy->animateHighlightTo (1.0f);
            // This button's clock is not overridden, so the test pumps the message loop until its
            // animation ends.
            EXPECT_TRUE (TestHelpers::pumpUntil ([copy] { return ! copy->isAnimating(); })) << "the highlight eases in";
        }
        gallery.place (menu, 720, 876);
        gallery.caption ("PASTE DISABLED, COPY HOVERED", { 940, 934, 280, 14 }, mutedInk, juce::Justification::centredLeft, 8.5f);
    }

    //==============================================================================
    // The in-window dialogs over a piece of faceplate, as they cover the window: the scrim, the
    // glass panel, the header line, the message and the buttons.
    {
        // Covers everything below y 1020 with the light backdrop before the dialog section.
        g.setColour (juce::Colour (0xffd9d6cd));
        g.fillRect (0, 1020, galleryWidth, galleryHeight - 1020);
        g.setColour (accentRed);
        // A 2-unit red rule just above the repainted area separates the dialogs from the sections
        // above.
        g.fillRect (0, 1018, galleryWidth, 2);
        gallery.sectionTitle ("IN-WINDOW DIALOGS", 28, 1030, mutedInk);

        // A busy backdrop, so the scrim and the panel's translucency show.
        auto backdrop = [&] (juce::Rectangle<int> area)
        {
            // Each dialog area gets its own busy backdrop: a faceplate fill, a dark 34-unit header
            // strip and four circles.
            g.setColour (juce::Colour (0xffe9e6de));
            g.fillRect (area);
            g.setColour (juce::Colour (0xff161618));
            g.fillRect (area.withHeight (34));

            for (int i = 0; i < 4; ++i)
            {
                // Circle centres run from 70 in from the left edge to 70 in from the right, in
                // three equal gaps. For the area at x 28 with width 520 they sit at 98, about
                // 224.7, about 351.3 and 478.
                const auto centre = juce::Point<float> ((float) area.getX() + 70.0f + (float) i * ((float) area.getWidth() - 140.0f) / 3.0f,
                                                        (float) area.getCentreY() + 20.0f);
                g.setColour (i % 2 == 0 ? accentRed : juce::Colour (0xff2a2a2a));
                g.fillEllipse (juce::Rectangle<float> (54.0f, 54.0f).withCentre (centre));
            }

            gallery.text ("BRISKOTANE", area.withHeight (34).reduced (12, 0), makeJostFont (20.0f), juce::Colour (0xfff2f0e9),
                          juce::Justification::centredLeft);
        };

        // Draws the backdrop, builds a host around the content, fades it fully in, runs the
        // optional prepare step, paints it and writes its caption. Afterwards it takes the host
        // off the desktop if it was put there, and detaches its look and feel.
        auto showDialog = [&] (juce::Component* content, juce::Rectangle<int> area, const juce::String& note,
                               std::function<void (OzvDialog::EmbeddedDialogHost&)> prepare)
        {
            backdrop (area);

            // The host is built for content that was made with new in each call below.
            auto host = OzvDialog::makeEmbeddedDialogHost (content, {});
            // Content that is modal brings its own dialog look and feel for the host to use.
            if (auto* modal = dynamic_cast<OzvDialog::OzvModalContent*> (content))
                host->setLookAndFeel (&modal->dialogLookAndFeel);
            // The host is bounded at the origin. place then sets it at the area's corner on the
            // sheet.
            host->setBounds (area.withZeroOrigin());
            // Finishing the fade-in first means the dialog is drawn fully opaque, not partway
            // through fading in.
            host->finishFadeIn();

            // prepare may be null, as it is for the two notices.
            if (prepare != nullptr)
                prepare (*host);

            gallery.place (*host, area.getX(), area.getY());
            gallery.caption (note, { area.getX(), area.getBottom() + 4, area.getWidth(), 14 }, mutedInk,
                             juce::Justification::centred, 8.5f);

            // Only the name prompt puts its host on the desktop, through showWithKeyboardFocus.
            // The host is taken off again before it is destroyed.
            if (host->isOnDesktop())
                host->removeFromDesktop();

            // The host is detached from the content's look and feel before the host goes away.
            host->setLookAndFeel (nullptr);
        };

        showDialog (new OzvDialog::ConfirmContent ("Delete Preset",
                                                   "Are you sure you want to permanently delete\n\"Kick Clip Tight\"?",
                                                   "Delete", "Cancel"),
                    { 28, 1054, 520, 220 }, "CONFIRMATION -- DELETE HOVERED",
                    [] (OzvDialog::EmbeddedDialogHost& host)
                    {
                        auto* confirm = dynamic_cast<OzvDialog::ConfirmContent*> (host.getContent());
                        confirm->okButton.animateHighlightTo (1.0f);
                        EXPECT_TRUE (TestHelpers::pumpUntil ([confirm] { return ! confirm->okButton.isAnimating(); }))
                            << "the highlight eases in";
                    });

        // The name prompt is shown with its field focused and its whole text selected.
        showDialog (new OzvDialog::PresetNameContent ("Save Preset", "Enter a name for the new preset", "My Preset"),
                    { 562, 1054, 668, 264 }, "NAME PROMPT -- FIELD FOCUSED, NAME SELECTED",
                    [] (OzvDialog::EmbeddedDialogHost& host)
                    {
                        auto* prompt = dynamic_cast<OzvDialog::PresetNameContent*> (host.getContent());
                        // Showing the host with focus is what needs the window-manager setup made
                        // at the top of the file.
                        EXPECT_TRUE (KitTestSupport::showWithKeyboardFocus (host, prompt->editor)) << "the name field takes the focus";
                        // Selects from 0 to the character count, which is the whole name.
                        prompt->editor.setHighlightedRegion ({ 0, prompt->editor.getTotalNumChars() });

                        // What the change of focus posted is handled before the picture.
                        EXPECT_TRUE (TestHelpers::flushMessages());
                    });

        showDialog (new OzvDialog::ConfirmContent ("Delete Preset", "Factory presets cannot be deleted.", "OK", ""),
                    { 28, 1310, 520, 220 }, "NOTICE -- ONE BUTTON", nullptr);

        // A long message, to show how a notice lays out text that is wider than one line.
        showDialog (new OzvDialog::ConfirmContent ("Invalid Name",
                                                   "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.",
                                                   "OK", ""),
                    { 562, 1340, 668, 200 }, "NOTICE -- LONG MESSAGE", nullptr);
    }

    //==============================================================================
    const juce::File target (BRISKOTANE_KIT_GALLERY_PATH);
    // Deletes any old file first, so the size check below can only pass on a file written by this
    // run.
    target.deleteFile();

    {
        // The stream lives in its own scope, so it is flushed and closed before the file's size is
        // read.
        juce::FileOutputStream out (target);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat png;
        // Writes the full-resolution image, at twice the logical size.
        ASSERT_TRUE (png.writeImageToStream (gallery.image, out));
    }

    // A size floor of 100000 bytes catches a picture that is almost empty or was cut short.
    EXPECT_GT (target.getSize(), 100000);
}
