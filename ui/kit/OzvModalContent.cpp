/*
 * Draws every dialog's panel and holds the setup shared by its subclasses: labels, buttons and the
 * header line. Subclasses create their own children and call these helpers.
 */
#include "OzvModalContent.h"

#include "BarButton.h"
#include "DialogTextWidth.h"
#include "EmbeddedTypefaces.h"
#include "PanelPainter.h"

namespace OzvDialog
{
    OzvModalContent::OzvModalContent()
    {
        // Non-opaque, so JUCE paints whatever lies behind the panel first.
        setOpaque (false);
    }

    OzvModalContent::~OzvModalContent() = default;

    void OzvModalContent::paint (juce::Graphics& g)
    {
        // Starts from the kit's default panel style and changes only the corner radius.
        auto style = defaultPanelStyle();
        style.cornerRadius = 12.0f;
        drawPanel (g, getLocalBounds().toFloat(), style);
    }

    void OzvModalContent::setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font,
                                      juce::Colour colour, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, colour);
        label.setJustificationType (justification);
        // Labels are display only, so clicks pass through to whatever lies under them.
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    void OzvModalContent::setUpDialogButton (BarButton& button, const juce::String& labelText)
    {
        addAndMakeVisible (button);
        button.setLabelText (labelText);
        button.setWantsKeyboardFocus (false);
        button.brightText = true;
        button.useRoleColours = true;
        button.accentHighlight = true;
        button.setCornerRadius (12.0f);
        // The flags above are plain field assignments that trigger nothing, so this repaint makes
        // them show.
        button.repaint();
    }

    void OzvModalContent::layOutHeader (juce::Label& brandLabel, juce::Label& titleLabel, int headerBottom)
    {
        // A 12 px margin on each side. The header runs from y = 6 to headerBottom − 6, so
        // headerBottom 40 gives a height of 28.
        const int headerWidth = juce::jmax (0, getWidth() - 24);
        const int headerHeight = juce::jmax (0, headerBottom - 12);

        // The brand is measured with Montserrat Bold at 16 and capped at the header width. The
        // title takes what is left, which may be zero.
        const int brandWidth = juce::jmin (headerWidth, measureTextWidth (brandLabel.getText(), makeMontserratBoldFontPlain (16.0f)));
        brandLabel.setBounds (12, 6, brandWidth, headerHeight);
        titleLabel.setBounds (12 + brandWidth, 6, headerWidth - brandWidth, headerHeight);
    }
} // namespace OzvDialog
