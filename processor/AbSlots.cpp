// A/B slots and dirty tracking.

#include "BriskotaneAudioProcessor.h"

#include "ParameterIds.h"
#include "SlotBaseline.h"
#include "SlotSnapshotTree.h"
#include "StateBlockCodec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
    // Long enough to cover a synchronous state swap; the operation closes it as soon as it is done.
    constexpr int stateChangeWindowMs = 300;
    constexpr int baselineWindowMs = 150;

    const juce::Identifier& parameterStateType()
    {
        static const juce::Identifier type ("BRISKOTANEParams");
        return type;
    }

    int trackedIndexOf (const juce::String& parameterID) noexcept
    {
        for (size_t i = 0; i < trackedParameterIds.size(); ++i)
            if (parameterID == trackedParameterIds[i])
                return static_cast<int> (i);

        return -1;
    }

    // Drive and the switches only count as changed at another whole number; the continuous
    // parameters at another two-decimal text, which is what the user can see.
    bool comparesWholeNumbers (int index) noexcept
    {
        if (index < 0)
            return false;

        const auto* id = trackedParameterIds[static_cast<size_t> (index)];

        for (const auto* wholeId : { "Drive", "DualMono", "MSPostClip", "SafeLimiterMode", "Oversampling", "ClipMode", "Bypass" })
            if (std::strcmp (id, wholeId) == 0)
                return true;

        return false;
    }

    // Formats into the caller's stack buffer: the listener runs on the audio thread during
    // automation and must not allocate. std::to_chars rounds exactly as juce::String (value, 2)
    // does and, unlike printf, never takes a decimal comma from a locale the host has set.
    using CanonicalText = char[48];

    void formatCanonical (int index, double plainValue, CanonicalText& text) noexcept
    {
        if (comparesWholeNumbers (index))
        {
            std::snprintf (text, sizeof (CanonicalText), "%d", juce::roundToInt (plainValue));
            return;
        }

        const auto written = std::to_chars (text, text + sizeof (CanonicalText) - 1, plainValue, std::chars_format::fixed, 2);

        if (written.ec != std::errc())
        {
            // Only a value far outside every parameter range is too long for the buffer.
            std::snprintf (text, sizeof (CanonicalText), "%.2e", plainValue);
            return;
        }

        *written.ptr = 0;

        if (std::strcmp (text, "-0.00") == 0)
            std::snprintf (text, sizeof (CanonicalText), "0.00");
    }

    juce::MemoryBlock wrapTree (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;

        if (auto xml = tree.createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, block);

        return block;
    }

    // A snapshot's tree, or an invalid tree when the block is not a parameter state of ours.
    juce::ValueTree snapshotTree (const juce::MemoryBlock& snapshot)
    {
        if (snapshot.isEmpty())
            return {};

        auto xml = StateBlockCodec::unwrapXml (snapshot);

        if (xml == nullptr)
            return {};

        auto tree = juce::ValueTree::fromXml (*xml);

        if (! tree.isValid() || tree.getType() != parameterStateType())
            return {};

        return tree;
    }
} // namespace

//==============================================================================
void BriskotaneAudioProcessor::initialiseSlots()
{
    for (int i = 0; i < numTrackedParameters; ++i)
        trackedParameters[i] = valueTreeState.getParameter (trackedIdStrings[i]);

    if (! snapshotsCaptured.load())
        captureSnapshotsIntoBothSlots();

    {
        const juce::SpinLock::ScopedLockType lock (slotKeyLock);

        for (int slot = 0; slot < 2; ++slot)
        {
            slotPresetKeys[slot] = {};
            slotBaselines[slot].reset();
        }
    }

    captureSlotBaseline (slotA);
    captureSlotBaseline (slotB);
    setSlotDirty (slotA, 0);
    setSlotDirty (slotB, 0);
}

void BriskotaneAudioProcessor::captureSnapshotsIntoBothSlots()
{
    const juce::SpinLock::ScopedLockType lock (snapshotLock);
    captureLiveSnapshot (slotSnapshots[0]);
    captureLiveSnapshot (slotSnapshots[1]);
    snapshotsCaptured.store (true);
}

//==============================================================================
// Suppression window: the processor's own wholesale state changes must not count as edits.
void BriskotaneAudioProcessor::startSuppressionWindow (int milliseconds) noexcept
{
    const auto now = juce::Time::getMillisecondCounter();
    suppressionDeadline.store (now + static_cast<juce::uint32> (juce::jmax (0, milliseconds)));
}

