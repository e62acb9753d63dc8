/*
 * Builds the shared body of one-line text dialogs: styled header and message labels, a centred
 * single-line editor with its colours, two buttons, and Return in the editor wired to onSubmit.
 * Subclasses relabel the primary button, resize and lay out.
 */
#include "TextInputContent.h"

#include "EmbeddedTypefaces.h"

namespace OzvDialog
{
    TextInputContent::TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText)
        : primaryButton ({}, makeMontserratMediumFontPlain (16.0f)),
          cancelButton ("CANCEL", makeMontserratMediumFontPlain (16.0f))
    {
        const juce::Colour bright (0xfff2f0e9);

        setUpLabel (brandLabel, brandText(), makeMontserratBoldFontPlain (16.0f), bright, juce::Justification::centredLeft);
        setUpLabel (titleLabel, title, makeMontserratMediumFontPlain (16.0f), bright, juce::Justification::centredLeft);
        setUpLabel (messageLabel, message, makeMontserratMediumFontPlain (16.0f), juce::Colour (0xffffffff), juce::Justification::centred);
        brandLabel.setBorderSize ({});

        addAndMakeVisible (editor);
        // Since Return does not start a new line, the editor's onReturnPressed fires instead, and
        // submission hangs on it.
        editor.setMultiLine (false, false);
        editor.setReturnKeyStartsNewLine (false);
        editor.setFont (makeMontserratMediumFontPlain (16.0f));
        // Passing true sends a text-change message for the initial text.
        editor.setText (initialText, true);
        editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2d2d2d));
        editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
        editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
        // Both outline colours have zero alpha, so the field shows no border, whether focused or
        // not.
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
        editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
        editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x42d368ac));
        editor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffd368ac));
        editor.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80ffffff));
        editor.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838));
        editor.setJustification (juce::Justification::centred);
        editor.setPopupMenuEnabled (true);

        setUpDialogButton (primaryButton, {});
        setUpDialogButton (cancelButton, "CANCEL");

        // With no onSubmit set, Return does nothing.
        editor.onReturnPressed = [this]
        {
            if (onSubmit != nullptr)
            {
                // Submitting closes the dialog and deletes this content: run a copy.
                auto submit = onSubmit;
                submit();
            }
        };

        // A fallback size; subclasses such as PresetNameContent set their own.
        setSize (640, 384);
    }

    TextInputContent::~TextInputContent() = default;
} // namespace OzvDialog
