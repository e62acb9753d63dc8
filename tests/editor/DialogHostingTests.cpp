// The window's own dialogs: one at a time over the whole window, in front of everything, the
// keys theirs while they are open, and silent once the window closes.

#include "DialogTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Each test opens confirmations or name prompts on the fixture's window, answers them by
    // button, Return or Escape, and then checks the window's own bookkeeping: openDialogCount,
    // currentDialog and dialogOverlays. The fixture's dialog(), confirmation() and namePrompt()
    // all read the current dialog, and give null while openDialogCount is below one. The comma
    // expression on this line calls createWindowManagerAtoms during static initialisation, before
    // any test runs; the bool only gives the call a place to run.
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    using namespace EditorTestSupport;
    using DialogTestSupport::WindowWithPresets;
    using DialogTestSupport::pumpUntil;

    using DialogHosting = WindowWithPresets;

    // JUCE paints later children over earlier ones, so the last child is the one in front; a
    // component with no children gives null.
    juce::Component* frontChild (juce::Component& c)
    {
        return c.getNumChildComponents() > 0 ? c.getChildComponent (c.getNumChildComponents() - 1) : nullptr;
    }
} // namespace

TEST_F (DialogHosting, DialogsCoverTheWindowOneAtATime)
{
    std::vector<int> first, second;

    // The first handler opens the second confirmation from inside itself, so the test sees what
    // happens when one dialog is answered with another. Both vectors are captured by reference and
    // record each answer.
    editor->showConfirm ("Overwrite Preset", "\"Kick\" already exists. Overwrite it?", "OVERWRITE", "CANCEL",
                         [&] (int r)
                         {
                             first.push_back (r);
                             editor->showConfirm ("Save Failed", "The preset could not be saved.", "OK", {},
                                                  [&] (int r2) { second.push_back (r2); });
                         });

    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (editor->openDialogCount.load(), 1);
    EXPECT_EQ (dialog()->getBounds(), editor->getLocalBounds());
    // Both boxes are centred in a 752 by 480 area. Here 136 + 480 + 136 = 752 and 150 + 180 + 150
    // = 480; the name prompt's (56, 128, 640, 224) in the next test fits the same sums.
    EXPECT_EQ (confirmation()->getBounds(), juce::Rectangle<int> (136, 150, 480, 180));
    EXPECT_EQ (frontChild (*editor), dialog()) << "in front of everything";

    // The window lays itself out again (a panel opened behind it): the dialog stays in front.
    editor->restackOverlays();
    // resized() runs after restackOverlays(), so a relayout must not push the dialog behind the
    // children it repositions.
    editor->resized();
    EXPECT_EQ (frontChild (*editor), dialog());
    EXPECT_EQ (dialog()->getBounds(), editor->getLocalBounds());

    // Answering the first opens the second before the first goes.
    answer (1);
    // The count stays at 1, not 2 and not 0, because the second dialog takes the first one's
    // place.
    EXPECT_EQ (first, std::vector<int> { 1 });
    ASSERT_NE (confirmation(), nullptr);
    EXPECT_EQ (editor->openDialogCount.load(), 1);
    EXPECT_EQ (dialogTitle(), "Save Failed");
    // The empty cancel text passed for the second dialog leaves it with a single button.
    EXPECT_FALSE (confirmation()->cancelButton.isVisible());
    EXPECT_EQ (editor->dialogOverlays.size(), 1u);
    EXPECT_EQ (frontChild (*editor), dialog());

    pressEscapeOnDialog();
    EXPECT_EQ (second, std::vector<int> { 0 });
    // All three records are cleared once Escape answers 0.
    EXPECT_EQ (editor->openDialogCount.load(), 0);
    EXPECT_EQ (editor->currentDialog.getComponent(), nullptr);
    EXPECT_TRUE (editor->dialogOverlays.empty());

    // Removing what the window does not own changes nothing and never counts below zero.
    juce::Component stranger;
    // Each of these calls hands over something the window does not own, so the count must stay at
    // 0.
    editor->removeDialogOverlay (&stranger);
    editor->removeDialogOverlay (nullptr);
    std::unique_ptr<juce::Component> none;
    editor->addDialogOverlay (none);
    EXPECT_EQ (editor->openDialogCount.load(), 0);
}

