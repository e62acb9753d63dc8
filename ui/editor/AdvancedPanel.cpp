#include "AdvancedPanel.h"

#include "ui/kit/PanelPainter.h"

bool AdvancedPanel::hitTest (int, int)
{
    // Every point, whatever setInterceptsMouseClicks says: a panel is never click-through.
    return true;
}

void AdvancedPanel::paint (juce::Graphics& g)
{
    auto style = defaultPanelStyle();
    style.cornerRadius = 12.0f;
    drawPanel (g, getLocalBounds().toFloat(), style);
}
