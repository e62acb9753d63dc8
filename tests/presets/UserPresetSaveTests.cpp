// Saving the live parameter state as a user preset.

#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "presets/PresetManager.h"
#include "presets/SafeFileWriter.h"
#include "processor/BriskotaneAudioProcessor.h"

#include <cstdlib>

using PresetTestSupport::bytesOf;
using PresetTestSupport::plainValue;
using PresetTestSupport::setPlain;

namespace
{
    // Set by the parent through runChildCase's environment; it names the parent's test home.
    juce::File childHome()
    {
        return juce::File (juce::String (std::getenv ("BRISKOTANE_CHILD_HOME")));
    }

    // Each test gets its own fresh home and processor from ProcessorInFreshHome.
    struct SaveFixture : PresetTestSupport::ProcessorInFreshHome
    {
        // Disarms any fault, so one left armed by an early ASSERT return cannot reach the next
        // test.
        ~SaveFixture() override { SafeFileWriter::setFaultForTesting (SafeFileWriter::Fault::none); }

        // The path of a file or folder under User in the preset root.
        juce::File user (const juce::String& name) const { return home.presetRoot().getChildFile ("User").getChildFile (name); }

        // Counts every file under User, recursively, that isTemporaryPresetFileName accepts, so
        // leftovers of failed or interrupted saves show up.
        int temporaryFilesInUser() const
        {
            int count = 0;
            for (const auto& file : home.presetRoot().getChildFile ("User").findChildFiles (juce::File::findFiles, true))
                if (isTemporaryPresetFileName (file.getFileName()))
                    ++count;
            return count;
        }
    };
} // namespace

TEST_F (SaveFixture, NamesAreCleanedIntoUserKeys)
{
    // Expected cleaning: surrounding spaces and a .ozv suffix go, "?" is removed, a slash or
    // backslash becomes a space, trailing dots and spaces are trimmed, and dots inside a name
    // stay. For "a/..", the slash turns into a space to give "a ..", and trimming the trailing
    // dots and space leaves "a". COM10 is kept, while COM1 is refused in the next test.
    const std::pair<const char*, const char*> cases[] = {
        { "  My Preset.ozv ", "User/My Preset" },
        { "What?", "User/What" },
        { "a/b", "User/a b" },
        { "Name...", "User/Name" },
        { "COM10", "User/COM10" },
        { "Wait.. what", "User/Wait.. what" },
        { "Loud.. louder", "User/Loud.. louder" },
        { "a..b", "User/a..b" },
        { "a/../b", "User/a .. b" },
        { "a\\..\\b", "User/a .. b" },
        { ".. what", "User/.. what" },
        { "a/..", "User/a" },
    };

    for (const auto& [name, expectedKey] : cases)
    {
        // Starts as "stale" so the test shows that the save writes the new key.
        juce::String key ("stale");
        const auto result = store.saveUserPreset (name, key);

        EXPECT_EQ (result.status, PresetSaveStatus::ok) << name << ": " << result.detail;
        EXPECT_TRUE (result.detail.isEmpty());
        EXPECT_EQ (key, juce::String (expectedKey)) << name;
        EXPECT_TRUE (home.presetRoot().getChildFile (juce::String (expectedKey) + ".ozv").existsAsFile()) << name;
        EXPECT_TRUE (store.listPresetKeys().contains (expectedKey)) << name;
        // The returned key must resolve back to the very file that was written.
        EXPECT_EQ (store.resolvePresetKey (key), home.presetRoot().getChildFile (juce::String (expectedKey) + ".ozv"));
    }
}

