// The preset browser's "Save Preset" and "Delete Current Preset": every dialog of the two flows
// with its texts, what is written or deleted, and what the window shows afterwards. Driven through
// the window's own functions, with the preset store in a private home folder.

#include "DialogTestSupport.h"

#include "presets/SafeFileWriter.h"
#include "ui/editor/PresetListing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    using namespace EditorTestSupport;
    using DialogTestSupport::pumpUntil;
    using OzvDialog::ConfirmContent;
    using OzvDialog::EmbeddedDialogHost;
    using OzvDialog::PresetNameContent;
    using PresetTestSupport::plainValue;
    using PresetTestSupport::setPlain;

    class PresetFlows : public DialogTestSupport::WindowWithPresets
    {
    public:
        // Saves the live setup as a user preset and picks it, as the browser would.
        void makeActiveUserPreset (const juce::String& name)
        {
            // saveUserPreset fills key with the stored preset's key; ASSERT_TRUE inside a void
            // helper returns only from the helper, so the calling test carries on and fails on its
            // later checks.
            juce::String key;
            ASSERT_TRUE (store().saveUserPreset (name, key).wasSuccessful());
            // The list is refreshed before the load so the freshly written file is among the
            // editor's entries when it is looked up by key.
            editor->refreshPresetList();
            editor->loadPresetByKey (key);
            // Confirms the load took, so every caller starts with this preset as the active key of
            // the active slot.
            ASSERT_EQ (activeKey(), key);
        }

        // True when the stepping list holds the key, and the browser would show it with the tick.
        bool listedInStepping (const juce::String& key) const
        {
            // Reads the entries the editor already holds, so a key counts only once a refresh has
            // put it there; juce::String equality is case-sensitive.
            for (const auto& entry : editor->presetEntries)
                if (entry.key == key)
                    return true;

            // A key that is absent, or an empty list, gives false.
            return false;
        }

        bool tickedInBrowser (const juce::String& key) const
        {
            // The rows are built afresh from buildPresetEntries and the current active key, as the
            // browser would draw them; only rows of kind preset are compared, and a key with no
            // such row gives false rather than failing.
            for (const auto& row : makePresetBrowserRows (editor->buildPresetEntries(), activeKey()))
                if (row.kind == PresetRowKind::preset && row.key == key)
                    return row.current;

            return false;
        }

        void setActiveKey (const juce::String& key)
        {
            // The key goes into both the processor's slot and the editor's cached slotPresetKeys,
            // so the two agree without any load; the live parameter values stay as they were,
            // which lets a test pose with an empty, factory or oddly spelt key active.
            processor->setSlotPresetKey (activeSlot(), key);
            editor->slotPresetKeys[activeSlot()] = key;
        }
    };
} // namespace

//==============================================================================
TEST_F (PresetFlows, DeleteNoticesDeleteNothing)
{
    // Each case pairs an active key with the notice deleteCurrentPreset must give in place of the
    // delete question; the empty key stands for nothing selected.
    struct Case { const char* key; const char* message; };
    const Case cases[] {
        { "", "No preset selected. Select a preset to delete." },
        { "Factory/Default", "Factory presets cannot be deleted." },
        { "Factory/Master Glue", "Factory presets cannot be deleted." },
    };

    // A real user preset is put on disk first, so a notice that wrongly deleted something would
    // show up in the file list.
    makeActiveUserPreset ("Keep Me");
    // The snapshot of every file under the private home folder is what each notice must leave
    // unchanged.
    const auto filesBefore = filesUnderHome();

    for (const auto& c : cases)
    {
        setActiveKey (c.key);
        editor->deleteCurrentPreset();
        // Directly after the call no dialog exists yet; waitForDialog then pumps messages until it
        // appears, which shows the notice is posted rather than opened inside the call.
        EXPECT_EQ (dialog(), nullptr) << "the notice opens after the click has been handled";
        ASSERT_TRUE (waitForDialog()) << c.key;

        EXPECT_EQ (dialogTitle(), "Delete Preset");
        EXPECT_EQ (dialogMessage(), c.message);
        EXPECT_EQ (confirmation()->okButton.getButtonText(), "OK");
        // A notice offers only OK: the cancel button is hidden.
        EXPECT_FALSE (confirmation()->cancelButton.isVisible());

        // answer (1) presses OK and answer (0) presses the cancel button, as the delete test below
        // shows: 0 keeps the file, 1 removes it.
        answer (1);
        EXPECT_EQ (dialog(), nullptr);
        EXPECT_EQ (filesUnderHome(), filesBefore);
    }
}

