/*
 * A four-row menu of BarButtons. The first row's text and action come from the caller, and the
 * other rows are copy, paste and reset. Clicking a row runs its action and then onDismiss, if the
 * menu still exists. The rows are stacked in resized.
 */
#include "OzvStateMenu.h"

#include "EmbeddedTypefaces.h"

namespace OzvDialog
{
    OzvStateMenu::OzvStateMenu (const juce::String& firstItemText, bool pasteEnabled,
                                std::function<void()> firstItemAction,
                                std::function<void()> copyAction,
                                std::function<void()> pasteAction,
                                std::function<void()> resetAction,
                                std::function<void()> dismissAction)
        : onDismiss (std::move (dismissAction))
    {
        setOpaque (false);

        // The texts and actions are indexed alike, so item i gets texts[i] and actions[i].
        const juce::String texts[numItems] { firstItemText, "Copy state", "Paste state", "Reset to default" };
        std::function<void()> actions[numItems] { std::move (firstItemAction), std::move (copyAction),
                                                  std::move (pasteAction), std::move (resetAction) };

        const auto font = makeMontserratMediumFontPlain (18.0f);

        for (int i = 0; i < numItems; ++i)
        {
            auto& item = items[(size_t) i];
            item = std::make_unique<BarButton> (texts[i], font);
            addAndMakeVisible (*item);

            item->brightText = true;
            item->justification = juce::Justification::centredLeft;
            item->indent = 16;

            // Only the menu's outer corners are rounded: the top of the first row and the bottom
            // of the last.
            const float top = i == 0 ? 12.0f : 0.0f;
            const float bottom = i == numItems - 1 ? 12.0f : 0.0f;
            item->setCornerRadii (top, top, bottom, bottom);
            item->getProperties().set ("ozvStateMenuButton", true);

            // The SafePointer lets the handler tell whether the menu was deleted while the action
            // ran.
            item->onClick = [safeThis = juce::Component::SafePointer<OzvStateMenu> (this), action = std::move (actions[i])]
            {
                // The action may delete the menu, and this function object with it: work from
                // local copies, and dismiss only a menu that still exists.
                const auto menu = safeThis;
                const auto run = action;

                if (run)
                    run();

                // onDismiss is copied before the call for the same reason: dismissing may delete
                // the menu.
                if (menu != nullptr && menu->onDismiss)
                {
                    const auto dismiss = menu->onDismiss;
                    dismiss();
                }
            };
        }

        // Index 2 is "Paste state". When it is disabled it cannot be clicked.
        items[2]->setEnabled (pasteEnabled);
    }

    OzvStateMenu::~OzvStateMenu() = default;

    void OzvStateMenu::resized()
    {
        int y = 0;

        for (auto& item : items)
        {
            // Each row is rowHeight tall until the height runs out. The row crossing the bottom is
            // cut short, and any rows after it get zero height.
            const int h = juce::jmin (rowHeight, juce::jmax (0, getHeight() - y));
            item->setBounds (0, y, getWidth(), h);
            y += h;
        }
    }
} // namespace OzvDialog
