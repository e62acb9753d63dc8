#include "kit/KitTestSupport.h"
#include "support/TestHelpers.h"
#include "ui/editor/PresetCalloutContent.h"
#include "ui/editor/PresetListing.h"
#include "ui/kit/TransparentCalloutLaf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    // What the browser's callbacks were asked to do.
    struct Calls
    {
        juce::StringArray chosen;
        int saves = 0;
        int deletes = 0;
        int closes = 0;
    };

    // "Factory/Default" and "Factory/Preset 1" .. "Factory/Preset <count>".
    juce::StringArray factoryKeys (int count = 15)
    {
        juce::StringArray keys { "Factory/Default" };

        for (int i = 1; i <= count; ++i)
            keys.add ("Factory/Preset " + juce::String (i));

        return keys;
    }

    std::vector<PresetBrowserRow> rowsFor (const juce::StringArray& keys, const juce::String& activeKey)
    {
        return makePresetBrowserRows (groupPresetEntries (makePresetStepList (keys)), activeKey);
    }

    std::unique_ptr<PresetCalloutContent> makeContent (std::vector<PresetBrowserRow> rows, Calls& calls, bool canDelete,
                                                       std::map<juce::String, bool>* groups)
    {
        auto content = std::make_unique<PresetCalloutContent> (
            std::move (rows),
            [&calls] (const juce::String& key) { calls.chosen.add (key); },
            [&calls] { ++calls.saves; },
            [&calls] { ++calls.deletes; },
            canDelete, groups,
            [&calls] { ++calls.closes; });

        content->setSize (344, presetBrowserHeightForRows ((int) content->getVisibleRows().size()));
        return content;
    }

    int indexOfLabel (const PresetCalloutContent& content, const juce::String& label)
    {
        const auto& rows = content.getVisibleRows();

        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].label == label)
                return (int) i;

        return -1;
    }

    // A row clicked: the content acts on it before this returns, with no loop in between.
    void click (PresetCalloutContent& content, int row)
    {
        auto& list = content.getList();
        content.listBoxItemClicked (row, KitTestSupport::mouseEvent (list, { 20.0f, 10.0f }, KitTestSupport::leftButton()));
    }

    // One row painted alone, as the list paints it.
    juce::Image paintRow (PresetCalloutContent& content, int row, bool selected, int width = 336)
    {
        juce::Image image (juce::Image::ARGB, width, PresetBrowserMetrics::rowHeight, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        content.paintListBoxItem (row, g, width, PresetBrowserMetrics::rowHeight, selected);
        return image;
    }

    int maxAlphaIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int most = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                most = juce::jmax (most, (int) image.getPixelAt (x, y).getAlpha());

        return most;
    }

} // namespace

TEST (PresetCalloutContent, OpensAtFullHeightWithTheCurrentPresetSelectedAndInSight)
{
    Calls calls;
    std::map<juce::String, bool> groups;

    // Current preset as the fourteenth row: below the eleven rows that show at once.
    auto content = makeContent (rowsFor (factoryKeys (30), "Factory/Preset 12"), calls, false, &groups);
    const int current = indexOfLabel (*content, "Preset 12");
    ASSERT_EQ (current, 13);

    EXPECT_EQ (content->getHeight(), 316);
    EXPECT_EQ (content->getNumRows(), 36);
    EXPECT_TRUE (content->getList().isRowSelected (current));
    EXPECT_EQ (content->getList().getNumSelectedRows(), 1);

    // The row above the current one is the top row.
    EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), (current - 1) * PresetBrowserMetrics::rowHeight);

    // Every folder it had not seen is entered as open.
    ASSERT_EQ (groups.size(), 2u);
    EXPECT_TRUE (groups.at ("Factory"));
    EXPECT_TRUE (groups.at ("User"));
}

TEST (PresetCalloutContent, HeaderClickFoldsAndUnfoldsItsFolder)
{
    Calls calls;
    std::map<juce::String, bool> groups;
    auto keys = factoryKeys();
    keys.add ("User/Mine");

    auto content = makeContent (rowsFor (keys, "Factory/Default"), calls, true, &groups);
    ASSERT_EQ (content->getNumRows(), 22);

    click (*content, 0);   // FACTORY
    EXPECT_FALSE (groups.at ("Factory"));
    EXPECT_EQ (content->getNumRows(), 6);
    EXPECT_EQ (content->getHeight(), 6 * 28 + 8);
    EXPECT_EQ (content->getList().getNumSelectedRows(), 0);
    EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), 0);

    // The folded folder keeps its header; USER's preset is still listed.
    EXPECT_EQ (content->getVisibleRows()[1].label, "USER");
    EXPECT_EQ (content->getVisibleRows()[2].label, "Mine");

    click (*content, 1);   // USER
    EXPECT_FALSE (groups.at ("User"));
    EXPECT_EQ (content->getNumRows(), 5);
    EXPECT_EQ (content->getHeight(), 148);

    click (*content, 0);   // FACTORY again: open, and its header scrolled to the top
    EXPECT_TRUE (groups.at ("Factory"));
    EXPECT_EQ (content->getNumRows(), 21);
    EXPECT_EQ (content->getHeight(), 316);
    EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), 0);
    EXPECT_EQ (content->getList().getNumSelectedRows(), 0);

    // None of this chose, saved, deleted or closed anything.
    EXPECT_TRUE (calls.chosen.isEmpty());
    EXPECT_EQ (calls.saves + calls.deletes + calls.closes, 0);
}

