/*
 * Checks that the four embedded faces load and are cached, and that the font makers and
 * resolveEmbeddedTypeface map any family and style onto one of them. It also checks that the
 * global look-and-feel puts those faces on JUCE widgets, that the transparent callout
 * look-and-feel is one shared instance, and that the dialog look-and-feel draws a text field
 * outline only while the field has focus. Window manager atoms are created during static
 * initialisation, before any test runs.
 */
#include "KitTestSupport.h"

#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/OzvDialogLookAndFeel.h"
#include "ui/kit/OzvGlobalLNF.h"
#include "ui/kit/TransparentCalloutLaf.h"

#include <gtest/gtest.h>

namespace
{
    // Before main, so before JUCE opens its own display connection.
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);
} // namespace

TEST (EmbeddedTypefaces, AllFourFacesLoadFromTheModuleData)
{
    const juce::Typeface::Ptr faces[] { getMontserratMediumTypeface(), getMontserratLightTypeface(),
                                        getMontserratBoldTypeface(), getJostBlackTypeface() };

    for (auto& face : faces)
    {
        ASSERT_NE (face, nullptr);
        // Measuring a ten-letter string at height 20 checks that each face gives real glyph
        // widths, not just a non-null pointer.
        EXPECT_GT (juce::Font (face).withHeight (20.0f).getStringWidthFloat ("BRISKOTANE"), 50.0f);
    }

    // Cached: every call hands out the same typeface.
    EXPECT_EQ (getMontserratBoldTypeface().get(), getMontserratBoldTypeface().get());
    EXPECT_TRUE (getJostBlackTypeface()->getName().containsIgnoreCase ("jost"));
    EXPECT_TRUE (getMontserratMediumTypeface()->getName().containsIgnoreCase ("montserrat"));
}

TEST (EmbeddedTypefaces, FontMakersCarryTheirOwnTypefaceWhatTheHeight)
{
    struct Case { juce::Font font; juce::Typeface::Ptr expected; float height; };

    // Both plain and non-plain makers are covered, including a fractional height, and each must
    // keep its face and its exact height.
    const Case cases[] {
        { makeMontserratMediumFont (14.0f), getMontserratMediumTypeface(), 14.0f },
        { makeMontserratMediumFontPlain (18.0f), getMontserratMediumTypeface(), 18.0f },
        { makeMontserratBoldFont (16.0f), getMontserratBoldTypeface(), 16.0f },
        { makeMontserratBoldFontPlain (22.0f), getMontserratBoldTypeface(), 22.0f },
        { makeMontserratLightFont (12.0f), getMontserratLightTypeface(), 12.0f },
        { makeJostFont (30.0f), getJostBlackTypeface(), 30.0f },
        { makeJostFontPlain (9.5f), getJostBlackTypeface(), 9.5f },
    };

    for (const auto& c : cases)
    {
        // The typeface is the font's own, never a lookup through the default look-and-feel:
        // a bold style flag or a later height change must not have dropped it.
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.expected.get());
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
    }
}

TEST (EmbeddedTypefaces, ResolvesEveryFamilyToAnEmbeddedFace)
{
    struct Case { const char* name; int style; juce::Typeface::Ptr expected; };

    // The family is matched ignoring case. Light beats a bold flag, Jost always gives the black
    // face, Montserrat picks bold or medium by the flag, and any other family falls back to medium
    // whatever its style.
    const Case cases[] {
        { "Montserrat Light", juce::Font::bold, getMontserratLightTypeface() },   // light wins over bold
        { "Montserrat Light", juce::Font::plain, getMontserratLightTypeface() },
        { "Jost", juce::Font::bold, getJostBlackTypeface() },                      // there is no bold Jost
        { "MONTSERRAT", juce::Font::bold, getMontserratBoldTypeface() },
        { "MONTSERRAT", juce::Font::plain, getMontserratMediumTypeface() },
        { "Arial", juce::Font::bold, getMontserratMediumTypeface() },
        { "DejaVu Serif", juce::Font::italic, getMontserratMediumTypeface() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resolveEmbeddedTypeface (juce::Font (c.name, 15.0f, c.style)).get(), c.expected.get()) << c.name;

    // A font with no family name given resolves to the medium face.
    EXPECT_EQ (resolveEmbeddedTypeface (juce::Font (15.0f)).get(), getMontserratMediumTypeface().get());

    // The global look-and-feel's typeface lookup follows the same resolution rules as
    // resolveEmbeddedTypeface.
    OzvGlobalLNF lnf;
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font ("Jost", 12.0f, juce::Font::plain)).get(), getJostBlackTypeface().get());
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font (12.0f)).get(), getMontserratMediumTypeface().get());
}

