// Bringing the embedded factory presets onto disk: the first install and the synchronisation.

#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "presets/PresetManager.h"
#include "presets/SafeFileWriter.h"
#include "presets/ShippedPresets.h"
#include "processor/BriskotaneAudioProcessor.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

using PresetTestSupport::bytesOf;
using PresetTestSupport::inodeOf;
using PresetTestSupport::ScopedHome;

namespace
{
    // The exact manifest text expected after every successful sync. It has one line per shipped
    // preset, and each line is a relative path with forward slashes ending in a single LF, the
    // last line included. The lines ascend in byte order, and there are sixteen of them, matching
    // the list size checked below. Any change to the shipped list needs this text changed too.
    const char* const expectedManifest =
        "Factory/808 & Bass Smasher.ozv\nFactory/808 Juice.ozv\nFactory/A Taste Of Diode.ozv\n"
        "Factory/A Taste Of Tube.ozv\nFactory/Default.ozv\nFactory/Dirty Sides.ozv\n"
        "Factory/Get That Loop Singing.ozv\nFactory/Kick Clip.ozv\nFactory/Master Push.ozv\n"
        "Factory/Mix Bus Centre Focus.ozv\nFactory/Sample Revitalised.ozv\nFactory/Smashed Rooms.ozv\n"
        "Factory/Snare Crack.ozv\nFactory/Subtle Tube Colour.ozv\nFactory/Tracking Drums.ozv\n"
        "Factory/Very Excited Bass.ozv\n";

    // Returns a copy of an embedded resource's bytes, or an empty block when findEmbeddedFile
    // finds no resource of that name. An empty block never equals non-empty file contents, so a
    // missing resource makes the byte comparisons below fail rather than pass.
    juce::MemoryBlock embedded (const juce::String& fileName)
    {
        int size = 0;
        const auto* data = findEmbeddedFile (fileName, size);
        return data == nullptr ? juce::MemoryBlock() : juce::MemoryBlock (data, static_cast<size_t> (size));
    }

    // Every file under a folder, hidden ones included, by relative path.
    std::map<juce::String, juce::MemoryBlock> treeOf (const juce::File& folder)
    {
        // A std::map keeps its keys sorted. Two trees therefore compare equal only when they hold
        // the same relative paths with the same bytes, whatever order findChildFiles returned them
        // in.
        std::map<juce::String, juce::MemoryBlock> tree;

        // The search is recursive and finds files only. Links to folders are not followed, so a
        // link can never pull outside files into the snapshot.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            tree[file.getRelativePathFrom (folder)] = bytesOf (file);

        return tree;
    }

    // A fresh home whose first processor of the "process" has installed the factory presets.
    struct SyncFixture : ::testing::Test
    {
        // Clears the once-per-process first-install flag before building the processor. Each test
        // then starts as a freshly loaded process, whose processor runs the first install and then
        // the sync into the new home.
        SyncFixture()
        {
            resetFirstInstallForTesting();
            newInstance();
        }

        ~SyncFixture() override
        {
            // Clears any injected write fault, so a test that stops halfway cannot leave later
            // tests writing through a faulty writer. The fault is a static setting shared by the
            // whole process.
            SafeFileWriter::setFaultForTesting (SafeFileWriter::Fault::none);
        }

        // The new processor is constructed before the old one is destroyed. This call does not
        // reset the first-install flag, so it stands for another instance in the same process, and
        // only the sync runs again.
        void newInstance() { processor = std::make_unique<BriskotaneAudioProcessor>(); }

        juce::File root() const { return home.presetRoot(); }
        juce::File factory (const juce::String& name) const { return root().getChildFile ("Factory").getChildFile (name); }
        // The manifest sits directly in the preset root, beside the Factory folder, under the name
        // given by shippedPresetManifestName.
        juce::File manifest() const { return root().getChildFile (shippedPresetManifestName); }

        // Members are destroyed in reverse order, so the processor goes before the ScopedHome
        // while the home folder still exists.
        ScopedHome home;
        std::unique_ptr<BriskotaneAudioProcessor> processor;
    };
} // namespace