TEST (PresetCalloutContent, FoldingOutlivesTheBrowser)
{
    Calls calls;
    std::map<juce::String, bool> groups { { "Factory", false } };

    auto content = makeContent (rowsFor (factoryKeys(), "Factory/Default"), calls, false, &groups);
    EXPECT_EQ (content->getNumRows(), 5);
    EXPECT_EQ (content->getHeight(), 148);
    EXPECT_EQ (content->getList().getNumSelectedRows(), 0);   // the current preset is folded away

    // Without the editor's map, folding lasts as long as the content.
    auto own = makeContent (rowsFor (factoryKeys(), "Factory/Default"), calls, false, nullptr);
    click (*own, 0);
    EXPECT_EQ (own->getNumRows(), 5);
    click (*own, 0);
    EXPECT_EQ (own->getNumRows(), 21);
}

TEST (PresetCalloutContent, ClicksRunTheirActionAndClose)
{
    struct Case
    {
        const char* label;
        bool canDelete;
        const char* chosen;
        int saves, deletes, closes;
        bool selectedAfter;
    };

    for (const auto& c : std::initializer_list<Case> {
             { "Preset 3", false, "Factory/Preset 3", 0, 0, 1, true },
             { "Save Preset", false, "", 1, 0, 1, false },
             { "Delete Current Preset", true, "", 0, 1, 1, false },
             { "Delete Current Preset", false, "", 0, 0, 1, false },   // disabled: only closes
             { "---", true, "", 0, 0, 0, false },
             { "USER", true, "", 0, 0, 0, false } })
    {
        Calls calls;
        auto content = makeContent (rowsFor (factoryKeys(), "User/Mine"), calls, c.canDelete, nullptr);
        const int row = juce::String (c.label) == "---" ? content->getNumRows() - 3 : indexOfLabel (*content, c.label);
        ASSERT_GE (row, 0) << c.label;

        click (*content, row);
        EXPECT_EQ (calls.chosen.joinIntoString (","), c.chosen) << c.label;
        EXPECT_EQ (calls.saves, c.saves) << c.label;
        EXPECT_EQ (calls.deletes, c.deletes) << c.label;
        EXPECT_EQ (calls.closes, c.closes) << c.label;

        if (c.selectedAfter)
        {
            EXPECT_TRUE (content->getList().isRowSelected (row)) << c.label;
        }
    }
}

TEST (PresetCalloutContent, ACallbackThatDeletesTheBrowserEndsTheClickCleanly)
{
    std::unique_ptr<PresetCalloutContent> content;
    int closes = 0;
    juce::String chosen;

    content = std::make_unique<PresetCalloutContent> (
        rowsFor (factoryKeys(), "Factory/Default"),
        [&] (const juce::String& key) { chosen = key; content.reset(); },
        [] {}, [] {}, false, nullptr,
        [&] { ++closes; });
    content->setSize (344, 316);

    click (*content, 2);
    EXPECT_EQ (chosen, "Factory/Preset 1");
    EXPECT_EQ (content, nullptr);
    EXPECT_EQ (closes, 0);   // the content is gone, so there is nothing left to close
}