TEST (EmbeddedTypefaces, CreatingFromANullPointerGivesNothing)
{
    // Null data gives a null typeface even though the size is nonzero.
    EXPECT_EQ (createTypefaceFromMemory (nullptr, 1000), nullptr);
}

TEST (EmbeddedTypefaces, JuceWidgetFontsUnderTheLookAndFeelCarryEmbeddedFaces)
{
    // A label with JUCE's default font would otherwise be drawn in the system sans-serif.
    OzvGlobalLNF lnf;
    juce::Label label;
    // A bold font in the default family still gets the medium face, as "Arial" bold does above;
    // only a Montserrat family picks the bold face.
    label.setFont (juce::Font (17.0f, juce::Font::bold));

    const auto font = lnf.getLabelFont (label);
    EXPECT_EQ (font.getTypefacePtr().get(), getMontserratMediumTypeface().get());
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);

    label.setFont (juce::Font ("Montserrat", 13.0f, juce::Font::bold));
    EXPECT_EQ (lnf.getLabelFont (label).getTypefacePtr().get(), getMontserratBoldTypeface().get());
    EXPECT_EQ (lnf.getPopupMenuFont().getTypefacePtr().get(), getMontserratMediumTypeface().get());
}

TEST (TransparentCalloutLaf, IsOneSharedInstanceThatPaintsNothingAndHasNoBorder)
{
    auto& laf = OzvDialog::getTransparentCalloutLaf();
    // Two calls return the same address, so the callout look-and-feel is one shared object.
    EXPECT_EQ (&laf, &OzvDialog::getTransparentCalloutLaf());

    juce::Component parent;
    parent.setSize (400, 300);

    juce::Component content;
    content.setSize (120, 60);

    juce::CallOutBox box (content, { 150, 40, 20, 20 }, &parent);
    box.setLookAndFeel (&laf);
    box.setArrowSize (0.0f);

    // With a zero border, zero arrow size and nothing painted, the box renders fully transparent.
    EXPECT_EQ (laf.getCallOutBoxBorderSize (box), 0);
    EXPECT_TRUE (KitTestSupport::isFullyTransparent (KitTestSupport::render (box)));

    box.setLookAndFeel (nullptr);
}

TEST (OzvDialogLookAndFeel, TextFieldShowsItsWhiteRingOnlyWhileFocused)
{
    OzvDialogLookAndFeel laf;
    // The dialog look-and-feel sets the window background colour to 0xff4c4c4c.
    EXPECT_EQ (laf.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff4c4c4c));

    juce::Component window;
    window.setSize (200, 60);
    juce::TextEditor field;
    field.setLookAndFeel (&laf);
    window.addAndMakeVisible (field);
    field.setBounds (10, 10, 180, 40);

    auto outlineImage = [&]
    {
        juce::Image image (juce::Image::ARGB, 180, 40, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        laf.drawTextEditorOutline (g, 180, 40, field);
        return image;
    };

    // Without focus, drawTextEditorOutline leaves the image untouched.
    EXPECT_TRUE (KitTestSupport::isFullyTransparent (outlineImage()));

    // The window has to be on the desktop for the field to take keyboard focus; it is removed at
    // the end of the test.
    ASSERT_TRUE (KitTestSupport::showWithKeyboardFocus (window, field)) << "the field takes the focus";

    const auto focused = outlineImage();
    // The top edge at the middle is opaque white, while the field's centre stays clear, so only a
    // ring is drawn.
    EXPECT_EQ (focused.getPixelAt (90, 0).getAlpha(), 255);
    EXPECT_EQ (focused.getPixelAt (90, 0).withAlpha ((juce::uint8) 255), juce::Colour (0xffffffff));
    EXPECT_EQ (focused.getPixelAt (90, 20).getAlpha(), 0);

    field.setLookAndFeel (nullptr);
    window.removeFromDesktop();
}

TEST (EmbeddedTypefaces, EveryMadeFontResolvesBackToItsOwnFace)
{
    // A caption handed to the inline entry keeps its face when it is re-embedded.
    const juce::Font fonts[] { makeMontserratMediumFont (14.0f), makeMontserratBoldFont (14.0f),
                               makeMontserratLightFont (14.0f), makeJostFont (14.0f) };

    for (const auto& font : fonts)
    {
        // Fonts made by the makers come back unchanged through both resolveEmbeddedTypeface and
        // withEmbeddedTypeface.
        EXPECT_EQ (resolveEmbeddedTypeface (font).get(), font.getTypefacePtr().get()) << font.getTypefaceName();
        EXPECT_EQ (withEmbeddedTypeface (font).getTypefacePtr().get(), font.getTypefacePtr().get());
    }
}