TEST_F (PresetFlows, DeletingAUserPresetAsksByNameAndDeletesOnlyWhenConfirmed)
{
    makeActiveUserPreset ("Kick Tight");
    // Drive is set after the load, so the cancelled question can be checked to leave the live
    // value at 63.
    setPlain (*processor, "Drive", 63.0f);

    editor->deleteCurrentPreset();
    ASSERT_TRUE (waitForDialog());
    EXPECT_EQ (dialogMessage(), "Are you sure you want to permanently delete\n\"Kick Tight\"?");
    EXPECT_EQ (confirmation()->okButton.getButtonText(), "DELETE");
    EXPECT_EQ (confirmation()->cancelButton.getButtonText(), "CANCEL");

    // Cancelling must keep the file, the active key and the live Drive value.
    answer (0);
    EXPECT_TRUE (userFile ("Kick Tight").existsAsFile());
    EXPECT_EQ (activeKey(), "User/Kick Tight");
    EXPECT_FLOAT_EQ (plainValue (*processor, "Drive"), 63.0f);

    editor->deleteCurrentPreset();
    ASSERT_TRUE (waitForDialog());
    // The second question is confirmed: the file leaves the disk, the store's listing and the
    // editor's stepping list, and the slot falls back to Factory/Default.
    answer (1);
    EXPECT_FALSE (userFile ("Kick Tight").exists());
    EXPECT_FALSE (store().listPresetKeys().contains ("User/Kick Tight"));
    EXPECT_FALSE (listedInStepping ("User/Kick Tight"));
    EXPECT_EQ (activeKey(), "Factory/Default");
    EXPECT_EQ (dialog(), nullptr);
    // The display text is checked only after waiting for the window, since it catches up later
    // than the active key does.
    ASSERT_TRUE (waitForWindowToCatchUp());
    EXPECT_EQ (editor->presetDisplay.getButtonText(), presetDisplayText ("Default", false));
}

TEST_F (PresetFlows, ADeleteThatDidNotHappenKeepsTheSetupAndSaysSo)
{
    struct Case
    {
        const char* name;
        // meanwhile runs while the question is open, after deleteCurrentPreset has asked about the
        // preset and before the confirmation arrives.
        std::function<void (PresetFlows&)> meanwhile; // between the question and the answer
        const char* message;
    };

    const Case cases[] {
        { "file already gone", [] (PresetFlows& t) { t.userFile ("Bass").deleteFile(); },
          "\"Bass\" could not be deleted. It no longer exists." },
        { "file replaced by a folder", [] (PresetFlows& t)
          {
              // The file is removed and a child created at the same path, leaving a folder with
              // the preset's name where the file was.
              t.userFile ("Bass").deleteFile();
              t.userFile ("Bass").getChildFile ("inside.txt").create();
          },
          "\"Bass\" could not be deleted. It no longer exists." },
    };

    for (const auto& c : cases)
    {
        // Each round saves Bass afresh; the clean-up at the end of the round leaves the path empty
        // for this save.
        makeActiveUserPreset ("Bass");
        setPlain (*processor, "Drive", 41.0f);

        editor->deleteCurrentPreset();
        ASSERT_TRUE (waitForDialog());
        c.meanwhile (*this);
        // Confirming now leads to a second dialog, a notice, instead of closing the flow.
        answer (1);

        ASSERT_NE (confirmation(), nullptr) << c.name;
        EXPECT_EQ (dialogTitle(), "Delete Preset");
        EXPECT_EQ (dialogMessage(), c.message) << c.name;
        // OK on the notice ends the flow with no dialog left.
        answer (1);

        // Since nothing was deleted, the slot keeps its key and the live Drive value of 41 rather
        // than loading the default.
        EXPECT_EQ (activeKey(), "User/Bass") << c.name << ": the setup is not replaced by the default";
        EXPECT_FLOAT_EQ (plainValue (*processor, "Drive"), 41.0f) << c.name;
        // The store's listing no longer has Bass, because no file of that name is left to list.
        EXPECT_FALSE (store().listPresetKeys().contains ("User/Bass")) << c.name << ": the list shows what is there";

        // Removes the file or folder the case left behind, so the next case's save of Bass starts
        // from an empty path.
        userFile ("Bass").deleteRecursively();
    }
}

