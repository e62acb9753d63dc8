#pragma once

#include "window/HostedPlugin.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// A host's audio thread: from construction until destruction it runs every given plug-in's
// processBlock in turn, one block each about every block's duration, on a sine at half scale,
// and records what came out. The plug-ins must outlive the pump; windows may open and close
// meanwhile, as in a DAW that plays while the user works.
class AudioPump
{
public:
    explicit AudioPump (std::vector<HostedPlugin*> plugins);
    ~AudioPump();

    // Blocks processed by the plug-in at this index.
    int blocks (size_t index) const;

    // The largest output sample of the plug-in's most recent block.
    float lastPeak (size_t index) const;

    // Any non-finite output sample from this plug-in so far.
    bool sawNonFinite (size_t index) const;

    // Runs the message loop until the plug-in has processed this many more blocks.
    bool waitForMoreBlocks (size_t index, int count, int timeoutMs = HostedPlugin::defaultTimeoutMs) const;

private:
    struct Lane;

    void run();

    std::vector<std::unique_ptr<Lane>> lanes;
    std::atomic<bool> keepRunning { true };
    std::thread thread;
};
