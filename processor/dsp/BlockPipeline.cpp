// The body of the audio path: everything a chunk goes through around the clip engine and the
// oversampling switch. Audio thread only; nothing here allocates or locks.

#include "../BriskotaneAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // A null parameter pointer yields the given fallback, so a missing parameter never stops the
    // pipeline.
    float readParam (const std::atomic<float>* param, float fallback) noexcept
    {
        return param != nullptr ? param->load (std::memory_order_relaxed) : fallback;
    }

    float decibelsToGainOrZero (float db) noexcept
    {
        // Everything at or below -100 dB maps to exact silence instead of a tiny gain.
        return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
    }

    // 50 % drive gives 0.25 and 100 % gives 1: the lower half of the knob is the gentle half.
    float driveCurve (float drive) noexcept
    {
        // Example: 30 % gives 0.15, and 75 % gives 1.5 × 0.25 + 0.25 = 0.625. The two halves meet
        // at 0.25 when d is 0.5.
        const auto d = juce::jlimit (0.0f, 1.0f, drive / 100.0f);
        return d <= 0.5f ? 0.5f * d : 1.5f * (d - 0.5f) + 0.25f;
    }

    // How far the wet path is delayed to line up with the latency the host was told about.
    int wetAlignDelayFor (int reportedLatency, int pathLatency, int maxAlignDelay) noexcept
    {
        // Example: reported 64, path 16 and cap 128 give 48. A path longer than the reported
        // latency gives 0, and the cap bounds how far the delay lines reach.
        return juce::jmin (juce::jmax (reportedLatency - pathLatency, 0), maxAlignDelay);
    }

    float volumeGain (float db) noexcept
    {
        // The "Off" position, which also covers everything at or below -100 dB.
        return db <= -60.5f ? 0.0f : std::pow (10.0f, db / 20.0f);
    }
} // namespace

//==============================================================================
void BriskotaneAudioProcessor::setRampTargets() noexcept
{
    const auto fs = hostSampleRate();

    ramps.inputGainRamp.setTargetValue (decibelsToGainOrZero (readParam (inputParam, 0.0f)));
    ramps.outputGainRamp.setTargetValue (decibelsToGainOrZero (readParam (outputParam, 0.0f)));
    // The ceiling is lowered by 0.0001 dB before conversion, so a 0 dB setting targets a gain just
    // under 1.
    ramps.ceilingRamp.setTargetValue (decibelsToGainOrZero (readParam (ceilingParam, 0.0f) - 0.0001f));
    ramps.driveRamp.setTargetValue (driveCurve (readParam (driveParam, 0.0f)));
    ramps.midGainRamp.setTargetValue (volumeGain (readParam (midVolumeParam, 0.0f)));
    ramps.sideGainRamp.setTargetValue (volumeGain (readParam (sideVolumeParam, 0.0f)));
    // The post-clip mid/side switch ramps between 0 and 1, so toggling it crossfades instead of
    // jumping.
    ramps.msPostRamp.setTargetValue (readParam (msPostClipParam, 0.0f) > 0.5f ? 1.0f : 0.0f);

    const auto hpf = juce::jlimit (0.0f, 500.0f, readParam (outputHpfParam, 0.0f));
    const auto lpf = juce::jlimit (5.0f, 20000.0f, readParam (outputLpfParam, 20000.0f));
    // The low-pass counts as off within 0.5 Hz of 0.45 × rate, a limit kept between 20 Hz and 20
    // kHz. Example: at 44.1 kHz the limit is 19845, so the clamped top setting of 20000 is off; at
    // 96 kHz the limit is 20000, and 20000 is off too.
    const auto lpfLimit = juce::jmin (juce::jmax (0.45f * fs, 20.0f), 20000.0f);

    ramps.hpfFreqRamp.setTargetValue (hpf);
    ramps.lpfFreqRamp.setTargetValue (lpf);
    ramps.hpfEnableRamp.setTargetValue (hpf >= 4.999f ? 1.0f : 0.0f);
    ramps.lpfEnableRamp.setTargetValue (lpf < lpfLimit - 0.5f ? 1.0f : 0.0f);

    // The target is the wet weight: 0 when bypassed and 1 otherwise. applyBypassMix reads it per
    // sample.
    bypassWetRamp.setTargetValue (readParam (bypassParam, 0.0f) > 0.5f ? 0.0f : 1.0f);
}

void BriskotaneAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk)
{
    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = chunk.getNumChannels();

    // Empty chunks, and chunks bigger than dryBuffer, are returned untouched, since later stages
    // copy into or compare against dryBuffer.
    if (numSamples < 1 || numChannels < 1 || numChannels > dryBuffer.getNumChannels() || numSamples > dryBuffer.getNumSamples())
        return;

    // Non-finite or over-loud input is zeroed in place before the dry copy and the engine see it.
    // Such a fault also clears the stuck detector.
    const auto inputFault = sanitiseChunk (chunk);

    if (inputFault)
        clearStuckDetectors();

    // JUCE marks a buffer clear as a whole, not per channel.
    const auto inputIsClear = chunk.hasBeenCleared();

    // The dry copy is taken after sanitising and before any processing. The stuck-output, delta
    // and bypass stages read it later in this chunk.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        if (inputIsClear)
            dryBuffer.clear (ch, 0, numSamples);
        else
            dryBuffer.copyFrom (ch, 0, chunk, ch, 0, numSamples);
    }

    setRampTargets();

    const auto mode = clipModeParam != nullptr ? juce::jlimit (0, 9, juce::roundToInt (clipModeParam->load (std::memory_order_relaxed))) : 0;

    // The mode state is cleared only when the mode changes, so a mode keeps its memory across
    // chunks while it stays selected.
    if (mode != clipEngine.clipMode)
    {
        clipEngine.clipMode = mode;
        resetModeState();
    }

    clipEngine.dualMono = readParam (dualMonoParam, 0.0f) > 0.5f;

    // The limiter mode is truncated to an int and defaults to 1 when the parameter is missing.
    safetyLimiter.update (static_cast<int> (readParam (safeLimiterModeParam, 1.0f)), hostSampleRate());

    // The switch is updated and its timeout advanced before effectiveFactor is read, so this chunk
    // runs at whatever factor the switch now holds.
    updateOversamplingSwitch();
    advanceSwitchTimeout (numSamples);

    const auto engineRan = effectiveFactor > 1 ? processOversampled (chunk, effectiveFactor)
                                               : processNative (chunk);

    // The engine refused the chunk. The dry input is restored, faded to silence and the DSP state
    // rebuilt, and the meters show the silenced chunk with no gain reduction.
    if (! engineRan)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            chunk.copyFrom (ch, 0, dryBuffer, ch, 0, numSamples);

        fadeOutToSilence (chunk);
        recoverFromFault();
        updateMeterSnapshot (chunk, 0.0f, 0.0f);
        // On both paths the switch fade is applied last, so it shapes exactly what reaches the
        // host.
        applySwitchFadeGain (chunk);
        return;
    }

    // The limiter runs before sanitising so anything it produces is caught, and latency alignment
    // runs on the cleaned chunk.
    processSafeLimiter (chunk);
    const auto outputFaultA = sanitiseChunk (chunk);
    alignWetLatency (chunk);

    // Without a wet delay the chunk is still the one just sanitised: the pass would find nothing.
    const auto outputFaultB = wetAlignDelayFor (reportedLatency, pathLatency, maxAlignDelay) > 0 && sanitiseChunk (chunk);

    // Stuck detection is skipped whenever any sanitise pass replaced samples. When it detects a
    // stuck output, the engine is reset inside detectStuckOutput and the chunk gets the same fade
    // as a fault.
    const auto stuck = (! inputFault && ! outputFaultA && ! outputFaultB) && detectStuckOutput (chunk);

    // Delta subtracts the aligned dry signal from the wet, so it runs after alignment and before
    // the fault fade and the bypass mix.
    applyDeltaListen (chunk);

    // Only replaced samples rebuild the state here; a stuck output has already reset the engine.
    if (outputFaultA || outputFaultB)
        recoverFromFault();

    applyFaultFadeStage (chunk, outputFaultA || outputFaultB || stuck);
    applyBypassMix (chunk);

    // A last pass catches anything that delta, the fade or the mix produced; a hit fades the chunk
    // out and rebuilds everything.
    if (sanitiseChunk (chunk))
    {
        fadeOutToSilence (chunk);
        recoverFromFault();
    }

    updateMeterSnapshot (chunk, clipEngine.engineGainReductionDb (0), clipEngine.engineGainReductionDb (1));
    applySwitchFadeGain (chunk);
}

