/*
 * Tracks the row under the mouse by listening to the viewport's viewed component and everything in
 * it, repainting only the row that lost the hover and the row that gained it. The listener is
 * tried in the constructor and again on each resize, and listenerAttached keeps it from being
 * added twice; the destructor removes it.
 */
#include "HoverListBox.h"

HoverListBox::HoverListBox (const juce::String& name, juce::ListBoxModel* modelToUse)
    : juce::ListBox (name, modelToUse)
{
    attachToRows();
}

HoverListBox::~HoverListBox()
{
    if (listenerAttached)
        if (auto* view = getViewport()->getViewedComponent())
            view->removeMouseListener (this);

    listenerAttached = false;
}

void HoverListBox::attachToRows()
{
    if (listenerAttached)
        return;

    if (auto* view = getViewport()->getViewedComponent())
    {
        view->addMouseListener (this, true);
        listenerAttached = true;
    }
}

void HoverListBox::updateHoverRow (const juce::MouseEvent& e)
{
    // Events come from the row components, so the position is converted into the list's
    // coordinates. getRowContainingPosition gives -1 outside any row.
    const auto position = e.getEventRelativeTo (this).getPosition();
    const int row = getRowContainingPosition (position.x, position.y);

    if (row == hoverRow)
        return;

    const int oldRow = hoverRow;
    hoverRow = row;

    if (oldRow >= 0)
        repaintRow (oldRow);

    if (row >= 0)
        repaintRow (row);
}

void HoverListBox::mouseMove (const juce::MouseEvent& e)
{
    updateHoverRow (e);
}

void HoverListBox::mouseDrag (const juce::MouseEvent& e)
{
    updateHoverRow (e);
}

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    if (hoverRow == -1)
        return;

    const int oldRow = hoverRow;
    hoverRow = -1;

    if (oldRow >= 0)
        repaintRow (oldRow);
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    attachToRows();
}
