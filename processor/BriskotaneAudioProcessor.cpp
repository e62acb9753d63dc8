/*
 * Runs stereo or mono audio through a clip engine and a safety limiter, with selectable 2x/4x
 * polyphase oversampling. Plain delay lines keep the wet path aligned with the dry path and with
 * the reported latency. The constructor caches raw parameter atomics, registers listeners and
 * starts UI polling. prepareToPlay rebuilds the oversamplers, delay lines and ramps while prepared
 * is false, and processBlock returns early until it is set again. processBlock splits long host
 * blocks into slices for processChunk. UiAsync, on the message thread, applies latency changes and
 * writes back the oversampling choice that the audio side requests through a flag.
 */
#include "BriskotaneAudioProcessor.h"

#include "ParameterIds.h"
#include "presets/PresetManager.h"
#include "ui/editor/BriskotaneAudioProcessorEditor.h"

#include <cmath>

namespace
{
    // Truncates the stored float toward zero and clamps it to [0, maxIndex]. For example, 1.7
    // gives 1 and 5.0 with maxIndex 2 gives 2. A missing parameter gives 0.
    int choiceIndex (const std::atomic<float>* param, int maxIndex) noexcept
    {
        if (param == nullptr)
            return 0;

        return juce::jlimit (0, maxIndex, static_cast<int> (param->load (std::memory_order_relaxed)));
    }
} // namespace

//==============================================================================
BriskotaneAudioProcessor::BriskotaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "BRISKOTANEParams", createParameterLayout())
{
    createPresetManager();

    // getRawParameterValue returns nullptr for an ID absent from the layout, which is why later
    // reads check for null or go through choiceIndex.
    inputParam = valueTreeState.getRawParameterValue (ParamIds::input);
    ceilingParam = valueTreeState.getRawParameterValue (ParamIds::ceiling);
    outputParam = valueTreeState.getRawParameterValue (ParamIds::output);
    driveParam = valueTreeState.getRawParameterValue (ParamIds::drive);
    oversamplingParam = valueTreeState.getRawParameterValue (ParamIds::oversampling);
    clipModeParam = valueTreeState.getRawParameterValue (ParamIds::clipMode);
    dualMonoParam = valueTreeState.getRawParameterValue (ParamIds::dualMono);
    msPostClipParam = valueTreeState.getRawParameterValue (ParamIds::msPostClip);
    midVolumeParam = valueTreeState.getRawParameterValue (ParamIds::midVolume);
    sideVolumeParam = valueTreeState.getRawParameterValue (ParamIds::sideVolume);
    outputHpfParam = valueTreeState.getRawParameterValue (ParamIds::outputHpf);
    outputLpfParam = valueTreeState.getRawParameterValue (ParamIds::outputLpf);
    safeLimiterModeParam = valueTreeState.getRawParameterValue (ParamIds::safeLimiterMode);
    bypassParam = valueTreeState.getRawParameterValue (ParamIds::bypass);

    meters.resetLevels();

    addParameterListeners();
    initialiseSlots();
    uiAsync.startPolling();
}

BriskotaneAudioProcessor::~BriskotaneAudioProcessor()
{
    // The preset timer is stopped first so it cannot load a preset during teardown. unprepare
    // clears prepared, so any processBlock still arriving returns early.
    defaultPresetTimer.stopTimer();
    unprepare();
    pendingOversamplingChoice.store (false);
    uiAsync.stopPolling();
    removeParameterListeners();

    for (auto* lines : { wetAlignDelay, dryMixDelay, dryDeltaDelay })
        for (int ch = 0; ch < 2; ++ch)
            lines[ch] = AlignDelay();

    oversampler4x.reset();
    oversampler2x.reset();
}

