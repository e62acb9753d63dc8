#pragma once

#include "OzvDialogLookAndFeel.h"

class BarButton;

namespace OzvDialog
{
    // Base of every dialog's content panel: the kit's dark glass panel with 12 px corners, and
    // the dialog look-and-feel, which the wiring sets on the dialog's host so the content and
    // its text field inherit it (rounded field, white focus ring).
    class OzvModalContent : public juce::Component
    {
    public:
        OzvModalContent();
        ~OzvModalContent() override;

        void paint (juce::Graphics& g) override;

        // Whether Return alone confirms the dialog when no child has used the key.
        virtual bool acceptsReturnKey() const { return true; }

        // The control that should hold the keyboard focus while the dialog is open (a text
        // field), or null when the dialog's host keeps it.
        virtual juce::Component* getFocusTarget() { return nullptr; }

        OzvDialogLookAndFeel dialogLookAndFeel;

        // The brand text at the start of every dialog's header line.
        static juce::String brandText() { return "Ovalyx  |"; }

    protected:
        // The label settings every dialog shares: text, font, colour and justification, added visible.
        void setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font,
                         juce::Colour colour, juce::Justification justification);

        // Dark rounded button with a white label that turns pink under the pointer. Dialog buttons
        // never take the keyboard focus: Return and Escape always mean confirm and dismiss, so a
        // focused CANCEL can never be confirmed by Return.
        void setUpDialogButton (BarButton& button, const juce::String& labelText);

        // The header line every dialog shares: the brand sized to its text exactly, the title in
        // the rest of the width, both 6 px from the top and ending 6 px above headerBottom.
        void layOutHeader (juce::Label& brandLabel, juce::Label& titleLabel, int headerBottom);

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OzvModalContent)
    };
} // namespace OzvDialog