TEST_F (SaveFixture, InvalidNamesAndKeysAreRefused)
{
    struct Case
    {
        const char* name;
        const char* detail;
    };

    // Refused names include those that clean to nothing (dots, spaces, empty), reserved device
    // names in any case or with an extension, and pure dot steps.
    const Case names[] = {
        { "...", "Preset name is invalid." },
        { "", "Preset name is invalid." },
        { "    ", "Preset name is invalid." },
        { "con", "Preset name is invalid." },
        { "Con.txt", "Preset name is invalid." },
        { "COM1", "Preset name is invalid." },
        { "lpt9.x", "Preset name is invalid." },
        { "..", "Preset name is invalid." },
        { ".", "Preset name is invalid." },
        { "/..", "Preset name is invalid." },
        { "../..", "Preset name is invalid." },
        { "...ozv", "Preset name is invalid." },
    };

    // Counted first, so the final check proves that no refused name or key wrote any file.
    const auto filesBefore = home.presetRoot().findChildFiles (juce::File::findFiles, true).size();

    for (const auto& c : names)
    {
        juce::String key ("stale");
        const auto result = store.saveUserPreset (c.name, key);
        EXPECT_EQ (result.status, PresetSaveStatus::invalidName) << c.name;
        EXPECT_EQ (result.detail, juce::String (c.detail)) << c.name;
        EXPECT_EQ (result.getTitle(), "Invalid Name");
        // A refusal empties the key rather than leaving the stale value.
        EXPECT_TRUE (key.isEmpty()) << c.name;
    }

    // Keys get no name cleaning. A folder other than User, any ".." step (even after a dotted
    // folder name) and a colon are each refused with their own detail.
    const Case keys[] = {
        { "Factory/Mine", "Preset must live under User/." },
        { "Other/Mine", "Preset must live under User/." },
        { "User/../Factory/Default", "Preset path contains invalid characters." },
        { "User\\..\\Factory\\Default", "Preset path contains invalid characters." },
        { "User/..", "Preset path contains invalid characters." },
        { "User/...ozv", "Preset path contains invalid characters." },
        { "User/a/../../../../x", "Preset path contains invalid characters." },
        { "User/Wait.. what/../../Factory/Default", "Preset path contains invalid characters." },
        { "User/a:b", "Preset path contains invalid characters." },
        { "user/Mine", "Resolved user preset path is invalid." }, // names another folder here
    };

    for (const auto& c : keys)
    {
        const auto result = store.saveToUserKey (c.name);
        EXPECT_EQ (result.status, PresetSaveStatus::invalidName) << c.name;
        EXPECT_EQ (result.detail, juce::String (c.detail)) << c.name;
    }

    EXPECT_EQ (home.presetRoot().findChildFiles (juce::File::findFiles, true).size(), filesBefore);
}

TEST_F (SaveFixture, KeysWithoutAFolderAndDeeperKeysSaveUnderUser)
{
    // A key without a folder lands directly under User.
    EXPECT_EQ (store.saveToUserKey ("Bare").status, PresetSaveStatus::ok);
    EXPECT_TRUE (user ("Bare.ozv").existsAsFile());

    // A leading separator, backslashes and a .ozv suffix are accepted and normalised to
    // User/Drums/Tight, and the missing Drums folder is created.
    EXPECT_EQ (store.saveToUserKey ("\\User\\Drums\\Tight.ozv").status, PresetSaveStatus::ok);
    EXPECT_TRUE (user ("Drums/Tight.ozv").existsAsFile());
    EXPECT_TRUE (store.listPresetKeys().contains ("User/Drums/Tight"));

    // Dots inside a folder's name are no step out of it.
    EXPECT_EQ (store.saveToUserKey ("User/Drums.. more/...").status, PresetSaveStatus::ok);
    // The last part "..." plus the ".ozv" extension gives the file name "....ozv". As a key part
    // it is kept, although saveUserPreset refuses the same name.
    EXPECT_TRUE (user ("Drums.. more/....ozv").existsAsFile());
    EXPECT_TRUE (store.listPresetKeys().contains ("User/Drums.. more/..."));
}

