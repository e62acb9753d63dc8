// Oversampling factor rules, the run-time switch between factors and the latency hand-off to
// the message thread.

#include "../BriskotaneAudioProcessor.h"

#include <cmath>

// Choice 0 (or anything below) means no oversampling, 1 means 2x, and every higher value means 4x.
int BriskotaneAudioProcessor::factorForChoice (int choice) noexcept
{
    if (choice <= 0)
        return 1;

    return choice == 1 ? 2 : 4;
}

int BriskotaneAudioProcessor::effectiveFactorFor (int choice) const noexcept
{
    // Before a rate is known the engine runs at the host rate.
    if (preparedSampleRate <= 0.0)
        return 1;

    // Halving keeps the factor a power of two. At 96 kHz, choice 2 starts at 4 (384 kHz) and drops
    // to 2 (192 kHz, allowed). At 48 kHz, 4x lands exactly on 192 kHz and stays.
    auto factor = factorForChoice (choice);

    // The engine never runs above 192 kHz.
    while (factor > 1 && factor * preparedSampleRate > 192000.0)
        factor /= 2;

    return juce::jmax (1, factor);
}

// Returns null for factor 1, for any factor other than 2 or 4, and when that oversampler has not
// been built.
PolyphaseOversampler<float>* BriskotaneAudioProcessor::oversamplerFor (int factor) const noexcept
{
    if (factor == 2)
        return oversampler2x.get();

    if (factor == 4)
        return oversampler4x.get();

    return nullptr;
}

int BriskotaneAudioProcessor::oversamplerLatency (int factor) const noexcept
{
    // The oversampler's latency, rounded to whole samples; 0 when no oversampler is in the path.
    if (auto* os = oversamplerFor (factor))
        return juce::roundToInt (os->getLatencyInSamples());

    return 0;
}

int BriskotaneAudioProcessor::latencyForChoice (int choice) const noexcept
{
    // Both oversampled choices report the same maxLatency, so switching between 2x and 4x leaves
    // the host latency alone. Only a move to or from choice 0 changes it.
    return choice != 0 ? maxLatency : 0;
}

int BriskotaneAudioProcessor::alignmentDelay() const noexcept
{
    // The padding that brings the path's own latency up to the reported one; 0 if the path already
    // exceeds it.
    return juce::jmax (reportedLatency - pathLatency, 0);
}

int BriskotaneAudioProcessor::getReportedLatency() const noexcept
{
    return reportedLatency;
}

//==============================================================================
// The run-time switch. Audio thread: a change that nothing audible depends on is applied at
// once; any other fades out over 15 ms, swaps the oversampler while the output is silent and
// fades back in, so a factor or latency change never clicks.
namespace
{
    int oversamplingChoiceOf (const std::atomic<float>* param) noexcept
    {
        // A missing parameter reads as choice 0. The stored float is truncated and clamped to
        // 0..2.
        if (param == nullptr)
            return 0;

        return juce::jlimit (0, 2, static_cast<int> (param->load (std::memory_order_relaxed)));
    }

    // Half a second of audio, but never less than a switch needs to finish: it fades out
    // within one chunk and switches and fades in during the next, so with very large host
    // blocks half a second would abandon every switch before it could land.
    int switchTimeoutFor (double rate, int blockSize, int fadeSamples) noexcept
    {
        // With a rate of 48000, a block of 512 and a fade of 720 samples, the floor is 2464, so
        // 24000 wins. With a block of 32768 the floor is 66976 and replaces half a second.
        return juce::jmax (1, juce::roundToInt (0.5 * rate), 2 * blockSize + 2 * fadeSamples);
    }

    // Just under one, so a ramp whose float sum falls a hair short still counts as full.
    constexpr float fullGain = 0.999999f;
} // namespace

