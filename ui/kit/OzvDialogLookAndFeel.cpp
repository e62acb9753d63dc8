/*
 * The dialog look-and-feel: a grey window background, rounded text fields filled with each field's
 * own background colour, a white ring only around the focused field, and no window border or title
 * bar.
 */
#include "OzvDialogLookAndFeel.h"

OzvDialogLookAndFeel::OzvDialogLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff4c4c4c));
}

void OzvDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The editor's own colour wins over ours, so a dialog can tint one field.
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    // The corner radius of 12 matches the radius that OzvModalContent gives the dialog panel.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 12.0f);
}

void OzvDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Unfocused fields get no outline at all.
    if (! editor.hasKeyboardFocus (true))
        return;

    juce::Path outline;
    // The rounded outline sits half a pixel inside the field's bounds on each side.
    outline.addRoundedRectangle (0.5f, 0.5f, (float) (width - 1), (float) (height - 1), 12.0f, 12.0f,
                                 true, true, true, true);

    g.setColour (juce::Colour (0xffffffff));
    g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// An empty body draws no border.
void OzvDialogLookAndFeel::drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&, juce::ResizableWindow&)
{
}

// An empty body draws no title bar.
void OzvDialogLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int,
                                                       const juce::Image*, bool)
{
}