void BriskotaneAudioProcessor::clearSuppressionWindow() noexcept
{
    suppressionDeadline.store (0);
}

bool BriskotaneAudioProcessor::isInSuppressionWindow() const noexcept
{
    const auto deadline = suppressionDeadline.load();

    if (deadline == 0)
        return false;

    // Signed difference, so the window survives the millisecond counter wrapping.
    return static_cast<juce::int32> (juce::Time::getMillisecondCounter() - deadline) < 0;
}

//==============================================================================
int BriskotaneAudioProcessor::indexOfTrackedParameter (const juce::String& parameterID) const noexcept
{
    const auto hash = parameterID.hashCode();

    for (int i = 0; i < numTrackedParameters; ++i)
        if (trackedIdHashes[i] == hash && trackedIdStrings[i] == parameterID)
            return i;

    return -1;
}

juce::String BriskotaneAudioProcessor::canonicalValueText (const juce::String& parameterID, double plainValue)
{
    CanonicalText text;
    formatCanonical (trackedIndexOf (parameterID), plainValue, text);
    return juce::String (text);
}

void BriskotaneAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    const auto index = indexOfTrackedParameter (parameterID);

    if (index < 0)
        return;

    // Before the suppression check: a host's change inside the default preset's own window is
    // exactly the one the load would otherwise overwrite.
    noteChangeBeforeDefaultPreset (index);

    if (isInSuppressionWindow())
        return;

    const auto slot = isStateA.load() ? slotA : slotB;
    const auto baseline = slotBaselineValues[slot][index].load();
    bool unchanged = false;

    if (const auto* param = trackedParameters[index])
    {
        const auto current = param->getValue();
        const auto& range = param->getNormalisableRange();

        CanonicalText currentText, baselineText;
        formatCanonical (index, static_cast<double> (range.convertFrom0to1 (current)), currentText);
        formatCanonical (index, static_cast<double> (range.convertFrom0to1 (baseline)), baselineText);
        unchanged = std::strcmp (currentText, baselineText) == 0;
    }
    else
    {
        unchanged = std::abs (baseline) <= 1.0e-6f;
    }

    const auto bit = 1 << index;
    auto mask = slotDirtyMasks[slot].load();
    int newMask = 0;

    do
    {
        newMask = unchanged ? (mask & ~bit) : (mask | bit);
    } while (! slotDirtyMasks[slot].compare_exchange_weak (mask, newMask));

    const auto dirty = newMask != 0;

    if (slotDirtyFlags[slot].exchange (dirty) != dirty)
        bumpSlotStateRevision();
}

//==============================================================================
void BriskotaneAudioProcessor::bumpSlotStateRevision() noexcept
{
    slotStateRevision.fetch_add (1);
    uiAsync.triggerFromAudioThread();
}

int BriskotaneAudioProcessor::getSlotStateRevision() const noexcept
{
    return slotStateRevision.load();
}

int BriskotaneAudioProcessor::getSlotDirtyMask (AbSlot slot) const noexcept
{
    return slotDirtyMasks[clampSlot (slot)].load();
}

bool BriskotaneAudioProcessor::isSlotDirty (AbSlot slot) const noexcept
{
    return slotDirtyFlags[clampSlot (slot)].load();
}

void BriskotaneAudioProcessor::clearSlotDirty (AbSlot slot)
{
    setSlotDirty (slot, 0);
}

void BriskotaneAudioProcessor::setSlotDirty (AbSlot slot, int mask)
{
    slot = clampSlot (slot);
    slotDirtyMasks[slot].store (mask);

    const auto dirty = mask != 0;

    if (slotDirtyFlags[slot].exchange (dirty) != dirty)
        bumpSlotStateRevision();
}

//==============================================================================
juce::String BriskotaneAudioProcessor::getSlotPresetKey (AbSlot slot) const
{
    const juce::SpinLock::ScopedLockType lock (slotKeyLock);
    return slotPresetKeys[clampSlot (slot)];
}

void BriskotaneAudioProcessor::setSlotPresetKey (AbSlot slot, const juce::String& key)
{
    slot = clampSlot (slot);
    bool changed = false;

    {
        const juce::SpinLock::ScopedLockType lock (slotKeyLock);
        changed = slotPresetKeys[slot] != key;
        slotPresetKeys[slot] = key;
    }

    if (changed)
        bumpSlotStateRevision();
}