TEST_F (PresetFlows, DeleteActsOnThePresetTheQuestionNamed)
{
    // Slot A holds "Snare", slot B "Vocal"; the question is asked about "Snare", then the slot
    // switches (a shortcut, a host restore) before the user confirms.
    makeActiveUserPreset ("Snare");
    // The question is asked while slot A is active with Snare.
    editor->deleteCurrentPreset();
    ASSERT_TRUE (waitForDialog());

    // The slot switch happens with the question still open; the window is given time to take it in
    // before Vocal is saved and picked in slot B.
    processor->selectSlotB();
    ASSERT_TRUE (waitForWindowToCatchUp()) << "the window takes in the switch";
    makeActiveUserPreset ("Vocal");
    setPlain (*processor, "Drive", 12.0f);

    // Confirming deletes the preset the question named, Snare, not the one now on screen; because
    // slot B holds a different preset, its key and the Drive value of 12 stay.
    answer (1);
    EXPECT_FALSE (userFile ("Snare").exists());
    EXPECT_TRUE (userFile ("Vocal").existsAsFile());
    EXPECT_EQ (activeKey(), "User/Vocal") << "the setup on screen is a different preset: kept";
    EXPECT_FLOAT_EQ (plainValue (*processor, "Drive"), 12.0f);
}

//==============================================================================
TEST_F (PresetFlows, ThePromptOffersTheActivePresetsName)
{
    // The prompt prefills the active preset's name without its folder part; nothing selected, the
    // default key and its lower-case spelling all get the fallback My Preset, while other factory
    // presets are offered by their own name.
    struct Case { const char* key; const char* offered; };
    const Case cases[] {
        { "", "My Preset" },
        { "Factory/Default", "My Preset" },
        { "factory/default", "My Preset" },
        { "User/Kick Tight", "Kick Tight" },
        { "Factory/Master Glue", "Master Glue" },
    };

    for (const auto& c : cases)
    {
        setActiveKey (c.key);
        editor->requestSavePreset();
        ASSERT_TRUE (waitForDialog()) << c.key;

        ASSERT_NE (namePrompt(), nullptr);
        EXPECT_EQ (dialogTitle(), "Save Preset");
        EXPECT_EQ (dialogMessage(), "Enter a name for the new preset");
        EXPECT_EQ (namePrompt()->editor.getText(), c.offered) << c.key;
        // Cancelling each prompt leaves no dialog open for the next case.
        answer (0);
    }
}

TEST_F (PresetFlows, SavingMakesTheNewPresetTheActiveOneUnmodified)
{
    // Two values are set before saving so the file can be checked to hold them.
    setPlain (*processor, "Drive", 77.0f);
    setPlain (*processor, "Ceiling", -3.0f);

    editor->requestSavePreset();
    ASSERT_TRUE (waitForDialog());
    // The name is typed with spaces around it; the file and the key come out trimmed.
    enterName ("  Loud Drums  ");

    EXPECT_EQ (dialog(), nullptr);
    ASSERT_TRUE (userFile ("Loud Drums").existsAsFile());
    EXPECT_EQ (activeKey(), "User/Loud Drums");
    EXPECT_TRUE (store().listPresetKeys().contains ("User/Loud Drums"));
    EXPECT_TRUE (listedInStepping ("User/Loud Drums"));
    EXPECT_TRUE (tickedInBrowser ("User/Loud Drums"));
    ASSERT_TRUE (waitForWindowToCatchUp());
    EXPECT_EQ (editor->presetDisplay.getButtonText(), presetDisplayText ("Loud Drums", false));
    // isSlotBActive picks index 1 or 0; the fresh preset must be shown without the modified mark.
    EXPECT_FALSE (processor->isSlotDirty (editor->isSlotBActive() ? 1 : 0)) << "shown without the modified mark";

    // The file holds the live values.
    const auto saved = juce::parseXML (userFile ("Loud Drums"));
    ASSERT_NE (saved, nullptr);
    // Returns the value attribute of the PARAM child whose id matches; -1000 comes back when no
    // child matches, so a missing parameter fails the comparison instead of passing it.
    auto valueOf = [&] (const char* id)
    {
        for (auto* p : saved->getChildWithTagNameIterator ("PARAM"))
            if (p->getStringAttribute ("id") == id)
                return (float) p->getDoubleAttribute ("value");
        return -1000.0f;
    };
    EXPECT_FLOAT_EQ (valueOf ("Drive"), 77.0f);
    EXPECT_FLOAT_EQ (valueOf ("Ceiling"), -3.0f);
}