TEST_F (SaveFixture, ANameWithDotsInsideRoundTrips)
{
    // Non-default values, so the reload can be told apart from the reset to zero below.
    setPlain (*processor, "Drive", 41.5f);
    setPlain (*processor, "ClipMode", 4.0f);

    juce::String key;
    const auto result = store.saveUserPreset ("Wait.. what", key);
    ASSERT_EQ (result.status, PresetSaveStatus::ok) << result.detail;
    ASSERT_EQ (key, "User/Wait.. what");

    // The editor asks before overwriting only when the name resolves to the existing file.
    EXPECT_EQ (store.resolvePresetKey ("User/Wait.. what"), user ("Wait.. what.ozv"));
    // Both the full key and the bare name must resolve to the file that exists.
    EXPECT_EQ (store.resolvePresetKey ("Wait.. what"), user ("Wait.. what.ozv"));

    const auto keys = store.listPresetKeys();
    EXPECT_TRUE (keys.contains (key)) << keys.joinIntoString (" | ");

    setPlain (*processor, "Drive", 0.0f);
    setPlain (*processor, "ClipMode", 0.0f);
    // Loads through the listed key to prove that the listed entry and the saved file are the same.
    ASSERT_TRUE (store.loadPresetFile (store.resolvePresetKey (keys[keys.indexOf (key)])));
    EXPECT_NEAR (plainValue (*processor, "Drive"), 41.5f, 1.0e-4f);
    EXPECT_EQ (plainValue (*processor, "ClipMode"), 4.0f);

    // Saving again under the same name replaces that one file.
    setPlain (*processor, "Drive", 12.0f);
    ASSERT_EQ (store.saveUserPreset ("Wait.. what", key).status, PresetSaveStatus::ok);
    setPlain (*processor, "Drive", 0.0f);
    ASSERT_TRUE (store.loadPresetFile (store.resolvePresetKey (key)));
    EXPECT_NEAR (plainValue (*processor, "Drive"), 12.0f, 1.0e-4f);
    // The same count as before the second save: the file was replaced, not added.
    EXPECT_EQ (store.listPresetKeys().size(), keys.size());
}

TEST_F (SaveFixture, WrittenFileIsTheWholeStateInTheStandardLayout)
{
    setPlain (*processor, "Drive", 33.5f);
    setPlain (*processor, "ClipMode", 6.0f);
    setPlain (*processor, "Bypass", 1.0f);
    setPlain (*processor, "OutputLPF", 12000.0f);
    // A property of the state tree that is not a parameter. The expected text below has no root
    // attributes, so this property must not be written.
    processor->valueTreeState.state.setProperty ("isStateA", true, nullptr);

    juce::String key;
    ASSERT_EQ (store.saveUserPreset ("Format", key).status, PresetSaveStatus::ok);

    const auto text = user ("Format.ozv").loadFileAsString();

    // The whole file, byte for byte: header, an empty line, no root attributes, one PARAM line per
    // parameter in the order of the parameter tree (Bypass included), CR LF line ends throughout.
    const auto tree = processor->valueTreeState.copyState();
    // 14 parameters, matching the PARAM lines the expected text is built from.
    ASSERT_EQ (tree.getNumChildren(), 14);
    // Saved files use CR LF, whereas the embedded factory presets use LF only.
    juce::String expected ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<BRISKOTANEParams>\r\n");

    for (int i = 0; i < tree.getNumChildren(); ++i)
        expected << "  <PARAM id=\"" << tree.getChild (i)["id"].toString() << "\" value=\""
                 << tree.getChild (i)["value"].toString() << "\"/>\r\n";

    expected << "</BRISKOTANEParams>\r\n";
    EXPECT_EQ (text, expected);

    // Plain values as decimal text; whole numbers keep one decimal.
    for (const char* line : { "  <PARAM id=\"Drive\" value=\"33.5\"/>\r\n", "  <PARAM id=\"ClipMode\" value=\"6.0\"/>\r\n",
                              "  <PARAM id=\"Bypass\" value=\"1.0\"/>\r\n", "  <PARAM id=\"OutputLPF\" value=\"12000.0\"/>\r\n" })
        EXPECT_TRUE (text.contains (line)) << line;

    // The preset loads back into the same values.
    setPlain (*processor, "Drive", 0.0f);
    setPlain (*processor, "ClipMode", 0.0f);
    setPlain (*processor, "OutputLPF", 20000.0f);
    // The values were reset first, so the load has to set them again; Bypass was left at 1 and is
    // still checked.
    ASSERT_TRUE (store.loadPresetFile (store.resolvePresetKey (key)));
    EXPECT_NEAR (plainValue (*processor, "Drive"), 33.5f, 1.0e-4f);
    EXPECT_EQ (plainValue (*processor, "ClipMode"), 6.0f);
    EXPECT_NEAR (plainValue (*processor, "OutputLPF"), 12000.0f, 0.5f);
    EXPECT_EQ (plainValue (*processor, "Bypass"), 1.0f);
}