TEST (PresetCalloutContent, RowsLightUpForHoverCurrentAndPress)
{
    Calls calls;
    auto content = makeContent (rowsFor (factoryKeys(), "Factory/Default"), calls, false, nullptr);
    auto& list = content->getList();

    const juce::Colour active (PresetCalloutContent::activeFillColour);
    const juce::Colour hover (PresetCalloutContent::hoverFillColour);

    // Inside the fill, clear of text; translucent fills come back through premultiplied pixels,
    // so a channel may be one step off.
    const auto fillAt = [hover] (const juce::Image& image)
    {
        const auto c = image.getPixelAt (60, 4);
        const bool nearHover = c.getAlpha() == hover.getAlpha() && std::abs ((int) c.getRed() - (int) hover.getRed()) <= 1
                                && c.getRed() == c.getGreen() && c.getGreen() == c.getBlue();
        return nearHover ? hover : c;
    };

    // The pointer over "Preset 2" (row 3) lights it; the current preset keeps its own fill.
    list.updateHoverRow (KitTestSupport::mouseEvent (list, { 50.0f, 3.5f * 28.0f }, {}));
    ASSERT_EQ (list.getHoverRow(), 3);
    EXPECT_EQ (fillAt (paintRow (*content, 3, false)), hover);
    EXPECT_EQ (fillAt (paintRow (*content, 2, false)).getAlpha(), 0);
    EXPECT_EQ (fillAt (paintRow (*content, 1, true)), active);

    list.updateHoverRow (KitTestSupport::mouseEvent (list, { 50.0f, 1.5f * 28.0f }, {}));
    ASSERT_EQ (list.getHoverRow(), 1);
    EXPECT_EQ (fillAt (paintRow (*content, 1, true)), active);   // hovered or not

    // Headers and the separator never fill, even under the pointer.
    for (int row : { 0, content->getNumRows() - 3 })
    {
        list.updateHoverRow (KitTestSupport::mouseEvent (list, { 50.0f, ((float) row + 0.5f) * 28.0f }, {}));
        EXPECT_EQ (fillAt (paintRow (*content, row, true)).getAlpha(), 0) << row;
    }

    // The disabled delete row: dark text, a hover fill, never the pressed fill.
    const int deleteRow = content->getNumRows() - 1;
    const auto deleteImage = paintRow (*content, deleteRow, true);
    EXPECT_EQ (fillAt (deleteImage).getAlpha(), 0);
    EXPECT_TRUE (KitTestSupport::containsColour (deleteImage, juce::Colour (PresetCalloutContent::disabledTextColour)));
    EXPECT_FALSE (KitTestSupport::containsColour (deleteImage, juce::Colours::white));
    list.updateHoverRow (KitTestSupport::mouseEvent (list, { 50.0f, ((float) deleteRow + 0.5f) * 28.0f }, {}));
    EXPECT_EQ (fillAt (paintRow (*content, deleteRow, true)), hover);

    // "Save Preset" pressed (selected) takes the active fill.
    EXPECT_EQ (fillAt (paintRow (*content, deleteRow - 1, true)), active);

    // Leaving the list clears the hover.
    list.mouseExit (KitTestSupport::mouseEvent (list, { -5.0f, -5.0f }, {}));
    EXPECT_EQ (list.getHoverRow(), -1);
    EXPECT_EQ (fillAt (paintRow (*content, deleteRow, false)).getAlpha(), 0);

    // A row number outside the list paints nothing.
    EXPECT_TRUE (KitTestSupport::isFullyTransparent (paintRow (*content, 99, false)));
}

TEST (PresetCalloutContent, FolderIconDimsWhileFolded)
{
    Calls calls;
    std::map<juce::String, bool> groups;
    auto content = makeContent (rowsFor (factoryKeys(), "Factory/Default"), calls, false, &groups);
    const int width = 336;
    const juce::Rectangle<int> icon (width - 30, 6, 20, 16);

    const int open = maxAlphaIn (paintRow (*content, 0, false, width), icon);
    click (*content, 0);
    const int folded = maxAlphaIn (paintRow (*content, 0, false, width), icon);

    EXPECT_NEAR (open, 0.9 * 255, 6);
    EXPECT_NEAR (folded, 0.45 * 255, 6);
}

TEST (PresetCalloutContent, InsideItsCallOutBoxFoldingKeepsTheTopEdge)
{
    juce::Component editor;
    editor.setSize (752, 480);

    // Without a focused window the box closes itself a moment after it opens (200 ms on
    // Linux); a round whose loop stalled past that is played again.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        Calls calls;
        auto content = makeContent (rowsFor (factoryKeys(), "Factory/Default"), calls, false, nullptr);
        auto* contentPtr = content.get();

        auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), { 172, 15, 344, 34 }, &editor);
        box.setLookAndFeel (&OzvDialog::getTransparentCalloutLaf());
        box.setArrowSize (0.0f);
        box.setSize (344, 316);
        box.setTopLeftPosition (172, 55);
        juce::Component::SafePointer<juce::Component> safeBox (&box);

        click (*contentPtr, 0);
        EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (172, 55, 344, 148));

        // Still there once the placement the fold left for later has run.
        ASSERT_TRUE (TestHelpers::runOneMillisecondTimersSetSoFar());

        const bool stillOpen = safeBox != nullptr;

        if (stillOpen)
        {
            EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (172, 55, 344, 148));
            click (*contentPtr, 0);
            EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (172, 55, 344, 316));
            box.setLookAndFeel (nullptr);
            box.dismiss();
        }

        EXPECT_TRUE (TestHelpers::pumpUntil ([&safeBox] { return safeBox == nullptr; })) << "the box never closed";

        if (stillOpen)
            return;
    }

    GTEST_SKIP() << "the loop stalled in every round: the box had closed itself before the unfold";
}
