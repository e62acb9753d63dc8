#pragma once

// A button that animates its own hover level (the editor's information-panel hit area). The hit
// area look-and-feel draws its veil at that level instead of at the button's on/off state.
class HoverLevelSource
{
public:
    virtual ~HoverLevelSource() = default;

    // 0 .. 1, read on the message thread while painting.
    virtual float getHoverLevel() const = 0;
};