//==============================================================================
bool BriskotaneAudioProcessor::sanitiseChunk (juce::AudioBuffer<float>& chunk) noexcept
{
    // True when any channel had a sample replaced; callers treat that as a fault.
    bool replaced = false;
    const auto numSamples = chunk.getNumSamples();

    for (int ch = 0; ch < chunk.getNumChannels(); ++ch)
    {
        auto* data = chunk.getWritePointer (ch);

        // On the bits: with the sign cleared, NaN and the infinities sort above every finite
        // value, so one integer test catches them and anything louder than +36 dBFS. Integer
        // selects without a branch let this run several samples at a time. A clean channel, by
        // far the common case, is only read: the replacing pass runs when something was found.
        constexpr std::int32_t limitBits = 0x42800000; // 64.0f
        std::int32_t anyInvalid = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            std::int32_t bits;
            std::memcpy (&bits, data + i, sizeof (bits));
            // Example: 1.0f has the bits 0x3f800000, which is below the limit, while NaN and the
            // infinities have every exponent bit set and land above it. Masking the sign makes a
            // negative sample test the same as its positive twin.
            anyInvalid |= (bits & 0x7fffffff) > limitBits ? 1 : 0;
        }

        if (anyInvalid == 0)
            continue;

        for (int i = 0; i < numSamples; ++i)
        {
            std::int32_t bits;
            std::memcpy (&bits, data + i, sizeof (bits));
            // A mask of 0 turns a bad sample into +0.0f; a mask of -1, with every bit set, leaves
            // a good sample unchanged.
            bits &= (bits & 0x7fffffff) > limitBits ? 0 : -1;
            std::memcpy (data + i, &bits, sizeof (bits));
        }

        replaced = true;
    }

    return replaced;
}

void BriskotaneAudioProcessor::clearStuckDetectors() noexcept
{
    stuckDetector.clear();
}

void BriskotaneAudioProcessor::processSafeLimiter (juce::AudioBuffer<float>& chunk) noexcept
{
    safetyLimiter.process (chunk);
}

void BriskotaneAudioProcessor::alignWetLatency (juce::AudioBuffer<float>& chunk) noexcept
{
    // Only the first two channels have delay lines, so only they are delayed.
    const auto delay = wetAlignDelayFor (reportedLatency, pathLatency, maxAlignDelay);

    if (delay <= 0)
        return;

    // The delay only changes between chunks, so it is set once per chunk.
    for (int ch = 0; ch < juce::jmin (chunk.getNumChannels(), 2); ++ch)
    {
        auto& line = wetAlignDelay[ch];
        auto* data = chunk.getWritePointer (ch);
        line.setDelay (delay);
        line.process (data, data, chunk.getNumSamples());
    }
}

