#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "presets/PresetManager.h"
#include "processor/BriskotaneAudioProcessor.h"

#include <map>
#include <memory>
#include <string>

// Helpers shared by the preset tests: a private home folder per test, and a way to run one test
// case again in a child process as an unprivileged user (root ignores permission bits).
namespace PresetTestSupport
{
    // Points HOME at a fresh folder for the lifetime of the object (JUCE derives the application
    // data folder from HOME at every call, so a PresetManager created afterwards uses it). The
    // folder is open to every user so that an unprivileged child process can work in it.
    class ScopedHome
    {
    public:
        ScopedHome();
        ~ScopedHome();

        juce::File folder() const { return home; }
        juce::File presetRoot() const;

    private:
        juce::File home;
        std::string previousHome;

        JUCE_DECLARE_NON_COPYABLE (ScopedHome)
    };

    struct ChildRun
    {
        int exitCode = -1;
        bool caseRan = false; // the child printed the marker from childCaseRan(), as the intended user
        juce::String output;
    };

    // Runs the disabled test case `testName` ("Suite.DISABLED_Name") of this program in a child
    // process, as user 65534 when we are root, with the given extra environment variables.
    ChildRun runChildCase (const juce::String& testName, const std::map<std::string, std::string>& environment);

    // True inside such a child; prints the marker that tells the parent the case really ran.
    bool inChildCase();
    void childCaseRan();

    // Makes a folder and everything in it writable (or not) by every user.
    void setOpenToAll (const juce::File& folder, bool writable);

    // The bytes of a file, or of an embedded resource, as a block.
    juce::MemoryBlock bytesOf (const juce::File& file);

    // The file's inode number: it changes when a file is replaced by another, not when it is kept.
    unsigned long long inodeOf (const juce::File& file);

    // A parameter's plain value, and setting one as the host would.
    float plainValue (BriskotaneAudioProcessor& processor, const char* id);
    void setPlain (BriskotaneAudioProcessor& processor, const char* id, float value);

    // A processor in a fresh home folder; its own preset store has installed the factory presets.
    struct ProcessorInFreshHome : ::testing::Test
    {
        ScopedHome home; // first, so that the processor already sees the fresh HOME
        std::unique_ptr<BriskotaneAudioProcessor> processor = std::make_unique<BriskotaneAudioProcessor>();
        PresetManager& store = *processor->getPresetManager();
    };
} // namespace PresetTestSupport