//==============================================================================
const juce::String BriskotaneAudioProcessor::getName() const { return "BRISKOTANE"; }
double BriskotaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool BriskotaneAudioProcessor::acceptsMidi() const { return false; }
bool BriskotaneAudioProcessor::producesMidi() const { return false; }
bool BriskotaneAudioProcessor::isMidiEffect() const { return false; }
bool BriskotaneAudioProcessor::hasEditor() const { return true; }
int BriskotaneAudioProcessor::getNumPrograms() { return 1; }
int BriskotaneAudioProcessor::getCurrentProgram() { return 0; }
void BriskotaneAudioProcessor::setCurrentProgram (int) {}
// The one program is the preset a new instance starts from; hosts list it by this name, and a
// program list entry with no name is one the VST3 validator refuses.
const juce::String BriskotaneAudioProcessor::getProgramName (int index) { return index == 0 ? "Default" : juce::String(); }
void BriskotaneAudioProcessor::changeProgramName (int, const juce::String&) {}

// Only mono or stereo output is accepted, and only with an identical input set. For example, mono
// in with stereo out is refused.
bool BriskotaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void BriskotaneAudioProcessor::startDefaultPresetTimerIfNeeded()
{
    // Uses a one-shot 1 ms timer whose callback loads the default preset on the message thread. It
    // is started only while no attempt has been recorded.
    if (! defaultPresetAttempted.load())
        defaultPresetTimer.startTimer (1);
}

void BriskotaneAudioProcessor::addParameterListeners()
{
    // Fills trackedIdStrings and trackedIdHashes slot for slot from trackedParameterIds, so each
    // hash is computed once here.
    for (size_t i = 0; i < trackedParameterIds.size(); ++i)
    {
        trackedIdStrings[i] = trackedParameterIds[i];
        trackedIdHashes[i] = trackedIdStrings[i].hashCode();
    }

    // IDs missing from the layout are skipped here and in removeParameterListeners alike, so the
    // add and remove calls stay paired.
    for (const auto& id : trackedIdStrings)
        if (valueTreeState.getParameter (id) != nullptr)
            valueTreeState.addParameterListener (id, this);
}

void BriskotaneAudioProcessor::removeParameterListeners()
{
    for (const auto& id : trackedIdStrings)
        if (valueTreeState.getParameter (id) != nullptr)
            valueTreeState.removeParameterListener (id, this);
}

float BriskotaneAudioProcessor::hostSampleRate() const noexcept
{
    const auto rate = getSampleRate();
    // The host reports 0 before preparing, so 44.1 kHz is used instead.
    return rate > 0.0 ? static_cast<float> (rate) : 44100.0f;
}

