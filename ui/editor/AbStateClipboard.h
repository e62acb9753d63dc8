#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What "Copy state" takes from an A/B slot, for "Paste state" in any window of any instance in
// this process (it is not the system clipboard): the slot's saved parameter state, its preset key
// ("Factory/Default" when it had none), whether it counted as modified, and its baseline.
// Every field is read and written under `lock`, which is always taken before any processor lock.
struct AbStateClipboard
{
    juce::CriticalSection lock;
    juce::MemoryBlock snapshot;
    juce::String presetKey;
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> baselineValues;
};

// The one clipboard of the process, made on first use and kept until the module unloads, so it
// outlives every window.
AbStateClipboard& abStateClipboard();