TEST_F (SaveFixture, SavingAgainReplacesTheFile)
{
    juce::String key;
    setPlain (*processor, "Drive", 10.0f);
    // Two saves under one name with different Drive values; the file must hold the second.
    ASSERT_EQ (store.saveUserPreset ("Mine", key).status, PresetSaveStatus::ok);
    setPlain (*processor, "Drive", 20.0f);
    ASSERT_EQ (store.saveUserPreset ("Mine", key).status, PresetSaveStatus::ok);

    const auto xml = juce::parseXML (user ("Mine.ozv"));
    ASSERT_NE (xml, nullptr);
    EXPECT_NEAR (xml->getChildByAttribute ("id", "Drive")->getDoubleAttribute ("value"), 20.0, 1.0e-4);
    // No temporary file survives a successful replace.
    EXPECT_EQ (temporaryFilesInUser(), 0);
    int listed = 0;
    for (const auto& k : store.listPresetKeys())
        listed += k == "User/Mine" ? 1 : 0;
    EXPECT_EQ (listed, 1);
}

TEST_F (SaveFixture, WriterFailuresKeepTheOldFile)
{
    juce::String key;
    ASSERT_EQ (store.saveUserPreset ("Mine", key).status, PresetSaveStatus::ok);
    // Taken before Drive changes, so any write to the target would alter these bytes.
    const auto oldBytes = bytesOf (user ("Mine.ozv"));
    setPlain (*processor, "Drive", 55.0f);

    struct Case
    {
        SafeFileWriter::Fault fault;
        int status;
        const char* detail;
        const char* title;
    };

    // One case per failure point of SafeFileWriter, each with its status, detail text and title.
    const Case cases[] = {
        { SafeFileWriter::Fault::serialiseState, PresetSaveStatus::saveFailed, "Could not serialise preset state.", "Save Failed" },
        { SafeFileWriter::Fault::openTemporary, PresetSaveStatus::tempFileError, "Failed to open temporary preset file.", "Temporary File Error" },
        { SafeFileWriter::Fault::writeTemporary, PresetSaveStatus::writeError, "Failed while writing temporary preset file.", "Write Error" },
        { SafeFileWriter::Fault::replaceTarget, PresetSaveStatus::commitError, "Failed to replace preset target with temporary file.", "Commit Error" },
    };

    for (const auto& c : cases)
    {
        // Armed only around this one save and disarmed before the checks, so reading back the file
        // and the parameters runs without a fault.
        SafeFileWriter::setFaultForTesting (c.fault);
        key = "stale";
        const auto result = store.saveUserPreset ("Mine", key);
        SafeFileWriter::setFaultForTesting (SafeFileWriter::Fault::none);

        SCOPED_TRACE (c.detail);
        EXPECT_EQ (result.status, c.status);
        EXPECT_EQ (result.detail, juce::String (c.detail));
        EXPECT_EQ (result.getTitle(), juce::String (c.title));
        EXPECT_TRUE (key.isEmpty());
        // After every failure the target still holds the bytes of the first save.
        EXPECT_EQ (bytesOf (user ("Mine.ozv")), oldBytes);
        EXPECT_EQ (temporaryFilesInUser(), 0);
        EXPECT_NEAR (plainValue (*processor, "Drive"), 55.0f, 1.0e-4f); // the state is untouched too
    }
}

