// The state block saved with the host's project.

#include "BriskotaneAudioProcessor.h"

#include "ParameterIds.h"
#include "SlotSnapshotTree.h"
#include "StateBlockCodec.h"

#include <limits>

namespace
{
    constexpr int stateVersion = 3;
    constexpr int restoreWindowMs = 300;
    constexpr int bypassIndex = 13; // "Bypass" is the last tracked parameter

    const char* const stateTag = "BriskotaneState";
    const char* const parameterStateTag = "BRISKOTANEParams";
    const char* const snapshotChildren[2] = { "STATE_A", "STATE_B" };
    const char* const baselineChildren[2] = { "BASELINE_A", "BASELINE_B" };
    const char* const pathAttributes[2] = { "presetAPath", "presetBPath" };
    const char* const keyAttributes[2] = { "presetKeyA", "presetKeyB" };
    const char* const dirtyAttributes[2] = { "dirtyA", "dirtyB" };
    const char* const maskAttributes[2] = { "dirtyMaskA", "dirtyMaskB" };

    const char* flagText (bool value)
    {
        return value ? "1" : "0";
    }

    // The integer attributes are read the way C's atoi reads them ("1" is 1, "true" is 0), but
    // without its undefined overflow: a damaged project may hold any digits at all.
    int readCInteger (const juce::XmlElement& xml, const char* name, int fallback)
    {
        if (! xml.hasAttribute (name))
            return fallback;

        auto text = xml.getStringAttribute (name).getCharPointer().findEndOfWhitespace();
        auto negative = false;

        if (*text == '-' || *text == '+')
            negative = text.getAndAdvance() == '-';

        // Gathered up to one past the largest int, so that "-2147483648" still reads exactly.
        constexpr auto limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;
        juce::int64 value = 0;

        while (text.isDigit())
            value = juce::jmin (value * 10 + (text.getAndAdvance() - '0'), limit);

        return static_cast<int> (juce::jlimit (static_cast<juce::int64> (std::numeric_limits<int>::min()),
                                               static_cast<juce::int64> (std::numeric_limits<int>::max()),
                                               negative ? -value : value));
    }
} // namespace

//==============================================================================
void BriskotaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A save on a host thread must not land inside a slot switch or a restore: it would store the
    // incoming setup as the snapshot of the slot being left.
    const juce::ScopedLock restoreGuard (restoreLock);

    juce::XmlElement root (stateTag);
    root.setAttribute ("PluginStateVersion", stateVersion);
    root.setAttribute ("ProductLine", "BRISKOTANE");
    root.setAttribute ("isStateA", flagText (isStateA.load()));

    auto bypassOn = false;

    if (const auto* bypass = trackedParameters[bypassIndex])
        bypassOn = bypass->convertFrom0to1 (bypass->getValue()) > 0.5f;

    root.setAttribute ("globalBypassOn", flagText (bypassOn));
    root.setAttribute ("uiAdvPanelOpen", flagText (uiAdvPanelOpen.load()));
    root.setAttribute ("uiShortcutsEnabled", flagText (uiShortcutsEnabled.load()));

    juce::String keys[2];

    {
        const juce::SpinLock::ScopedLockType lock (slotKeyLock);
        keys[0] = slotPresetKeys[0];
        keys[1] = slotPresetKeys[1];
    }

    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (pathAttributes[slot], keys[slot]);

    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (keyAttributes[slot], keys[slot]);

    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (dirtyAttributes[slot], flagText (slotDirtyFlags[slot].load()));

    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (maskAttributes[slot], slotDirtyMasks[slot].load());

    // The blocks are copied under the locks and encoded outside them.
    juce::MemoryBlock snapshots[2], baselines[2];

    {
        const juce::SpinLock::ScopedLockType lock (snapshotLock);
        captureLiveSnapshot (slotSnapshots[isStateA.load() ? slotA : slotB]);
        snapshots[0] = slotSnapshots[0];
        snapshots[1] = slotSnapshots[1];
    }

    {
        const juce::SpinLock::ScopedLockType lock (slotKeyLock);
        baselines[0] = slotBaselines[0];
        baselines[1] = slotBaselines[1];
    }

    for (int slot = 0; slot < 2; ++slot)
        root.createNewChildElement (snapshotChildren[slot])->addTextElement (snapshots[slot].toBase64Encoding());

    for (int slot = 0; slot < 2; ++slot)
        root.createNewChildElement (baselineChildren[slot])->addTextElement (baselines[slot].toBase64Encoding());

    copyXmlToBinary (root, destData);
}