void BriskotaneAudioProcessor::clearSlotPresetKey (AbSlot slot)
{
    setSlotPresetKey (slot, {});
}

//==============================================================================
std::array<float, 14> BriskotaneAudioProcessor::liveNormalisedValues() const noexcept
{
    std::array<float, 14> values {};

    for (int i = 0; i < numTrackedParameters; ++i)
        if (const auto* param = trackedParameters[i])
            values[static_cast<size_t> (i)] = param->getValue();

    return values;
}

void BriskotaneAudioProcessor::storeBaselineValues (AbSlot slot, const std::array<float, 14>& values) noexcept
{
    for (int i = 0; i < numTrackedParameters; ++i)
        slotBaselineValues[slot][i].store (values[static_cast<size_t> (i)]);
}

juce::MemoryBlock BriskotaneAudioProcessor::makeBaselineBlob() const
{
    return SlotBaseline::makeRecord (liveNormalisedValues());
}

bool BriskotaneAudioProcessor::parseSlotBaselineBlob (AbSlot slot, const juce::MemoryBlock& record)
{
    SlotBaseline::Values values {};
    const auto complete = SlotBaseline::parseRecord (record, values);
    storeBaselineValues (clampSlot (slot), values);
    return complete;
}

void BriskotaneAudioProcessor::setSlotBaselineBlob (AbSlot slot, const juce::MemoryBlock& record)
{
    slot = clampSlot (slot);

    {
        const juce::SpinLock::ScopedLockType lock (slotKeyLock);
        slotBaselines[slot] = record;
    }

    parseSlotBaselineBlob (slot, record);
    bumpSlotStateRevision();
}

juce::MemoryBlock BriskotaneAudioProcessor::getSlotBaselineBlob (AbSlot slot) const
{
    const juce::SpinLock::ScopedLockType lock (slotKeyLock);
    return slotBaselines[clampSlot (slot)];
}

bool BriskotaneAudioProcessor::slotHasBaseline (AbSlot slot) const
{
    const juce::SpinLock::ScopedLockType lock (slotKeyLock);
    return ! slotBaselines[clampSlot (slot)].isEmpty();
}

std::vector<float> BriskotaneAudioProcessor::getSlotBaselineValues (AbSlot slot) const
{
    slot = clampSlot (slot);
    std::vector<float> values (static_cast<size_t> (numTrackedParameters));

    for (int i = 0; i < numTrackedParameters; ++i)
        values[static_cast<size_t> (i)] = slotBaselineValues[slot][i].load();

    return values;
}

void BriskotaneAudioProcessor::captureSlotBaseline (AbSlot slot)
{
    slot = clampSlot (slot);
    startSuppressionWindow (baselineWindowMs);

    // One reading serves both the record and the values, so the two always agree.
    const auto values = liveNormalisedValues();
    auto record = SlotBaseline::makeRecord (values);

    {
        const juce::SpinLock::ScopedLockType lock (slotKeyLock);
        slotBaselines[slot].swapWith (record);
    }

    storeBaselineValues (slot, values);
    slotDirtyMasks[slot].store (0);

    if (slotDirtyFlags[slot].exchange (false))
        bumpSlotStateRevision();

    clearSuppressionWindow();
    bumpSlotStateRevision();
}

//==============================================================================
void BriskotaneAudioProcessor::captureLiveSnapshot (juce::MemoryBlock& out)
{
    // copyState flushes the parameter values into the tree and copies it under the tree's lock.
    auto tree = valueTreeState.copyState();
    SlotSnapshotTree::stripSlotSnapshot (tree);
    out = wrapTree (tree);
}

void BriskotaneAudioProcessor::replaceLiveState (const juce::ValueTree& tree)
{
    valueTreeState.replaceState (tree);
}

void BriskotaneAudioProcessor::limitParameterValues (juce::ValueTree& tree) const
{
    // A damaged project can say "nan" or 1e30; the parameters would pass a NaN straight on to
    // the audio thread. Out-of-range values are limited to the range, and a value that is not a
    // number at all is dropped so the parameter takes its default.
    static const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    for (auto child : tree)
    {
        if (child.getType() != paramType || ! child.hasProperty (valueProperty))
            continue;

        const auto index = indexOfTrackedParameter (child.getProperty (idProperty).toString());

        if (index < 0 || trackedParameters[index] == nullptr)
            continue;

        const auto value = static_cast<double> (child.getProperty (valueProperty));
        const auto& range = trackedParameters[index]->getNormalisableRange();

        if (! std::isfinite (value))
            child.removeProperty (valueProperty, nullptr);
        else if (value < static_cast<double> (range.start) || value > static_cast<double> (range.end))
            child.setProperty (valueProperty, juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), value), nullptr);
    }
}

