#pragma once

#include "EditorTestSupport.h"

#include "presets/PresetManager.h"
#include "presets/PresetTestSupport.h"
#include "ui/kit/ConfirmContent.h"
#include "ui/kit/EmbeddedDialogHost.h"
#include "ui/kit/PresetNameContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace DialogTestSupport
{
    // Runs the loop until the condition holds; false when the timeout passes first.
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = TestHelpers::patientTimeoutMs)
    {
        return TestHelpers::pumpUntil (condition, timeoutMs);
    }

    // The dialog the window shows, if any.
    inline OzvDialog::EmbeddedDialogHost* openDialog (const BriskotaneAudioProcessorEditor& editor)
    {
        if (editor.openDialogCount.load() < 1)
            return nullptr;

        return dynamic_cast<OzvDialog::EmbeddedDialogHost*> (editor.currentDialog.getComponent());
    }

    template <typename ContentType>
    ContentType* openContent (const BriskotaneAudioProcessorEditor& editor)
    {
        auto* host = openDialog (editor);
        return host != nullptr ? dynamic_cast<ContentType*> (host->getContent()) : nullptr;
    }

    // A processor in a home folder of its own (its preset store installed the factory presets
    // there) with its window open, as a host opens it.
    class WindowWithPresets : public ::testing::Test
    {
    public:
        void SetUp() override
        {
            editor = EditorTestSupport::openEditor (*processor);
            ASSERT_NE (editor, nullptr);
            ASSERT_TRUE (TestHelpers::flushMessages()) << "what the new window posted was never handled";
        }

        void TearDown() override
        {
            editor.reset();
            TestHelpers::flushMessages();
        }

        OzvDialog::EmbeddedDialogHost* dialog() const { return openDialog (*editor); }
        OzvDialog::ConfirmContent* confirmation() const { return openContent<OzvDialog::ConfirmContent> (*editor); }
        OzvDialog::PresetNameContent* namePrompt() const { return openContent<OzvDialog::PresetNameContent> (*editor); }

        // The flows open their first dialog from a posted call.
        bool waitForDialog() { return pumpUntil ([this] { return dialog() != nullptr; }); }

        juce::String dialogTitle() const
        {
            if (auto* c = confirmation())
                return c->titleLabel.getText();
            if (auto* p = namePrompt())
                return p->titleLabel.getText();
            return {};
        }

        juce::String dialogMessage() const
        {
            if (auto* c = confirmation())
                return c->messageLabel.getText();
            if (auto* p = namePrompt())
                return p->messageLabel.getText();
            return {};
        }

        // The answers below return once the click or key has been handled, and with it whatever
        // the answer runs at once (the flows open their next dialog there). What that posts in
        // turn, such as the preset display's update after a load, the caller waits for itself.

        // Clicks the open dialog's confirming (1) or dismissing (0) button.
        void answer (int result)
        {
            if (auto* c = confirmation())
                EditorTestSupport::click (result == 1 ? c->okButton : c->cancelButton);
            else if (auto* p = namePrompt())
                EditorTestSupport::click (result == 1 ? p->primaryButton : p->cancelButton);
            else
                ADD_FAILURE() << "no dialog to answer";
        }

        void pressEscapeOnDialog()
        {
            ASSERT_NE (dialog(), nullptr);
            dialog()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            EXPECT_TRUE (TestHelpers::flushMessages()) << "what Escape posted was never handled";
        }

        // Types over the offered name and presses Return in the field.
        void enterName (const juce::String& typed)
        {
            auto* prompt = namePrompt();
            ASSERT_NE (prompt, nullptr);
            prompt->editor.setText (typed, true);
            prompt->editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            EXPECT_TRUE (TestHelpers::flushMessages()) << "what Return posted was never handled";
        }

        bool waitForWindowToCatchUp() { return EditorTestSupport::waitForWindowToCatchUp (*editor); }

        int activeSlot() const { return editor->isSlotBActive() ? 1 : 0; }
        juce::String activeKey() const { return editor->slotPresetKeys[activeSlot()]; }

        PresetManager& store() const { return *processor->getPresetManager(); }

        juce::File userFile (const juce::String& name) const
        {
            return home.presetRoot().getChildFile ("User").getChildFile (name + ".ozv");
        }

        // Every file under the home folder, so a test sees that nothing was written elsewhere.
        juce::StringArray filesUnderHome() const
        {
            juce::StringArray paths;

            for (const auto& f : home.folder().findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
                paths.add (f.getRelativePathFrom (home.folder()));

            paths.sort (false);
            return paths;
        }

        PresetTestSupport::ScopedHome home; // first: the preset store sees the fresh home folder
        std::unique_ptr<BriskotaneAudioProcessor> processor = EditorTestSupport::makePreparedProcessor();
        std::unique_ptr<BriskotaneAudioProcessorEditor> editor;
    };
} // namespace DialogTestSupport
