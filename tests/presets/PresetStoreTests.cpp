// The preset store: folders, resolving and listing keys, and loading preset files.

#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "presets/PresetManager.h"
#include "presets/ShippedPresets.h"
#include "processor/BriskotaneAudioProcessor.h"

#include <filesystem>
#include <fstream>
#include <string>

using PresetTestSupport::plainValue;
using PresetTestSupport::ScopedHome;
using PresetTestSupport::setPlain;

namespace
{
    // Builds the text of a preset file. rootAttributes must begin with a space, as in "
    // isStateA=\"1\"". rootTag lets a test write a root element other than the expected one.
    juce::String presetText (const juce::String& rootAttributes, const juce::String& params,
                             const juce::String& rootTag = "BRISKOTANEParams")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<" + rootTag + rootAttributes + ">\n" + params
             + "</" + rootTag + ">\n";
    }

    juce::String param (const char* id, const char* value)
    {
        return "  <PARAM id=\"" + juce::String (id) + "\" value=\"" + juce::String (value) + "\"/>\n";
    }

    // The base fixture provides the home, the processor and its store, as used below. write() adds
    // a helper that creates a file under the preset root, making its parent folders first.
    struct StoreFixture : PresetTestSupport::ProcessorInFreshHome
    {
        juce::File write (const juce::String& relativePath, const juce::String& text) const
        {
            const auto file = home.presetRoot().getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
            return file;
        }
    };
} // namespace

TEST_F (StoreFixture, FoldersLiveUnderTheApplicationDataFolder)
{
    // Both folders sit directly under the preset root and exist once the processor is built.
    EXPECT_EQ (store.presetRoot, home.presetRoot());
    EXPECT_EQ (store.factoryFolder, home.presetRoot().getChildFile ("Factory"));
    EXPECT_EQ (store.userFolder, home.presetRoot().getChildFile ("User"));
    EXPECT_TRUE (store.factoryFolder.isDirectory());
    EXPECT_TRUE (store.userFolder.isDirectory());
}

TEST_F (StoreFixture, ResolutionTable)
{
    write ("User/Mine.ozv", presetText ({}, {}));
    write ("User/Wait.. what.ozv", presetText ({}, {}));
    home.presetRoot().getChildFile ("User/Folder.ozv").createDirectory();
    const auto root = home.presetRoot();

    struct Case
    {
        const char* key;
        const char* expectedRelative; // nullptr: an empty file
    };

    // Empty keys, keys of only slashes or spaces, any ".." segment, and colons (drive letters
    // included) give an empty file. A bare name looks only in User and must name an existing file,
    // not a folder. A key with a folder resolves whether or not the file exists, with ".ozv"
    // added. So "User/a..b/..." becomes "User/a..b/....ozv", since "..." is no climb.
    const Case cases[] = {
        { "", nullptr },
        { "/", nullptr },
        { "   ", nullptr },
        { "User/../x", nullptr },
        { "Factory/../../../etc/passwd", nullptr },
        { "C:/x", nullptr },
        { "Factory/a:b", nullptr },
        { "..", nullptr },
        { "User/..", nullptr },
        { "User/...ozv", nullptr },          // "User/.." once the extension goes
        { "User\\..\\x", nullptr },
        { "..\\Factory\\Default", nullptr },
        { "Factory/../User/Mine", nullptr }, // would stay inside, but a ".." step is never taken
        { "Factory/Default/..", nullptr },
        { "User/a/../../../x", nullptr },
        { "Default", nullptr },          // a bare name never names a factory preset
        { "Missing", nullptr },          // a bare name must exist
        { "Folder", nullptr },           // and be a file
        { "Mine", "User/Mine.ozv" },
        { " Mine.OZV ", "User/Mine.ozv" },
        { "Factory/Default", "Factory/Default.ozv" },
        { "\\Factory\\Default.ozv", "Factory/Default.ozv" },
        { "///Factory//Kick Clip", "Factory/Kick Clip.ozv" },
        { "Factory/Missing", "Factory/Missing.ozv" }, // resolves whether or not it exists
        { "Other/x", "Other/x.ozv" },
        { "User/Wait.. what", "User/Wait.. what.ozv" },
        { "Wait.. what", "User/Wait.. what.ozv" },
        { "\\User\\Wait.. what.ozv", "User/Wait.. what.ozv" },
        { "User/a..b/...", "User/a..b/....ozv" },
        { "Factory/..x", "Factory/..x.ozv" },
    };

    for (const auto& c : cases)
    {
        const auto file = store.resolvePresetKey (c.key);

        if (c.expectedRelative == nullptr)
            EXPECT_EQ (file, juce::File()) << "key [" << c.key << "] gave " << file.getFullPathName();
        else
            EXPECT_EQ (file, root.getChildFile (c.expectedRelative)) << "key [" << c.key << "]";
    }

    EXPECT_FALSE (store.resolvePresetKey ("Factory/Missing").exists());

    // Once User/Default.ozv exists, the bare name "Default" resolves to it, never to
    // Factory/Default.
    write ("User/Default.ozv", presetText ({}, {}));
    EXPECT_EQ (store.resolvePresetKey ("Default"), root.getChildFile ("User/Default.ozv"));
}

