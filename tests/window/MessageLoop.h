#pragma once

#include "support/TestHelpers.h"

#include <juce_events/juce_events.h>

#include <functional>

// The test's message loop, which also runs the plug-in's interface while one of its windows is
// open (JUCE's VST3 host lends the plug-in its run loop).
namespace MessageLoop
{
    // Runs the loop for about this long.
    inline void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Runs the loop until the condition holds; false when the timeout passes first. A slow check
    // (a screen grab) still leaves the loop at least as much time as it took itself.
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        return TestHelpers::pumpUntil (condition, timeoutMs);
    }
} // namespace MessageLoop
