#include "PolyphaseOversampler.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

// The double form's four lanes are wider than an SSE2 register; GCC notes that passing such a
// vector by value would differ under AVX. Every function that does so is local to this file.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
    // JUCE's half-band designs give a handful of allpass steps per branch; the chain is unrolled
    // for each length up to this, so every memory and coefficient stays in a register.
    [[maybe_unused]] constexpr int maxUnrolledSteps = 10;

    template <typename Lanes, int steps>
    struct UnrolledChain
    {
        Lanes coefficients[steps];
        Lanes memories[steps];
        bool shortDelayed;

        // One sample of the four lanes through the chain: JUCE's allpass step
        // (output = alpha * input + v; v = input - alpha * output) in every lane.
        Lanes run (Lanes input) noexcept
        {
            for (int n = 0; n < steps; ++n)
            {
                const auto output = coefficients[n] * input + memories[n];
                memories[n] = input - coefficients[n] * output;

                if (n == steps - 1 && shortDelayed)
                    input = Lanes { output[0], input[1], output[2], input[3] };
                else
                    input = output;
            }

            return input;
        }
    };

    // Calls fn with the chain's step count as a constant (1 to maxUnrolledSteps).
    template <typename Fn>
    void withSteps (int steps, Fn&& fn) noexcept
    {
        switch (steps)
        {
            case 1: fn (std::integral_constant<int, 1> {}); break;
            case 2: fn (std::integral_constant<int, 2> {}); break;
            case 3: fn (std::integral_constant<int, 3> {}); break;
            case 4: fn (std::integral_constant<int, 4> {}); break;
            case 5: fn (std::integral_constant<int, 5> {}); break;
            case 6: fn (std::integral_constant<int, 6> {}); break;
            case 7: fn (std::integral_constant<int, 7> {}); break;
            case 8: fn (std::integral_constant<int, 8> {}); break;
            case 9: fn (std::integral_constant<int, 9> {}); break;
            case 10: fn (std::integral_constant<int, 10> {}); break;
            default: jassertfalse; break;
        }
    }

    // The chain's memories and coefficients into a local (so they live in registers for the
    // block), and its memories back afterwards, with JUCE's snap of tiny values to zero.
    template <int steps, typename Chain, typename Body>
    void runLocal (Chain& chain, Body&& body) noexcept
    {
        using Lanes = typename std::decay_t<decltype (chain.coefficients)>::value_type;
        UnrolledChain<Lanes, steps> local;
        local.shortDelayed = chain.directSteps > chain.delayedSteps;

        for (int n = 0; n < steps; ++n)
        {
            local.coefficients[n] = chain.coefficients[(size_t) n];
            local.memories[n] = chain.memories[(size_t) n];
        }

        body (local);

        for (int n = 0; n < steps; ++n)
        {
            auto m = local.memories[n];

            for (int lane = 0; lane < 4; ++lane)
            {
                auto v = m[lane];
                juce::dsp::util::snapToZero (v);
                m[lane] = v;
            }

            chain.memories[(size_t) n] = m;
        }
    }
} // namespace

template <typename Sample>
typename PolyphaseOversampler<Sample>::Chain PolyphaseOversampler<Sample>::makeChain (float width, float stopbandDb)
{
    const auto structure = juce::dsp::FilterDesign<Sample>::designIIRLowpassHalfBandPolyphaseAllpassMethod (
        static_cast<Sample> (width), static_cast<Sample> (stopbandDb));

    // JUCE's coefficient list: the direct branch, then the delayed branch without its leading
    // delay; the larger half of the list is the direct branch.
    std::vector<Sample> all;

    for (int i = 0; i < structure.directPath.size(); ++i)
        all.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);

    for (int i = 1; i < structure.delayedPath.size(); ++i)
        all.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    Chain chain;
    const auto numSteps = static_cast<int> (all.size());
    chain.delayedSteps = numSteps / 2;
    chain.directSteps = numSteps - chain.delayedSteps;
    jassert (chain.directSteps >= 1 && chain.directSteps <= maxUnrolledSteps);

    for (int n = 0; n < chain.directSteps; ++n)
    {
        const auto direct = all[(size_t) n];
        const auto delayed = n < chain.delayedSteps ? all[(size_t) (chain.directSteps + n)] : Sample (0);
        chain.coefficients.push_back (Lanes { direct, delayed, direct, delayed });
    }

    chain.memories.assign (chain.coefficients.size(), Lanes {});
    return chain;
}