TEST_F (SaveFixture, AParentThatCannotBeAFolderIsAFolderError)
{
    // Something else sits where a preset folder has to go.
    user ("Drums").replaceWithText ("not a folder");
    // User/Drums is a regular file, so creating the folder for the key fails.
    const auto result = store.saveToUserKey ("User/Drums/Tight");
    EXPECT_EQ (result.status, PresetSaveStatus::folderError);
    EXPECT_EQ (result.detail, "Failed to create preset parent directory.");
    EXPECT_EQ (result.getTitle(), "Preset Folder Error");

    // Then the User folder itself is replaced by a file; saving a plain name fails the same way
    // and empties the key.
    ASSERT_TRUE (home.presetRoot().getChildFile ("User").deleteRecursively());
    ASSERT_TRUE (home.presetRoot().getChildFile ("User").replaceWithText ("not a folder"));
    juce::String key;
    EXPECT_EQ (store.saveUserPreset ("Mine", key).status, PresetSaveStatus::folderError);
    EXPECT_TRUE (key.isEmpty());
}

TEST (PresetSaveResult, TitlesAndMessages)
{
    struct Case
    {
        int status;
        const char* title;
        const char* message;
    };

    // Statuses 0 to 7 have their own entries. 0 shares the title "Save Failed" with 7 but has no
    // message, and the out-of-range 8 and -1 give the same as 0.
    const Case cases[] = {
        { 0, "Save Failed", "" },
        { 1, "Invalid Name", "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces." },
        { 2, "Preset Folder Error", "The preset folder could not be created." },
        { 3, "No Write Access", "This preset location is not writable. Check folder permissions." },
        { 4, "Temporary File Error", "A temporary preset file could not be created." },
        { 5, "Write Error", "The preset data could not be written to disk." },
        { 6, "Commit Error", "The preset file could not replace the target file." },
        { 7, "Save Failed", "The preset could not be saved." },
        { 8, "Save Failed", "" },
        { -1, "Save Failed", "" },
    };

    for (const auto& c : cases)
    {
        const PresetSaveResult result (c.status, "detail");
        EXPECT_EQ (result.getTitle(), juce::String (c.title)) << c.status;
        EXPECT_EQ (result.getUserMessage(), juce::String (c.message)) << c.status;
        // The detail passed in is kept as given.
        EXPECT_EQ (result.detail, "detail");
    }
}

//==============================================================================
// Cases that need a user whom the file system can refuse, or a process that dies mid-write.
TEST (UserPresetChild, DISABLED_ReadOnlyUserFolder)
{
    // Skips unless runChildCase started this process, so a run with disabled tests switched on
    // does nothing here.
    if (! PresetTestSupport::inChildCase())
        GTEST_SKIP();

    // Set before the processor exists, so its preset store works in the parent's test home.
    setenv ("HOME", childHome().getFullPathName().toRawUTF8(), 1);
    BriskotaneAudioProcessor processor;
    auto& store = *processor.getPresetManager();

    // Both an existing preset and a new name must be refused for lack of write access.
    for (const char* name : { "Mine", "New" })
    {
        juce::String key ("stale");
        const auto result = store.saveUserPreset (name, key);
        EXPECT_EQ (result.status, PresetSaveStatus::noWriteAccess) << name;
        EXPECT_EQ (result.detail, "Write access denied for preset target.");
        EXPECT_EQ (result.getTitle(), "No Write Access");
        EXPECT_TRUE (key.isEmpty());
    }

    // Printed only at the end. EXPECT failures do not stop the case, so the parent also checks the
    // exit code.
    PresetTestSupport::childCaseRan();
}