//==============================================================================
void BriskotaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The default preset never loads while the parameters are read below, so the latency
    // reported matches the "Oversampling" choice this preparation holds.
    const juce::ScopedLock defaultPresetGuard (defaultPresetPrepareLock);

    startDefaultPresetTimerIfNeeded();

    // prepared is cleared first and set only at the very end, so a concurrent block never sees
    // half-built state. The generation counter is bumped here and by unprepare.
    prepared.store (false);
    thisPrepareGeneration = ++prepareGeneration;
    oversamplingSwitchBusy.store (true);
    uiAsync.cancel();

    if (! snapshotsCaptured)
        captureSnapshotsIntoBothSlots();

    // The rate passes through float, and a zero or negative rate becomes 44100.
    const auto rate = static_cast<double> (static_cast<float> (sampleRate > 0.0 ? sampleRate : 44100.0));
    preparedSampleRate = rate;

    preparedChannels = juce::jmax (1, getTotalNumOutputChannels());
    // The block size is never below 8192. For example, a host maximum of 512 still prepares 8192,
    // and longer host blocks are sliced in processBlock.
    preparedBlockSize = juce::jmax (maximumExpectedSamplesPerBlock, 8192);

    // Polyphase IIR half-band stages with integer latency, so the dry path can be aligned
    // sample-exactly with plain delay lines.
    const auto makeOversampler = [this] (int stages)
    {
        std::vector<PolyphaseOversampler<float>::StageDesign> designs { { 0.05f, -90.0f, 0.06f, -75.0f } };

        // The 4x oversampler cascades a second stage design after the first.
        if (stages > 1)
            designs.push_back ({ 0.10f, -80.0f, 0.12f, -65.0f });

        return std::make_unique<PolyphaseOversampler<float>> (preparedChannels, designs, preparedBlockSize);
    };

    // Both factors are built on every prepare, whatever the current choice.
    oversampler2x = makeOversampler (1);
    oversampler4x = makeOversampler (2);

    currentOversamplingChoice = choiceIndex (oversamplingParam, 2);
    effectiveFactor = effectiveFactorFor (currentOversamplingChoice);

    // Halves the factor while factor times rate exceeds 192 kHz. At 48 kHz it stays at 4 (192000
    // is not above the limit), at 96 kHz it becomes 2, and at 192 kHz it becomes 1.
    auto highestFactor = 4;
    while (highestFactor > 1 && highestFactor * rate > 192000.0)
        highestFactor /= 2;

    maxLatency = oversamplerLatency (highestFactor);
    pathLatency = oversamplerLatency (effectiveFactor);

    // Any nonzero choice reports the latency of the highest usable factor, not pathLatency, while
    // choice 0 reports 0. The requested and applied values are set equal, so no latency change is
    // pending.
    reportedLatency = currentOversamplingChoice != 0 ? maxLatency : 0;
    latestRequestedLatency.store (reportedLatency);
    setLatencySamples (reportedLatency);
    appliedLatency.store (reportedLatency);

    switchPending = false;
    targetChoice = previousChoice = currentOversamplingChoice;
    switchRequestId = publishedRequestId = 0;
    switchState = 0;
    // Sets a 15 ms switch fade, for example 720 samples at 48 kHz, with a minimum of one sample.
    fadeLength = juce::jmax (1, juce::roundToInt (rate * 0.015));
    fadeCountdown = switchTimeout = 0;
    switchGain = 1.0f;
    pendingOversamplingChoice.store (false);

    // Each array holds one single-channel line per stereo side, every line sized maxLatency plus 8
    // samples.
    maxAlignDelay = juce::jmax (0, maxLatency + 8);
    const juce::dsp::ProcessSpec delaySpec { rate, static_cast<juce::uint32> (juce::jmax (1, preparedBlockSize)), 1 };

    for (auto* lines : { wetAlignDelay, dryMixDelay, dryDeltaDelay })
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            lines[ch].setMaximumDelayInSamples (juce::jmax (1, maxLatency + 8));
            lines[ch].prepare (delaySpec);
            lines[ch].reset();
        }
    }

    // Sets 30 ms ramps, 1440 samples at 48 kHz. Setting targets and then snapping current values
    // to them makes the first block start at the parameter values with no glide.
    const auto rampLength = static_cast<int> (std::floor (rate * 0.03));
    ramps.forEach ([rampLength] (Ramp& r) { r.reset (rampLength); });
    bypassWetRamp.reset (rampLength);
    setRampTargets();
    ramps.forEach ([] (Ramp& r) { r.setCurrentAndTargetValue (r.getTargetValue()); });
    bypassWetRamp.setCurrentAndTargetValue (bypassWetRamp.getTargetValue());

    // The clip mode is rounded and clamped to 0..9.
    clipEngine.clipMode = clipModeParam != nullptr ? juce::jlimit (0, 9, juce::roundToInt (clipModeParam->load())) : 0;

    // The limiter mode is truncated, and defaults to 1 when the parameter is missing.
    const auto limiterMode = safeLimiterModeParam != nullptr ? static_cast<int> (safeLimiterModeParam->load()) : 1;
    safetyLimiter.prepare (rate, limiterMode, getTotalNumOutputChannels());

    // The clip engine runs at the oversampled rate, for example 2 × 48000 = 96000.
    clipEngine.prepare (rate, preparedBlockSize, static_cast<float> (effectiveFactor * rate), ramps);

    // Pre-sizes dryBuffer to preparedChannels × preparedBlockSize, and the guard in processBlock
    // checks that size.
    dryBuffer.setSize (preparedChannels, preparedBlockSize, false, true, false);
    meters.resetLevels();
    stuckDetector.clear();

    // Sets an 8 ms fault fade, 384 samples at 48 kHz, starting at unity.
    faultFadeRamp.reset (static_cast<int> (std::floor (rate * 0.008)));
    faultFadeRamp.setCurrentAndTargetValue (1.0f);

    // Arming here makes the first transport start after a prepare clear the DSP state once.
    transportResetArmed.store (true);
    prepared.store (true);
    oversamplingSwitchBusy.store (false);
}

