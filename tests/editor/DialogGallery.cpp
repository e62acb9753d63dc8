// The window's dialogs as a user meets them, each opened by its own flow over the window:
// editor-gallery/dialog-*.png in the build folder, at twice the screen resolution.

#include "DialogTestSupport.h"

#include "presets/SafeFileWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    using namespace EditorTestSupport;
    using DialogTestSupport::pumpUntil;

    // A window on the desktop, with the keyboard focus, in a home folder of its own.
    class DialogShot
    {
    public:
        DialogShot()
        {
            editor = openEditor (*processor);
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            editor->toFront (true);

            // With the focus, once the window's timer has ticked for the first time.
            EXPECT_TRUE (pumpUntil ([this]
            {
                editor->grabKeyboardFocus();
                return editor->hasKeyboardFocus (true) && editor->lastInputChannels >= 0;
            })) << "the window never took the focus or never ticked";
            EXPECT_TRUE (TestHelpers::flushMessages());
        }

        ~DialogShot()
        {
            SafeFileWriter::setFaultForTesting (SafeFileWriter::Fault::none);
            editor.reset();
            TestHelpers::flushMessages();
        }

        // A user preset of the live setup, picked as the active one: the display shows it, its
        // load blink run out.
        void pickNewUserPreset (const juce::String& name)
        {
            juce::String key;
            processor->getPresetManager()->saveUserPreset (name, key);
            editor->refreshPresetList();
            editor->loadPresetByKey (key);
            EXPECT_TRUE (EditorTestSupport::waitForWindowToCatchUp (*editor)) << "the display shows it";
            EXPECT_TRUE (pumpUntil ([this] { return ! editor->presetLoadFlash.isAnimating(); })) << "the load blink runs out";
        }

        template <typename ContentType>
        ContentType* dialogContent()
        {
            EXPECT_TRUE (pumpUntil ([this] { return DialogTestSupport::openContent<ContentType> (*editor) != nullptr; }))
                << "the dialog never came";

            // Its fade-in runs out, and the fade-out of the picture of the dialog it replaced,
            // however slowly this build or machine runs them.
            EXPECT_TRUE (pumpUntil ([this]
            {
                auto* host = DialogTestSupport::openDialog (*editor);
                return host != nullptr && host->getAlpha() == 1.0f && ! juce::Desktop::getInstance().getAnimator().isAnimating()
                    && ! editor->animator.isAnimating();
            })) << "the dialog never faded in";
            return DialogTestSupport::openContent<ContentType> (*editor);
        }

        void typeName (const juce::String& name)
        {
            auto* prompt = dialogContent<OzvDialog::PresetNameContent>();
            ASSERT_NE (prompt, nullptr);
            ASSERT_TRUE (pumpUntil ([prompt] { return prompt->editor.hasKeyboardFocus (false); })) << "the field never took the focus";

            // The offer is selected again from a posted call once the dialog has opened: typing
            // comes after it, as the user's does.
            ASSERT_TRUE (TestHelpers::flushMessages());
            prompt->editor.insertTextAtCaret (name); // replaces the selected offer, as typing does
            EXPECT_EQ (prompt->editor.getText(), name);
        }

        void pressReturnInPrompt()
        {
            auto* prompt = dialogContent<OzvDialog::PresetNameContent>();
            ASSERT_NE (prompt, nullptr);
            prompt->editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            EXPECT_TRUE (TestHelpers::flushMessages());
        }

        PresetTestSupport::ScopedHome home;
        std::unique_ptr<BriskotaneAudioProcessor> processor = makePreparedProcessor();
        std::unique_ptr<BriskotaneAudioProcessorEditor> editor;
    };

    void deleteConfirmation (DialogShot& s)
    {
        TestHelpers::setPlain (*s.processor, "Drive", 64.0f);
        s.pickNewUserPreset ("Kick Clip Tight");
        s.editor->deleteCurrentPreset();
        s.dialogContent<OzvDialog::ConfirmContent>();
    }

    void namePromptTyped (DialogShot& s)
    {
        TestHelpers::setPlain (*s.processor, "Drive", 71.0f);
        TestHelpers::setPlain (*s.processor, "Ceiling", -4.5f);
        s.editor->requestSavePreset();
        s.typeName ("Drum Bus Glue");
    }

    void overwriteQuestion (DialogShot& s)
    {
        s.pickNewUserPreset ("Kick Clip Tight");
        TestHelpers::setPlain (*s.processor, "Drive", 80.0f);
        s.editor->requestSavePreset();
        s.dialogContent<OzvDialog::PresetNameContent>();
        s.pressReturnInPrompt(); // the offered name is the active preset's own
        s.dialogContent<OzvDialog::ConfirmContent>();
    }

    void saveFailed (DialogShot& s)
    {
        SafeFileWriter::setFaultForTesting (SafeFileWriter::Fault::writeTemporary);
        s.editor->requestSavePreset();
        s.typeName ("Vocal Air");
        s.pressReturnInPrompt();
        s.dialogContent<OzvDialog::ConfirmContent>();
    }

    struct Shot
    {
        const char* name;
        std::function<void (DialogShot&)> take;
        const char* title;
    };

    const Shot shots[] = {
        { "dialog-delete-confirmation", deleteConfirmation, "Delete Preset" },
        { "dialog-save-name-typed", namePromptTyped, "Save Preset" },
        { "dialog-overwrite-question", overwriteQuestion, "Overwrite Preset" },
        { "dialog-save-failed", saveFailed, "Write Error" },
    };
} // namespace

TEST (EditorGallery, DialogsOverTheWindow)
{
    const juce::File folder (BRISKOTANE_EDITOR_GALLERY_DIR);
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& shot : shots)
    {
        DialogShot window;
        shot.take (window);

        auto* host = DialogTestSupport::openDialog (*window.editor);
        ASSERT_NE (host, nullptr) << shot.name;
        EXPECT_EQ (host->getAlpha(), 1.0f) << shot.name;

        juce::String title;
        if (auto* confirm = dynamic_cast<OzvDialog::ConfirmContent*> (host->getContent()))
            title = confirm->titleLabel.getText();
        else if (auto* prompt = dynamic_cast<OzvDialog::PresetNameContent*> (host->getContent()))
            title = prompt->titleLabel.getText();
        EXPECT_EQ (title, shot.title) << shot.name;

        auto& editor = *window.editor;
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 2.0f);
        EXPECT_TRUE (writePng (image, folder.getChildFile (juce::String (shot.name) + ".png"))) << shot.name;
    }
}
