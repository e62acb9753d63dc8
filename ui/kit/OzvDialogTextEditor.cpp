#include "OzvDialogTextEditor.h"

namespace OzvDialog
{
    OzvDialogTextEditor::~OzvDialogTextEditor() = default;

    void OzvDialogTextEditor::returnPressed()
    {
        if (onReturnPressed != nullptr)
        {
            // The handler usually closes the dialog, which deletes this field and the handler with
            // it: run a copy so nothing it holds goes away while it runs.
            auto handler = onReturnPressed;
            handler();
            return;
        }

        juce::TextEditor::returnPressed();
    }

    bool OzvDialogTextEditor::keyPressed (const juce::KeyPress& key)
    {
        if (key == juce::KeyPress::returnKey && ! isReadOnly() && ! getReturnKeyStartsNewLine())
        {
            returnPressed();
            return true;
        }

        return juce::TextEditor::keyPressed (key);
    }
} // namespace OzvDialog
