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
            EditorTestSupport::pump (20);
        }

        void TearDown() override
        {
            editor.reset();
            EditorTestSupport::pump (20);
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

        // Clicks the open dialog's confirming (1) or dismissing (0) button.
        void answer (int result)
        {
            if (auto* c = confirmation())
                (result == 1 ? c->okButton : c->cancelButton).triggerClick();
            else if (auto* p = namePrompt())
                (result == 1 ? p->primaryButton : p->cancelButton).triggerClick();
            else
                ADD_FAILURE() << "no dialog to answer";

            EditorTestSupport::pump (10);
        }

        void pressEscapeOnDialog()
        {
            ASSERT_NE (dialog(), nullptr);
            dialog()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            EditorTestSupport::pump (10);
        }

        // Types over the offered name and presses Return in the field.
        void enterName (const juce::String& typed)
        {
            auto* prompt = namePrompt();
            ASSERT_NE (prompt, nullptr);
            prompt->editor.setText (typed, true);
            prompt->editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            EditorTestSupport::pump (10);
        }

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
