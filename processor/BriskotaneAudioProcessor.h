#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "ParameterIds.h"
#include "dsp/AlignDelay.h"
#include "dsp/ClipEngine.h"
#include "dsp/MeterSnapshot.h"
#include "dsp/SafetyLimiter.h"
#include "dsp/StuckOutputDetector.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class PresetManager;

// The plug-in's processor: fourteen parameters, the clip engine with its oversampling switch,
// the safety limiter, the A/B slots and the state block.
//
// Threads: processBlock is the only audio-thread entry. Construction, prepare, release and the
// state calls come from host threads; UiAsync and DefaultPresetTimer run on the message thread.
// parameterChanged runs on whichever thread changes a parameter, so it only touches atomics.
class BriskotaneAudioProcessor : public juce::AudioProcessor,
                                 public juce::ChangeBroadcaster,
                                 private juce::AudioProcessorValueTreeState::Listener
{
public:
    BriskotaneAudioProcessor();
    ~BriskotaneAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    // Shell helpers
    void startDefaultPresetTimerIfNeeded();
    void pollHostTransport();

    //==============================================================================
    // Signal path, audio thread only
    void processChunk (juce::AudioBuffer<float>& chunk);
    void resetDspState();

    // Meter accessors: channel 0 means channel 0, anything else channel 1.
    float getPeakDb (int channel) const noexcept;
    float getGainReductionDb (int channel) const noexcept;
    int getMeterUpdateCount() const noexcept;
    int getHostTransportState() const noexcept;
    bool isHostPlaying() const noexcept;
    bool hasHostTransport() const noexcept;

    //==============================================================================
    // Oversampling switch and latency hand-off
    static int factorForChoice (int choice) noexcept;
    int effectiveFactorFor (int choice) const noexcept;
    int oversamplerLatency (int factor) const noexcept;
    PolyphaseOversampler<float>* oversamplerFor (int factor) const noexcept;
    int latencyForChoice (int choice) const noexcept;
    int alignmentDelay() const noexcept;
    int getReportedLatency() const noexcept;
    void applyPendingLatency();
    void writeBackOversamplingChoice();
    void applyPreparedLatency();

    //==============================================================================
    // A/B slots. Message thread unless noted; a host restore may run on its own thread.
    // Every slot argument is clamped: below 0 means A, above 1 means B.
    using AbSlot = int;
    static constexpr AbSlot slotA = 0;
    static constexpr AbSlot slotB = 1;
    static constexpr int numTrackedParameters = 14;

    void selectSlotA();
    void selectSlotB();
    bool copySlot (AbSlot fromSlot, AbSlot toSlot);
    bool loadFactoryDefaultIntoSlot (AbSlot slot);
    bool readSlotSnapshot (AbSlot slot, juce::MemoryBlock& out);
    bool writeSlotSnapshot (AbSlot slot, const juce::MemoryBlock& snapshot);
    void setSlotMetadata (AbSlot slot, const juce::String& key, bool dirty, bool hasBaseline, const std::vector<float>& values);
    std::vector<float> getSlotBaselineValues (AbSlot slot) const;
    bool slotHasBaseline (AbSlot slot) const;
    juce::MemoryBlock getSlotBaselineBlob (AbSlot slot) const;
    void captureSlotBaseline (AbSlot slot);
    juce::String getSlotPresetKey (AbSlot slot) const;
    void setSlotPresetKey (AbSlot slot, const juce::String& key);
    void clearSlotPresetKey (AbSlot slot);
    void loadDefaultPresetIfNeeded();
    void captureLiveSnapshot (juce::MemoryBlock& out);
    bool applySnapshotToLiveState (const juce::MemoryBlock& snapshot);
    bool parseSlotBaselineBlob (AbSlot slot, const juce::MemoryBlock& record);
    void setSlotBaselineBlob (AbSlot slot, const juce::MemoryBlock& record);
    void setSlotDirty (AbSlot slot, int mask);
    int getSlotDirtyMask (AbSlot slot) const noexcept;
    bool isSlotDirty (AbSlot slot) const noexcept;
    void clearSlotDirty (AbSlot slot);

    // Safe on the audio thread: the editor polls the counter, and the update is raised
    // through a flag that a message-thread timer picks up.
    void bumpSlotStateRevision() noexcept;
    int getSlotStateRevision() const noexcept;

    bool isInSuppressionWindow() const noexcept;
    void startSuppressionWindow (int milliseconds) noexcept;
    void clearSuppressionWindow() noexcept;

    bool isCompatibleSnapshot (const juce::MemoryBlock& snapshot) const;
    bool normaliseSnapshotBlob (juce::MemoryBlock& snapshot) const;
    juce::MemoryBlock makeBaselineBlob() const;
    int indexOfTrackedParameter (const juce::String& parameterID) const noexcept;
    static juce::String canonicalValueText (const juce::String& parameterID, double plainValue);
    static AbSlot clampSlot (AbSlot slot) noexcept { return slot <= 0 ? slotA : slotB; }

    PresetManager* getPresetManager() noexcept { return presetManager.get(); }

    //==============================================================================
    // Nested helpers
    class UiAsync : public juce::AsyncUpdater,
                    private juce::Timer
    {
    public:
        explicit UiAsync (BriskotaneAudioProcessor& ownerIn);
        ~UiAsync() override;

        void handleAsyncUpdate() override;

        // Posting a message takes a lock on Linux, so the audio thread only raises a flag that
        // a message-thread timer turns into an update.
        void triggerFromAudioThread() noexcept { audioThreadRequest.store (true, std::memory_order_release); }

        // Drops a pending update from either road.
        void cancel() noexcept
        {
            audioThreadRequest.store (false, std::memory_order_release);
            cancelPendingUpdate();
        }
        void startPolling();
        void stopPolling();

    private:
        void timerCallback() override;

        BriskotaneAudioProcessor& owner;
        std::atomic<bool> audioThreadRequest { false };
    };

    class DefaultPresetTimer : public juce::Timer
    {
    public:
        explicit DefaultPresetTimer (BriskotaneAudioProcessor& ownerIn) : owner (ownerIn) {}
        ~DefaultPresetTimer() override { stopTimer(); }

        void timerCallback() override;

    private:
        BriskotaneAudioProcessor& owner;
    };

    //==============================================================================
    // 1. Parameters
    juce::AudioProcessorValueTreeState valueTreeState;

    // 2. Slot snapshots
    juce::MemoryBlock slotSnapshots[2];
    juce::SpinLock snapshotLock;
    std::atomic<bool> isStateA { true };
    std::atomic<bool> snapshotsCaptured { false };

    // 3. Editor flags saved in the state block (the host saves on its own thread)
    std::atomic<bool> uiAdvPanelOpen { false };
    std::atomic<bool> uiShortcutsEnabled { true };

    // 4. Presets
    std::unique_ptr<PresetManager> presetManager;

    // 5. Slot keys and baselines
    juce::SpinLock slotKeyLock;
    juce::String slotPresetKeys[2];
    juce::MemoryBlock slotBaselines[2];
    std::atomic<bool> slotDirtyFlags[2] { false, false };
    std::atomic<bool> hostStateRestored { false };
    std::atomic<bool> defaultPresetAttempted { false };
    // Held for the whole of a host restore or save, of the default-preset load and of every slot
    // operation, so a restore on a host thread can never be overwritten by a default preset that
    // checked just before it, nor a restore or save interleave with an A/B switch or copy. Taken
    // before any other processor lock.
    juce::CriticalSection restoreLock;

    // 6. Tracked IDs
    juce::String trackedIdStrings[14];
    int trackedIdHashes[14] {};
    juce::RangedAudioParameter* trackedParameters[14] {};

    // 7. Dirty tracking
    std::atomic<float> slotBaselineValues[2][14] {};
    std::atomic<int> slotDirtyMasks[2] { 0, 0 };
    std::atomic<juce::uint32> suppressionDeadline { 0 };
    std::atomic<int> slotStateRevision { 0 };

    // 8. Message-thread updates
    UiAsync uiAsync { *this };

    // 9. Latency hand-off
    std::atomic<juce::uint64> latencySequence { 0 };
    std::atomic<juce::int64> latencyGeneration { 0 };
    std::atomic<juce::int64> latencyRequestId { 0 };
    std::atomic<int> latencyRequestSamples { 0 };
    std::atomic<juce::int64> prepareGeneration { 0 };
    std::atomic<juce::int64> latencyRequestCounter { 0 };
    std::atomic<int> latestRequestedLatency { 0 };
    std::atomic<int> appliedLatency { 0 };

    // 10. Run flags
    std::atomic<bool> prepared { false };
    std::atomic<bool> oversamplingSwitchBusy { false };
    std::atomic<bool> stateChanged { false };
    std::atomic<bool> pendingOversamplingChoice { false };
    std::atomic<int> pendingOversamplingIndex { 0 };

    // 11. Default preset
    DefaultPresetTimer defaultPresetTimer { *this };
    // Held by prepareToPlay for its whole run and by the default preset's load, so the load never
    // lands in the middle of a preparation that is reading the parameters.
    juce::CriticalSection defaultPresetPrepareLock;
    // The thread running the default preset's load while it runs: the changes it makes itself are
    // not a host's. A host's change before the load cancels it (defaultPresetAttempted); one made
    // while it runs is noted here, parameter by parameter (bit i is tracked index i), and put back
    // when the load ends, so whatever a host sets stays.
    std::atomic<juce::Thread::ThreadID> defaultPresetLoadThread { nullptr };
    std::atomic<int> hostChangesDuringDefaultPreset { 0 };
    std::atomic<float> hostValuesDuringDefaultPreset[14] {};

    // 12 and 17 (engine part). Pre-stage filters, clip-engine records and per-channel state
    ClipEngine clipEngine;

    // 13. Parameter ramps, 30 ms linear
    using Ramp = EngineRamps::Ramp;
    EngineRamps ramps;

    // 14. Safety limiter
    SafetyLimiter safetyLimiter;

    // 15. Meters, written by the audio thread and read by the LED meters
    MeterSnapshot meters;

    // 16. Transport
    std::atomic<bool> transportResetArmed { true };

    // 17. Dry path, detectors, fades
    StuckOutputDetector stuckDetector;
    juce::AudioBuffer<float> dryBuffer;
    Ramp bypassWetRamp;
    Ramp faultFadeRamp;

    // 18. Oversampling
    std::unique_ptr<PolyphaseOversampler<float>> oversampler2x;
    std::unique_ptr<PolyphaseOversampler<float>> oversampler4x;
    int currentOversamplingChoice = 0;
    int effectiveFactor = 1;
    int pathLatency = 0;
    int reportedLatency = 0;
    int maxLatency = 0;
    double preparedSampleRate = 44100.0;
    int switchState = 0;
    int targetChoice = 0;
    bool switchPending = false;
    int previousChoice = 0;
    juce::int64 switchRequestId = 0;
    juce::int64 publishedRequestId = 0;
    juce::int64 thisPrepareGeneration = 0;
    int fadeLength = 1;
    int fadeCountdown = 0;
    int switchTimeout = 0;
    float switchGain = 1.0f;
    int maxAlignDelay = 0;

    // 19. Prepared sizes
    int preparedBlockSize = 0;
    int preparedChannels = 0;

    // 20. Alignment delay lines: wet to the reported latency, dry for bypass and for delta
    AlignDelay wetAlignDelay[2], dryMixDelay[2], dryDeltaDelay[2];

    // 21. Developer tuning values live in the clip engine; delta listening is the editor's
    std::atomic<bool> deltaEnabled { false };

    // 22. Cached raw parameter values, looked up once so the audio thread never searches by ID
    std::atomic<float>* ceilingParam = nullptr;
    std::atomic<float>* driveParam = nullptr;
    std::atomic<float>* clipModeParam = nullptr;
    std::atomic<float>* oversamplingParam = nullptr;
    std::atomic<float>* dualMonoParam = nullptr;
    std::atomic<float>* msPostClipParam = nullptr;
    std::atomic<float>* bypassParam = nullptr;
    std::atomic<float>* safeLimiterModeParam = nullptr;
    std::atomic<float>* inputParam = nullptr;
    std::atomic<float>* outputParam = nullptr;
    std::atomic<float>* midVolumeParam = nullptr;
    std::atomic<float>* sideVolumeParam = nullptr;
    std::atomic<float>* outputHpfParam = nullptr;
    std::atomic<float>* outputLpfParam = nullptr;

    //==============================================================================
    // Block pipeline stages (audio thread)
    bool sanitiseChunk (juce::AudioBuffer<float>& chunk) noexcept;
    void clearStuckDetectors() noexcept;
    void processSafeLimiter (juce::AudioBuffer<float>& chunk) noexcept;
    void alignWetLatency (juce::AudioBuffer<float>& chunk) noexcept;
    bool detectStuckOutput (const juce::AudioBuffer<float>& chunk) noexcept;
    void applyDeltaListen (juce::AudioBuffer<float>& chunk) noexcept;
    void applyFaultFadeStage (juce::AudioBuffer<float>& chunk, bool fault) noexcept;
    void applyBypassMix (juce::AudioBuffer<float>& chunk) noexcept;
    void fadeOutToSilence (juce::AudioBuffer<float>& chunk) noexcept;
    void recoverFromFault() noexcept;
    void clearDelayLines() noexcept;
    void updateMeterSnapshot (const juce::AudioBuffer<float>& chunk, float grL, float grR) noexcept;
    void resetPreStageFilters() noexcept;
    void setRampTargets() noexcept;

    // Clip engine entry points (audio thread)
    bool processNative (juce::AudioBuffer<float>& chunk);
    bool processOversampled (juce::AudioBuffer<float>& chunk, int factor);
    void resetModeState();
    void resetClipEngine (float rate);

    // Oversampling switch steps (audio thread)
    void updateOversamplingSwitch();
    void advanceSwitchTimeout (int numSamples);
    void applySwitchFadeGain (juce::AudioBuffer<float>& chunk) noexcept;
    void cancelSwitch (bool republish);
    void clearLatencyRequest() noexcept;
    void applySwitch();
    void startSwitchFadeIn() noexcept;
    void publishLatencyRequest (juce::int64 id, int latency) noexcept;

    // One consistent reading of the latency record (any thread; message thread in practice).
    struct LatencyRequest
    {
        juce::int64 generation = 0;
        juce::int64 id = 0;
        int samples = 0;

        bool operator== (const LatencyRequest& other) const noexcept
        {
            return generation == other.generation && id == other.id && samples == other.samples;
        }
    };

    // Up to 8 attempts; false when the record kept changing under the reader.
    bool readLatencyRequest (LatencyRequest& out) const noexcept;

    float hostSampleRate() const noexcept;

private:
    void createPresetManager();
    void initialiseSlots();
    void captureSnapshotsIntoBothSlots();
    void addParameterListeners();
    void removeParameterListeners();
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // Any thread, lock-free: a tracked parameter changed before the default preset settled.
    void noteChangeBeforeDefaultPreset (int index) noexcept;
    // The load itself, once it has claimed defaultPresetAttempted, with restoreLock and
    // defaultPresetPrepareLock held; then the values a host set while it ran are put back.
    void runDefaultPresetLoad();
    void restoreHostChangesDuringDefaultPreset();

    // A/B slot internals
    void replaceLiveState (const juce::ValueTree& tree);
    void limitParameterValues (juce::ValueTree& tree) const;
    bool applySnapshotKeepingBypass (const juce::MemoryBlock& snapshot);
    void selectSlot (AbSlot target);
    void storeBaselineValues (AbSlot slot, const std::array<float, 14>& values) noexcept;
    std::array<float, 14> liveNormalisedValues() const noexcept;
    juce::File resolveExistingPreset (const juce::String& key) const;
    juce::String chooseDefaultPresetKey() const;
    bool loadPresetIntoLiveState (const juce::File& file);
    // The parameter state a preset file describes, read without touching the live parameters:
    // what the file names as loading it would set it, the rest at the live values. An invalid
    // tree when the preset store would refuse the file.
    juce::ValueTree readPresetAsState (const juce::File& file);
    std::array<float, 14> normalisedValuesIn (const juce::ValueTree& state) const;
    // A preset file as a slot snapshot and its baseline record: through the live state (which
    // is put back afterwards), or read from the file alone so that nothing live changes.
    bool takePresetThroughLiveState (const juce::File& file, juce::MemoryBlock& snapshot, juce::MemoryBlock& baseline);
    bool takePresetFromFile (const juce::File& file, juce::MemoryBlock& snapshot, juce::MemoryBlock& baseline);
    void storeSlotMetadata (AbSlot slot, const juce::String& key, int mask, bool hasBaseline, const std::vector<float>& values);
    // Slot A active, both snapshots and baselines taken from the live state, both keys set to
    // key, both slots clean; closes the suppression window.
    void adoptLiveStateInBothSlots (const juce::String& key);
    juce::String normaliseKey (const juce::String& key) const;
    void restoreOlderState (const juce::XmlElement& xml);
    void restoreVersion3State (const juce::XmlElement& xml);
    void unprepare();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BriskotaneAudioProcessor)
};
