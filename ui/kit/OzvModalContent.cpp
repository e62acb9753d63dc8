#include "OzvModalContent.h"

#include "BarButton.h"
#include "PanelPainter.h"

namespace OzvDialog
{
    OzvModalContent::OzvModalContent()
    {
        setOpaque (false);
    }

    OzvModalContent::~OzvModalContent() = default;

    void OzvModalContent::paint (juce::Graphics& g)
    {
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
        button.repaint();
    }
} // namespace OzvDialog