//==============================================================================
void BriskotaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Any restore attempt cancels a running oversampling switch.
    stateChanged.store (true);

    // Whatever a damaged project holds, nothing may escape into the host.
    try
    {
        if (sizeInBytes <= 0)
            return;

        const auto xml = StateBlockCodec::unwrapXml (data, static_cast<size_t> (sizeInBytes));

        if (xml == nullptr)
            return;

        const auto isCurrentForm = xml->getTagName().equalsIgnoreCase (stateTag);
        const auto isOlderForm = xml->getTagName().equalsIgnoreCase (parameterStateTag);

        if (! isCurrentForm && ! isOlderForm)
            return;

        const juce::ScopedLock restoreGuard (restoreLock);

        if (isCurrentForm)
            restoreVersion3State (*xml);
        else
            restoreOlderState (*xml);

        // An open editor re-reads the slots on every revision change, whatever the restore held.
        bumpSlotStateRevision();
    }
    catch (...)
    {
        clearSuppressionWindow();
    }
}

void BriskotaneAudioProcessor::restoreOlderState (const juce::XmlElement& xml)
{
    hostStateRestored.store (true);
    startSuppressionWindow (restoreWindowMs);

    // The tag matched ignoring case; the tree takes the parameter state's own type so that the
    // parameters find their entries and later saves carry the right root.
    juce::ValueTree tree (parameterStateTag);
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (xml), nullptr);
    SlotSnapshotTree::stripSlotSnapshot (tree);
    limitParameterValues (tree);
    replaceLiveState (tree);

    // Both slots start from the restored setup, with no preset behind them.
    adoptLiveStateInBothSlots ({});
}

void BriskotaneAudioProcessor::restoreVersion3State (const juce::XmlElement& xml)
{
    hostStateRestored.store (true);

    const auto bypassOn = readCInteger (xml, "globalBypassOn", 0) != 0;
    uiAdvPanelOpen.store (xml.getBoolAttribute ("uiAdvPanelOpen", false));
    uiShortcutsEnabled.store (xml.getBoolAttribute ("uiShortcutsEnabled", true));

    // Stored as read: a path attribute that is present wins even when it is empty.
    {
        juce::String keys[2];

        for (int slot = 0; slot < 2; ++slot)
            keys[slot] = xml.hasAttribute (pathAttributes[slot]) ? xml.getStringAttribute (pathAttributes[slot])
                                                                  : xml.getStringAttribute (keyAttributes[slot]);

        const juce::SpinLock::ScopedLockType lock (slotKeyLock);
        slotPresetKeys[0] = keys[0];
        slotPresetKeys[1] = keys[1];
    }

    for (int slot = 0; slot < 2; ++slot)
    {
        if (const auto* child = xml.getChildByName (baselineChildren[slot]))
        {
            // Text that cannot be decoded stands for no baseline at all.
            juce::MemoryBlock record;
            StateBlockCodec::decodeText (child->getAllSubText(), record);

            {
                const juce::SpinLock::ScopedLockType lock (slotKeyLock);
                slotBaselines[slot] = record;
            }

            parseSlotBaselineBlob (slot, record);
            bumpSlotStateRevision();
        }
    }

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto dirty = xml.getBoolAttribute (dirtyAttributes[slot], false);
        setSlotDirty (slot, readCInteger (xml, maskAttributes[slot], dirty ? 1 : 0));
    }

    for (int slot = 0; slot < 2; ++slot)
    {
        if (const auto* child = xml.getChildByName (snapshotChildren[slot]))
        {
            // Text that cannot be decoded leaves the slot's snapshot as it was; data that is not
            // a parameter state of ours empties it.
            juce::MemoryBlock snapshot;

            if (StateBlockCodec::decodeText (child->getAllSubText(), snapshot))
            {
                if (! normaliseSnapshotBlob (snapshot))
                    snapshot.reset();

                const juce::SpinLock::ScopedLockType lock (snapshotLock);
                slotSnapshots[slot].swapWith (snapshot);
            }
        }
    }

    {
        const juce::SpinLock::ScopedLockType lock (snapshotLock);

        if (slotSnapshots[0].isEmpty() && ! slotSnapshots[1].isEmpty())
            slotSnapshots[0] = slotSnapshots[1];
        else if (slotSnapshots[1].isEmpty() && ! slotSnapshots[0].isEmpty())
            slotSnapshots[1] = slotSnapshots[0];
    }

    const auto activeIsA = xml.getBoolAttribute ("isStateA", true);
    isStateA.store (activeIsA);
    snapshotsCaptured.store (true);

    startSuppressionWindow (restoreWindowMs);

    juce::MemoryBlock active;

    {
        const juce::SpinLock::ScopedLockType lock (snapshotLock);
        active = slotSnapshots[activeIsA ? slotA : slotB];
    }

    applySnapshotToLiveState (active);

    // The window is closed again here, so bit 13 follows whether Bypass now differs from the
    // active slot's baseline.
    if (auto* bypass = trackedParameters[bypassIndex])
    {
        bypass->beginChangeGesture();
        bypass->setValueNotifyingHost (bypassOn ? 1.0f : 0.0f);
        bypass->endChangeGesture();
    }

    clearSuppressionWindow();
}