template <typename Sample>
PolyphaseOversampler<Sample>::PolyphaseOversampler (int numChannelsIn, const std::vector<StageDesign>& designs, int maxBlockSize)
    : numChannels (juce::jlimit (1, 2, numChannelsIn))
{
    jassert (numChannelsIn >= 1 && numChannelsIn <= 2 && ! designs.empty());

    // The latency JUCE's Oversampling reports for the same stages, read from one built for it.
    juce::dsp::Oversampling<Sample> juceReference (static_cast<size_t> (numChannels));
    auto samples = juce::jmax (1, maxBlockSize);

    for (const auto& d : designs)
    {
        juceReference.addOversamplingStage (juce::dsp::Oversampling<Sample>::filterHalfBandPolyphaseIIR, d.widthUp,
                                            d.stopbandDbUp, d.widthDown, d.stopbandDbDown);
        Stage stage;
        stage.up = makeChain (d.widthUp, d.stopbandDbUp);
        stage.down = makeChain (d.widthDown, d.stopbandDbDown);
        samples *= 2;
        stage.buffer.setSize (numChannels, samples);
        stages.push_back (std::move (stage));
    }

    // JUCE's integer latency: a Thiran delay at the host rate tops the stages' latency up to
    // the next whole sample (or the one after, when the top-up would be under 0.618).
    const auto latency = juceReference.getLatencyInSamples();
    fractionalDelay = static_cast<Sample> (1.0) - (latency - std::floor (latency));

    if (fractionalDelay == static_cast<Sample> (1.0))
        fractionalDelay = static_cast<Sample> (0.0);
    else if (fractionalDelay < static_cast<Sample> (0.618))
        fractionalDelay += static_cast<Sample> (1.0);

    integerLatency = latency + fractionalDelay;
    delay.setDelay (fractionalDelay);
    reset();
}

template <typename Sample>
void PolyphaseOversampler<Sample>::ThiranDelay::setDelay (Sample delayInSamples) noexcept
{
    // JUCE's setDelay and updateInternalVariables for a delay line of up to 8 samples.
    const auto clamped = juce::jlimit (static_cast<Sample> (0), static_cast<Sample> (8), delayInSamples);
    whole = static_cast<int> (std::floor (clamped));
    fraction = clamped - static_cast<Sample> (whole);

    if (fraction < static_cast<Sample> (0.618) && whole >= 1)
    {
        fraction++;
        whole--;
    }

    alpha = (1 - fraction) / (1 + fraction);
    jassert (whole <= 1);
}

template <typename Sample>
void PolyphaseOversampler<Sample>::ThiranDelay::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        previousIn[ch][0] = previousIn[ch][1] = previousOut[ch] = 0;
    }
}

// One output of the delay from input x0, moving the last inputs x1, x2 and the last output y on.
template <typename Sample>
Sample PolyphaseOversampler<Sample>::ThiranDelay::step (Sample x0, Sample& x1, Sample& x2, Sample& y) const noexcept
{
    const auto newer = whole == 0 ? x0 : x1; // x[n-d]
    const auto older = whole == 0 ? x1 : x2; // x[n-d-1]
    y = fraction == 0 ? newer : older + alpha * (newer - y);
    x2 = x1;
    x1 = x0;
    return y;
}

template <typename Sample>
void PolyphaseOversampler<Sample>::ThiranDelay::process (Sample* data, int channel, int numSamples) noexcept
{
    auto x1 = previousIn[channel][0], x2 = previousIn[channel][1], y = previousOut[channel];

    const auto settings = *this; // a working copy (see WorkingCopy.h)

    for (int i = 0; i < numSamples; ++i)
        data[i] = settings.step (data[i], x1, x2, y);

    previousIn[channel][0] = x1;
    previousIn[channel][1] = x2;
    previousOut[channel] = y;
}

// Both channels in one loop: each output waits on the one before it (a subtract, a multiply
// and an add), so two channels side by side take the time of one.
template <typename Sample>
void PolyphaseOversampler<Sample>::ThiranDelay::processPair (Sample* left, Sample* right, int numSamples) noexcept
{
    auto l1 = previousIn[0][0], l2 = previousIn[0][1], yl = previousOut[0];
    auto r1 = previousIn[1][0], r2 = previousIn[1][1], yr = previousOut[1];

    const auto settings = *this; // a working copy (see WorkingCopy.h)

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = settings.step (left[i], l1, l2, yl);
        right[i] = settings.step (right[i], r1, r2, yr);
    }

    previousIn[0][0] = l1;
    previousIn[0][1] = l2;
    previousOut[0] = yl;
    previousIn[1][0] = r1;
    previousIn[1][1] = r2;
    previousOut[1] = yr;
}

template <typename Sample>
void PolyphaseOversampler<Sample>::reset() noexcept
{
    for (auto& stage : stages)
    {
        std::fill (stage.up.memories.begin(), stage.up.memories.end(), Lanes {});
        std::fill (stage.down.memories.begin(), stage.down.memories.end(), Lanes {});
        stage.delayDown[0] = stage.delayDown[1] = 0;
        stage.buffer.clear();
    }

    delay.reset();
}

