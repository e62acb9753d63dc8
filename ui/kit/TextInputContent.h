#pragma once

#include "BarButton.h"
#include "OzvDialogTextEditor.h"
#include "OzvModalContent.h"

#include <functional>

namespace OzvDialog
{
    // A dialog that asks for one line of text: header line, message, a centred one-line field
    // and two buttons (the primary one labelled by the subclass, and "CANCEL"). Return in the
    // field runs onSubmit. The text is handed on exactly as typed; checking it is the caller's
    // business. The subclass gives the size and the layout.
    class TextInputContent : public OzvModalContent
    {
    public:
        TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);
        ~TextInputContent() override;

        juce::Component* getFocusTarget() override { return &editor; }

        std::function<void()> onSubmit;

        juce::Label brandLabel, titleLabel, messageLabel;
        OzvDialogTextEditor editor;
        BarButton primaryButton, cancelButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
    };
} // namespace OzvDialog