bool BriskotaneAudioProcessor::isCompatibleSnapshot (const juce::MemoryBlock& snapshot) const
{
    return snapshotTree (snapshot).isValid();
}

bool BriskotaneAudioProcessor::normaliseSnapshotBlob (juce::MemoryBlock& snapshot) const
{
    if (snapshot.isEmpty())
        return true;

    // A tree of another type would replace the parameter state with something the parameters
    // cannot find themselves in, and every later save would carry it on: reject it.
    auto tree = snapshotTree (snapshot);

    if (! tree.isValid())
        return false;

    SlotSnapshotTree::stripSlotSnapshot (tree);
    auto wrapped = wrapTree (tree);

    if (wrapped.isEmpty())
        return false;

    snapshot.swapWith (wrapped);
    return true;
}

bool BriskotaneAudioProcessor::applySnapshotKeepingBypass (const juce::MemoryBlock& snapshot)
{
    const auto live = valueTreeState.copyState();
    auto tree = snapshotTree (snapshot);

    if (! tree.isValid())
        return false;

    // Bypass belongs to the session: a setup coming back never flips it.
    SlotSnapshotTree::stripSlotSnapshot (tree);
    SlotSnapshotTree::copyParamChild (live, tree, ParamIds::bypass);
    limitParameterValues (tree);
    replaceLiveState (tree);
    return true;
}

bool BriskotaneAudioProcessor::applySnapshotToLiveState (const juce::MemoryBlock& snapshot)
{
    if (snapshot.isEmpty())
        return false;

    stateChanged.store (true);
    startSuppressionWindow (stateChangeWindowMs);
    const auto applied = applySnapshotKeepingBypass (snapshot);
    clearSuppressionWindow();
    return applied;
}

//==============================================================================
void BriskotaneAudioProcessor::selectSlotA()
{
    selectSlot (slotA);
}

void BriskotaneAudioProcessor::selectSlotB()
{
    selectSlot (slotB);
}

void BriskotaneAudioProcessor::selectSlot (AbSlot target)
{
    // A host restore on its own thread never interleaves with a slot operation.
    const juce::ScopedLock restoreGuard (restoreLock);

    const auto targetIsA = target == slotA;

    if (isStateA.load() == targetIsA)
        return;

    const auto source = targetIsA ? slotB : slotA;
    juce::MemoryBlock incoming;

    {
        const juce::SpinLock::ScopedLockType lock (snapshotLock);
        captureLiveSnapshot (slotSnapshots[source]);

        // A slot never visited starts as a copy of the one being left.
        if (slotSnapshots[target].isEmpty())
            captureLiveSnapshot (slotSnapshots[target]);

        incoming = slotSnapshots[target];
    }

    if (! incoming.isEmpty())
    {
        stateChanged.store (true);
        startSuppressionWindow (stateChangeWindowMs);
        applySnapshotKeepingBypass (incoming);
    }

    isStateA.store (targetIsA);
    snapshotsCaptured.store (true);
    clearSuppressionWindow();
    bumpSlotStateRevision();
}

bool BriskotaneAudioProcessor::readSlotSnapshot (AbSlot slot, juce::MemoryBlock& out)
{
    slot = clampSlot (slot);

    if ((slot == slotA) == isStateA.load())
    {
        captureLiveSnapshot (out);
        return isCompatibleSnapshot (out);
    }

    {
        const juce::SpinLock::ScopedLockType lock (snapshotLock);
        out = slotSnapshots[slot];
    }

    return isCompatibleSnapshot (out);
}

bool BriskotaneAudioProcessor::writeSlotSnapshot (AbSlot slot, const juce::MemoryBlock& snapshot)
{
    // A host restore on its own thread never interleaves with a slot operation.
    const juce::ScopedLock restoreGuard (restoreLock);

    slot = clampSlot (slot);
    auto tree = snapshotTree (snapshot);

    if (! tree.isValid())
        return false;

    SlotSnapshotTree::stripSlotSnapshot (tree);
    const auto stripped = wrapTree (tree);

    if (stripped.isEmpty())
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (snapshotLock);
        slotSnapshots[slot] = stripped;
    }

    if ((slot == slotA) != isStateA.load())
        return true;

    return applySnapshotToLiveState (stripped);
}