TEST_F (SaveFixture, ReadOnlyUserFolderKeepsTheOldFile)
{
    juce::String key;
    ASSERT_EQ (store.saveUserPreset ("Mine", key).status, PresetSaveStatus::ok);
    const auto oldBytes = bytesOf (user ("Mine.ozv"));

    // Opens the whole preset tree below .config to every user; the next line then takes write
    // access away from User alone.
    PresetTestSupport::setOpenToAll (home.folder().getChildFile (".config"), true);
    // As root the bits would be ignored, which is why the save is tried in a child running as
    // another user.
    PresetTestSupport::setOpenToAll (home.presetRoot().getChildFile ("User"), false);

    const auto run = PresetTestSupport::runChildCase ("UserPresetChild.DISABLED_ReadOnlyUserFolder",
                                                      { { "BRISKOTANE_CHILD_HOME", home.folder().getFullPathName().toStdString() } });
    // A nonzero exit means an expectation failed in the child; caseRan rules out a skipped case or
    // a wrong user.
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.caseRan) << run.output;

    // Both refused saves left the existing file intact, created no new file and left no temporary
    // file.
    EXPECT_EQ (bytesOf (user ("Mine.ozv")), oldBytes);
    EXPECT_FALSE (user ("New.ozv").exists());
    EXPECT_EQ (temporaryFilesInUser(), 0);
}

TEST (UserPresetChild, DISABLED_DiesMidWrite)
{
    if (! PresetTestSupport::inChildCase())
        GTEST_SKIP();

    // This process ends without unwinding, so the test runner cannot tidy its own home away.
    juce::File (juce::String (std::getenv ("HOME"))).deleteRecursively();
    setenv ("HOME", childHome().getFullPathName().toRawUTF8(), 1);
    BriskotaneAudioProcessor processor;
    // A value that differs from the saved file, so a partly replaced target would show.
    setPlain (processor, "Drive", 77.0f);

    // The save is expected to end the process while writing; the ADD_FAILURE below runs only if it
    // returned.
    SafeFileWriter::setFaultForTesting (SafeFileWriter::Fault::dieMidWrite);
    juce::String key;
    processor.getPresetManager()->saveUserPreset ("Mine", key);
    ADD_FAILURE() << "the save was expected to end the process";
}

TEST_F (SaveFixture, ACrashMidWriteLeavesTheOldFileWhole)
{
    juce::String key;
    ASSERT_EQ (store.saveUserPreset ("Mine", key).status, PresetSaveStatus::ok);
    const auto oldBytes = bytesOf (user ("Mine.ozv"));
    // Opens the preset tree below .config to the child user, so the save can get as far as
    // writing.
    PresetTestSupport::setOpenToAll (home.folder().getChildFile (".config"), true);

    const auto run = PresetTestSupport::runChildCase ("UserPresetChild.DISABLED_DiesMidWrite",
                                                      { { "BRISKOTANE_CHILD_HOME", home.folder().getFullPathName().toStdString() } });
    // The test expects exit code 70 from the child; a clean 0 would mean the save returned.
    EXPECT_EQ (run.exitCode, 70) << run.output;

    EXPECT_EQ (bytesOf (user ("Mine.ozv")), oldBytes);

    // The half-written temporary file is left behind, but it is never offered as a preset.
    EXPECT_EQ (temporaryFilesInUser(), 1);
    // Only User keys are collected, so the factory presets stay out of the comparison; exactly
    // User/Mine means the temporary file was not listed.
    juce::StringArray userKeys;
    for (const auto& listed : store.listPresetKeys())
        if (listed.startsWith ("User/"))
            userKeys.add (listed);
    EXPECT_EQ (userKeys, juce::StringArray ("User/Mine"));
}