TEST_F (PresetFlows, NamesThatCleanToNothingAreRefusedAndNothingIsWritten)
{
    // Each typed name has nothing left once cleaned: empty, blanks and a tab, separators only,
    // reserved characters only, dots only, and a reserved device name.
    const juce::String names[] { "", "    ", "///", "\"*:<>?|", "...", "con", " \t " };
    const auto filesBefore = filesUnderHome();

    for (const auto& typed : names)
    {
        editor->requestSavePreset();
        ASSERT_TRUE (waitForDialog());
        // enterName types the name and submits it; the emptied name yields an Invalid Name notice
        // instead of a save.
        enterName (typed);

        ASSERT_NE (confirmation(), nullptr) << typed;
        EXPECT_EQ (dialogTitle(), "Invalid Name") << typed;
        EXPECT_EQ (dialogMessage(), "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.");
        EXPECT_FALSE (confirmation()->cancelButton.isVisible());
        answer (1);

        // After OK the flow ends: the prompt is not reopened, and no file appears or changes.
        EXPECT_EQ (dialog(), nullptr) << "the prompt is not shown again";
        EXPECT_EQ (filesUnderHome(), filesBefore) << typed;
    }
}

TEST_F (PresetFlows, CancellingAtThePromptOrTheOverwriteQuestionChangesNothing)
{
    makeActiveUserPreset ("Kick");
    // Kick's bytes are kept before Drive moves to 88, so any case that wrote the live setup would
    // show up as different bytes.
    const auto oldBytes = PresetTestSupport::bytesOf (userFile ("Kick"));
    setPlain (*processor, "Drive", 88.0f);
    const auto filesBefore = filesUnderHome();

    // Each case is one way of backing out of the save flow once the prompt is open.
    struct Case { const char* name; std::function<void (PresetFlows&)> steps; };
    const Case cases[] {
        { "CANCEL at the prompt", [] (PresetFlows& t) { t.answer (0); } },
        { "Escape at the prompt's scrim", [] (PresetFlows& t) { t.pressEscapeOnDialog(); } },
        { "CANCEL at the overwrite question", [] (PresetFlows& t)
          {
              t.enterName ("Kick");
              EXPECT_EQ (t.dialogTitle(), "Overwrite Preset");
              EXPECT_EQ (t.dialogMessage(), "\"Kick\" already exists. Overwrite it?");
              EXPECT_EQ (t.confirmation()->okButton.getButtonText(), "OVERWRITE");
              EXPECT_EQ (t.confirmation()->cancelButton.getButtonText(), "CANCEL");
              t.answer (0);
          } },
        { "Escape at the overwrite question", [] (PresetFlows& t)
          {
              // " Kick.ozv " reaches the same overwrite question as "Kick", so surrounding spaces
              // and the .ozv ending are dropped before the name is matched against existing files.
              t.enterName (" Kick.ozv ");
              EXPECT_EQ (t.dialogTitle(), "Overwrite Preset");
              t.pressEscapeOnDialog();
          } },
    };

    for (const auto& c : cases)
    {
        editor->requestSavePreset();
        ASSERT_TRUE (waitForDialog());
        c.steps (*this);

        EXPECT_EQ (dialog(), nullptr) << c.name;
        EXPECT_EQ (PresetTestSupport::bytesOf (userFile ("Kick")), oldBytes) << c.name;
        EXPECT_EQ (filesUnderHome(), filesBefore) << c.name;
        EXPECT_EQ (activeKey(), "User/Kick") << c.name;
        EXPECT_FLOAT_EQ (plainValue (*processor, "Drive"), 88.0f) << c.name;
    }
}

