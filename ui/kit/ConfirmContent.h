#pragma once

#include "BarButton.h"
#include "OzvModalContent.h"

namespace OzvDialog
{
    // A question or a notice: the brand and title on the header line, a centred message of up to
    // four lines, and one or two buttons. An empty OK text shows "OK"; an empty cancel text
    // shows no cancel button, so a notice has one centred button. 480 x 180.
    //
    // It has no callbacks of its own: whoever opens it sets the buttons' onClick.
    class ConfirmContent : public OzvModalContent
    {
    public:
        ConfirmContent (const juce::String& title, const juce::String& message,
                        const juce::String& okText, const juce::String& cancelText);
        ~ConfirmContent() override;

        void resized() override;

        static constexpr int defaultWidth = 480;
        static constexpr int defaultHeight = 180;

        juce::Label brandLabel, titleLabel, messageLabel;
        BarButton okButton, cancelButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
    };
} // namespace OzvDialog
