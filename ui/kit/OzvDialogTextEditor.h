#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace OzvDialog
{
    // The one-line field of a text dialog: Return runs onReturnPressed when it is set, so the
    // dialog can confirm from inside the field; otherwise it behaves as a plain TextEditor.
    // Confirming usually deletes the dialog and this field with it, so Return is handled here
    // without touching the field afterwards (juce::TextEditor reads a member after returnPressed).
    class OzvDialogTextEditor : public juce::TextEditor
    {
    public:
        OzvDialogTextEditor() = default;
        ~OzvDialogTextEditor() override;

        void returnPressed() override;
        bool keyPressed (const juce::KeyPress& key) override;

        std::function<void()> onReturnPressed;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OzvDialogTextEditor)
    };
} // namespace OzvDialog
