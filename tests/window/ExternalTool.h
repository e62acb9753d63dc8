#pragma once

#include <juce_core/juce_core.h>

// Runs a command-line tool (xdotool, import) to its end. A tool that fails, or runs longer than
// the timeout, fails the test with its own message and returns false.
namespace ExternalTool
{
    bool run (const juce::StringArray& args, int timeoutMs = 10000);
} // namespace ExternalTool