// Checks the shipped list itself and the files the fixture's install wrote. The list must have
// sixteen entries, each under Factory under its own resource name, and each backed by a non-empty
// embedded resource. Each file on disk must match its resource byte for byte.
TEST_F (SyncFixture, FreshInstallPutsTheSixteenPresetsAndTheManifest)
{
    const auto shipped = makeShippedPresetList();
    ASSERT_EQ (shipped.size(), 16);

    for (const auto& entry : shipped)
    {
        SCOPED_TRACE (entry.resourceFileName);
        // Each path is "Factory/" plus the resource name, so "Kick Clip.ozv" becomes "Factory/Kick
        // Clip.ozv". The manifest lines take the same form.
        EXPECT_EQ (entry.relativePath, "Factory/" + entry.resourceFileName);
        // A size of zero would mean embedded() found no resource and returned its empty block.
        EXPECT_GT (embedded (entry.resourceFileName).getSize(), 0u);
        EXPECT_EQ (bytesOf (root().getChildFile (entry.relativePath)), embedded (entry.resourceFileName));
    }

    // Nothing else is left behind in Factory, temporary files included.
    EXPECT_EQ (root().getChildFile ("Factory").findChildFiles (juce::File::findFiles, true).size(), 16);

    // Byte for byte: plain UTF-8 without a byte-order mark, LF line ends.
    EXPECT_EQ (bytesOf (manifest()), juce::MemoryBlock (expectedManifest, std::strlen (expectedManifest)));
}

// The user edits one shipped file, deletes another, and adds files of their own. A later instance
// in the same process must then restore both shipped files and leave the user's files alone.
TEST_F (SyncFixture, EditedOrDeletedFactoryFilesComeBackAndUserFilesStay)
{
    factory ("Kick Clip.ozv").replaceWithText ("edited by hand");
    ASSERT_TRUE (factory ("Snare Crack.ozv").deleteFile());
    // A file in Factory that the manifest never named belongs to the user, so the sync keeps it.
    // Only stale manifest lines lead to deletions.
    factory ("Mine.ozv").replaceWithText ("my own preset");
    root().getChildFile ("User/Keep.ozv").replaceWithText ("user preset");

    // The first-install flag is not reset here, so only the sync runs. The restored files show
    // that the sync alone rewrites shipped files whose bytes differ or that are missing.
    newInstance();

    EXPECT_EQ (bytesOf (factory ("Kick Clip.ozv")), embedded ("Kick Clip.ozv"));
    EXPECT_EQ (bytesOf (factory ("Snare Crack.ozv")), embedded ("Snare Crack.ozv"));
    EXPECT_EQ (factory ("Mine.ozv").loadFileAsString(), "my own preset");
    EXPECT_EQ (root().getChildFile ("User/Keep.ozv").loadFileAsString(), "user preset");
    // The shipped list has not changed, so the rewritten manifest is the same text as before.
    EXPECT_EQ (manifest().loadFileAsString(), juce::String (expectedManifest));
}