TEST_F (PresetFlows, OverwritingReplacesTheFileAndLoadsIt)
{
    makeActiveUserPreset ("Kick");
    // Drive moves to 91 after Kick is loaded, so the overwrite must write the new value.
    setPlain (*processor, "Drive", 91.0f);

    editor->requestSavePreset();
    ASSERT_TRUE (waitForDialog());
    enterName ("Kick");
    ASSERT_EQ (dialogTitle(), "Overwrite Preset");
    answer (1);

    EXPECT_EQ (dialog(), nullptr);
    // The raw file text is searched for the attribute written as 91.0.
    EXPECT_TRUE (PresetTestSupport::bytesOf (userFile ("Kick")).toString().contains ("value=\"91.0\""));
    EXPECT_EQ (activeKey(), "User/Kick");
    // The slot is not marked modified once the overwritten file has been loaded.
    EXPECT_FALSE (processor->isSlotDirty (editor->isSlotBActive() ? 1 : 0));
}

TEST_F (PresetFlows, AFailedSaveShowsItsTitleAndMessageAndLoadsNothing)
{
    // Each case forces one SafeFileWriter failure and gives the title and message the notice must
    // show for it.
    struct Case { SafeFileWriter::Fault fault; const char* title; const char* message; };
    const Case cases[] {
        { SafeFileWriter::Fault::openTemporary, "Temporary File Error", "A temporary preset file could not be created." },
        { SafeFileWriter::Fault::writeTemporary, "Write Error", "The preset data could not be written to disk." },
        { SafeFileWriter::Fault::replaceTarget, "Commit Error", "The preset file could not replace the target file." },
        { SafeFileWriter::Fault::serialiseState, "Save Failed", "The preset could not be saved." },
    };

    makeActiveUserPreset ("Kick");
    const auto oldBytes = PresetTestSupport::bytesOf (userFile ("Kick"));
    setPlain (*processor, "Drive", 93.0f);

    for (const auto& c : cases)
    {
        // Each failure is tried both when overwriting the existing Kick and when saving under the
        // new name Fresh.
        for (const char* typed : { "Kick", "Fresh" })
        {
            // The failure is armed before the flow starts and disarmed only after the last answer,
            // so it covers the write whether or not the overwrite question comes between.
            SafeFileWriter::setFaultForTesting (c.fault);
            editor->requestSavePreset();
            ASSERT_TRUE (waitForDialog());
            enterName (typed);

            // Only Kick brings the overwrite question; for Fresh the failure notice is already
            // showing.
            if (dialogTitle() == "Overwrite Preset")
                answer (1);

            // Cleared straight away so the rest of the loop and later tests write normally.
            SafeFileWriter::setFaultForTesting (SafeFileWriter::Fault::none);

            ASSERT_NE (confirmation(), nullptr) << c.title;
            EXPECT_EQ (dialogTitle(), c.title) << typed;
            EXPECT_EQ (dialogMessage(), c.message) << typed;
            EXPECT_FALSE (confirmation()->cancelButton.isVisible());
            answer (1);

            EXPECT_EQ (dialog(), nullptr);
            EXPECT_EQ (PresetTestSupport::bytesOf (userFile ("Kick")), oldBytes) << c.title;
            EXPECT_FALSE (userFile ("Fresh").exists()) << c.title;
            EXPECT_EQ (activeKey(), "User/Kick") << c.title << ": nothing loaded";
            // The slot stays marked modified because the live Drive of 93 differs from the
            // unchanged Kick file.
            EXPECT_TRUE (processor->isSlotDirty (activeSlot())) << c.title << ": the unsaved setup is still marked";
            EXPECT_FLOAT_EQ (plainValue (*processor, "Drive"), 93.0f) << c.title;
        }
    }
}