// Once per chunk on the audio thread. switchState is 0 when idle, 1 while fading out, 2 while
// silent and waiting for the swap, and 3 while fading in. The actual gain ramp runs in
// applySwitchFadeGain.
void BriskotaneAudioProcessor::updateOversamplingSwitch()
{
    // A raised stateChanged drops any switch under way and republishes the latency in force,
    // before anything else is decided.
    if (stateChanged.exchange (false))
        cancelSwitch (true);

    // With zero samples this only arms a timeout that is not yet running. It cannot expire here,
    // since switchTimeoutFor is at least 1.
    advanceSwitchTimeout (0);

    const auto desired = oversamplingChoiceOf (oversamplingParam);
    // Compare against where a pending switch is heading, not only against what plays now.
    const auto inEffect = switchPending ? targetChoice : currentOversamplingChoice;

    const auto newFactor = effectiveFactorFor (desired);
    const auto newReported = latencyForChoice (desired);
    const auto newAlign = juce::jmax (newReported - oversamplerLatency (newFactor), 0);
    const auto curReported = latencyForChoice (currentOversamplingChoice);
    const auto curAlign = alignmentDelay();
    // At 192 kHz, choices 1 and 2 both reduce to factor 1 and report the same latency, so moving
    // between them is not audible.
    const auto nothingAudible = newFactor == effectiveFactor && newReported == curReported && newAlign == curAlign;

    if (nothingAudible && desired != inEffect)
    {
        // A switch that was under way is dropped: the host must hear the latency in force again.
        if (switchPending || switchState != 0 || switchGain < fullGain
            || appliedLatency.load (std::memory_order_relaxed) != reportedLatency)
            publishLatencyRequest (++latencyRequestCounter, juce::jmax (reportedLatency, 0));

        // All three collapse to desired, so a later timeout has no stale choice to fall back to.
        currentOversamplingChoice = targetChoice = previousChoice = desired;
        switchPending = false;
        switchRequestId = publishedRequestId = 0;
        switchTimeout = 0;

        // With no fade in progress the busy flag clears at once. A partial fade-out is instead
        // reversed into a fade-in from its current gain.
        if (switchState == 0 && switchGain >= fullGain)
        {
            fadeCountdown = 0;
            oversamplingSwitchBusy.store (false);
        }
        else
        {
            startSwitchFadeIn();
        }

        return;
    }

    if (! nothingAudible && desired != inEffect)
    {
        // When retargeting a pending switch, previousChoice keeps the choice heard before the
        // first request.
        if (! switchPending)
            previousChoice = currentOversamplingChoice;

        targetChoice = desired;
        switchPending = true;
        // A fresh id makes a retarget publish its latency again at the silent point.
        switchRequestId = ++latencyRequestCounter;
        oversamplingSwitchBusy.store (true);
        switchTimeout = switchTimeoutFor (preparedSampleRate, preparedBlockSize, fadeLength);

        // Fading out from a partly faded-in signal takes proportionally less time.
        if (switchState == 0 || switchState == 3)
        {
            switchState = 1;
            // If fadeLength were 720 and switchGain 0.5, the fade-out takes ceil(360) = 360
            // samples. In states 1 or 2 the running fade-out simply carries on.
            fadeCountdown = juce::jmax (1, static_cast<int> (std::ceil (static_cast<float> (fadeLength) * juce::jlimit (0.0f, 1.0f, switchGain))));
        }
    }

    if (switchState == 2 && switchPending)
    {
        // publishedRequestId stops a request being published twice. The latency only goes out when
        // the reported value really changes, that is, to or from choice 0.
        if (switchRequestId != publishedRequestId)
        {
            if (latencyForChoice (targetChoice) != latencyForChoice (currentOversamplingChoice))
                publishLatencyRequest (switchRequestId, latencyForChoice (targetChoice));

            publishedRequestId = switchRequestId;
        }

        // The swap happens while the output is silent; the fade-in then runs its full length from
        // zero.
        applySwitch();
        fadeCountdown = fadeLength;
        switchState = 3;
        switchGain = 0.0f;
    }
    else if (switchState == 0 && ! switchPending && desired == currentOversamplingChoice)
    {
        // Idle and matching the parameter: nothing left to do.
        oversamplingSwitchBusy.store (false);
    }
}

void BriskotaneAudioProcessor::applySwitch()
{
    // Does nothing unless a switch is pending.
    if (! switchPending)
        return;

    const auto choice = juce::jlimit (0, 2, targetChoice);
    const auto factor = effectiveFactorFor (choice);
    const auto latency = latencyForChoice (choice);
    const auto changed = factor != effectiveFactor || latency != reportedLatency;

    currentOversamplingChoice = choice;
    effectiveFactor = factor;
    pathLatency = oversamplerLatency (factor);
    reportedLatency = latency;

    // When factor and latency both stay the same, only the bookkeeping changes and the running
    // filters keep their state.
    if (changed)
    {
        // Nothing of the old path may ring into the new one: it starts from silence anyway.
        if (oversampler2x != nullptr)
            oversampler2x->reset();

        if (oversampler4x != nullptr)
            oversampler4x->reset();

        // The clip engine runs at the oversampled rate, e.g. 48000 × 4 = 192000.
        resetClipEngine (static_cast<float> (factor * preparedSampleRate));
        clearDelayLines();
    }

    switchPending = false;
}

