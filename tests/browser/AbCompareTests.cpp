/*
 * Tests the A/B slot state menu and slot switching in real editor windows. It covers the four-item
 * callout's size, place and items, and copying a slot into the clipboard and pasting it into
 * another slot or another window. It checks that clipboard contents with a foreign root tag or
 * text that is not UTF-8 are refused, that a reset blinks the slot button, and that the state menu
 * and preset browser never stay open together. The clipboard is shared between windows, so tests
 * that depend on its contents clear it first.
 */
#include "editor/EditorTestSupport.h"
#include "slots/SlotTestSupport.h"
#include "ui/editor/AbStateClipboard.h"
#include "ui/editor/PresetCalloutContent.h"
#include "ui/kit/OzvStateMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
    using EditorTestSupport::click;
    using SafeComponent = juce::Component::SafePointer<juce::Component>;

    // Adds lookups of the state menu's callout box and of the menu inside it to the shared focused
    // test window.
    struct Window : EditorTestSupport::FocusedWindow
    {
        // The cast gives null when nothing is open or when the held component is not a CallOutBox.
        juce::CallOutBox* stateMenuBox() const { return dynamic_cast<juce::CallOutBox*> (editor->stateMenuCallout.getComponent()); }

        OzvDialog::OzvStateMenu* stateMenu() const
        {
            auto* box = stateMenuBox();
            // The menu is the box's first child; an empty box gives null, so callers can assert on
            // it instead of crashing.
            return box != nullptr && box->getNumChildComponents() > 0
                       ? dynamic_cast<OzvDialog::OzvStateMenu*> (box->getChildComponent (0)) : nullptr;
        }

        // Runs the loop until the state menu is open and its fade-in has ended.
        bool menuAtRest() const
        {
            return TestHelpers::pumpUntil ([this]
            {
                auto* box = stateMenuBox();
                // Ready only once the box exists and the desktop animator has stopped moving it,
                // so bounds and enabled states are read at rest.
                return box != nullptr && ! juce::Desktop::getInstance().getAnimator().isAnimating (box);
            });
        }

    };

    // Runs the loop until a closed menu or browser has left the window: it fades out first.
    bool gone (const SafeComponent& box)
    {
        // A SafePointer becomes null once its component is deleted, which happens only after the
        // fade-out ends.
        return TestHelpers::pumpUntil ([&box] { return box == nullptr; });
    }

    void clearClipboard()
    {
        auto& clipboard = abStateClipboard();
        // Both fields are cleared under the clipboard's lock, so the snapshot and key change
        // together.
        const juce::ScopedLock lock (clipboard.lock);
        clipboard.snapshot.reset();
        clipboard.presetKey = {};
    }
} // namespace

TEST (AbStateMenu, OffersTheFourItemsInA160By128Menu)
{
    clearClipboard();
    Window w;

    // Each slot is checked with its own button as the anchor: slot 0 with slotAButton, slot 1 with
    // slotBButton.
    for (int slot : { 0, 1 })
    {
        auto& anchor = slot == 0 ? w.editor->slotAButton : w.editor->slotBButton;
        w.editor->showSlotStateMenu (slot, anchor);
        ASSERT_TRUE (w.menuAtRest());

        auto* box = w.stateMenuBox();
        auto* menu = w.stateMenu();
        ASSERT_NE (box, nullptr);
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (box->getWidth(), 160);
        EXPECT_EQ (box->getHeight(), 128);
        EXPECT_EQ (menu->getBounds(), juce::Rectangle<int> (0, 0, 160, 128));
        // The box is centred horizontally on its button.
        EXPECT_EQ (box->getBounds().getCentreX(), anchor.getBounds().getCentreX());
        EXPECT_EQ (box->getY(), anchor.getBottom() + 6);   // under its button, never over it

        EXPECT_EQ (menu->getItem (0).getButtonText(), slot == 0 ? "Copy A to B" : "Copy B to A");
        EXPECT_EQ (menu->getItem (1).getButtonText(), "Copy state");
        EXPECT_EQ (menu->getItem (2).getButtonText(), "Paste state");
        EXPECT_EQ (menu->getItem (3).getButtonText(), "Reset to default");
        EXPECT_FALSE (menu->getItem (2).isEnabled());   // nothing copied yet

        const SafeComponent closing (box);
        w.editor->dismissStateMenu();
        // The editor drops its pointer at once, but the box stays in the window while it fades,
        // which is why gone() waits for the deletion.
        EXPECT_EQ (w.stateMenuBox(), nullptr);
        EXPECT_TRUE (gone (closing)) << "the dismissed menu stayed";
    }

    // After a copy, paste is offered; any item closes the menu.
    w.editor->showSlotStateMenu (0, w.editor->slotAButton);
    ASSERT_TRUE (w.menuAtRest());
    const SafeComponent copying (w.stateMenuBox());
    // Item 1 is "Copy state"; filling the clipboard here is what enables paste in the B menu
    // below.
    ASSERT_TRUE (click (w.stateMenu()->getItem (1)));
    EXPECT_EQ (w.stateMenuBox(), nullptr);
    EXPECT_TRUE (gone (copying)) << "the menu stayed after its item was clicked";

    w.editor->showSlotStateMenu (1, w.editor->slotBButton);
    ASSERT_TRUE (w.menuAtRest());
    ASSERT_NE (w.stateMenu(), nullptr);
    EXPECT_TRUE (w.stateMenu()->getItem (2).isEnabled());
}

