#pragma once

#include "HoverListBox.h"
#include "PresetBrowserRow.h"
#include "ui/kit/DelayedCalls.h"

#include <functional>
#include <optional>
#include <map>
#include <vector>

// What the preset browser shows inside its call-out box: a dark glass panel with a scrolling list
// of folder headers, the presets of each open folder, a separator and the two actions "Save
// Preset" and "Delete Current Preset". A header click folds or unfolds its folder and the
// browser grows or shrinks in place; a preset or action click runs its callback and closes the
// browser. Whether a folder is folded lives in the map the editor hands in, so it survives the
// browser. Message thread only.
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    PresetCalloutContent (std::vector<PresetBrowserRow> rows,
                          std::function<void (const juce::String&)> onPresetChosen,
                          std::function<void()> onSavePreset,
                          std::function<void()> onDeletePreset,
                          bool canDeleteCurrent,
                          std::map<juce::String, bool>* groupState,
                          std::function<void()> onClose);
    ~PresetCalloutContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int rowNumber, const juce::MouseEvent& e) override;

    bool isGroupExpanded (const PresetBrowserRow& header) const;
    void toggleGroup (const PresetBrowserRow& header);
    void rebuildVisibleRows (const juce::String& groupToShow);
    void fitHeightToRows();
    void scrollToShowRow (int row);

    const std::vector<PresetBrowserRow>& getVisibleRows() const noexcept { return visibleRows; }
    HoverListBox& getList() noexcept { return presetList; }

    // The row colours, shared with anything that must read them back.
    static constexpr juce::uint32 textColour = 0xffffffff;
    static constexpr juce::uint32 activeFillColour = 0xff1c1c1c;
    static constexpr juce::uint32 hoverFillColour = 0xd98e8e8e;
    static constexpr juce::uint32 separatorColour = 0xff000000;
    static constexpr juce::uint32 disabledTextColour = 0xff1c1c1c;

private:
    std::map<juce::String, bool>& groupMap();
    const std::map<juce::String, bool>& groupMap() const;
    int firstCurrentPresetRow() const;
    void selectCurrentPreset (bool scroll);
    // Static: a callback may have deleted this content, and calling a member function of a
    // deleted object reads through its dangling pointer.
    static void closeBrowser (const juce::Component::SafePointer<PresetCalloutContent>& self);

    std::vector<PresetBrowserRow> visibleRows;
    std::vector<PresetBrowserRow> allRows;
    std::map<juce::String, bool>* groupState = nullptr;
    std::map<juce::String, bool> ownGroupState;
    std::function<void()> onClose;
    std::function<void (const juce::String&)> onPresetChosen;
    std::function<void()> onSavePreset;
    std::function<void()> onDeletePreset;
    bool canDeleteCurrent = false;
    bool scrollPending = false;
    HoverListBox presetList { "PresetList", this };

    // The box's re-placement a moment after a fold; it goes with the browser.
    DelayedCalls delayedCalls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};