template <typename Sample>
void PolyphaseOversampler<Sample>::upStage (Stage& stage, const Sample* inL, const Sample* inR, int numSamples) noexcept
{
    auto* outL = stage.buffer.getWritePointer (0);
    // In mono the right lanes work on the left input, so they write the same values again.
    auto* outR = stage.buffer.getWritePointer (numChannels > 1 ? 1 : 0);

    withSteps (stage.up.directSteps, [&] (auto steps)
    {
        runLocal<decltype (steps)::value> (stage.up, [&] (auto& chain)
        {
            // Both branches take the same input; the direct one gives the even output sample,
            // the delayed one the odd.
            for (int i = 0; i < numSamples; ++i)
            {
                const auto y = chain.run (Lanes { inL[i], inL[i], inR[i], inR[i] });
                outL[2 * i] = y[0];
                outL[2 * i + 1] = y[1];
                outR[2 * i] = y[2];
                outR[2 * i + 1] = y[3];
            }
        });
    });
}

template <typename Sample>
void PolyphaseOversampler<Sample>::downStage (Stage& stage, Sample* outL, Sample* outR, int numSamples) noexcept
{
    const auto* inL = stage.buffer.getReadPointer (0);
    const auto* inR = stage.buffer.getReadPointer (numChannels > 1 ? 1 : 0);
    auto delayL = stage.delayDown[0], delayR = stage.delayDown[1];
    const auto half = static_cast<Sample> (0.5);

    withSteps (stage.down.directSteps, [&] (auto steps)
    {
        runLocal<decltype (steps)::value> (stage.down, [&] (auto& chain)
        {
            // The even samples through the direct branch, the odd through the delayed one, whose
            // output is summed in one host sample later.
            for (int i = 0; i < numSamples; ++i)
            {
                const auto y = chain.run (Lanes { inL[2 * i], inL[2 * i + 1], inR[2 * i], inR[2 * i + 1] });
                outL[i] = (delayL + y[0]) * half;
                delayL = y[1];
                outR[i] = (delayR + y[2]) * half;
                delayR = y[3];
            }
        });
    });

    stage.delayDown[0] = delayL;
    stage.delayDown[1] = delayR;
}

template <typename Sample>
juce::dsp::AudioBlock<Sample> PolyphaseOversampler<Sample>::processSamplesUp (const juce::dsp::AudioBlock<const Sample>& input) noexcept
{
    auto numSamples = static_cast<int> (input.getNumSamples());
    jassert (numSamples * 2 <= stages.front().buffer.getNumSamples());

    const auto* inL = input.getChannelPointer (0);
    const auto* inR = input.getNumChannels() > 1 && numChannels > 1 ? input.getChannelPointer (1) : inL;

    for (auto& stage : stages)
    {
        upStage (stage, inL, inR, numSamples);
        inL = stage.buffer.getReadPointer (0);
        inR = stage.buffer.getReadPointer (numChannels > 1 ? 1 : 0);
        numSamples *= 2;
    }

    return juce::dsp::AudioBlock<Sample> (stages.back().buffer).getSubBlock (0, static_cast<size_t> (numSamples))
        .getSubsetChannelBlock (0, static_cast<size_t> (numChannels));
}

template <typename Sample>
void PolyphaseOversampler<Sample>::processSamplesDown (juce::dsp::AudioBlock<Sample>& output) noexcept
{
    const auto numSamples = static_cast<int> (output.getNumSamples());

    // From the last stage down into the buffer of the stage before it, then into the output.
    // In mono the right lanes repeat the left ones (same input, same memories), so writing
    // them over the left output changes nothing.
    for (auto n = stages.size() - 1; n > 0; --n)
    {
        auto& below = stages[n - 1].buffer;
        downStage (stages[n], below.getWritePointer (0), below.getWritePointer (numChannels > 1 ? 1 : 0),
                   numSamples << static_cast<int> (n));
    }

    auto* outL = output.getChannelPointer (0);
    auto* outR = output.getNumChannels() > 1 && numChannels > 1 ? output.getChannelPointer (1) : outL;
    downStage (stages.front(), outL, outR, numSamples);

    if (fractionalDelay > static_cast<Sample> (0.0))
    {
        if (juce::jmin (numChannels, static_cast<int> (output.getNumChannels())) > 1)
            delay.processPair (outL, outR, numSamples);
        else
            delay.process (outL, 0, numSamples);
    }
}

template class PolyphaseOversampler<float>;
template class PolyphaseOversampler<double>;