TEST_F (StoreFixture, ListingFindsPresetsInSubFoldersOnly)
{
    write ("User/Mine.ozv", "x");
    write ("User/Drums/Tight.ozv", "x");
    write ("User/a.ozv.ozv", "x");
    write ("Other/x.ozv", "x");
    write ("Loose.ozv", "x");                  // directly in the root: not listed
    write ("User/notes.txt", "x");
    write ("User/Mine_temp1a2b3c.ozv", "x");   // a writer's temporary file
    write ("User/.Mine_tempffff0000.ozv", "x");
    write ("Factory/.Default_temp9e.ozv", "x");

    // A link back up the tree must not send the scan round in circles.
    ASSERT_TRUE (home.presetRoot().createSymbolicLink (home.presetRoot().getChildFile ("User/loop"), true));

    // Keys are relative paths without ".ozv", taken only from subfolders of the root. Files with
    // other extensions and temporary files are left out. The link back to the root is visited
    // without looping, and "User/a.ozv.ozv" loses one extension.
    const auto keys = store.listPresetKeys();

    juce::StringArray expected { "User/Mine", "User/Drums/Tight", "User/a.ozv", "Other/x" };
    // dropLastCharacters(4) removes ".ozv", so "Factory/Default.ozv" becomes the key
    // "Factory/Default".
    for (const auto& shipped : makeShippedPresetList())
        expected.add (shipped.relativePath.dropLastCharacters (4));
    // sort(true) ignores letter case, so the listing is expected in case-insensitive order.
    expected.sort (true);

    EXPECT_EQ (keys, expected) << keys.joinIntoString (" | ");
}

TEST_F (StoreFixture, NamesThatAreNotUtf8AreLeftOutOfTheListing)
{
    write ("User/Mine.ozv", "x");

    // Names as an archive made elsewhere unpacks them: Windows-1252 letters, which are UTF-8 lead
    // bytes without their continuation bytes, and a continuation byte without a lead byte.
    const auto user = home.presetRoot().getChildFile ("User").getFullPathName().toStdString();
    // std::filesystem takes the raw bytes as the name, which a juce::String path could not carry.
    std::filesystem::create_directory (user + "/Caf\xe9 Set");

    for (const auto* name : { "/Voil\xe0 Bass Heavy.ozv", "/\x80" "abcdefghijklmnopqrst.ozv", "/Caf\xe9 Set/Kick.ozv" })
        std::ofstream (user + name) << "x";

    // The home folder's clean-up walks it with JUCE's directory iterator, which cannot take them.
    struct RemovedAfterwards
    {
        std::string folder;
        // This local is destroyed before the fixture, so the bad names are gone before the home
        // folder's clean-up starts.
        ~RemovedAfterwards() { std::filesystem::remove_all (folder); }
    } removedAfterwards { user };

    // Both the file and the folder with bad names drop out of the listing, including the
    // valid-looking Kick.ozv inside that folder.
    juce::StringArray expected { "User/Mine" };
    for (const auto& shipped : makeShippedPresetList())
        expected.add (shipped.relativePath.dropLastCharacters (4));
    expected.sort (true);

    const auto keys = store.listPresetKeys();
    EXPECT_EQ (keys, expected) << keys.joinIntoString (" | ");
}