void BriskotaneAudioProcessor::startSwitchFadeIn() noexcept
{
    // Starts from whatever gain the output has now. At gain 0.25 and a fadeLength of 720, the
    // fade-in takes ceil(0.75 × 720) = 540 samples.
    switchGain = juce::jlimit (0.0f, 1.0f, switchGain);

    if (switchGain >= fullGain)
    {
        switchGain = 1.0f;
        switchState = 0;
        fadeCountdown = 0;
        switchTimeout = 0;
        oversamplingSwitchBusy.store (false);
        return;
    }

    switchState = 3;
    fadeCountdown = juce::jmax (1, static_cast<int> (std::ceil ((1.0f - switchGain) * static_cast<float> (fadeLength))));
    switchTimeout = switchTimeoutFor (preparedSampleRate, preparedBlockSize, fadeLength);
    oversamplingSwitchBusy.store (true);
}

void BriskotaneAudioProcessor::advanceSwitchTimeout (int numSamples)
{
    // Only a switch in progress is timed.
    if (switchState == 0)
        return;

    if (switchTimeout <= 0)
        switchTimeout = switchTimeoutFor (preparedSampleRate, preparedBlockSize, fadeLength);

    switchTimeout -= juce::jmax (numSamples, 0);

    if (switchTimeout > 0)
        return;

    // The switch never finished: fall back to the choice it started from, and put that back
    // into the parameter so the host and the editor agree with what is heard.
    const auto fallback = juce::jlimit (0, 2, previousChoice);
    targetChoice = fallback;
    switchPending = true;

    if (latencyForChoice (fallback) != latencyForChoice (currentOversamplingChoice))
        publishLatencyRequest (++latencyRequestCounter, latencyForChoice (fallback));

    applySwitch();
    fadeCountdown = switchTimeout = 0;
    startSwitchFadeIn();

    // writeBackOversamplingChoice picks these up on the message thread.
    pendingOversamplingIndex.store (fallback);
    pendingOversamplingChoice.store (true);
    uiAsync.triggerFromAudioThread();
}

// Works per sample so that a state change lands mid-chunk; every channel gets the same gain.
void BriskotaneAudioProcessor::applySwitchFadeGain (juce::AudioBuffer<float>& chunk) noexcept
{
    if (switchState == 0 && switchGain >= fullGain)
        return;

    // Each sample moves the gain by one fadeLength-th. A zero fadeLength gives a step of 1, so the
    // whole fade takes a single sample.
    const auto step = 1.0f / static_cast<float> (juce::jmax (fadeLength, 1));
    const auto numChannels = chunk.getNumChannels();

    for (int i = 0; i < chunk.getNumSamples(); ++i)
    {
        auto gain = 1.0f;

        if (switchState == 1)
        {
            --fadeCountdown;
            switchGain = juce::jmax (switchGain - step, 0.0f);
            gain = switchGain;

            // The fade-out ends on whichever comes first, the countdown or zero gain.
            if (fadeCountdown < 1 || switchGain <= 0.0f)
            {
                gain = switchGain = 0.0f;
                switchState = 2;
            }
        }
        else if (switchState == 2)
        {
            gain = 0.0f;
        }
        else if (switchState == 3)
        {
            --fadeCountdown;
            switchGain = juce::jmin (switchGain + step, 1.0f);
            gain = switchGain;

            if (fadeCountdown < 1 || switchGain >= 1.0f)
            {
                gain = switchGain = 1.0f;
                switchState = 0;
                fadeCountdown = 0;

                const auto paramChoice = oversamplingParam != nullptr ? oversamplingChoiceOf (oversamplingParam) : currentOversamplingChoice;

                // Busy stays set while a switch is pending or the parameter has moved, so the next
                // update can start another switch.
                if (! switchPending && paramChoice == currentOversamplingChoice)
                    oversamplingSwitchBusy.store (false);
            }
        }

        // Samples at unity gain are left untouched.
        if (gain != 1.0f)
            for (int ch = 0; ch < numChannels; ++ch)
                chunk.getWritePointer (ch)[i] *= gain;
    }
}

void BriskotaneAudioProcessor::cancelSwitch (bool republish)
{
    // Returns to the choice now playing. With republish, and once prepared, its latency is sent
    // again and the output fades back in. Otherwise the request is cleared and the switch goes
    // idle at full gain.
    stateChanged.store (false);
    targetChoice = previousChoice = currentOversamplingChoice;
    switchPending = false;
    switchRequestId = publishedRequestId = 0;
    fadeCountdown = switchTimeout = 0;

    if (republish && prepared.load())
    {
        publishLatencyRequest (++latencyRequestCounter, juce::jmax (reportedLatency, 0));
        startSwitchFadeIn();
        return;
    }

    clearLatencyRequest();
    switchState = 0;
    switchGain = 1.0f;
    oversamplingSwitchBusy.store (false);
}