TEST_F (DialogHosting, ANoticeAnswersOnlyWithItsOneButtonReturnOrEscape)
{
    struct Case { const char* name; std::function<void (DialogHosting&)> act; int expected; };
    const Case cases[] {
        { "OK", [] (DialogHosting& t) { t.answer (1); }, 1 },
        { "Return", [] (DialogHosting& t) { t.dialog()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 1 },
        { "Escape", [] (DialogHosting& t) { t.pressEscapeOnDialog(); }, 0 },
    };

    for (const auto& c : cases)
    {
        std::vector<int> results;
        // The empty confirm text still yields an "OK" button, as the next check shows. The dialog
        // is reopened for each case, since each case closes it.
        editor->showConfirm ("Delete Preset", "Factory presets cannot be deleted.", "", {}, [&] (int r) { results.push_back (r); });
        ASSERT_NE (confirmation(), nullptr);
        EXPECT_EQ (confirmation()->okButton.getButtonText(), "OK");

        // A press on the scrim does nothing.
        dialog()->mouseDown (KitTestSupport::mouseEvent (*dialog(), { 10.0f, 10.0f }, KitTestSupport::leftButton()));
        // The press at (10, 10) lies outside the box, which starts at (136, 150), so it lands on
        // the scrim.
        EXPECT_TRUE (results.empty());

        c.act (*this);
        EXPECT_EQ (results, std::vector<int> { c.expected }) << c.name;
        EXPECT_EQ (dialog(), nullptr);
    }
}

TEST_F (DialogHosting, TheNamePromptOffersTheNameSelectedAndHandsBackTheTextAsTyped)
{
    // The -1 shows whether the handler ran at all.
    int result = -1;
    juce::String text;
    editor->showPresetNameDialog ("Save Preset", "Enter a name for the new preset", "My Preset",
                                  [&] (int r, const juce::String& t) { result = r; text = t; });

    ASSERT_NE (namePrompt(), nullptr);
    EXPECT_EQ (namePrompt()->getBounds(), juce::Rectangle<int> (56, 128, 640, 224));
    EXPECT_EQ (&namePrompt()->editor.getLookAndFeel(), &namePrompt()->dialogLookAndFeel);

    // The offer is selected again from a posted call, once the focus has settled.
    ASSERT_TRUE (TestHelpers::flushMessages());
    // The range 0 to 9 covers all nine characters of "My Preset".
    EXPECT_EQ (namePrompt()->editor.getHighlightedRegion(), juce::Range<int> (0, 9)) << "typing replaces the offered name";
    EXPECT_FALSE (namePrompt()->editor.isReadOnly());

    // enterName replaces the field's text and presses Return, so the untrimmed string must reach
    // the handler as typed.
    enterName ("  Kick  ");
    EXPECT_EQ (result, 1);
    EXPECT_EQ (text, "  Kick  ") << "leading and trailing spaces reach the flow";
    EXPECT_EQ (dialog(), nullptr);

    editor->showPresetNameDialog ("Save Preset", "Enter a name for the new preset", "My Preset",
                                  [&] (int r, const juce::String& t) { result = r; text = t; });
    // On cancel the handler still gets the field's text, which is the untouched offer.
    answer (0);
    EXPECT_EQ (result, 0);
    EXPECT_EQ (text, "My Preset");
}

TEST_F (DialogHosting, AClosedWindowRunsNoHandler)
{
    int handled = 0;
    editor->showConfirm ("Delete Preset", "Are you sure?", "Delete", "Cancel", [&] (int) { ++handled; });
    editor->showPresetNameDialog ("Save Preset", "Enter a name for the new preset", "My Preset",
                                  [&] (int, const juce::String&) { ++handled; });
    // Opening these two one after the other counts both.
    EXPECT_EQ (editor->openDialogCount.load(), 2);

    // The flows' posted first steps are still waiting when the window goes.
    editor->requestSavePreset();
    editor->deleteCurrentPreset();

    // The window is destroyed while both dialogs and the flows' posted steps are still pending.
    // After the flush, none of the handlers may run.
    editor.reset();
    ASSERT_TRUE (TestHelpers::flushMessages()) << "the posted steps had their turn";
    EXPECT_EQ (handled, 0);

    // The next window opens clean.
    editor = openEditor (*processor);
    // A fresh editor over the same processor starts with no dialogs counted.
    EXPECT_EQ (editor->openDialogCount.load(), 0);
    EXPECT_TRUE (editor->dialogOverlays.empty());
}

TEST_F (DialogHosting, ShortcutsDoNothingWhileADialogIsOpen)
{
    // The raw value is the parameter's plain value; below 0.5 counts as off.
    auto bypass = [this] { return processor->valueTreeState.getRawParameterValue ("Bypass")->load(); };
    ASSERT_LT (bypass(), 0.5f);

    // On the desktop the window has a peer, so keys can arrive through handleKeyPress as they do
    // from a host.
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (true);
    ASSERT_TRUE (pumpUntil ([&] { editor->grabKeyboardFocus(); return editor->hasKeyboardFocus (true); }));

    auto press = [this] (const juce::KeyPress& key)
    {
        editor->getPeer()->handleKeyPress (key);
        EXPECT_TRUE (TestHelpers::flushMessages()) << "what the key posted was never handled";
    };

    int answered = -1;
    editor->showConfirm ("Delete Preset", "Are you sure?", "Delete", "Cancel", [&] (int r) { answered = r; });
    // The dialog must own the focus before the keys are sent, or they would reach the window
    // anyway.
    ASSERT_TRUE (pumpUntil ([&] { return dialog()->hasKeyboardFocus (true); }));

    // Bypass, slot switch, drawer and the advanced panel's g: none acts behind the dialog, by key
    // or by command.
    for (const auto& key : { letter ('b'), letter ('a'), letter ('i'), letter ('g'),
                             juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0) })
        press (key);

    // Commands sent straight to the window, bypassing the keys, must be blocked too.
    editor->handleCommandMessage (OzvDialog::InfoKeyListener::toggleBypass);
    editor->handleCommandMessage (OzvDialog::InfoKeyListener::switchSlot);

    EXPECT_LT (bypass(), 0.5f);
    EXPECT_TRUE (processor->isStateA.load());
    EXPECT_FALSE (processor->uiAdvPanelOpen.load());
    EXPECT_FALSE (editor->advancedPanelShown);
    EXPECT_EQ (answered, -1);
    EXPECT_EQ (dialog(), editor->currentDialog.getComponent());

    // Escape answers; the window has its keys back at once.
    press (juce::KeyPress (juce::KeyPress::escapeKey));
    // Escape answers 0 and closes the dialog before press returns.
    EXPECT_EQ (answered, 0);
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_TRUE (editor->hasKeyboardFocus (true));

    press (letter ('b'));
    // The change is polled rather than read once.
    EXPECT_TRUE (pumpUntil ([&] { return bypass() > 0.5f; }));

    // The window leaves the desktop before the fixture's TearDown destroys it.
    editor->removeFromDesktop();
}
