#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A raised dark panel that swallows every click inside its bounds that none of its children
// takes, so nothing beneath it can be clicked through it. The window's header drawer, its
// information panel and its advanced panel are three of these.
class AdvancedPanel : public juce::Component
{
public:
    AdvancedPanel() = default;
    ~AdvancedPanel() override = default;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedPanel)
};
