#pragma once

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

    // Runs the loop until the condition holds; false when the timeout passes first.
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto start = juce::Time::getMillisecondCounter();

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() - start > static_cast<juce::uint32> (timeoutMs))
                return false;

            pump (5);
        }

        return true;
    }
} // namespace MessageLoop