//==============================================================================
// Latency hand-off: a single-writer sequence lock. The audio thread (or prepare and release,
// which never overlap processing) writes; the message thread reads and tells the host.
void BriskotaneAudioProcessor::publishLatencyRequest (juce::int64 id, int latency) noexcept
{
    latency = juce::jmax (latency, 0);
    latestRequestedLatency.store (latency);

    // An odd counter marks a write in progress. Readers retry until it is even and the same before
    // and after their field reads.
    latencySequence.fetch_add (1, std::memory_order_acq_rel);
    latencyGeneration.store (thisPrepareGeneration, std::memory_order_release);
    latencyRequestId.store (id, std::memory_order_release);
    latencyRequestSamples.store (latency, std::memory_order_release);
    latencySequence.fetch_add (1, std::memory_order_acq_rel);

    // Wakes the message thread so applyPendingLatency runs.
    uiAsync.triggerFromAudioThread();
}

void BriskotaneAudioProcessor::clearLatencyRequest() noexcept
{
    latencySequence.fetch_add (1, std::memory_order_acq_rel);
    latencyGeneration.store (thisPrepareGeneration, std::memory_order_release);
    // An id of 0 means no request; applyPendingLatency ignores it. No wake-up is sent.
    latencyRequestId.store (0, std::memory_order_release);
    latencyRequestSamples.store (0, std::memory_order_release);
    latencySequence.fetch_add (1, std::memory_order_acq_rel);
}

bool BriskotaneAudioProcessor::readLatencyRequest (LatencyRequest& out) const noexcept
{
    // At most eight tries. It returns false if every try overlaps a write.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto s1 = latencySequence.load (std::memory_order_acquire);

        if ((s1 & 1) != 0)
            continue;

        // Acquire loads keep the second counter read behind the field reads.
        LatencyRequest request;
        request.generation = latencyGeneration.load (std::memory_order_acquire);
        request.id = latencyRequestId.load (std::memory_order_acquire);
        request.samples = latencyRequestSamples.load (std::memory_order_acquire);

        if (latencySequence.load (std::memory_order_acquire) == s1)
        {
            out = request;
            return true;
        }
    }

    return false;
}

// Message thread. Two matching reads, with the prepare generation still current, are needed before
// the host is told. Otherwise another async update retries later, and requests from an earlier
// prepare are dropped.
void BriskotaneAudioProcessor::applyPendingLatency()
{
    LatencyRequest first;

    if (! readLatencyRequest (first))
        return;

    if (first.id == 0 || ! prepared.load() || first.generation != prepareGeneration.load())
        return;

    LatencyRequest second;

    if (! readLatencyRequest (second))
    {
        uiAsync.triggerAsyncUpdate();
        return;
    }

    if (second.id == 0 || ! (second == first))
    {
        uiAsync.triggerAsyncUpdate();
        return;
    }

    if (first.samples != appliedLatency.load())
    {
        // The host is only notified when its latency actually differs.
        if (first.samples != getLatencySamples())
            setLatencySamples (first.samples);

        appliedLatency.store (first.samples);
    }

    // A prepare that slipped in meanwhile has set its own latency: make sure that one stands.
    if (! prepared.load() || prepareGeneration.load() != first.generation)
    {
        applyPreparedLatency();
        return;
    }

    LatencyRequest third;

    // If a newer request arrived meanwhile, the latest requested latency is applied instead.
    if (readLatencyRequest (third) && third == first)
        return;

    applyPreparedLatency();
}

void BriskotaneAudioProcessor::writeBackOversamplingChoice()
{
    // exchange clears the flag, so each fallback is written back once.
    if (! pendingOversamplingChoice.exchange (false))
        return;

    const auto index = juce::jlimit (0, 2, pendingOversamplingIndex.load());

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (valueTreeState.getParameter (ParamIds::oversampling)))
    {
        const auto numChoices = choice->choices.size();
        choice->beginChangeGesture();
        // The index is normalised over the choices: with three, index 1 gives 0.5 and index 2
        // gives 1.0.
        choice->setValueNotifyingHost (numChoices > 1 ? static_cast<float> (index) / static_cast<float> (numChoices - 1) : 0.0f);
        choice->endChangeGesture();
    }
}

void BriskotaneAudioProcessor::applyPreparedLatency()
{
    // Up to three tries. It stops as soon as the prepare generation stays the same across an
    // apply, and gives up if the processor is no longer prepared.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (! prepared.load())
            return;

        const auto generation = prepareGeneration.load();
        const auto latency = latestRequestedLatency.load();

        if (latency != getLatencySamples())
            setLatencySamples (latency);

        appliedLatency.store (latency);

        if (prepared.load() && prepareGeneration.load() == generation)
            return;
    }
}