TEST_F (StoreFixture, LoadsAPresetIntoTheParameters)
{
    // Drive and Bypass start away from the file's values, so the checks below show the load
    // overwrote them.
    setPlain (*processor, "Drive", 70.0f);
    setPlain (*processor, "Bypass", 1.0f);

    ASSERT_TRUE (store.loadPresetFile (store.resolvePresetKey ("Factory/Kick Clip")));

    EXPECT_NEAR (plainValue (*processor, "Drive"), 25.13f, 1.0e-3f);
    EXPECT_NEAR (plainValue (*processor, "Ceiling"), -0.9907465f, 1.0e-5f);
    EXPECT_NEAR (plainValue (*processor, "OutputHPF"), 99.619156f, 1.0e-3f);
    EXPECT_EQ (plainValue (*processor, "ClipMode"), 3.0f);
    EXPECT_EQ (plainValue (*processor, "SafeLimiterMode"), 1.0f);
    EXPECT_EQ (plainValue (*processor, "Bypass"), 0.0f); // the load replaces Bypass like the rest
    EXPECT_EQ (plainValue (*processor, "OutputLPF"), 20000.0f);
}

TEST_F (StoreFixture, LegacyClipperSwitchDecidesTheLimiter)
{
    struct Case
    {
        const char* clipperValue;
        const char* limiterEntry;
        float expectedLimiter;
    };

    // A legacy Clipper entry read as on forces SafeLimiterMode to 1, and read as off forces it to
    // 0, over the file's own limiter entry. "1" and " 0.6 " (spaces trimmed) count as on. "0.5",
    // empty text, letters and "1e3" count as off.
    const Case cases[] = {
        { "1", "2.0", 1.0f },
        { " 0.6 ", "0.0", 1.0f },
        { "abc", "2.0", 0.0f },
        { "0.5", "2.0", 0.0f },
        { "", "2.0", 0.0f },
        { "1e3", "2.0", 0.0f }, // only digits, signs and dots are read as a number
    };

    for (const auto& c : cases)
    {
        // The same file is rewritten on every pass.
        const auto file = write ("User/Legacy.ozv", presetText ({}, param ("Drive", "10.0") + param ("SafeLimiterMode", c.limiterEntry)
                                                                        + param ("Clipper", c.clipperValue)));
        ASSERT_TRUE (store.loadPresetFile (file));
        EXPECT_EQ (plainValue (*processor, "SafeLimiterMode"), c.expectedLimiter) << "Clipper [" << c.clipperValue << "]";
    }

    // The last entry visited decides, nested ones count, and the id must match exactly.
    const auto nested = write ("User/Nested.ozv", presetText ({}, param ("SafeLimiterMode", "2.0") + param ("Clipper", "0")
                                                                    + "  <GROUP><param id=\"Clipper\" value=\"1\"/></GROUP>\n"
                                                                    + param ("clipper", "0")));
    // The nested lower-case "param" tag is still read, while the last entry's id "clipper" does
    // not match. So the nested "1" is the last Clipper visited and turns the limiter on.
    ASSERT_TRUE (store.loadPresetFile (nested));
    EXPECT_EQ (plainValue (*processor, "SafeLimiterMode"), 1.0f);

    // Without a legacy entry the file's own limiter value stands.
    const auto plain = write ("User/Plain.ozv", presetText ({}, param ("SafeLimiterMode", "2.0")));
    ASSERT_TRUE (store.loadPresetFile (plain));
    EXPECT_EQ (plainValue (*processor, "SafeLimiterMode"), 2.0f);
}

TEST_F (StoreFixture, TheConvertedLegacySwitchLeavesTheState)
{
    const auto legacy = write ("User/Legacy.ozv", presetText ({}, param ("SafeLimiterMode", "0.0") + param ("Clipper", "1")
                                                                   + "  <GROUP><PARAM id=\"Clipper\" value=\"1\"/></GROUP>\n"));
    // The GROUP element keeps a second Clipper entry in the file. The check below expects no trace
    // of either entry in the state.
    ASSERT_TRUE (store.loadPresetFile (legacy));
    ASSERT_EQ (plainValue (*processor, "SafeLimiterMode"), 1.0f);
    EXPECT_FALSE (processor->valueTreeState.copyState().toXmlString().contains ("Clipper"));

    // A preset saved afterwards keeps the limiter choice it was saved with.
    setPlain (*processor, "SafeLimiterMode", 2.0f);
    juce::String key;
    // saveUserPreset fills key with the saved preset's key, which is resolved again below.
    ASSERT_EQ (store.saveUserPreset ("Resaved", key).status, PresetSaveStatus::ok);
    // The limiter is moved away from 2 before the reload, so only the saved file can bring it
    // back.
    setPlain (*processor, "SafeLimiterMode", 0.0f);
    ASSERT_TRUE (store.loadPresetFile (store.resolvePresetKey (key)));
    EXPECT_EQ (plainValue (*processor, "SafeLimiterMode"), 2.0f);
}