// Shared by releaseResources and the destructor. It invalidates the current generation and drops
// any oversampling switch or UI work in flight.
void BriskotaneAudioProcessor::unprepare()
{
    prepared.store (false);
    ++prepareGeneration;
    cancelSwitch (false);
    uiAsync.cancel();
}

void BriskotaneAudioProcessor::releaseResources()
{
    unprepare();
}

void BriskotaneAudioProcessor::reset()
{
    // An explicit host reset disarms the transport reset, so the following play start does not
    // clear the state a second time.
    if (prepared.load())
    {
        resetDspState();
        transportResetArmed.store (false);
    }
}

//==============================================================================
void BriskotaneAudioProcessor::pollHostTransport()
{
    // Stays transportNone when there is no playhead or no position. A stop arms the reset, and
    // exchange lets only the first playing block after it reset.
    int state = transportNone;

    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            state = (position->getIsPlaying() || position->getIsRecording()) ? transportPlaying : transportStopped;

    meters.hostTransportState.store (state, std::memory_order_relaxed);

    if (state == transportStopped)
        transportResetArmed.store (true);
    else if (state == transportPlaying && transportResetArmed.exchange (false))
        resetDspState();
}

void BriskotaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    // Any mismatch with the prepared state leaves the buffer untouched, so the audio passes
    // through unprocessed for that block.
    if (numSamples < 1 || numChannels < 1 || ! prepared.load (std::memory_order_acquire)
        || preparedBlockSize <= 0 || preparedChannels <= 0 || numChannels != preparedChannels
        || dryBuffer.getNumChannels() < numChannels
        || dryBuffer.getNumSamples() < juce::jmin (preparedBlockSize, numSamples))
        return;

    pollHostTransport();

    // For example, 20000 samples with a 8192 block size become slices of 8192, 8192 and 3616.
    if (numSamples <= preparedBlockSize)
    {
        processChunk (buffer);
        return;
    }

    // Long host blocks are cut into slices that refer to the host's channels: nothing is copied
    // or allocated.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), numChannels, start, length);
        processChunk (slice);
    }
}

// The host's bypass is our own "Bypass" parameter, so bypassing from the host cross-fades and
// stays aligned with the reported latency instead of jumping ahead and clicking.
juce::AudioProcessorParameter* BriskotaneAudioProcessor::getBypassParameter() const
{
    return valueTreeState.getParameter (ParamIds::bypass);
}

void BriskotaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Runs the full path, so the Bypass parameter's ramp, not the host, decides how the signal
    // fades.
    processBlock (buffer, midi);
}

//==============================================================================
juce::AudioProcessorEditor* BriskotaneAudioProcessor::createEditor()
{
    // The default preset is loaded before the editor exists, so the editor is built against its
    // values.
    loadDefaultPresetIfNeeded();
    return new BriskotaneAudioProcessorEditor (*this);
}

//==============================================================================
BriskotaneAudioProcessor::UiAsync::UiAsync (BriskotaneAudioProcessor& ownerIn) : owner (ownerIn) {}

BriskotaneAudioProcessor::UiAsync::~UiAsync()
{
    stopTimer();
    cancelPendingUpdate();
}

void BriskotaneAudioProcessor::UiAsync::startPolling()
{
    // Checks the audio-side request flag every 10 ms.
    startTimer (10);
}

void BriskotaneAudioProcessor::UiAsync::stopPolling()
{
    stopTimer();
}

void BriskotaneAudioProcessor::UiAsync::timerCallback()
{
    // exchange clears the flag as it reads it, so each request is handled once.
    if (audioThreadRequest.exchange (false, std::memory_order_acq_rel))
        handleAsyncUpdate();
}

void BriskotaneAudioProcessor::UiAsync::handleAsyncUpdate()
{
    owner.applyPendingLatency();
    owner.writeBackOversamplingChoice();
}

void BriskotaneAudioProcessor::DefaultPresetTimer::timerCallback()
{
    // Stopping first makes the timer fire only once.
    stopTimer();
    owner.loadDefaultPresetIfNeeded();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE calls this to create each plugin instance.
    return new BriskotaneAudioProcessor();
}