TEST (AbStateMenu, CopyAndPasteCarryASlotToAnotherInstance)
{
    clearClipboard();
    Window first, second;

    // First: a preset, then a change, so the slot is modified.
    first.editor->loadPresetByKey ("Factory/Kick Clip");
    // Drive moves to the side of 0.5 it is not on, so it surely differs from the preset and marks
    // slot 0 dirty.
    first.set ("Drive", first.value ("Drive") > 0.5f ? 0.2f : 0.8f);
    first.set ("Ceiling", 0.3f);
    ASSERT_TRUE (first.caughtUp());
    ASSERT_TRUE (first.processor->isSlotDirty (0));
    // values() follows the order of trackedParameterIds, which the loop below compares index by
    // index.
    const auto copied = first.values();

    ASSERT_TRUE (first.editor->copySlotState (0));

    // Second: Bypass on, B active; paste into B.
    second.set ("Bypass", 1.0f);
    // B is selected before the paste, so the pasted state lands in the slot being heard.
    second.editor->buttonClicked (&second.editor->slotBButton);
    ASSERT_TRUE (second.caughtUp());
    ASSERT_TRUE (second.editor->isSlotBActive());
    ASSERT_TRUE (second.editor->pasteSlotState (1));
    ASSERT_TRUE (second.caughtUp());

    const auto pasted = second.values();

    for (size_t i = 0; i < trackedParameterIds.size(); ++i)
    {
        // Bypass is the exception: it was set on in the second window before the paste and is
        // expected to stay on, whatever was copied.
        if (juce::String (trackedParameterIds[i]) == "Bypass")
            EXPECT_EQ (pasted[i], 1.0f);
        else
            EXPECT_NEAR (pasted[i], copied[i], 1.0e-6f) << trackedParameterIds[i];
    }

    EXPECT_EQ (second.processor->getSlotPresetKey (1), "Factory/Kick Clip");
    EXPECT_TRUE (second.processor->isSlotDirty (1));
    // The display pads the preset name with spaces and adds "*" when the slot is dirty, giving "
    // Kick Clip * ".
    EXPECT_EQ (second.editor->presetDisplay.getButtonText(), " Kick Clip * ");
}

TEST (AbStateMenu, PastingIntoTheOtherSlotIsHeardOnlyWhenSelected)
{
    clearClipboard();
    Window w;
    w.editor->loadPresetByKey ("Factory/Dirty Sides");
    ASSERT_TRUE (w.editor->copySlotState (0));
    w.editor->loadPresetByKey ("Factory/Kick Clip");
    const auto live = w.values();

    ASSERT_TRUE (w.editor->pasteSlotState (1));
    // Pasting into B while A is active leaves the live parameter values untouched.
    EXPECT_EQ (w.values(), live);

    w.editor->buttonClicked (&w.editor->slotBButton);
    ASSERT_TRUE (w.caughtUp());
    EXPECT_NE (w.values(), live);
    EXPECT_EQ (w.processor->getSlotPresetKey (1), "Factory/Dirty Sides");
    EXPECT_EQ (w.editor->presetDisplay.getButtonText(), " Dirty Sides ");
}

TEST (AbStateMenu, ASlotWithoutAKeyCopiesAsTheDefault)
{
    clearClipboard();
    Window w;
    // An empty key in slot 0 is expected to be copied as "Factory/Default".
    w.processor->setSlotPresetKey (0, {});
    ASSERT_TRUE (w.editor->copySlotState (0));

    auto& clipboard = abStateClipboard();
    const juce::ScopedLock lock (clipboard.lock);
    EXPECT_EQ (clipboard.presetKey, "Factory/Default");
}

