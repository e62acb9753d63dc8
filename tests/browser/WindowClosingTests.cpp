// The window closed straight after something that finishes a moment later: a state menu or a
// dialog fading out, the drawer closing, a notice that takes itself down, the browser placing
// itself after opening or folding, the header's hover lock. The window goes with nothing of its
// own left behind: no box hidden but still modal, no fade running on in the desktop's animator
// that every window of the process shares, and (in a sanitizer build, reported when the program
// ends) no call still waiting in JUCE's timer list.

#include "editor/EditorTestSupport.h"
#include "presets/PresetManager.h"
#include "ui/editor/PresetCalloutContent.h"
#include "ui/kit/ConfirmContent.h"
#include "ui/kit/EmbeddedDialogHost.h"
#include "ui/kit/OzvStateMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    using SafeComponent = juce::Component::SafePointer<juce::Component>;

    struct Window : EditorTestSupport::FocusedWindow
    {
        juce::CallOutBox* browser() const { return dynamic_cast<juce::CallOutBox*> (editor->presetCallout.getComponent()); }
        juce::CallOutBox* stateMenuBox() const { return dynamic_cast<juce::CallOutBox*> (editor->stateMenuCallout.getComponent()); }

        // Runs the loop until the box is open and its fade-in has ended.
        static bool atRest (const std::function<juce::CallOutBox*()>& box)
        {
            return TestHelpers::pumpUntil ([&box]
            {
                return box() != nullptr && ! juce::Desktop::getInstance().getAnimator().isAnimating (box());
            });
        }
    };

    // One action that leaves something to finish later; it returns the boxes it opened, which
    // must be gone once the window has closed.
    struct Action
    {
        const char* name;
        std::function<std::vector<SafeComponent> (Window&)> run;
    };

    std::vector<SafeComponent> pickAStateMenuItem (Window& w)
    {
        w.editor->showSlotStateMenu (0, w.editor->slotAButton);
        EXPECT_TRUE (Window::atRest ([&w] { return w.stateMenuBox(); }));
        const SafeComponent box (w.stateMenuBox());
        auto* menu = box != nullptr ? dynamic_cast<OzvDialog::OzvStateMenu*> (w.stateMenuBox()->getChildComponent (0)) : nullptr;
        EXPECT_NE (menu, nullptr);

        // "Copy state": the menu fades out and is dismissed as its fade ends.
        if (menu != nullptr)
        {
            EXPECT_TRUE (EditorTestSupport::click (menu->getItem (1)));
        }

        EXPECT_EQ (w.stateMenuBox(), nullptr);
        return { box };
    }

    std::vector<SafeComponent> answerADialog (Window& w)
    {
        // The dialog fades out as a picture of itself once it is answered.
        w.editor->warnNoPresetSelected();
        auto* host = dynamic_cast<OzvDialog::EmbeddedDialogHost*> (w.editor->currentDialog.getComponent());
        auto* confirm = host != nullptr ? dynamic_cast<OzvDialog::ConfirmContent*> (host->getContent()) : nullptr;
        EXPECT_NE (confirm, nullptr);

        if (confirm != nullptr)
        {
            const SafeComponent safeHost (host);
            EXPECT_TRUE (TestHelpers::pumpUntil ([&safeHost] { return safeHost == nullptr || safeHost->getAlpha() >= 1.0f; }));
            EXPECT_TRUE (EditorTestSupport::click (confirm->okButton));
        }

        EXPECT_EQ (w.editor->currentDialog.getComponent(), nullptr);
        return {};
    }

    std::vector<SafeComponent> closeTheDrawer (Window& w)
    {
        w.editor->handleCommandMessage (OzvDialog::InfoKeyListener::toggleHeaderDrawer);
        w.editor->handleCommandMessage (OzvDialog::InfoKeyListener::toggleHeaderDrawer);
        EXPECT_FALSE (w.editor->headerDrawer.isVisible());
        return {};
    }

    std::vector<SafeComponent> failToLoadAPreset (Window& w)
    {
        const auto broken = w.processor->getPresetManager()->resolvePresetKey ("User/Broken");
        EXPECT_TRUE (broken.replaceWithText ("this is not a preset"));
        w.editor->loadPresetByKey ("User/Broken");
        broken.deleteFile();
        EXPECT_TRUE (w.editor->presetLoadNotice.isVisible());
        return {};
    }

    std::vector<SafeComponent> openTheBrowser (Window& w)
    {
        w.editor->showPresetBrowser();
        EXPECT_NE (w.browser(), nullptr);
        return { w.browser() };
    }

    std::vector<SafeComponent> foldAFolderOfTheBrowser (Window& w)
    {
        w.editor->showPresetBrowser();
        EXPECT_TRUE (Window::atRest ([&w] { return w.browser(); }));
        auto* box = w.browser();

        if (box == nullptr)
            return {};

        auto* content = dynamic_cast<PresetCalloutContent*> (box->getChildComponent (0));
        EXPECT_NE (content, nullptr);

        if (content != nullptr)
        {
            const auto rowsBefore = content->getNumRows();
            content->listBoxItemClicked (0, KitTestSupport::mouseEvent (content->getList(), { 10.0f, 10.0f }, KitTestSupport::leftButton()));
            EXPECT_NE (content->getNumRows(), rowsBefore) << "the first folder did not fold";
        }

        return { box };
    }

    std::vector<SafeComponent> dismissTheBrowser (Window& w)
    {
        // As a click outside it does: the box hides itself, and the header's hover lock is
        // released a moment later.
        w.editor->showPresetBrowser();
        EXPECT_TRUE (Window::atRest ([&w] { return w.browser(); }));
        const SafeComponent box (w.browser());

        if (auto* b = w.browser())
        {
            b->dismiss();
            EXPECT_TRUE (TestHelpers::flushMessages());
            EXPECT_FALSE (box != nullptr && box->isVisible());
        }

        return { box };
    }
} // namespace

// One program run per action shows, in a sanitizer build, which one left something behind.
class WindowClosing : public ::testing::TestWithParam<Action>
{
};

TEST_P (WindowClosing, NothingTheWindowStartedOutlivesIt)
{
    Window w;
    ASSERT_TRUE (w.caughtUp());

    // Closed before the loop runs again: whatever the action left to finish is still waiting.
    const auto boxes = GetParam().run (w);
    w.editor.reset();

    // What the closing posted has run; no time is given to anything set to come later.
    ASSERT_TRUE (TestHelpers::flushMessages());

    for (const auto& box : boxes)
        EXPECT_EQ (box.getComponent(), nullptr) << "a box the window opened is still there";

    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0)
        << "a box stays modal with no window under it";

    // The desktop's animator is shared by every window of the process: nothing of this one may
    // still fade there, not even a picture of a box or dialog that has gone.
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating()) << "an animation of the window runs on without it";
}

INSTANTIATE_TEST_SUITE_P (After, WindowClosing,
                          ::testing::Values (Action { "AStateMenuItem", pickAStateMenuItem },
                                             Action { "ADialogAnswered", answerADialog },
                                             Action { "TheDrawerClosing", closeTheDrawer },
                                             Action { "APresetThatCouldNotBeLoaded", failToLoadAPreset },
                                             Action { "TheBrowserOpening", openTheBrowser },
                                             Action { "AFolderOfTheBrowserFolding", foldAFolderOfTheBrowser },
                                             Action { "TheBrowserDismissed", dismissTheBrowser }),
                          [] (const ::testing::TestParamInfo<Action>& action) { return std::string (action.param.name); });
