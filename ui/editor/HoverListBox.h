#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A list box that remembers the row under the mouse, so its model can light that row up. It
// listens to the rows themselves (the viewport's view and everything in it), because the rows,
// not the list, receive the pointer's moves. Message thread only.
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& name, juce::ListBoxModel* modelToUse);
    ~HoverListBox() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void resized() override;

    // The row under the mouse, -1 for none.
    int getHoverRow() const noexcept { return hoverRow; }

    void updateHoverRow (const juce::MouseEvent& e);

private:
    void attachToRows();

    bool listenerAttached = false;
    int hoverRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};