// A file is deleted only when its path was in the old manifest, is no longer shipped, and lies
// inside Factory with no whole ".." segment. Every other stale line is ignored, whatever it names.
TEST_F (SyncFixture, StaleManifestLinesRemoveOnlyFactoryFiles)
{
    // Each of these paths must still exist afterwards. Several of them are named by stale manifest
    // lines written in other spellings: lower-case, with "./", with backslashes, or through "..".
    const juce::StringArray survivors { "User/Mine.ozv", "User/x.ozv", "User/y.ozv", "Other/z.ozv", "Factory/Mine.ozv",
                                        "User/Wait.. what.ozv", "Factory/Kept.ozv" };
    for (const auto& path : survivors)
    {
        root().getChildFile (path).getParentDirectory().createDirectory();
        root().getChildFile (path).replaceWithText ("keep");
    }

    // A file beside the preset root but outside it. The "../outside.ozv" lines below name it.
    const auto outside = home.folder().getChildFile ("outside.ozv");
    outside.replaceWithText ("keep");

    // A linked folder inside Factory leads out of the preset root.
    const auto elsewhere = home.folder().getChildFile ("elsewhere");
    elsewhere.getChildFile ("Gone.ozv").create();
    // factory("linked") becomes a link to the outside folder. By its path,
    // "Factory/linked/Gone.ozv" looks as if it is inside Factory, yet the test expects Gone.ozv to
    // survive.
    ASSERT_TRUE (elsewhere.createSymbolicLink (factory ("linked"), true));
    factory ("Old Preset.ozv").replaceWithText ("old");
    factory ("Older.ozv").replaceWithText ("old");
    // The name contains ".." inside a segment, not as a whole segment. It is an ordinary Factory
    // file and is deleted like the two above it.
    factory ("Wait.. what.ozv").replaceWithText ("old");

    // CR LF line ends are read as well as LF.
    manifest().replaceWithText (juce::String (expectedManifest).replace ("\n", "\r\n")
                                + "Factory/Old Preset.ozv\r\n"
                                + "./Factory/Older.ozv\r\n"
                                + "User/Mine.ozv\r\n"
                                + "user/Mine.ozv\r\n"
                                + "./User/Mine.ozv\r\n"
                                + "Factory/../User/x.ozv\r\n"
                                + "Factory\\..\\User\\x.ozv\r\n"
                                + "Factory/Wait.. what.ozv\r\n"
                                + "Factory/../User/Wait.. what.ozv\r\n"
                                + "User/Wait.. what.ozv\r\n"
                                + "./User/Wait.. what.ozv\r\n"
                                + "Factory/Sub/../Kept.ozv\r\n" // lands inside Factory, yet a ".." step is never taken
                                + "User/..\r\n"
                                + "Factory/./User/../../User/y.ozv\r\n"
                                + "Other/z.ozv\r\n"
                                + "../outside.ozv\r\n"
                                + "../../../outside.ozv\r\n"
                                + "Factory/linked/Gone.ozv\r\n"
                                + "\r\n"
                                + "Factory/\r\n");

    // The first-install flag is not reset, so the sync alone reads the CR LF manifest, deletes the
    // three stale Factory files, and writes a new manifest.
    newInstance();

    EXPECT_FALSE (factory ("Old Preset.ozv").exists());
    // "./Factory/Older.ozv" is deleted as well, so a leading "./" does not stop a line from naming
    // a Factory file.
    EXPECT_FALSE (factory ("Older.ozv").exists());
    EXPECT_FALSE (factory ("Wait.. what.ozv").exists()); // dots inside a name are no reason to keep it

    // The survivors either lie outside Factory, or are reached only through a ".." step (as in
    // "Factory/Sub/../Kept.ozv" and "Factory/../User/x.ozv"), or were never in the manifest (as
    // with "Factory/Mine.ozv").
    for (const auto& path : survivors)
        EXPECT_TRUE (root().getChildFile (path).existsAsFile()) << path;

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (elsewhere.getChildFile ("Gone.ozv").existsAsFile());
    // The new manifest drops every stale line and uses LF line ends, though the old one used CR
    // LF.
    EXPECT_EQ (manifest().loadFileAsString(), juce::String (expectedManifest));
}

TEST_F (SyncFixture, FirstInstanceRewritesDefaultAndLaterOnesLeaveMatchingFilesAlone)
{
    // Inode numbers tell a file that was replaced from one left untouched. The checks below show
    // that a rewrite gives the file a new inode.
    const auto defaultInode = inodeOf (factory ("Default.ozv"));
    const auto kickInode = inodeOf (factory ("Kick Clip.ozv"));
    const auto manifestText = manifest().loadFileAsString();

    // Without a reset, this instance finds Default and Kick Clip already matching the embedded
    // bytes and rewrites neither.
    newInstance(); // a later instance of the same process
    EXPECT_EQ (inodeOf (factory ("Default.ozv")), defaultInode);
    EXPECT_EQ (inodeOf (factory ("Kick Clip.ozv")), kickInode);

    // After the reset, the next process's first install rewrites Default even though its bytes
    // match, so Default gets a new inode. Kick Clip, which matches, keeps its inode.
    resetFirstInstallForTesting(); // the next process starts
    newInstance();
    EXPECT_NE (inodeOf (factory ("Default.ozv")), defaultInode);
    EXPECT_EQ (bytesOf (factory ("Default.ozv")), embedded ("Default.ozv"));
    EXPECT_EQ (inodeOf (factory ("Kick Clip.ozv")), kickInode);
    EXPECT_EQ (manifest().loadFileAsString(), manifestText);
}

// Calls installEmbeddedFile directly, with a third argument that decides whether an existing file
// is overwritten. With true, the edited Default is replaced. With false, the edited Kick Clip
// stays as it is, yet the call still reports success.
TEST_F (SyncFixture, FirstInstallKeepsExistingFilesOtherThanDefault)
{
    factory ("Kick Clip.ozv").replaceWithText ("edited");
    factory ("Default.ozv").replaceWithText ("edited");
    resetFirstInstallForTesting();

    // The first install alone, without the synchronisation that follows it in the constructor.
    EXPECT_TRUE (installEmbeddedFile ("Default.ozv", factory ("Default.ozv"), true));
    EXPECT_TRUE (installEmbeddedFile ("Kick Clip.ozv", factory ("Kick Clip.ozv"), false));
    // A resource name with no embedded file fails and creates nothing, even when overwriting is
    // allowed.
    EXPECT_FALSE (installEmbeddedFile ("Missing.ozv", factory ("Missing.ozv"), true));

    EXPECT_EQ (bytesOf (factory ("Default.ozv")), embedded ("Default.ozv"));
    EXPECT_EQ (factory ("Kick Clip.ozv").loadFileAsString(), "edited");
    EXPECT_FALSE (factory ("Missing.ozv").exists());
}

