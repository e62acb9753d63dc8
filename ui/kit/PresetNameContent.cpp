/*
 * Turns TextInputContent into the preset-name prompt with a smaller message font, a SAVE label, a
 * 640 × 224 size and a layout that centres the message and field.
 */
#include "PresetNameContent.h"

#include "EmbeddedTypefaces.h"

namespace OzvDialog
{
    PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText)
        : TextInputContent (title, message, initialText)
    {
        messageLabel.setFont (makeMontserratMediumFontPlain (15.0f));
        primaryButton.setLabelText ("SAVE");
        setSize (defaultWidth, defaultHeight);
    }

    PresetNameContent::~PresetNameContent() = default;

    void PresetNameContent::resized()
    {
        const int w = getWidth();
        const int h = getHeight();

        const int c = juce::jmin (h, 48);
        const int headerWidth = juce::jmax (0, w - 24);
        layOutHeader (brandLabel, titleLabel, c);

        // The message and the field sit in the middle of the space between header and buttons.
        const int y = h - 54;
        // At 640 × 224: c = 48, the buttons sit at y = 170 and gap = (170 − 48 − 68) / 2 = 27, so
        // the message lands at y = 65 and the field at 95.
        const int gap = juce::jmax (0, (y - c - 68) / 2);

        messageLabel.setBounds (12, c - 10 + gap, headerWidth, 16);
        editor.setBounds (24, c + 20 + gap, juce::jmax (0, w - 48), 32);

        // Two 128 px buttons and a 20 px gap span 276 px; at width 640 they start at 182 and 330.
        const int x0 = (w - 276) / 2;
        primaryButton.setBounds (x0, y, 128, 32);
        cancelButton.setBounds (x0 + 148, y, 128, 32);
    }
} // namespace OzvDialog