TEST_F (PresetFlows, TypedPathsAndHugePastesStayInsideTheUserFolder)
{
    // Ten thousand characters, far beyond the 64 kept from the huge paste below.
    const juce::String huge = juce::String::repeatedString ("abcdefghij", 1000);

    // savedAs is the name the typed text must be stored under; an empty savedAs leaves only the
    // checks that nothing landed outside User.
    struct Case { juce::String typed; juce::String savedAs; };
    // Separators of either kind turn into spaces and a leading slash is dropped, so "../../x"
    // becomes ".. .. x"; the huge paste is cut to its first 64 characters.
    const Case cases[] {
        { "../../x", ".. .. x" },
        { "/etc/passwd", "etc passwd" },
        { home.folder().getChildFile ("outside").getFullPathName(), {} },
        { "..\\..\\evil", ".. .. evil" },
        { huge, huge.substring (0, 64) },
    };

    for (const auto& c : cases)
    {
        editor->requestSavePreset();
        ASSERT_TRUE (waitForDialog());
        enterName (c.typed);
        // An earlier case may already have written a file of the same cleaned name, so an
        // overwrite question is confirmed when it comes.
        if (confirmation() != nullptr && dialogTitle() == "Overwrite Preset")
            answer (1);

        EXPECT_EQ (dialog(), nullptr) << c.typed.substring (0, 40);

        // Everything written is a preset file directly inside User.
        for (const auto& path : filesUnderHome())
        {
            // filesUnderHome lists paths relative to the home folder; only those in the user
            // preset folder are checked here.
            if (! path.startsWith (".config/Ovalyx/BRISKOTANE/Presets/User/"))
                continue;
            // The path after Presets/User/ must hold no further slash, so nothing was written into
            // a subfolder.
            EXPECT_FALSE (path.fromFirstOccurrenceOf ("Presets/User/", false, false).containsChar ('/')) << path;
        }

        if (c.savedAs.isNotEmpty())
        {
            EXPECT_TRUE (userFile (c.savedAs).existsAsFile()) << c.savedAs;
            EXPECT_EQ (activeKey(), "User/" + c.savedAs);
        }
    }

    // Files that would exist had a typed path been followed literally, from the home folder or the
    // preset root.
    EXPECT_FALSE (home.folder().getChildFile ("outside.ozv").exists());
    EXPECT_FALSE (home.folder().getChildFile ("x.ozv").exists());
    EXPECT_FALSE (home.presetRoot().getChildFile ("x.ozv").exists());
}