TEST_F (StoreFixture, LoadingDropsTheSlotMarker)
{
    // The isStateA attribute on the root element must not reach the state, while the parameters in
    // the same file still load.
    const auto file = write ("User/Marked.ozv", presetText (" isStateA=\"1\"", param ("Drive", "5.0")));
    ASSERT_TRUE (store.loadPresetFile (file));
    EXPECT_FALSE (processor->valueTreeState.state.hasProperty ("isStateA"));
    EXPECT_NEAR (plainValue (*processor, "Drive"), 5.0f, 1.0e-4f);
}

TEST_F (StoreFixture, FailedLoadsChangeNothingAndReportFailure)
{
    setPlain (*processor, "Drive", 42.0f);
    setPlain (*processor, "ClipMode", 7.0f);
    // Every failing case below must return false and leave this serialised state identical.
    const auto before = processor->valueTreeState.copyState().toXmlString();

    home.presetRoot().getChildFile ("User/Folder.ozv").createDirectory();

    // The cases cover a missing file, a folder, empty text, text that is not XML, cut-off XML, a
    // wrong or lower-case root tag, one hundred thousand nested elements, and a DOCTYPE declaring
    // an entity that refers to itself.
    const std::pair<const char*, juce::File> cases[] = {
        { "empty file object", juce::File() },
        { "missing file", home.presetRoot().getChildFile ("User/Nope.ozv") },
        { "a folder", home.presetRoot().getChildFile ("User/Folder.ozv") },
        { "empty file", write ("User/Empty.ozv", {}) },
        { "not XML", write ("User/Text.ozv", "Drive = 3") },
        { "broken XML", write ("User/Broken.ozv", "<BRISKOTANEParams><PARAM id=\"Drive\" value=\"1.0\"") },
        { "another root", write ("User/Other.ozv", presetText ({}, param ("Drive", "1.0"), "SomethingElse")) },
        { "lower-case root", write ("User/Lower.ozv", presetText ({}, param ("Drive", "1.0"), "briskotaneparams")) },
        // Deep enough to overflow the loading thread's stack in a recursive parser.
        { "absurdly deep nesting", write ("User/Deep.ozv", "<BRISKOTANEParams>" + juce::String::repeatedString ("<a>", 100000)
                                                               + juce::String::repeatedString ("</a>", 100000) + "</BRISKOTANEParams>") },
        { "a DOCTYPE", write ("User/Doctype.ozv", "<!DOCTYPE x [<!ENTITY e \"&e;\">]><BRISKOTANEParams>&e;</BRISKOTANEParams>") },
    };

    for (const auto& [what, file] : cases)
    {
        EXPECT_FALSE (store.loadPresetFile (file)) << what;
        EXPECT_EQ (processor->valueTreeState.copyState().toXmlString(), before) << what;
    }
}

