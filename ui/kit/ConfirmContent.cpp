/*
 * Lays out a confirmation dialog's content: a header with the brand and title, a centred message
 * and one or two buttons along the bottom. The constructor styles the labels and buttons through
 * shared helpers and uses OK and CANCEL when a button text is empty. It hides the cancel button
 * when no cancel text was given, and resized centres whichever buttons are visible.
 */
#include "ConfirmContent.h"

#include "EmbeddedTypefaces.h"

namespace OzvDialog
{
    namespace
    {
        juce::String orDefault (const juce::String& text, const char* fallback)
        {
            return text.isEmpty() ? juce::String (fallback) : text;
        }
    } // namespace

    ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                    const juce::String& okText, const juce::String& cancelText)
        : okButton (orDefault (okText, "OK"), makeMontserratMediumFontPlain (16.0f)),
          cancelButton (orDefault (cancelText, "CANCEL"), makeMontserratMediumFontPlain (16.0f))
    {
        const juce::Colour bright (0xfff2f0e9);

        setUpLabel (brandLabel, brandText(), makeMontserratBoldFontPlain (16.0f), bright, juce::Justification::centredLeft);
        setUpLabel (titleLabel, title, makeMontserratMediumFontPlain (16.0f), bright, juce::Justification::centredLeft);
        setUpLabel (messageLabel, message, makeMontserratMediumFontPlain (16.0f), juce::Colour (0xffffffff), juce::Justification::centred);

        // The brand label is sized to its text exactly, so it must not lose width to a border.
        brandLabel.setBorderSize ({});

        setUpDialogButton (okButton, okButton.getButtonText().toUpperCase());
        setUpDialogButton (cancelButton, cancelButton.getButtonText().toUpperCase());

        // This checks the argument, not the button's text, because the fallback has already put
        // CANCEL on the button. An empty cancel text therefore gives a dialog with one button.
        if (cancelText.isEmpty())
            cancelButton.setVisible (false);

        setSize (defaultWidth, defaultHeight);
    }

    ConfirmContent::~ConfirmContent() = default;

    void ConfirmContent::resized()
    {
        const int w = getWidth();
        const int h = getHeight();

        // The header is 40 pixels tall, or the whole height when the content is shorter than that.
        const int c = juce::jmin (h, 40);
        layOutHeader (brandLabel, titleLabel, c);

        // The message sits below the header with 14-pixel side margins. For example, with a height
        // of 200 it starts at y = 46 and is 68 pixels tall.
        messageLabel.setBounds (14, c + 6, juce::jmax (0, w - 28), juce::jmax (0, juce::jmin (h - c, 80) - 12));

        // The buttons are 32 pixels tall, which leaves 22 pixels below them.
        const int y = h - 54;

        if (cancelButton.isVisible())
        {
            // Two 128-pixel buttons with a 20-pixel gap span 276 pixels and are centred as a pair.
            // For example, a width of 400 puts them at x = 62 and x = 210.
            const int x0 = (w - 276) / 2;
            okButton.setBounds (x0, y, 128, 32);
            cancelButton.setBounds (x0 + 148, y, 128, 32);
        }
        else
        {
            okButton.setBounds ((w - 128) / 2, y, 128, 32);
        }
    }
} // namespace OzvDialog