bool BriskotaneAudioProcessor::copySlot (AbSlot fromSlot, AbSlot toSlot)
{
    // A host restore on its own thread never interleaves with a slot operation.
    const juce::ScopedLock restoreGuard (restoreLock);

    fromSlot = clampSlot (fromSlot);
    toSlot = clampSlot (toSlot);

    if (fromSlot == toSlot)
        return true;

    juce::MemoryBlock snapshot;

    if (! readSlotSnapshot (fromSlot, snapshot))
        return false;

    const auto values = getSlotBaselineValues (fromSlot);

    if (! writeSlotSnapshot (toSlot, snapshot))
        return false;

    // The target now holds the same setup against the same baseline, so it differs from it in
    // exactly the parameters the source does.
    storeSlotMetadata (toSlot, getSlotPresetKey (fromSlot), getSlotDirtyMask (fromSlot), slotHasBaseline (fromSlot), values);
    return true;
}

void BriskotaneAudioProcessor::setSlotMetadata (AbSlot slot, const juce::String& key, bool dirty, bool hasBaseline, const std::vector<float>& values)
{
    // Bit 0 stands for "modified" when the source did not say which parameters changed; a slot
    // without a baseline has nothing to differ from.
    storeSlotMetadata (slot, key, hasBaseline && dirty ? 1 : 0, hasBaseline, values);
}

void BriskotaneAudioProcessor::storeSlotMetadata (AbSlot slot, const juce::String& key, int mask, bool hasBaseline, const std::vector<float>& values)
{
    // A host restore on its own thread never interleaves with a slot operation.
    const juce::ScopedLock restoreGuard (restoreLock);

    slot = clampSlot (slot);

    auto storedKey = normaliseKey (key);

    if (storedKey.isEmpty() || resolveExistingPreset (storedKey) == juce::File())
        storedKey = "Factory/Default";

    setSlotPresetKey (slot, storedKey);

    if (hasBaseline)
    {
        SlotBaseline::Values limited {};

        for (size_t i = 0; i < limited.size() && i < values.size(); ++i)
            limited[i] = values[i] >= 0.0f ? juce::jmin (values[i], 1.0f) : 0.0f;

        setSlotBaselineBlob (slot, SlotBaseline::makeRecord (limited));
    }
    else
    {
        setSlotBaselineBlob (slot, {});
    }

    setSlotDirty (slot, mask);
    bumpSlotStateRevision();
}

bool BriskotaneAudioProcessor::takePresetThroughLiveState (const juce::File& file, juce::MemoryBlock& snapshot, juce::MemoryBlock& baseline)
{
    // The preset is read through the live state, which is then put back: only writeSlotSnapshot
    // decides whether the live parameters change.
    const auto kept = valueTreeState.copyState();

    startSuppressionWindow (stateChangeWindowMs);
    const auto loaded = loadPresetIntoLiveState (file);

    if (loaded)
    {
        captureLiveSnapshot (snapshot);
        baseline = makeBaselineBlob();
        replaceLiveState (kept);
    }

    clearSuppressionWindow();
    return loaded;
}

bool BriskotaneAudioProcessor::takePresetFromFile (const juce::File& file, juce::MemoryBlock& snapshot, juce::MemoryBlock& baseline)
{
    auto state = readPresetAsState (file);

    if (! state.isValid())
        return false;

    // The baseline is the setup the slot now holds, not whatever is playing.
    baseline = SlotBaseline::makeRecord (normalisedValuesIn (state));
    SlotSnapshotTree::stripSlotSnapshot (state);
    snapshot = wrapTree (state);
    return true;
}

