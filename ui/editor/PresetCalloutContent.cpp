/*
 * Lays out and paints the preset browser as a list-box model: folder headers that fold and unfold,
 * preset rows with a tick on the current one, a separator, and save and delete actions. allRows
 * keeps every row, while visibleRows is rebuilt from it and the folder-state map. That map is the
 * editor's shared one when a pointer is given, and the content's own otherwise. A click calls the
 * callback passed in for its row, then onClose. Folding resizes the content and keeps the callout
 * box's top edge where it was.
 */
#include "PresetCalloutContent.h"

#include "PresetListing.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/PanelPainter.h"

namespace
{
    using PresetBrowserMetrics::rowHeight;

    // Preset names sit this far in, clear of the tick of the current preset.
    const char* const presetNameIndent = "       ";

    void drawTick (juce::Graphics& g, juce::Rectangle<float> r)
    {
        // The tick's points are fractions of the area's width and height, so it scales with the
        // rectangle it is given.
        const auto x = r.getX(), y = r.getY(), a = r.getWidth(), b = r.getHeight();

        juce::Path tick;
        tick.startNewSubPath (x + 0.15f * a, y + 0.55f * b);
        tick.lineTo (x + 0.4f * a, y + 0.8f * b);
        tick.lineTo (x + 0.85f * a, y + 0.2f * b);

        g.setColour (juce::Colour (PresetCalloutContent::textColour));
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawFolder (juce::Graphics& g, juce::Rectangle<float> r, float opacity)
    {
        // The icon sits in a centred square with side s. For a 20 x 8 area, s is 8, the square is
        // shifted 6 px to the right, and the corner radius c is min(1.44, 3) = 1.44.
        const float s = juce::jmin (r.getWidth(), r.getHeight());
        const float d = r.getX() + (r.getWidth() - s) / 2.0f;
        const float f = r.getY() + (r.getHeight() - s) / 2.0f;
        const float c = juce::jmin (0.18f * s, 3.0f);
        const float bodyTop = f + 0.33f * s;
        const float tabTop = f + 0.18f * s;

        juce::Path folder;
        folder.startNewSubPath (d + c, bodyTop);
        folder.lineTo (d + 0.1f * s, bodyTop);
        folder.lineTo (d + 0.2f * s, tabTop);
        folder.lineTo (d + 0.65f * s, tabTop);
        folder.lineTo (d + 0.75f * s, bodyTop);
        folder.lineTo (d + s - c, bodyTop);
        folder.quadraticTo (d + s, bodyTop, d + s, bodyTop + c);
        folder.lineTo (d + s, f + s - c);
        folder.quadraticTo (d + s, f + s, d + s - c, f + s);
        folder.lineTo (d + c, f + s);
        folder.quadraticTo (d, f + s, d, f + s - c);
        folder.lineTo (d, bodyTop + c);
        folder.quadraticTo (d, bodyTop, d + c, bodyTop);

        g.setColour (juce::Colour (PresetCalloutContent::textColour).withAlpha (opacity));
        g.strokePath (folder, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawRowText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      juce::Rectangle<float> area)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, area, juce::Justification::centredLeft, true);
    }
} // namespace