bool BriskotaneAudioProcessor::detectStuckOutput (const juce::AudioBuffer<float>& chunk) noexcept
{
    const auto bypassed = readParam (bypassParam, 0.0f) > 0.5f;
    // Detection is suspended while bypassed, while rendering offline and while an oversampling
    // switch is under way. The detector is cleared so it starts fresh afterwards.
    const auto switchIdle = switchState == 0 && ! switchPending && ! oversamplingSwitchBusy.load (std::memory_order_relaxed);

    if (isNonRealtime() || bypassed || ! switchIdle || chunk.getNumChannels() > dryBuffer.getNumChannels())
    {
        stuckDetector.clear();
        return false;
    }

    // The detector compares the output with the dry copy at the host rate and returns true only
    // when it judges the output stuck.
    if (! stuckDetector.process (chunk, dryBuffer, chunk.getNumChannels(), hostSampleRate()))
        return false;

    // The engine is rebuilt at the engine rate, factor × prepared rate, and the active
    // oversampler's history is dropped, so the next chunk starts from cleared state.
    resetClipEngine (static_cast<float> (effectiveFactor * preparedSampleRate));
    resetPreStageFilters();

    if (auto* os = oversamplerFor (effectiveFactor))
        os->reset();

    stuckDetector.clear();
    return true;
}

void BriskotaneAudioProcessor::applyDeltaListen (juce::AudioBuffer<float>& chunk) noexcept
{
    // The dry signal is delayed by the full reported latency, capped at maxAlignDelay, so it lines
    // up with the wet signal after alignWetLatency.
    const auto delay = juce::jmin (juce::jmax (reportedLatency, 0), maxAlignDelay);
    const auto delta = deltaEnabled.load (std::memory_order_relaxed);
    const auto numSamples = chunk.getNumSamples();

    // The lines hear the dry signal whether or not delta is on, so switching it on is aligned
    // from the first sample.
    for (int ch = 0; ch < juce::jmin (chunk.getNumChannels(), 2); ++ch)
    {
        auto& line = dryDeltaDelay[ch];
        auto* out = chunk.getWritePointer (ch);
        line.setDelay (delay);
        line.push (dryBuffer.getReadPointer (ch), numSamples);

        if (delta)
            line.forEachDelayedRun (numSamples, [out] (const float* aligned, int count, int offset)
                                    { juce::FloatVectorOperations::subtract (out + offset, aligned, count); });
    }
}

void BriskotaneAudioProcessor::applyBypassMix (juce::AudioBuffer<float>& chunk) noexcept
{
    const auto delay = juce::jmin (juce::jmax (reportedLatency, 0), maxAlignDelay);
    const auto numChannels = juce::jmin (chunk.getNumChannels(), 2);
    const auto numSamples = chunk.getNumSamples();

    // w is the wet weight. At or below 1e-6 the output is the aligned dry sample, at or above
    // 0.999999 the wet sample stays, and in between the two are crossfaded linearly. Example: w
    // 0.25, dry 0.8 and wet 0.4 give 0.75 × 0.8 + 0.25 × 0.4 = 0.7.
    const auto mix = [] (float w, float aligned, float& out)
    {
        if (w <= 1.0e-6f)
            out = aligned;
        else if (w < 0.999999f)
            out = (1.0f - w) * aligned + w * out;
    };

    // The dry lines are fed every chunk, even when fully wet, so engaging bypass finds aligned
    // history already in them.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        dryMixDelay[ch].setDelay (delay);
        dryMixDelay[ch].push (dryBuffer.getReadPointer (ch), numSamples);
    }

    if (! bypassWetRamp.isSmoothing())
    {
        // An idle ramp is one value for the whole chunk: fully wet leaves the chunk alone.
        const auto w = bypassWetRamp.getCurrentValue();

        if (w >= 0.999999f)
            return;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = chunk.getWritePointer (ch);
            dryMixDelay[ch].forEachDelayedRun (numSamples, [&] (const float* aligned, int count, int offset)
                                               {
                                                   for (int i = 0; i < count; ++i)
                                                       mix (w, aligned[i], out[offset + i]);
                                               });
        }

        return;
    }

    // A moving ramp takes one value per sample, shared by both channels.
    float* outs[2] { chunk.getWritePointer (0), numChannels > 1 ? chunk.getWritePointer (1) : nullptr };
    // Each channel's delayed samples come as the run at offset 0 plus at most one later run.
    // firstCount marks where the later run begins in the chunk.
    const float* runs[2][2] {};
    int firstCount[2] { 0, 0 };

    for (int ch = 0; ch < numChannels; ++ch)
        dryMixDelay[ch].forEachDelayedRun (numSamples, [&] (const float* aligned, int count, int offset)
                                           {
                                               runs[ch][offset == 0 ? 0 : 1] = aligned;

                                               if (offset == 0)
                                                   firstCount[ch] = count;
                                           });

    for (int i = 0; i < numSamples; ++i)
    {
        // The ramp advances once per sample, not once per channel. Once it lands, its final value
        // holds for the rest of the chunk.
        const auto w = bypassWetRamp.isSmoothing() ? bypassWetRamp.getNextValue() : bypassWetRamp.getCurrentValue();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto aligned = i < firstCount[ch] ? runs[ch][0][i] : runs[ch][1][i - firstCount[ch]];
            mix (w, aligned, outs[ch][i]);
        }
    }
}

