/*
 * Starts a command-line tool with its standard output and error piped back, then waits for it to
 * end within the timeout. Failing to start, running past the timeout or exiting with a nonzero
 * code each add a non-fatal gtest failure and return false.
 */
#include "window/ExternalTool.h"

#include <gtest/gtest.h>

namespace ExternalTool
{
    bool run (const juce::StringArray& args, int timeoutMs)
    {
        juce::ChildProcess tool;

        if (! tool.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            ADD_FAILURE() << "could not start " << args.joinIntoString (" ");
            return false;
        }

        // These tools say little, so their output fits the pipe while they run.
        if (! tool.waitForProcessToFinish (timeoutMs))
        {
            tool.kill();
            ADD_FAILURE() << args.joinIntoString (" ") << " did not finish";
            return false;
        }

        if (tool.getExitCode() != 0)
        {
            // The output is read only here, after the tool has ended, so the failure shows what it
            // printed.
            ADD_FAILURE() << args.joinIntoString (" ") << " failed: " << tool.readAllProcessOutput();
            return false;
        }

        return true;
    }
} // namespace ExternalTool