PresetCalloutContent::PresetCalloutContent (std::vector<PresetBrowserRow> rows,
                                            std::function<void (const juce::String&)> onPresetChosenIn,
                                            std::function<void()> onSavePresetIn,
                                            std::function<void()> onDeletePresetIn,
                                            bool canDeleteCurrentIn,
                                            std::map<juce::String, bool>* groupStateIn,
                                            std::function<void()> onCloseIn)
    : visibleRows (std::move (rows)),
      groupState (groupStateIn),
      onClose (std::move (onCloseIn)),
      onPresetChosen (std::move (onPresetChosenIn)),
      onSavePreset (std::move (onSavePresetIn)),
      onDeletePreset (std::move (onDeletePresetIn)),
      canDeleteCurrent (canDeleteCurrentIn)
{
    // Not opaque, because paint draws a rounded panel and the list's background is fully
    // transparent.
    setOpaque (false);
    addAndMakeVisible (presetList);

    // The model is set only when it is not already this content.
    if (presetList.getModel() != this)
        presetList.setModel (this);

    presetList.setMultipleSelectionEnabled (false);
    presetList.setRowHeight (rowHeight);
    presetList.updateContent();
    presetList.setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000));
    presetList.setColour (juce::ListBox::outlineColourId, juce::Colour (0x00000000));
    presetList.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80ffffff));
    presetList.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour::fromString ("#FF383838"));

    // The full row list is kept before folding, so that folding never loses rows.
    allRows = visibleRows;

    // A folder this window has never shown starts open; one it has shown keeps its state.
    for (const auto& row : allRows)
        if (row.kind == PresetRowKind::groupHeader)
            groupMap().emplace (row.groupName(), true);

    // An empty group name restores the view position and selects and scrolls to the current
    // preset.
    rebuildVisibleRows ({});

    if (const int current = firstCurrentPresetRow(); current >= 0)
        presetList.selectRow (current, true, true);

    // The scroll to the current preset is repeated on the first resize, once the list has its real
    // size.
    scrollPending = true;
    setWantsKeyboardFocus (true);
}

PresetCalloutContent::~PresetCalloutContent() = default;

std::map<juce::String, bool>& PresetCalloutContent::groupMap()
{
    return groupState != nullptr ? *groupState : ownGroupState;
}

const std::map<juce::String, bool>& PresetCalloutContent::groupMap() const
{
    return groupState != nullptr ? *groupState : ownGroupState;
}

int PresetCalloutContent::firstCurrentPresetRow() const
{
    // This returns -1 when there is no current preset or when it sits inside a folded folder.
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i].kind == PresetRowKind::preset && visibleRows[i].current)
            return (int) i;

    return -1;
}

void PresetCalloutContent::selectCurrentPreset (bool scroll)
{
    const int current = firstCurrentPresetRow();

    if (current < 0)
    {
        presetList.deselectAllRows();
        return;
    }

    presetList.selectRow (current, true, true);

    if (scroll)
        scrollToShowRow (current);
}

//==============================================================================
bool PresetCalloutContent::isGroupExpanded (const PresetBrowserRow& header) const
{
    return isPresetGroupExpanded (header, groupMap());
}

void PresetCalloutContent::toggleGroup (const PresetBrowserRow& header)
{
    const auto name = header.groupName();
    const bool expanded = isGroupExpanded (header);
    groupMap()[name] = ! expanded;
    rebuildVisibleRows (name);
}

void PresetCalloutContent::rebuildVisibleRows (const juce::String& groupToShow)
{
    auto* viewport = presetList.getViewport();
    // The view position is taken before the rebuild, so that position can be restored when no
    // folder is named.
    const auto viewPosition = viewport->getViewPosition();

    visibleRows = visiblePresetRows (allRows, groupMap());
    presetList.updateContent();
    fitHeightToRows();

    // After a folder is toggled, the view scrolls its header to the top: a header at index 3 puts
    // the view at 3 * rowHeight. When no header matches, the view goes to the top.
    if (groupToShow.isNotEmpty())
    {
        int headerIndex = 0;

        for (size_t i = 0; i < visibleRows.size(); ++i)
        {
            if (visibleRows[i].kind == PresetRowKind::groupHeader && visibleRows[i].groupName().equalsIgnoreCase (groupToShow))
            {
                headerIndex = (int) i;
                break;
            }
        }

        viewport->setViewPosition (viewport->getViewPositionX(), headerIndex * rowHeight);
        presetList.deselectAllRows();
    }
    else
    {
        viewport->setViewPosition (viewPosition);
        selectCurrentPreset (true);
    }

    repaint();
}