bool BriskotaneAudioProcessor::loadFactoryDefaultIntoSlot (AbSlot slot)
{
    // A host restore on its own thread never interleaves with a slot operation.
    const juce::ScopedLock restoreGuard (restoreLock);

    slot = clampSlot (slot);

    const auto defaultFile = resolveExistingPreset ("Factory/Default");

    if (defaultFile == juce::File())
        return false;

    // Resetting the slot in the background must not be heard, nor reach the host as automation:
    // its setup comes from the file alone. The slot being played is loaded for real.
    const auto active = (slot == slotA) == isStateA.load();
    juce::MemoryBlock snapshot, baseline;

    const auto taken = active ? takePresetThroughLiveState (defaultFile, snapshot, baseline)
                              : takePresetFromFile (defaultFile, snapshot, baseline);

    // A load that did not happen leaves the slot's key and baseline naming what it holds.
    if (! taken || ! isCompatibleSnapshot (snapshot) || ! writeSlotSnapshot (slot, snapshot))
        return false;

    setSlotPresetKey (slot, "Factory/Default");
    setSlotBaselineBlob (slot, baseline);
    setSlotDirty (slot, 0);
    bumpSlotStateRevision();
    return true;
}

//==============================================================================
void BriskotaneAudioProcessor::noteChangeBeforeDefaultPreset (int index) noexcept
{
    const auto loadThread = defaultPresetLoadThread.load();

    // Settled: loaded, cancelled or overtaken by a host restore, and no load running.
    if (loadThread == nullptr && defaultPresetAttempted.load())
        return;

    if (loadThread == juce::Thread::getCurrentThreadId())
        return;

    // The value first, then its bit, then the cancel: a load that has begun puts the value back
    // when it ends, and one that has not begun sees the cancel and never starts.
    if (const auto* param = trackedParameters[index])
        hostValuesDuringDefaultPreset[index].store (param->getValue());

    hostChangesDuringDefaultPreset.fetch_or (1 << index);
    defaultPresetAttempted.store (true);
}

void BriskotaneAudioProcessor::loadDefaultPresetIfNeeded()
{
    // A host restore holds the same lock for its whole run: either it comes after this load and
    // overwrites it, or this load sees hostStateRestored and does nothing.
    const juce::ScopedLock restoreGuard (restoreLock);

    // Waits for a preparation that is running: it reads the parameters the load would replace.
    const juce::ScopedLock prepareGuard (defaultPresetPrepareLock);

    defaultPresetLoadThread.store (juce::Thread::getCurrentThreadId());

    // A host's change before this point has set the flag: the load is cancelled for good, and
    // what the notes hold is already live.
    if (defaultPresetAttempted.exchange (true))
    {
        defaultPresetLoadThread.store (nullptr);
        hostChangesDuringDefaultPreset.store (0);
        return;
    }

    runDefaultPresetLoad();
    restoreHostChangesDuringDefaultPreset();
    defaultPresetLoadThread.store (nullptr);

    // A change whose note was on its way while the thread was cleared.
    restoreHostChangesDuringDefaultPreset();
}

void BriskotaneAudioProcessor::runDefaultPresetLoad()
{
    if (hostStateRestored.load() || presetManager == nullptr)
        return;

    const auto key = chooseDefaultPresetKey();

    if (key.isEmpty())
        return;

    const auto file = resolveExistingPreset (key);

    if (file == juce::File())
        return;

    startSuppressionWindow (stateChangeWindowMs);

    if (! loadPresetIntoLiveState (file))
    {
        clearSuppressionWindow();
        return;
    }

    adoptLiveStateInBothSlots (key);
    bumpSlotStateRevision();
}

void BriskotaneAudioProcessor::restoreHostChangesDuringDefaultPreset()
{
    // The load came first and the host's change after it, so the change counts against the
    // default preset's baseline like any other edit.
    for (auto changed = hostChangesDuringDefaultPreset.exchange (0); changed != 0;
         changed = hostChangesDuringDefaultPreset.exchange (0))
    {
        for (int i = 0; i < numTrackedParameters; ++i)
            if ((changed & (1 << i)) != 0)
                if (auto* param = trackedParameters[i])
                    if (const auto value = hostValuesDuringDefaultPreset[i].load(); param->getValue() != value)
                        param->setValueNotifyingHost (value);
    }
}

void BriskotaneAudioProcessor::adoptLiveStateInBothSlots (const juce::String& key)
{
    isStateA.store (true);
    captureSnapshotsIntoBothSlots();

    setSlotPresetKey (slotA, key);
    setSlotPresetKey (slotB, key);
    captureSlotBaseline (slotA);
    captureSlotBaseline (slotB);
    setSlotDirty (slotA, 0);
    setSlotDirty (slotB, 0);

    clearSuppressionWindow();
}
