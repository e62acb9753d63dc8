// Oversampling factor rules, the run-time switch between factors and the latency hand-off to
// the message thread.

#include "../BriskotaneAudioProcessor.h"

#include <cmath>

int BriskotaneAudioProcessor::factorForChoice (int choice) noexcept
{
    if (choice <= 0)
        return 1;

    return choice == 1 ? 2 : 4;
}

int BriskotaneAudioProcessor::effectiveFactorFor (int choice) const noexcept
{
    if (preparedSampleRate <= 0.0)
        return 1;

    auto factor = factorForChoice (choice);

    // The engine never runs above 192 kHz.
    while (factor > 1 && factor * preparedSampleRate > 192000.0)
        factor /= 2;

    return juce::jmax (1, factor);
}

juce::dsp::Oversampling<float>* BriskotaneAudioProcessor::oversamplerFor (int factor) const noexcept
{
    if (factor == 2)
        return oversampler2x.get();

    if (factor == 4)
        return oversampler4x.get();

    return nullptr;
}

int BriskotaneAudioProcessor::oversamplerLatency (int factor) const noexcept
{
    if (auto* os = oversamplerFor (factor))
        return juce::roundToInt (os->getLatencyInSamples());

    return 0;
}

int BriskotaneAudioProcessor::latencyForChoice (int choice) const noexcept
{
    return choice != 0 ? maxLatency : 0;
}

int BriskotaneAudioProcessor::alignmentDelay() const noexcept
{
    return juce::jmax (reportedLatency - pathLatency, 0);
}

int BriskotaneAudioProcessor::getReportedLatency() const noexcept
{
    return reportedLatency;
}

void BriskotaneAudioProcessor::updateOversamplingSwitch()
{
    stateChanged.exchange (false);
}

void BriskotaneAudioProcessor::advanceSwitchTimeout (int) {}

void BriskotaneAudioProcessor::applySwitchFadeGain (juce::AudioBuffer<float>&) noexcept {}

void BriskotaneAudioProcessor::cancelSwitch (bool)
{
    stateChanged.store (false);
    targetChoice = previousChoice = currentOversamplingChoice;
    switchPending = false;
    switchRequestId = publishedRequestId = 0;
    fadeCountdown = switchTimeout = 0;
    clearLatencyRequest();
    switchState = 0;
    switchGain = 1.0f;
    oversamplingSwitchBusy.store (false);
}

void BriskotaneAudioProcessor::clearLatencyRequest() noexcept
{
    latencySequence.fetch_add (1, std::memory_order_acq_rel);
    latencyGeneration.store (thisPrepareGeneration, std::memory_order_relaxed);
    latencyRequestId.store (0, std::memory_order_relaxed);
    latencyRequestSamples.store (0, std::memory_order_relaxed);
    latencySequence.fetch_add (1, std::memory_order_acq_rel);
}

void BriskotaneAudioProcessor::applyPendingLatency() {}

void BriskotaneAudioProcessor::writeBackOversamplingChoice() {}

void BriskotaneAudioProcessor::applyPreparedLatency() {}