void PresetCalloutContent::fitHeightToRows()
{
    const int h = presetBrowserHeightForRows ((int) visibleRows.size());

    // When the height is unchanged, neither the content nor the box is touched.
    if (h == getHeight())
        return;

    auto* box = findParentComponentOfClass<juce::CallOutBox>();

    if (box == nullptr)
    {
        // Before the content is placed in a box, only the content itself is resized.
        setSize (getWidth(), h);
        return;
    }

    // The box re-centres itself on its target whenever its content changes size; put it back
    // so the browser grows and shrinks from its top edge, which stays under the header.
    const auto topLeft = box->getPosition();
    setSize (getWidth(), h);
    box->setBounds (box->getX(), box->getY(), getWidth(), h);
    box->setTopLeftPosition (topLeft);

    // A fade-in still running would move the box back to the size it had when the fade began:
    // it fades on to the new size instead.
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // The running fade is replaced by one to the current bounds at full opacity, over the same
    // fade time.
    if (animator.isAnimating (box))
        animator.animateComponent (box, box->getBounds(), 1.0f, PresetBrowserMetrics::fadeInMs, false, 1.0, 1.0);

    juce::Component::SafePointer<juce::Component> safeBox (box);
    // The box is put back once more after 1 ms, after any repositioning it does of its own. The
    // SafePointer skips this if the box is gone.
    delayedCalls.callAfterDelay (1, [safeBox, topLeft]
    {
        if (auto* b = safeBox.getComponent())
            b->setTopLeftPosition (topLeft);
    });
}

void PresetCalloutContent::scrollToShowRow (int row)
{
    auto* viewport = presetList.getViewport();
    // One row above the target stays in view: row 5 puts the view at 4 * rowHeight, while rows 0
    // and 1 put it at the top.
    viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (row - 1, 0) * rowHeight);
}

//==============================================================================
void PresetCalloutContent::resized()
{
    using PresetBrowserMetrics::listInset;
    // The list is inset by listInset on each side, with both sizes clamped to at least zero.
    presetList.setBounds (listInset, listInset, juce::jmax (0, getWidth() - 2 * listInset), juce::jmax (0, getHeight() - 2 * listInset));

    // The pending scroll runs on the first resize only.
    if (scrollPending)
    {
        scrollPending = false;

        if (firstCurrentPresetRow() >= 0)
            selectCurrentPreset (true);
    }
}

void PresetCalloutContent::paint (juce::Graphics& g)
{
    auto style = calloutPanelStyle (juce::Colour (0xff4c4c4c));
    style.cornerRadius = 12.0f;
    drawPanel (g, getLocalBounds().toFloat(), style);
}

//==============================================================================
int PresetCalloutContent::getNumRows()
{
    return (int) visibleRows.size();
}