TEST_F (StoreFixture, BytesThatAreNotUtf8AreReadAsWindows1252)
{
    // JUCE reads a file that is not UTF-8 as Windows-1252, where every byte is one character: a
    // lead byte without its continuation bytes is never the start of a character running on past
    // the end of the text.
    struct ByteCase
    {
        const char* name;
        std::string text;
        bool loads;
    };

    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<BRISKOTANEParams>\n";
    // The first three files hold a byte that is not valid UTF-8, yet they still load Drive as 10.
    // A file of that one byte alone fails.
    const ByteCase cases[] = {
        { "a lead byte after a value's number", head + "  <PARAM id=\"Drive\" value=\"10.0\xf2\"/>\n</BRISKOTANEParams>\n", true },
        { "a lead byte as the last byte of the file", head + "  <PARAM id=\"Drive\" value=\"10.0\"/>\n</BRISKOTANEParams>\xf2", true },
        { "a lead byte inside the closing tag", head + "  <PARAM id=\"Drive\" value=\"10.0\"/>\n</B\xf2iskotaneParams>", true },
        { "nothing but a lead byte", "\xf2", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Drive is put back to 42 on every pass, so a failed load shows as 42 and a successful one
        // as 10.
        setPlain (*processor, "Drive", 42.0f);

        const auto file = home.presetRoot().getChildFile ("User/Bytes.ozv");
        ASSERT_TRUE (file.replaceWithData (c.text.data(), c.text.size()));

        EXPECT_EQ (store.loadPresetFile (file), c.loads);
        EXPECT_NEAR (plainValue (*processor, "Drive"), c.loads ? 10.0f : 42.0f, 1.0e-4f);
    }
}

// For an empty HOME, the root folder, and a home that does not exist, the store has empty folders,
// lists nothing and resolves nothing. Saving fails with folderError and empties the key. No
// folders are created.
TEST (PresetStore, NoUsableHomeCreatesNothingAndFailsCleanly)
{
    ScopedHome home; // restores HOME afterwards
    const juce::File rootConfig ("/.config/Ovalyx");
    const juce::File rootOvalyx ("/Ovalyx");
    // Records whether these folders already existed, so the test checks only that it did not
    // create them.
    const bool configWasThere = rootConfig.exists();
    const bool ovalyxWasThere = rootOvalyx.exists();

    for (const char* badHome : { "", "/", "/nonexistent-briskotane-home" })
    {
        SCOPED_TRACE (badHome);
        setenv ("HOME", badHome, 1);
        BriskotaneAudioProcessor processor;
        // A second store, built directly on the processor's state, goes through the same folder
        // lookup under the bad HOME.
        PresetManager store (processor.valueTreeState, "BRISKOTANE");

        EXPECT_EQ (store.presetRoot, juce::File());
        EXPECT_EQ (store.factoryFolder, juce::File());
        EXPECT_EQ (store.userFolder, juce::File());
        EXPECT_TRUE (store.listPresetKeys().isEmpty());
        EXPECT_EQ (store.resolvePresetKey ("Factory/Default"), juce::File());
        EXPECT_EQ (store.resolvePresetKey ("Default"), juce::File());

        juce::String key ("stale");
        const auto result = store.saveUserPreset ("Mine", key);
        EXPECT_EQ (result.status, PresetSaveStatus::folderError);
        EXPECT_TRUE (key.isEmpty());

        EXPECT_FALSE (juce::File ("/nonexistent-briskotane-home").exists());
    }

    EXPECT_EQ (rootConfig.exists(), configWasThere);
    EXPECT_EQ (rootOvalyx.exists(), ovalyxWasThere);
}

TEST (PresetStore, AConfigurationFolderMovedOutsideHomeIsUsed)
{
    ScopedHome home;
    // The second ScopedHome gives a folder outside the first. Each ScopedHome restores HOME when
    // it is destroyed.
    ScopedHome elsewhere; // a second fresh folder, outside the first; HOME is set back below
    setenv ("HOME", home.folder().getFullPathName().toRawUTF8(), 1);

    // The user's folder settings move the configuration folder out of the home folder.
    const auto config = elsewhere.folder().getChildFile ("config");
    ASSERT_TRUE (config.createDirectory().wasOk());
    const auto settings = home.folder().getChildFile (".config/user-dirs.dirs");
    settings.getParentDirectory().createDirectory();
    // The settings file moves the configuration folder outside the home. The store's root follows
    // it, and the first install writes Factory/Default.ozv there.
    ASSERT_TRUE (settings.replaceWithText ("XDG_CONFIG_HOME=\"" + config.getFullPathName() + "\"\n"));

    BriskotaneAudioProcessor processor;
    const auto& store = *processor.getPresetManager();
    const auto expectedRoot = config.getChildFile ("Ovalyx/BRISKOTANE/Presets");

    EXPECT_EQ (store.presetRoot, expectedRoot);
    EXPECT_TRUE (expectedRoot.getChildFile ("Factory/Default.ozv").existsAsFile());
    EXPECT_TRUE (store.listPresetKeys().contains ("Factory/Default"));
}
