// Loading a preset file that the user may not read.

#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "presets/PresetManager.h"
#include "processor/BriskotaneAudioProcessor.h"

#include <cstdlib>
#include <sys/stat.h>

using PresetTestSupport::ScopedHome;

// Runs in a child process as another user, who cannot read User/Secret.ozv. Resolving the key must
// still find the file, loading it must fail, and the parameters must stay exactly as they were.
TEST (PresetLoadChild, DISABLED_UnreadableFile)
{
    if (! PresetTestSupport::inChildCase())
        GTEST_SKIP();

    setenv ("HOME", std::getenv ("BRISKOTANE_CHILD_HOME"), 1);
    BriskotaneAudioProcessor processor;
    auto& store = *processor.getPresetManager();

    // A known Drive value is set before the load, so any load that changed the state would show in
    // the comparison.
    PresetTestSupport::setPlain (processor, "Drive", 33.0f);
    const auto before = processor.valueTreeState.copyState().toXmlString();

    const auto file = store.resolvePresetKey ("User/Secret");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (store.loadPresetFile (file));
    EXPECT_EQ (processor.valueTreeState.copyState().toXmlString(), before);
    PresetTestSupport::childCaseRan();
}

// The parent writes a real preset, opens the configuration folders to the child, and removes every
// permission bit from the file.
TEST (PresetLoad, UnreadableFileIsAFailure)
{
    ScopedHome home;
    const auto secret = home.presetRoot().getChildFile ("User/Secret.ozv");
    secret.getParentDirectory().createDirectory();
    ASSERT_TRUE (secret.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<BRISKOTANEParams>\n"
                                         "  <PARAM id=\"Drive\" value=\"1.0\"/>\n</BRISKOTANEParams>\n"));
    PresetTestSupport::setOpenToAll (home.folder().getChildFile (".config"), true);
    // With mode 0, the child's user can see the file but cannot open it for reading.
    chmod (secret.getFullPathName().toRawUTF8(), 0);

    const auto run = PresetTestSupport::runChildCase ("PresetLoadChild.DISABLED_UnreadableFile",
                                                      { { "BRISKOTANE_CHILD_HOME", home.folder().getFullPathName().toStdString() } });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.caseRan) << run.output;
}