//==============================================================================
void BriskotaneAudioProcessor::fadeOutToSilence (juce::AudioBuffer<float>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    // Example: 48 kHz gives 240 samples, and 44.1 kHz gives 220.5, which rounds half to even to
    // 220.
    auto length = static_cast<int> (std::nearbyint (0.005 * preparedSampleRate)); // half to even
    // The fade is at least one sample and never longer than the chunk; a chunk shorter than 5 ms
    // fades over its whole length.
    length = length <= 0 ? 1 : juce::jmin (length, numSamples);

    if (chunk.hasBeenCleared())
        return;

    for (int ch = 0; ch < chunk.getNumChannels(); ++ch)
    {
        auto* data = chunk.getWritePointer (ch);

        for (int i = 0; i < length; ++i)
            data[i] *= 1.0f - static_cast<float> (i) / static_cast<float> (length);

        for (int i = length; i < numSamples; ++i)
            data[i] = 0.0f;
    }
}

void BriskotaneAudioProcessor::applyFaultFadeStage (juce::AudioBuffer<float>& chunk, bool fault) noexcept
{
    // On a fault this chunk fades out now, and the ramp is armed to fade the following chunks back
    // in from 0 to 1.
    if (fault)
    {
        fadeOutToSilence (chunk);
        // The ramp length is in samples: 8 ms at 48 kHz is 384.
        faultFadeRamp.reset (static_cast<int> (std::floor (0.008 * preparedSampleRate)));
        faultFadeRamp.setCurrentAndTargetValue (0.0f);
        faultFadeRamp.setTargetValue (1.0f);
        return;
    }

    // A ramp idle at unity means no fade-in is under way, so the chunk is left alone.
    if (! faultFadeRamp.isSmoothing() && faultFadeRamp.getCurrentValue() >= 0.999999f)
        return;

    for (int i = 0; i < chunk.getNumSamples(); ++i)
    {
        const auto gain = faultFadeRamp.getNextValue();

        for (int ch = 0; ch < chunk.getNumChannels(); ++ch)
            chunk.getWritePointer (ch)[i] *= gain;
    }
}

void BriskotaneAudioProcessor::resetPreStageFilters() noexcept
{
    clipEngine.resetPreStageFilters();
}

void BriskotaneAudioProcessor::clearDelayLines() noexcept
{
    // All three pairs of lines are emptied, so no delayed audio from before a reset reaches the
    // output.
    for (auto* lines : { wetAlignDelay, dryMixDelay, dryDeltaDelay })
        for (int ch = 0; ch < 2; ++ch)
            lines[ch].reset();
}

// Rebuilds everything that holds audio history at the current factor and arms the 8 ms fade-in, so
// the output resumes from silence.
void BriskotaneAudioProcessor::recoverFromFault() noexcept
{
    resetClipEngine (static_cast<float> (effectiveFactor * preparedSampleRate));
    resetPreStageFilters();

    if (auto* os = oversamplerFor (effectiveFactor))
        os->reset();

    clearDelayLines();
    clearStuckDetectors();

    faultFadeRamp.reset (static_cast<int> (std::floor (0.008 * preparedSampleRate)));
    faultFadeRamp.setCurrentAndTargetValue (0.0f);
    faultFadeRamp.setTargetValue (1.0f);
}

