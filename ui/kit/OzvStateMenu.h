#pragma once

#include "BarButton.h"

#include <array>
#include <functional>
#include <memory>

namespace OzvDialog
{
    // The pop-up of an A/B slot: four stacked buttons (the slot's copy-across item, "Copy state",
    // "Paste state", "Reset to default"). Any enabled item runs its action and then onDismiss;
    // "Paste state" is enabled only when there is something to paste. The caller sizes the menu
    // to four 32 px rows, shows it in a call-out box and deletes it when dismissed.
    class OzvStateMenu : public juce::Component
    {
    public:
        OzvStateMenu (const juce::String& firstItemText, bool pasteEnabled,
                      std::function<void()> firstItemAction,
                      std::function<void()> copyAction,
                      std::function<void()> pasteAction,
                      std::function<void()> resetAction,
                      std::function<void()> dismissAction);
        ~OzvStateMenu() override;

        void resized() override;

        static constexpr int rowHeight = 32;
        static constexpr int numItems = 4;

        BarButton& getItem (int index) { return *items[(size_t) juce::jlimit (0, numItems - 1, index)]; }

        std::function<void()> onDismiss;

    private:
        std::array<std::unique_ptr<BarButton>, numItems> items;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OzvStateMenu)
    };
} // namespace OzvDialog