TEST (AbStateMenu, AForeignClipboardIsNeitherOfferedNorPasted)
{
    Window w;
    const auto before = w.values();

    // An unrelated root tag and a lowercase variant of the tag; both are expected to be refused.
    for (const auto* foreign : { "<SomeOtherPlugin><PARAM id=\"Drive\" value=\"1\"/></SomeOtherPlugin>",
                                 "<briskotaneparams><PARAM id=\"Drive\" value=\"1\"/></briskotaneparams>" })
    {
        {
            auto& clipboard = abStateClipboard();
            const juce::ScopedLock lock (clipboard.lock);
            clipboard.snapshot.reset();
            // The XML is stored in JUCE's binary form, so only the root tag makes it foreign.
            juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (foreign), clipboard.snapshot);
            // A valid key, so any refusal can come only from the snapshot.
            clipboard.presetKey = "Factory/Default";
        }

        w.editor->showSlotStateMenu (0, w.editor->slotAButton);
        ASSERT_TRUE (w.menuAtRest());
        ASSERT_NE (w.stateMenu(), nullptr);
        EXPECT_FALSE (w.stateMenu()->getItem (2).isEnabled()) << foreign;
        const SafeComponent closing (w.stateMenuBox());
        w.editor->dismissStateMenu();
        EXPECT_TRUE (gone (closing)) << foreign;

        EXPECT_FALSE (w.editor->pasteSlotState (0)) << foreign;
        EXPECT_FALSE (w.editor->pasteSlotState (1)) << foreign;
        EXPECT_EQ (w.values(), before) << foreign;
    }

    // This test fills the clipboard without clearing it at the end of each case, so it empties it
    // here for the tests that follow.
    clearClipboard();
}

TEST (AbStateMenu, AClipboardWhoseTextIsNotUtf8IsNeitherOfferedNorPasted)
{
    juce::MemoryBlock damagedProject;
    ASSERT_TRUE (juce::File (BRISKOTANE_SLOT_FIXTURE_DIR).getChildFile ("damaged-state-invalid-utf8.bin").loadFileAsData (damagedProject));

    // 0xF2 is a UTF-8 lead byte that needs three continuation bytes. In the second case it ends
    // the text, and in the third it is followed by "xyz", which are not continuation bytes.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "a project block damaged on disk", damagedProject },
        { "a lead byte at the end of a slot's text",
          SlotTestSupport::wrapBytes ("<BRISKOTANEParams><PARAM id=\"Drive\" value=\"1\"/></BRISKOTANEParams\xf2") },
        { "a lead byte swallowing three letters of a value",
          SlotTestSupport::wrapBytes ("<BRISKOTANEParams><PARAM id=\"Drive\" value=\"1\xf2xyz\"/></BRISKOTANEParams>") },
    };

    Window w;
    w.editor->loadPresetByKey ("Factory/Kick Clip");
    const auto before = w.values();
    juce::MemoryBlock slotsBefore[2];
    juce::String keysBefore[2];

    // Each slot's stored snapshot and key are recorded, so the loop can show that a refused paste
    // wrote nothing.
    for (int slot = 0; slot < 2; ++slot)
    {
        ASSERT_TRUE (w.processor->readSlotSnapshot (slot, slotsBefore[slot]));
        keysBefore[slot] = w.processor->getSlotPresetKey (slot);
    }

    for (const auto& [name, snapshot] : cases)
    {
        SCOPED_TRACE (name);

        {
            auto& clipboard = abStateClipboard();
            const juce::ScopedLock lock (clipboard.lock);
            clipboard.snapshot = snapshot;
            clipboard.presetKey = "Factory/Default";
        }

        // canPasteSlotState is expected to be false, which keeps the paste item disabled for these
        // contents.
        EXPECT_FALSE (w.editor->canPasteSlotState());
        EXPECT_FALSE (w.editor->pasteSlotState (0));
        EXPECT_FALSE (w.editor->pasteSlotState (1));
        EXPECT_EQ (w.values(), before);

        for (int slot = 0; slot < 2; ++slot)
        {
            juce::MemoryBlock now;
            EXPECT_TRUE (w.processor->readSlotSnapshot (slot, now));
            EXPECT_EQ (now, slotsBefore[slot]) << "slot " << slot;
            EXPECT_EQ (w.processor->getSlotPresetKey (slot), keysBefore[slot]) << "slot " << slot;
        }
    }

    clearClipboard();
}