// Unlike recoverFromFault, this resets both oversamplers, treats the factor as at least 1 and puts
// the fault fade at unity, so the output starts at full level.
void BriskotaneAudioProcessor::resetDspState()
{
    resetClipEngine (static_cast<float> (juce::jmax (1, effectiveFactor) * preparedSampleRate));
    resetPreStageFilters();

    if (oversampler2x != nullptr)
        oversampler2x->reset();

    if (oversampler4x != nullptr)
        oversampler4x->reset();

    clearDelayLines();
    faultFadeRamp.setCurrentAndTargetValue (1.0f);
}

//==============================================================================
void BriskotaneAudioProcessor::updateMeterSnapshot (const juce::AudioBuffer<float>& chunk, float grL, float grR) noexcept
{
    const auto numChannels = chunk.getNumChannels();
    const auto numSamples = chunk.getNumSamples();

    // A mono chunk shows its single channel on both peak meters.
    const auto peakOf = [&] (int ch) { return chunk.getMagnitude (ch, 0, numSamples); };
    const auto m0 = numChannels > 0 ? peakOf (0) : 0.0f;
    const auto m1 = numChannels > 1 ? peakOf (1) : m0;

    // Silence and anything below -100 dB read as -100.
    const auto toDb = [] (float m) { return m > 0.0f ? juce::jmax (20.0f * std::log10 (m), -100.0f) : -100.0f; };

    meters.peakDb[0].store (toDb (m0), std::memory_order_relaxed);
    meters.peakDb[1].store (toDb (m1), std::memory_order_relaxed);
    meters.gainReductionDb[0].store (juce::jlimit (-60.0f, 0.0f, grL), std::memory_order_relaxed);
    meters.gainReductionDb[1].store (juce::jlimit (-60.0f, 0.0f, numChannels > 1 ? grR : grL), std::memory_order_relaxed);
    // The counter is bumped last with release ordering, so a reader that loads it with acquire
    // sees the values stored before it.
    meters.meterUpdateCount.fetch_add (1, std::memory_order_release);
}

float BriskotaneAudioProcessor::getPeakDb (int channel) const noexcept
{
    // Any channel other than 0 reads the second meter.
    return meters.peakDb[channel == 0 ? 0 : 1].load (std::memory_order_relaxed);
}

float BriskotaneAudioProcessor::getGainReductionDb (int channel) const noexcept
{
    return meters.gainReductionDb[channel == 0 ? 0 : 1].load (std::memory_order_relaxed);
}

int BriskotaneAudioProcessor::getMeterUpdateCount() const noexcept
{
    return meters.meterUpdateCount.load (std::memory_order_acquire);
}

int BriskotaneAudioProcessor::getHostTransportState() const noexcept
{
    return meters.hostTransportState.load (std::memory_order_relaxed);
}

bool BriskotaneAudioProcessor::isHostPlaying() const noexcept
{
    return getHostTransportState() == transportPlaying;
}

bool BriskotaneAudioProcessor::hasHostTransport() const noexcept
{
    return getHostTransportState() != transportNone;
}

//==============================================================================
// Clip engine entry points: the engine owns its state, the processor owns the ramps and the
// oversamplers.
bool BriskotaneAudioProcessor::processNative (juce::AudioBuffer<float>& chunk)
{
    return clipEngine.processNative (chunk, ramps, hostSampleRate());
}

bool BriskotaneAudioProcessor::processOversampled (juce::AudioBuffer<float>& chunk, int factor)
{
    return clipEngine.processOversampled (chunk, ramps, hostSampleRate(), oversamplerFor (factor), factor,
                                          preparedBlockSize, preparedChannels);
}

void BriskotaneAudioProcessor::resetModeState()
{
    clipEngine.resetModeState();
}

void BriskotaneAudioProcessor::resetClipEngine (float rate)
{
    // The stuck detector and the limiter gains are cleared along with the engine, so none of them
    // carries state from before the reset.
    clipEngine.resetClipEngine (rate);
    stuckDetector.clear();
    safetyLimiter.resetGains();
}
