#pragma once

#include "OzvGlobalLNF.h"

// Carried by every dialog content: rounded text fields with a white focus ring, and no window
// chrome of its own (the dialogs live inside the editor, not in windows).
class OzvDialogLookAndFeel : public OzvGlobalLNF
{
public:
    OzvDialogLookAndFeel();
    ~OzvDialogLookAndFeel() override = default;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawResizableWindowBorder (juce::Graphics& g, int width, int height,
                                    const juce::BorderSize<int>& border, juce::ResizableWindow& window) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int width, int height,
                                     int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OzvDialogLookAndFeel)
};
