/*
 * Lets the preset tests run in a throwaway home folder and rerun one disabled gtest case in a
 * child process. ScopedHome points HOME at a fresh folder under /tmp that every user may write to,
 * and puts the old HOME back on destruction. runChildCase builds the child's command line. When
 * running as root, it wraps the command in setpriv so the child runs as uid and gid 65534, and it
 * runs a copy of this executable that is made once per process in a folder anyone can enter. The
 * marker and the extra variables are set in our own environment only around the start. The run is
 * judged by the line the child prints through childCaseRan.
 */
#include "PresetTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace PresetTestSupport
{
    namespace
    {
        // Only its presence matters: inChildCase checks that it is set and ignores its value.
        const char* const childMarkerVariable = "BRISKOTANE_PRESET_CHILD";
        // Printed together with the child's uid; runChildCase searches the child's output for this
        // text plus the expected uid.
        const char* const childRanMarker = "BRISKOTANE-CHILD-CASE-RAN";

        // The build folder may sit where the unprivileged user cannot reach (under /root, say), so
        // the child runs from a copy of this program in a folder open to everyone.
        class ChildExecutableCopy
        {
        public:
            // When not running as root, the running executable is used directly and no copy is
            // made.
            ChildExecutableCopy()
            {
                const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

                if (geteuid() != 0)
                {
                    executable = self;
                    return;
                }

                std::string pattern = "/tmp/briskotane-preset-child-XXXXXX";
                if (mkdtemp (pattern.data()) == nullptr)
                    return;

                folder = juce::File (juce::String (pattern));
                // mkdtemp creates the folder for its owner only; widening it to 0755 lets the
                // unprivileged child enter it.
                chmod (pattern.c_str(), 0755);
                executable = folder.getChildFile (self.getFileName());

                if (self.copyFileTo (executable))
                    chmod (executable.getFullPathName().toRawUTF8(), 0755);
            }

            // Only a folder this object created is removed, and the copied executable goes with
            // it.
            ~ChildExecutableCopy()
            {
                if (folder != juce::File())
                    folder.deleteRecursively();
            }

            juce::File executable;

        private:
            juce::File folder;
        };

        juce::File childExecutable()
        {
            // Function-local static: the copy is made on first use and removed at program exit, so
            // every child run in the process shares one copy.
            static ChildExecutableCopy copy;
            return copy.executable;
        }
    } // namespace

    // If mkdtemp fails, HOME is left as it was and home stays a default File.
    ScopedHome::ScopedHome()
    {
        if (const char* current = std::getenv ("HOME"))
            previousHome = current;

        std::string pattern = "/tmp/briskotane-preset-home-XXXXXX";
        if (mkdtemp (pattern.data()) != nullptr)
        {
            chmod (pattern.c_str(), 0777);
            home = juce::File (juce::String (pattern));
            setenv ("HOME", pattern.c_str(), 1);
        }
    }

    ScopedHome::~ScopedHome()
    {
        // Write access is restored throughout first, because tests leave parts read-only and
        // removing an entry needs write access to its folder.
        setOpenToAll (home, true);
        home.deleteRecursively();
        setenv ("HOME", previousHome.c_str(), 1);
    }

    juce::File ScopedHome::presetRoot() const
    {
        return home.getChildFile (".config/Ovalyx/BRISKOTANE/Presets");
    }

    ChildRun runChildCase (const juce::String& testName, const std::map<std::string, std::string>& environment)
    {
        juce::StringArray command;

        // setpriv sets the real and effective uid and gid and drops supplementary groups before
        // running the rest of the command, so the child is subject to permission bits.
        if (geteuid() == 0)
            command.addArray ({ "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" });

        command.add (childExecutable().getFullPathName());
        command.add ("--gtest_also_run_disabled_tests");
        command.add ("--gtest_filter=" + testName);

        // juce::ChildProcess passes on our own environment, so set the child's variables around
        // the start.
        setenv (childMarkerVariable, "1", 1);
        for (const auto& [name, value] : environment)
            setenv (name.c_str(), value.c_str(), 1);

        juce::ChildProcess child;
        const bool started = child.start (command);

        // Removed straight after the start so this process and later children no longer see them.
        unsetenv (childMarkerVariable);
        for (const auto& entry : environment)
            unsetenv (entry.first.c_str());

        ChildRun run;

        // A failed start returns exitCode -1 and caseRan false.
        if (! started)
            return run;

        // Reads until the child closes its output; the wait that follows is capped at 60000 ms.
        run.output = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        run.exitCode = static_cast<int> (child.getExitCode());
        // As root the case only counts when it really ran as the unprivileged user.
        run.caseRan = run.output.contains (juce::String (childRanMarker) + " uid=" + juce::String (geteuid() == 0 ? 65534 : (int) geteuid()));
        return run;
    }

    bool inChildCase()
    {
        return std::getenv (childMarkerVariable) != nullptr;
    }

    void childCaseRan()
    {
        std::printf ("%s uid=%d\n", childRanMarker, static_cast<int> (geteuid()));
        std::fflush (stdout);
    }

    // Changes the entry itself before listing it. A read-only folder still gets 0555, so it stays
    // listable and traversable for the recursion. Symlinked folders are not descended into.
    void setOpenToAll (const juce::File& folder, bool writable)
    {
        if (! folder.exists())
            return;

        chmod (folder.getFullPathName().toRawUTF8(), folder.isDirectory() ? (writable ? 0777 : 0555)
                                                                          : (writable ? 0666 : 0444));

        if (folder.isDirectory())
            for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                            juce::File::FollowSymlinks::no))
                setOpenToAll (child, writable);
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    unsigned long long inodeOf (const juce::File& file)
    {
        struct stat info {};
        // A missing or unreadable path gives 0.
        if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return 0;

        return static_cast<unsigned long long> (info.st_ino);
    }

    float plainValue (BriskotaneAudioProcessor& processor, const char* id)
    {
        // The raw atomic value holds the plain, unnormalised value.
        return processor.valueTreeState.getRawParameterValue (id)->load();
    }

    void setPlain (BriskotaneAudioProcessor& processor, const char* id, float value)
    {
        auto* param = processor.valueTreeState.getParameter (id);
        // The parameter's own range normalises the value, so OutputLPF at 12000 goes in as its
        // position between 0 and 1.
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }
} // namespace PresetTestSupport