TEST (AbStateMenu, ResetOfTheOtherSlotLeavesTheSoundAndBlinksTwice)
{
    Window w;
    w.editor->loadPresetByKey ("Factory/Kick Clip");
    w.editor->copySlotState (0);
    w.editor->pasteSlotState (1);
    const auto live = w.values();
    auto& flash = w.editor->slotFlash;

    // The blinks are counted tick by tick, the flash driven by hand from where the click left it.
    // Its own timer can run a tick while the click is handled; a click held up long enough for
    // it to run past the first peak (two ticks above 0.35, from the fourth on) is made again.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        w.editor->showSlotStateMenu (1, w.editor->slotBButton);
        ASSERT_TRUE (w.menuAtRest());
        ASSERT_NE (w.stateMenu(), nullptr);

        const auto clickedAt = juce::Time::getMillisecondCounter();
        ASSERT_TRUE (click (w.stateMenu()->getItem (3)));
        // A click that takes 60 ms or more may have let the flash's own timer advance unseen, so
        // its count is not trusted.
        const bool clickInTime = juce::Time::getMillisecondCounter() - clickedAt < 60;

        EXPECT_EQ (w.values(), live);
        EXPECT_EQ (w.processor->getSlotPresetKey (1), "Factory/Default");
        EXPECT_TRUE (flash.isVisible());
        EXPECT_EQ (flash.getBounds(), w.editor->slotBButton.getBounds());

        // A blink is a rising edge across alpha 0.35, and each advance() moves the flash by one
        // tick.
        int blinks = 0;
        bool lit = false;

        // The 1000-tick cap ends the loop if the flash never hides.
        for (int tick = 0; tick < 1000 && flash.isVisible(); ++tick)
        {
            const bool nowLit = flash.getAlpha() > 0.35f;
            blinks += (nowLit && ! lit) ? 1 : 0;
            lit = nowLit;
            flash.advance();
        }

        EXPECT_FALSE (flash.isVisible());

        if (clickInTime)
        {
            EXPECT_EQ (blinks, 2);
            // The first timely round settles the test; late rounds fall through to the next
            // attempt.
            return;
        }
    }

    GTEST_SKIP() << "the loop stalled in every click: the flash ran past its first peak unseen";
}

TEST (AbStateMenu, MenuAndBrowserNeverShareTheWindow)
{
    Window w;
    w.editor->showPresetBrowser();
    const SafeComponent browser (w.editor->presetCallout.getComponent());
    ASSERT_NE (browser, nullptr);
    // Messages are flushed so the browser is fully open before the menu replaces it.
    ASSERT_TRUE (TestHelpers::flushMessages());

    // Each closes the other, and the closed one leaves the window.
    w.editor->showSlotStateMenu (0, w.editor->slotAButton);
    // Opening the menu clears the browser's pointer at once, while its box fades out separately.
    EXPECT_EQ (w.editor->presetCallout.getComponent(), nullptr);
    ASSERT_NE (w.stateMenuBox(), nullptr);
    EXPECT_TRUE (gone (browser)) << "the browser stayed under the menu";
    ASSERT_TRUE (w.menuAtRest());

    const SafeComponent menu (w.stateMenuBox());
    w.editor->showPresetBrowser();
    EXPECT_EQ (w.stateMenuBox(), nullptr);
    EXPECT_TRUE (gone (menu)) << "the menu stayed over the browser";
    EXPECT_NE (w.editor->presetCallout.getComponent(), nullptr);
}

TEST (AbSlots, SwitchingShowsTheOtherSetupAtOnce)
{
    Window w;
    w.editor->loadPresetByKey ("Factory/Dirty Sides");
    w.editor->copySlotState (0);
    w.editor->pasteSlotState (1);
    // Drive is changed on A after the copy, so A is dirty while B still holds the clean preset.
    w.set ("Drive", 0.95f);
    ASSERT_TRUE (w.caughtUp());
    ASSERT_EQ (w.editor->presetDisplay.getButtonText(), " Dirty Sides * ");

    w.editor->buttonClicked (&w.editor->slotBButton);
    ASSERT_TRUE (w.caughtUp());
    EXPECT_EQ (w.editor->presetDisplay.getButtonText(), " Dirty Sides ");
    EXPECT_NE (w.value ("Drive"), 0.95f);
    // The knob shows B's Drive, converted from its normalised value with convertFrom0to1.
    EXPECT_NEAR ((float) w.editor->driveKnob.getValue(),
                 w.processor->valueTreeState.getParameter ("Drive")->convertFrom0to1 (w.value ("Drive")), 1.0e-3f);

    w.editor->buttonClicked (&w.editor->slotAButton);
    ASSERT_TRUE (w.caughtUp());
    EXPECT_EQ (w.editor->presetDisplay.getButtonText(), " Dirty Sides * ");
    // Switching back restores A's edited Drive and its modified mark.
    EXPECT_NEAR (w.value ("Drive"), 0.95f, 1.0e-6f);
}