//==============================================================================
// A read-only User folder: the user is told the save failed and keeps the old file, and a delete
// that fails keeps the setup and says so. Root ignores permission bits, so this part runs as an
// unprivileged user in a child process and reports what its window showed.
TEST (PresetFlowChild, DISABLED_ReadOnlyUserFolder)
{
    // The body runs only when launched as the child case by the parent test; otherwise it skips.
    if (! PresetTestSupport::inChildCase())
        GTEST_SKIP();

    // HOME is pointed at the parent's private home folder through the variable the parent sets, so
    // the processor and editor made next use the same preset store.
    setenv ("HOME", std::getenv ("BRISKOTANE_CHILD_HOME"), 1);
    auto processor = makePreparedProcessor();
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);

    // Pumps until the editor shows a dialog and returns its content, or nullptr when none came;
    // the EXPECT records the failure without stopping.
    auto dialogContent = [&]() -> juce::Component*
    {
        EXPECT_TRUE (pumpUntil ([&] { return DialogTestSupport::openDialog (*editor) != nullptr; })) << "no dialog came";
        auto* host = DialogTestSupport::openDialog (*editor);
        return host != nullptr ? host->getContent() : nullptr;
    };

    // Prints "what: title / message" for the parent to search, then presses OK; the ASSERT inside
    // returns only from the lambda.
    auto report = [&] (const char* what)
    {
        auto* confirm = dynamic_cast<ConfirmContent*> (dialogContent());
        ASSERT_NE (confirm, nullptr) << what;
        std::printf ("%s: %s / %s\n", what, confirm->titleLabel.getText().toRawUTF8(),
                     confirm->messageLabel.getText().toRawUTF8());
        click (confirm->okButton);
    };

    // Slot 0 is given User/Mine, the preset the parent saved before changing the folder's
    // permissions, without loading it.
    processor->setSlotPresetKey (0, "User/Mine");
    editor->slotPresetKeys[0] = "User/Mine";
    // Drive is set to 5 so the final printed line can show it unchanged after every failure.
    setPlain (*processor, "Drive", 5.0f);

    // Saving over the existing preset (after the overwrite question) and under a new name.
    for (const char* typed : { "Mine", "New" })
    {
        editor->requestSavePreset();
        auto* prompt = dynamic_cast<PresetNameContent*> (dialogContent());
        ASSERT_NE (prompt, nullptr);
        // The text is set with a change notification and Return pressed, then queued messages are
        // flushed so the posted Return handling runs.
        prompt->editor.setText (typed, true);
        prompt->editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (TestHelpers::flushMessages());

        // Mine brings the overwrite question first; for New the dialog is already the failure
        // notice, which this condition passes over.
        if (auto* question = dynamic_cast<ConfirmContent*> (dialogContent()); question != nullptr
                                                                                && question->titleLabel.getText() == "Overwrite Preset")
        {
            click (question->okButton);
        }

        report (typed);
    }

    // Delete is asked for the active User/Mine and confirmed, and the notice that follows is
    // reported like the save failures.
    editor->deleteCurrentPreset();
    auto* question = dynamic_cast<ConfirmContent*> (dialogContent());
    ASSERT_NE (question, nullptr);
    click (question->okButton);
    report ("Delete");

    // The final key and Drive go to stdout and are flushed, so the parent reads them from the
    // child's output.
    std::printf ("ACTIVE: %s DRIVE: %.1f\n", editor->slotPresetKeys[0].toRawUTF8(), (double) plainValue (*processor, "Drive"));
    std::fflush (stdout);

    // The editor is destroyed before childCaseRan marks the case as having run to its end.
    editor.reset();
    PresetTestSupport::childCaseRan();
}

TEST_F (PresetFlows, AReadOnlyUserFolderReportsTheFailureAndKeepsTheOldFile)
{
    juce::String key;
    // Mine is saved while the folder is still writable, and its bytes are kept to compare after
    // the child's attempts.
    ASSERT_TRUE (store().saveUserPreset ("Mine", key).wasSuccessful());
    const auto oldBytes = PresetTestSupport::bytesOf (userFile ("Mine"));
    // The parent's editor is closed before the child opens its own on the same store.
    editor.reset();

    // .config is opened to all users so the unprivileged child can reach the preset root, while
    // the User folder is set not open to all.
    PresetTestSupport::setOpenToAll (home.folder().getChildFile (".config"), true);
    PresetTestSupport::setOpenToAll (home.presetRoot().getChildFile ("User"), false);

    // Runs the disabled child test by its full name in a child process, passing the home folder in
    // the variable the child reads.
    const auto run = PresetTestSupport::runChildCase ("PresetFlowChild.DISABLED_ReadOnlyUserFolder",
                                                      { { "BRISKOTANE_CHILD_HOME", home.folder().getFullPathName().toStdString() } });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.caseRan) << run.output;

    // The title and message of the notice, joined the way the child prints them.
    const juce::String noWriteAccess ("No Write Access / This preset location is not writable. Check folder permissions.");
    EXPECT_TRUE (run.output.contains ("Mine: " + noWriteAccess)) << run.output;
    EXPECT_TRUE (run.output.contains ("New: " + noWriteAccess)) << run.output;
    EXPECT_TRUE (run.output.contains ("Delete: Delete Preset / \"Mine\" could not be deleted. Check folder permissions.")) << run.output;
    EXPECT_TRUE (run.output.contains ("ACTIVE: User/Mine DRIVE: 5.0")) << run.output;

    // The User folder is opened again so the parent can read Mine and check for New.
    PresetTestSupport::setOpenToAll (home.presetRoot().getChildFile ("User"), true);
    EXPECT_EQ (PresetTestSupport::bytesOf (userFile ("Mine")), oldBytes);
    EXPECT_FALSE (userFile ("New").exists());
}