void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (! juce::isPositiveAndBelow (rowNumber, (int) visibleRows.size()))
        return;

    const auto& row = visibleRows[(size_t) rowNumber];
    const bool hovered = rowNumber == presetList.getHoverRow();

    std::optional<juce::Colour> fill;

    switch (row.kind)
    {
        // A current preset is always filled. The save row is filled while selected, and the delete
        // row only while it is selected and deletion is allowed. Any of these rows shows the hover
        // fill otherwise.
        case PresetRowKind::preset:
            if (row.current)
                fill = juce::Colour (activeFillColour);
            else if (hovered)
                fill = juce::Colour (hoverFillColour);
            break;

        case PresetRowKind::saveAction:
            if (rowIsSelected)
                fill = juce::Colour (activeFillColour);
            else if (hovered)
                fill = juce::Colour (hoverFillColour);
            break;

        case PresetRowKind::deleteAction:
            if (rowIsSelected && canDeleteCurrent)
                fill = juce::Colour (activeFillColour);
            else if (hovered)
                fill = juce::Colour (hoverFillColour);
            break;

        case PresetRowKind::groupHeader:
        case PresetRowKind::separator:
            break;
    }

    if (fill.has_value())
    {
        g.setColour (*fill);
        // The fill is inset 4 px at the sides and 2 px at the top and bottom, with 12 px corners.
        g.fillRoundedRectangle (juce::Rectangle<int> (4, 2, juce::jmax (0, width - 8), juce::jmax (0, height - 4)).toFloat(), 12.0f);
    }

    // m marks the right-hand text limit, 20 px in from the row's right edge and never below zero.
    const int m = juce::jmax (0, width - 20);
    const auto white = juce::Colour (textColour);
    const auto fullHeight = (float) juce::jmax (0, height);

    switch (row.kind)
    {
        case PresetRowKind::groupHeader:
        {
            // The header text stops 26 px short of m, which leaves room for the 20 px folder icon
            // drawn from m - 10. The icon is brighter while the folder is open.
            drawRowText (g, row.label, makeMontserratBoldFont (18.0f), white,
                         { 10.0f, 0.0f, (float) (m - juce::jmin (m, 26)), fullHeight });
            drawFolder (g, { (float) (m - 10), 6.0f, 20.0f, (float) juce::jmax (0, height - 12) },
                        isGroupExpanded (row) ? 0.9f : 0.45f);
            break;
        }

        case PresetRowKind::preset:
        {
            if (row.current)
            {
                // The tick is drawn no wider than 16 px.
                const int t = juce::jmin (m, 16);
                drawTick (g, { 12.0f, 6.0f, (float) juce::jmax (0, t - 4), (float) juce::jmax (0, height - 12) });

                // The name starts where the other rows' names start (they are indented by seven
                // spaces), so the tick never pushes the current preset out of line.
                const auto font = makeMontserratMediumFont (17.0f);
                // The label is drawn with two leading spaces, so their width is taken off the
                // seven-space indent. If seven spaces measured 28 px and two measured 8 px, textX
                // would be max(26, 30) = 30.
                const float textX = juce::jmax ((float) (t + 10), 10.0f + font.getStringWidthFloat (presetNameIndent)
                                                                      - font.getStringWidthFloat ("  "));
                drawRowText (g, "  " + row.label, font, white,
                             { textX, 0.0f, juce::jmax (0.0f, (float) (m + 10) - textX), fullHeight });
            }
            else
            {
                drawRowText (g, presetNameIndent + row.label, makeMontserratMediumFont (17.0f), white,
                             { 10.0f, 0.0f, (float) m, fullHeight });
            }
            break;
        }

        case PresetRowKind::separator:
        {
            g.setColour (juce::Colour (separatorColour));
            // The separator is a 1 px line across the row's middle, with 8 px left clear at each
            // end.
            g.drawLine (8.0f, (float) (height / 2), (float) (width - 8), (float) (height / 2), 1.0f);
            break;
        }

        case PresetRowKind::saveAction:
            drawRowText (g, "Save Preset", makeMontserratMediumFont (17.0f), white, { 10.0f, 0.0f, (float) m, fullHeight });
            break;

        case PresetRowKind::deleteAction:
            drawRowText (g, "Delete Current Preset", makeMontserratMediumFont (17.0f),
                         canDeleteCurrent ? white : juce::Colour (disabledTextColour),
                         { 10.0f, 0.0f, (float) m, fullHeight });
            break;
    }
}

void PresetCalloutContent::listBoxItemClicked (int rowNumber, const juce::MouseEvent&)
{
    if (! juce::isPositiveAndBelow (rowNumber, (int) visibleRows.size()))
        return;

    // A copy: folding rebuilds the rows, and a callback may delete this content.
    const auto row = visibleRows[(size_t) rowNumber];
    // The SafePointer lets closeBrowser find out whether a callback deleted this content.
    juce::Component::SafePointer<PresetCalloutContent> self (this);

    switch (row.kind)
    {
        case PresetRowKind::groupHeader:
            toggleGroup (row);
            // Headers and separators never stay selected.
            presetList.deselectAllRows();
            break;

        case PresetRowKind::separator:
            presetList.deselectAllRows();
            break;

        case PresetRowKind::preset:
        {
            presetList.selectRow (rowNumber, true, true);

            // The callback is copied into a local, so the call runs on the copy even if this
            // content is deleted during it.
            if (auto chosen = onPresetChosen)
                chosen (row.key);

            closeBrowser (self);
            break;
        }

        case PresetRowKind::saveAction:
        {
            if (auto save = onSavePreset)
                save();

            closeBrowser (self);
            break;
        }

        case PresetRowKind::deleteAction:
        {
            // The delete callback runs only while deletion is allowed, but the browser closes in
            // either case.
            if (canDeleteCurrent)
                if (auto remove = onDeletePreset)
                    remove();

            closeBrowser (self);
            break;
        }
    }
}

void PresetCalloutContent::closeBrowser (const juce::Component::SafePointer<PresetCalloutContent>& self)
{
    // When the content is already gone, onClose is not called.
    if (auto* content = self.getComponent())
        if (auto close = content->onClose)
            close();
}