// Each case syncs over a manifest with one stale line. Whatever the failure, the old manifest and
// the stale file must stay, nothing may be deleted, and manifestWritten must be false.
TEST_F (SyncFixture, AnyFailureKeepsTheOldManifestAndDeletesNothing)
{
    const auto staleManifest = juce::String (expectedManifest) + "Factory/Old Preset.ozv\n";
    factory ("Old Preset.ozv").replaceWithText ("old");

    struct Case
    {
        const char* what;
        juce::Array<ShippedPreset> shipped;
        SafeFileWriter::Fault fault;
        int missingResources;
        int errors;
    };

    // Appends one bad entry to the real list, so all sixteen good entries are still present and
    // only the extra one can fail.
    auto withExtra = [] (ShippedPreset extra)
    {
        auto list = makeShippedPresetList();
        list.add (extra);
        return list;
    };

    // A missing resource counts in missingResources, not in errors, yet it still blocks the
    // manifest and every deletion. An entry under User, one without a folder, and one with a ".."
    // segment each count as one error. The two faults fail the replace step or the temporary
    // write. An empty list is one error, so it never leads to deleting everything the old manifest
    // names.
    const Case cases[] = {
        { "missing resource", withExtra ({ "Nope.ozv", "Factory/Nope.ozv" }), SafeFileWriter::Fault::none, 1, 0 },
        { "entry under User", withExtra ({ "Default.ozv", "User/Default.ozv" }), SafeFileWriter::Fault::none, 0, 1 },
        { "entry without folder", withExtra ({ "Default.ozv", "Default.ozv" }), SafeFileWriter::Fault::none, 0, 1 },
        { "entry climbing out of Factory", withExtra ({ "Default.ozv", "Factory/../User/Default.ozv" }), SafeFileWriter::Fault::none, 0, 1 },
        { "file cannot be replaced", makeShippedPresetList(), SafeFileWriter::Fault::replaceTarget, 0, 1 },
        { "file cannot be written", makeShippedPresetList(), SafeFileWriter::Fault::writeTemporary, 0, 1 },
        { "nothing shipped", {}, SafeFileWriter::Fault::none, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Writes plain bytes with LF and no header, so the text on disk equals staleManifest
        // exactly. It is rewritten on every pass, in case a case that wrongly succeeded changed
        // it.
        manifest().replaceWithText (staleManifest, false, false, "\n");
        // Each pass restores an edited Kick Clip, which gives the sync a file to rewrite. That
        // rewrite is the write the injected faults make fail.
        factory ("Kick Clip.ozv").replaceWithText ("edited");

        // The fault is on only around this call, so the setup of the next pass and the final sync
        // write normally.
        SafeFileWriter::setFaultForTesting (c.fault);
        const auto result = syncShippedPresets (root(), c.shipped);
        SafeFileWriter::setFaultForTesting (SafeFileWriter::Fault::none);

        EXPECT_EQ (result.missingResources, c.missingResources);
        EXPECT_EQ (result.errors, c.errors);
        EXPECT_EQ (result.deleteFailures, 0);
        EXPECT_FALSE (result.manifestWritten);
        EXPECT_EQ (manifest().loadFileAsString(), staleManifest);
        EXPECT_TRUE (factory ("Old Preset.ozv").existsAsFile());

        // A failed write leaves the old file whole and no temporary file behind.
        if (c.fault != SafeFileWriter::Fault::none)
        {
            EXPECT_EQ (factory ("Kick Clip.ozv").loadFileAsString(), "edited");
            // The search is not recursive and uses the "_temp" part found in the writer's
            // temporary names (see isTemporaryPresetFileName).
            EXPECT_EQ (root().getChildFile ("Factory").findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0);
        }
    }

    // After every failing case, a clean sync still deletes the stale preset and writes the
    // manifest. The failures left a state a later sync can finish.
    const auto result = syncShippedPresets (root(), makeShippedPresetList());
    EXPECT_EQ (result.errors, 0);
    EXPECT_TRUE (result.manifestWritten);
    EXPECT_FALSE (factory ("Old Preset.ozv").exists());
    EXPECT_EQ (manifest().loadFileAsString(), juce::String (expectedManifest));
}

// An empty juce::File as the root counts as one error, and no manifest is written.
TEST_F (SyncFixture, ASyncOfAnEmptyRootFolderIsAnError)
{
    const auto result = syncShippedPresets (juce::File(), makeShippedPresetList());
    EXPECT_EQ (result.errors, 1);
    EXPECT_FALSE (result.manifestWritten);
}

//==============================================================================
// Read-only preset root, run as an unprivileged user in a child process.
TEST (FactorySyncChild, DISABLED_ReadOnlyRoot)
{
    // Runs only when started by runChildCase. A normal run skips it, and the DISABLED_ prefix
    // stops gtest from running it unless it is named.
    if (! PresetTestSupport::inChildCase())
        GTEST_SKIP();

    // Points HOME at the parent's test home, passed in the environment, so the processor built
    // below resolves its folders there.
    setenv ("HOME", std::getenv ("BRISKOTANE_CHILD_HOME"), 1);
    // This child has no ScopedHome, so the root is built from the home path by hand.
    const auto root = juce::File (juce::String (std::getenv ("BRISKOTANE_CHILD_HOME"))).getChildFile (".config/Ovalyx/BRISKOTANE/Presets");

    const auto result = syncShippedPresets (root, makeShippedPresetList());
    // Writing into the read-only root fails. That is one error, with no missing resource. No
    // deletion is attempted, since any error stops deletions before they start.
    EXPECT_EQ (result.errors, 1);
    EXPECT_EQ (result.missingResources, 0);
    EXPECT_EQ (result.deleteFailures, 0);
    EXPECT_FALSE (result.manifestWritten);

    // A whole instance, first install included, comes up without touching anything.
    resetFirstInstallForTesting();
    // A whole processor must still come up with a preset manager, even though its first install
    // and sync cannot write.
    BriskotaneAudioProcessor processor;
    EXPECT_NE (processor.getPresetManager(), nullptr);
    // Tells the parent that the body ran to its end. The parent checks this through caseRan.
    PresetTestSupport::childCaseRan();
}

TEST_F (SyncFixture, ReadOnlyRootChangesNothing)
{
    factory ("Kick Clip.ozv").replaceWithText ("edited");
    ASSERT_TRUE (factory ("Snare Crack.ozv").deleteFile());
    factory ("Old Preset.ozv").replaceWithText ("old");
    manifest().replaceWithText (juce::String (expectedManifest) + "Factory/Old Preset.ozv\n");

    // Closes the configuration folder to other users. The child, running as another unprivileged
    // user, then meets a root it cannot write.
    PresetTestSupport::setOpenToAll (home.folder().getChildFile (".config"), false);
    // The snapshot is taken after all the setup and compared once the child has exited.
    const auto before = treeOf (root());

    const auto run = PresetTestSupport::runChildCase ("FactorySyncChild.DISABLED_ReadOnlyRoot",
                                                      { { "BRISKOTANE_CHILD_HOME", home.folder().getFullPathName().toStdString() } });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    // caseRan catches a child that skipped or never reached the end, yet still exited with 0.
    EXPECT_TRUE (run.caseRan) << run.output;

    EXPECT_TRUE (treeOf (root()) == before);
    // Snare Crack stays deleted, which shows the child could not restore it.
    EXPECT_FALSE (factory ("Snare Crack.ozv").exists());
}

// writeFileSafely refuses a size of zero or null data, and creates nothing when it does. A later,
// shorter write replaces the whole file rather than only its start, and leaves no temporary file
// beside it.
TEST (SafeFileWriting, WritesWholeFilesOnlyAndRefusesNothingToWrite)
{
    ScopedHome home;
    const auto target = home.folder().getChildFile ("deep/er/file.txt");
    // The array holds twelve characters plus the terminator. A size of 12 writes the text without
    // the NUL, and a size of 6 writes "twelve".
    const char text[] = "twelve bytes";

    EXPECT_FALSE (writeFileSafely (target, text, 0));
    EXPECT_FALSE (writeFileSafely (target, nullptr, 12));
    EXPECT_FALSE (target.exists());

    ASSERT_TRUE (writeFileSafely (target, text, 12)); // the missing folders are made
    EXPECT_EQ (target.loadFileAsString(), "twelve bytes");

    ASSERT_TRUE (writeFileSafely (target, text, 6));
    EXPECT_EQ (target.loadFileAsString(), "twelve");
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
