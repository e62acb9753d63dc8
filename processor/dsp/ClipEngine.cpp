/*
 * Runs the clip engine's chain: the pre-stage at the host rate, the clip stage at the engine rate,
 * and the post-stage back at the host rate. The clip and post stages share the lists that the
 * pre-stage builds. processNative runs all three at the host rate. processOversampled wraps the
 * clip stage between the oversampler's up and down passes, falling back to processNative for a
 * factor other than 2 or 4 or a null oversampler. The explicit instantiations build the engine for
 * float and double and the oversampled path for both oversampler types.
 */
#include "ClipEngine.h"

template <typename Sample>
void BasicClipEngine<Sample>::prepare (double sampleRate, int maxBlockSize, float engineRate, const EngineRamps& ramps)
{
    // The pre-stage sizes its lists for maxBlockSize, and the clip stage is set up for engineRate
    // and the clipMode in force when prepare runs.
    pre.prepare (sampleRate, maxBlockSize, ramps);
    clip.prepare (maxBlockSize, engineRate, clipMode);
}

template <typename Sample>
bool BasicClipEngine<Sample>::processNative (Buffer& chunk, EngineRamps& ramps, float hostRate)
{
    const auto numSamples = chunk.getNumSamples();

    // An empty chunk counts as processed, so the pipeline does not treat it as a fault.
    if (numSamples < 1 || chunk.getNumChannels() < 1)
        return true;

    // The lists are sized at prepare for the longest chunk; the pipeline never sends more.
    if (! pre.canTake (numSamples))
        return false;

    // A zero or negative host rate falls back to 44.1 kHz, so the stages never design filters from
    // a bad rate.
    const auto fs = hostRate > 0.0f ? hostRate : 44100.0f;
    pre.process (chunk, ramps, fs);
    processClipChannels (Block (chunk), fs, 1, numSamples, pre.lists());
    postStage (chunk, pre.lists());
    return true;
}

template <typename Sample>
template <typename OversamplerType>
bool BasicClipEngine<Sample>::processOversampled (Buffer& chunk, EngineRamps& ramps, float hostRate, OversamplerType* oversampler,
                                                  int factor, int preparedBlockSize, int preparedChannels)
{
    if ((factor != 2 && factor != 4) || oversampler == nullptr)
        return processNative (chunk, ramps, hostRate);

    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = chunk.getNumChannels();

    if (numSamples < 1 || numChannels < 1)
        return true;

    // A prepared size or channel count below 1 disables that check.
    if ((preparedBlockSize >= 1 && numSamples > preparedBlockSize)
        || (preparedChannels >= 1 && numChannels != preparedChannels)
        || ! pre.canTake (numSamples))
        return false;

    const auto fs = hostRate > 0.0f ? hostRate : 44100.0f;
    pre.process (chunk, ramps, fs);

    Block block (chunk);
    auto up = oversampler->processSamplesUp (block);

    // Example: at 4x a 256-sample chunk must come back as 1024 samples in each of the same number
    // of channels.
    if (static_cast<int> (up.getNumChannels()) != numChannels
        || static_cast<int> (up.getNumSamples()) != factor * numSamples)
    {
        oversampler->reset();
        return false;
    }

    // The clip stage gets the engine rate for its filters and the host-rate length that the
    // pre-stage lists were built for.
    processClipChannels (up, static_cast<float> (factor) * fs, factor, numSamples, pre.lists());
    // The downsampled result is written into block, which wraps chunk, so the post-stage reads it
    // directly.
    oversampler->processSamplesDown (block);
    postStage (chunk, pre.lists());
    return true;
}

template <typename Sample>
void BasicClipEngine<Sample>::processClipChannels (Block block, float rate, int factor, int baseSamples, const HostRateLists& lists) noexcept
{
    clip.process (block, { rate, factor, baseSamples, lists, clipMode, dualMono, tuning });
}

template <typename Sample>
void BasicClipEngine<Sample>::designToneFilters (int mode, float amount, float rate) noexcept
{
    // The mode is limited to a valid index only for the tuning lookup; the clip stage receives it
    // as given.
    clip.designToneFilters (mode, amount, rate, tuning.getModeEqAmount (juce::jlimit (0, numModes - 1, mode)));
}

template class BasicClipEngine<float>;
template class BasicClipEngine<double>;

// The plug-in runs its own oversampler; JUCE's takes the same path in tests.
template bool BasicClipEngine<float>::processOversampled (BasicClipEngine<float>::Buffer&, EngineRamps&, float,
                                                          PolyphaseOversampler<float>*, int, int, int);
template bool BasicClipEngine<double>::processOversampled (BasicClipEngine<double>::Buffer&, EngineRamps&, float,
                                                           PolyphaseOversampler<double>*, int, int, int);
template bool BasicClipEngine<float>::processOversampled (BasicClipEngine<float>::Buffer&, EngineRamps&, float,
                                                          juce::dsp::Oversampling<float>*, int, int, int);
template bool BasicClipEngine<double>::processOversampled (BasicClipEngine<double>::Buffer&, EngineRamps&, float,
                                                           juce::dsp::Oversampling<double>*, int, int, int);
