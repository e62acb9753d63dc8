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

    // Runs the loop until the condition holds; false when the timeout passes first. Between two
    // checks the loop runs at least as long as the last check took: a slow check (a screen grab
    // takes over 100 ms in a sanitizer build) would otherwise leave the plug-in's timers, fades
    // and repaints a few milliseconds in every hundred, and a fade would seem to stall.
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto start = juce::Time::getMillisecondCounter();

        for (;;)
        {
            const auto checkStart = juce::Time::getMillisecondCounter();

            if (condition())
                return true;

            const auto now = juce::Time::getMillisecondCounter();

            if (now - start > static_cast<juce::uint32> (timeoutMs))
                return false;

            pump (juce::jmax (5, static_cast<int> (now - checkStart)));
        }
    }
} // namespace MessageLoop
