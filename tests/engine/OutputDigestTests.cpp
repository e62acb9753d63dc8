// The processor's output, bit for bit, against a recorded list of digests: every clip mode at
// every oversampling choice, in mono, stereo and dual mono, for a few parameter sets (one of them
// automated, with a mode change, while it runs) in even and uneven chunks; and the double
// reference engine the same way. Code that is only meant to run faster or read better must leave
// every line as it is.
//
// A change that is meant to be heard writes the list anew: run engine_tests with
// BRISKOTANE_WRITE_DIGESTS=1 and --gtest_filter='OutputDigest.*', then read the diff of
// output-digests.txt: only the lines the change should move may move.

#include "EngineTestRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <type_traits>

using namespace EngineTestRig;

namespace
{
    constexpr double hostRate = 48000.0;
    constexpr int maxBlock = 512;
    // Four segments of 3600 samples each (sines, noise, bursts, DC steps) make 14400 samples, or
    // 300 ms at 48 kHz.
    constexpr int segment = 3600; // 75 ms of each kind of input
    constexpr int length = 4 * segment;

    // Indexed by clip mode, so it needs at least ClipEngine::numModes entries. The names are
    // written into every line, so renaming one moves every line of that mode in the recorded list.
    const char* const modeNames[] { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" };

    // FNV-1a over the bit patterns of the samples.
    struct Digest
    {
        // The starting value of the hash. Changing it moves every digest in the recorded list.
        std::uint64_t value = 1469598103934665603ull;

        template <typename Sample>
        void add (Sample v)
        {
            // Copying the object bytes hashes the exact bit pattern, so 0.0 and -0.0 give
            // different digests. Floats and doubles feed 4 and 8 bytes, in the machine's own byte
            // order.
            unsigned char bytes[sizeof (Sample)];
            std::memcpy (bytes, &v, sizeof (v));

            // Unsigned arithmetic wraps modulo 2^64, so the multiply never overflows into
            // undefined behaviour.
            for (auto b : bytes)
                value = (value ^ b) * 1099511628211ull;
        }

        // Padded to 16 hex digits so every digest has the same width; a value of 0xabc prints as
        // 0000000000000abc.
        juce::String text() const { return juce::String::toHexString ((juce::int64) value).paddedLeft ('0', 16); }
    };

    // Sines, noise from a fixed generator, decaying bursts and DC steps, different per channel.
    std::vector<std::vector<float>> testSignal()
    {
        // Two channels are always made; mono runs read only channel 0.
        std::vector<std::vector<float>> in (2, std::vector<float> ((size_t) length));
        // One seed runs through both channels, so channel 1's noise continues the sequence rather
        // than repeating channel 0's.
        std::uint32_t seed = 12345;
        const auto twoPi = juce::MathConstants<double>::twoPi;

        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto& v = in[ch];

            for (int i = 0; i < segment; ++i)
            {
                const auto t = i / hostRate;
                const auto idx = (size_t) i;
                seed = seed * 1664525u + 1013904223u;
                // Channel 0 gets 97 Hz and channel 1 gets 128 Hz, each plus 5300 Hz phase-shifted
                // by the channel index in radians. Peaks can reach 1.15, above full scale.
                v[idx] = (float) (0.8 * std::sin (twoPi * (97.0 + 31.0 * (double) ch) * t) + 0.35 * std::sin (twoPi * 5300.0 * t + (double) ch));
                // The top 24 bits divided by 2^23 fall in [0, 2); subtracting 1 gives [-1, 1),
                // scaled to 0.95.
                v[idx + segment] = 0.95f * ((float) (seed >> 8) / 8388608.0f - 1.0f);
                // A burst starts every 700 samples and lasts only 10 samples, since the envelope
                // is zero when i % 700 >= 10. At the ninth sample it has decayed from 1.6 to about
                // 1.23.
                v[idx + 2 * segment] = (float) ((i % 700 < 10 ? 1.6 : 0.0) * std::exp (-(i % 700) / 35.0) * std::sin (twoPi * 1200.0 * t));
                // Toggles every 500 samples: channel 0 between 0.9 and -0.7, channel 1 between 0.3
                // and -0.7.
                v[idx + 3 * segment] = (i / 500) % 2 == 0 ? 0.9f - 0.6f * (float) ch : -0.7f;
            }
        }

        return in;
    }

    struct ChunkPattern
    {
        const char* name;
        // No size exceeds maxBlock (512), so processBlock never gets more than prepareToPlay
        // announced. The uneven cycle sums to 1196 samples.
        std::vector<int> sizes; // repeated to the end of the signal
    };

    const ChunkPattern patterns[] { { "even", { 512 } }, { "uneven", { 1, 3, 37, 509, 4, 129, 2, 511 } } };

    enum class Layout
    {
        mono,
        stereo,
        dualMono
    };

    // Array order fixes the order of lines in the output, which the comparison depends on.
    const std::pair<Layout, const char*> layouts[] { { Layout::mono, "mono" }, { Layout::stereo, "stereo" }, { Layout::dualMono, "dual" } };

    // What changes while a run goes on: called before each chunk with where it starts and its length.
    using Automation = std::function<void (BriskotaneAudioProcessor&, int start, int numSamples, int mode)>;

    struct ParameterSet
    {
        const char* name;
        Settings settings;
        // Both hooks may be empty; the callers test them before use. Tuning runs once before
        // prepareToPlay, while automation runs before every chunk.
        std::function<void (TuningValues&, int mode)> tuning;
        Automation automation;
    };

    const ParameterSet parameterSets[] {
        { "bench", { { "Drive", 60.0f }, { "Input", 6.0f }, { "SafeLimiterMode", 1.0f } }, {}, {} },
        { "hot",
          { { "Drive", 100.0f }, { "Input", 12.0f }, { "Ceiling", -6.0f }, { "Output", -2.0f }, { "OutputHPF", 120.0f },
            { "OutputLPF", 8000.0f }, { "MidVolume", -3.0f }, { "SideVolume", 4.0f }, { "MSPostClip", 1.0f }, { "SafeLimiterMode", 2.0f } },
          {},
          {} },
        { "tuned",
          { { "Drive", 35.0f }, { "Input", 3.0f }, { "Ceiling", -1.0f } },
          [] (TuningValues& t, int mode)
          {
              t.setPreLowCutHz (30.0f);
              t.setPostLowCutHz (25.0f);
              t.setStereoMismatch (0.03f);
              t.setSaturationPush (4.0f);
              t.setTransientAmount (2.0f);
              t.setModeEqAmount (mode, 3.0f);
              t.setToggle (TuningValues::memory, mode % 2 == 0);
              t.setToggle (TuningValues::staticBias, mode % 3 != 0);
          },
          {} },
        { "moving",
          { { "Drive", 0.0f }, { "Input", 9.0f }, { "SafeLimiterMode", 1.0f } },
          {},
          [] (BriskotaneAudioProcessor& p, int start, int n, int mode)
          {
              // Before the chunk that holds each point, so in uneven chunks the ramps start part-way.
              const auto at = [start, n] (int position) { return start <= position && position < start + n; };

              // The points fall at samples 1800, 3600, 7200, 9000 and 10800. In even chunks, 1800
              // lies in the chunk starting at 1536, so the change takes effect from 1536.
              if (at (length / 8))
              {
                  TestHelpers::setPlain (p, "Drive", 80.0f);
                  TestHelpers::setPlain (p, "OutputHPF", 90.0f);
              }

              if (at (length / 4))
              {
                  TestHelpers::setPlain (p, "Ceiling", -9.0f);
                  TestHelpers::setPlain (p, "MSPostClip", 1.0f);
                  TestHelpers::setPlain (p, "SideVolume", -6.0f);
                  p.clipEngine.tuning.setSaturationPush (5.0f);
                  p.clipEngine.tuning.setModeGainDb (mode, 3.0f);
              }

              // Jumps to a mode four places on, wrapping at 10; mode 7 goes to 1. The mode is
              // restored at 3 * length / 4.
              if (at (length / 2))
                  TestHelpers::setPlain (p, "ClipMode", (float) ((mode + 4) % 10));

              if (at (5 * length / 8))
              {
                  p.clipEngine.tuning.setPreLowCutHz (40.0f);
                  TestHelpers::setPlain (p, "OutputLPF", 3000.0f);
                  TestHelpers::setPlain (p, "Drive", 45.0f);
              }

              if (at (3 * length / 4))
                  TestHelpers::setPlain (p, "ClipMode", (float) mode);
          } },
    };

    juce::String processorLine (int mode, int choice, Layout layout, const char* layoutName, const ParameterSet& set,
                                const ChunkPattern& pattern, const std::vector<std::vector<float>>& in)
    {
        const auto channels = layout == Layout::mono ? 1 : 2;
        // The set's own settings are copied, so each run adds ClipMode, Oversampling and DualMono
        // after them without touching the shared table.
        auto settings = set.settings;
        settings.emplace_back ("ClipMode", (float) mode);
        settings.emplace_back ("Oversampling", (float) choice);
        settings.emplace_back ("DualMono", layout == Layout::dualMono ? 1.0f : 0.0f);

        auto p = std::make_unique<BriskotaneAudioProcessor>();
        p->defaultPresetAttempted.store (true);

        // The bus layout is set before prepareToPlay, so preparing sees one channel.
        if (channels == 1)
            p->setBusesLayout (monoLayout());

        for (const auto& [id, value] : settings)
            TestHelpers::setPlain (*p, id, value);

        if (set.tuning)
            set.tuning (p->clipEngine.tuning, mode);

        // Prepared only after parameters and tuning are in place, so the first chunk starts from
        // the requested state.
        p->prepareToPlay (hostRate, maxBlock);

        Digest digest, meters;
        // Sized to maxBlock once. The setSize call below shrinks it with avoidReallocating set, so
        // chunks of up to 512 samples reuse this memory.
        juce::AudioBuffer<float> buffer (channels, maxBlock);
        juce::MidiBuffer midi;
        size_t next = 0;

        for (int start = 0; start < length;)
        {
            // next cycles through the pattern, and jmin trims the last chunk. Even chunks give 28
            // blocks of 512 and a final 64.
            const auto n = juce::jmin (pattern.sizes[next++ % pattern.sizes.size()], length - start);

            // Runs before the input is copied in, so a change applies to this whole chunk.
            if (set.automation)
                set.automation (*p, start, n, mode);

            buffer.setSize (channels, n, false, false, true);

            for (int ch = 0; ch < channels; ++ch)
                std::copy_n (in[(size_t) ch].begin() + start, n, buffer.getWritePointer (ch));

            p->processBlock (buffer, midi);

            // Samples are hashed chunk by chunk, channel 0 before channel 1. A stereo run's digest
            // therefore depends on chunk boundaries as well as on the audio.
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    digest.add (buffer.getSample (ch, i));

            // Read once per chunk, for both channels even in mono, so the meter digest also
            // depends on the chunk pattern.
            meters.add (p->meters.gainReductionDb[0].load());
            meters.add (p->meters.gainReductionDb[1].load());
            start += n;
        }

        // 1 << choice labels choices 0, 1, 2 as 1x, 2x, 4x. The text must match the recorded line
        // exactly.
        return juce::String ("processor ") + modeNames[mode] + " " + juce::String (1 << choice) + "x " + layoutName + " " + set.name + " "
               + pattern.name + " " + digest.text() + " meters " + meters.text();
    }

    // The double reference engine on its own, with JUCE's oversampler, the drive rising from 0
    // and the ceiling falling while it runs, and the pre-stage filters on.
    juce::String referenceLine (int mode, int factor, Layout layout, const char* layoutName, const ChunkPattern& pattern,
                                const std::vector<std::vector<float>>& in)
    {
        using Sample = double;
        const auto channels = layout == Layout::mono ? 1 : 2;
        auto ramps = parkedRamps (hostRate, { .inputGain = 2.0f,
                                              .outputGain = 0.8f,
                                              .ceiling = 0.9f,
                                              .midGain = 1.2f,
                                              .sideGain = 0.7f,
                                              .hpfHz = 70.0f,
                                              .lpfHz = 11000.0f,
                                              .hpfOn = 1.0f,
                                              .lpfOn = 1.0f });

        BasicClipEngine<Sample> engine;
        engine.clipMode = mode;
        engine.dualMono = layout == Layout::dualMono;
        engine.tuning.setPostLowCutHz (20.0f);
        auto oversampler = makeOversampler<Sample> (factor, channels, maxBlock);
        // The engine is prepared for the oversampled rate, factor times 48000.
        engine.prepare (hostRate, maxBlock, static_cast<float> (factor * hostRate), ramps);
        // Set after prepare, so the drive ramps from its prepared value towards 0.7 over the run.
        ramps.driveRamp.setTargetValue (0.7f);

        Digest digest;
        juce::AudioBuffer<Sample> chunk (channels, maxBlock);
        size_t next = 0;

        for (int start = 0; start < length;)
        {
            const auto n = juce::jmin (pattern.sizes[next++ % pattern.sizes.size()], length - start);

            // Fires once from sample 7200 on: after the target drops to 0.4, the > 0.5 test stays
            // false.
            if (start >= length / 2 && ! ramps.ceilingRamp.isSmoothing() && ramps.ceilingRamp.getTargetValue() > 0.5f)
                ramps.ceilingRamp.setTargetValue (0.4f);

            chunk.setSize (channels, n, false, false, true);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    chunk.setSample (ch, i, static_cast<Sample> (in[(size_t) ch][(size_t) (start + i)]));

            // Factor 1 runs natively; 2 and 4 go through the oversampler built for that factor.
            const auto ok = factor == 1 ? engine.processNative (chunk, ramps, static_cast<float> (hostRate))
                                        : engine.processOversampled (chunk, ramps, static_cast<float> (hostRate), oversampler.get(), factor,
                                                                     maxBlock, channels);
            // A failure is recorded, but the digest still takes the chunk, so the line is still
            // produced.
            EXPECT_TRUE (ok);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    digest.add (chunk.getSample (ch, i));

            // Unlike processorLine, gain reduction goes into the same digest as the audio.
            digest.add (engine.engineGainReductionDb (0));
            digest.add (engine.engineGainReductionDb (1));
            start += n;
        }

        return juce::String ("reference ") + modeNames[mode] + " " + juce::String (factor) + "x " + layoutName + " " + pattern.name + " "
               + digest.text();
    }

    juce::File recordedDigests() { return juce::File (BRISKOTANE_ENGINE_DIGESTS); }
} // namespace

TEST (OutputDigest, EveryModeFactorLayoutAndChunkPatternGivesTheRecordedOutput)
{
    const auto in = testSignal();
    juce::StringArray lines;

    // The processor loops give 72 lines per mode and the reference loops 18 per mode. Loop order
    // fixes line order, which must match the recorded file.
    for (int mode = 0; mode < ClipEngine::numModes; ++mode)
        for (int choice = 0; choice < 3; ++choice)
            for (const auto& [layout, layoutName] : layouts)
                for (const auto& set : parameterSets)
                    for (const auto& pattern : patterns)
                        lines.add (processorLine (mode, choice, layout, layoutName, set, pattern, in));

    for (int mode = 0; mode < ClipEngine::numModes; ++mode)
        for (const auto factor : { 1, 2, 4 })
            for (const auto& [layout, layoutName] : layouts)
                for (const auto& pattern : patterns)
                    lines.add (referenceLine (mode, factor, layout, layoutName, pattern, in));

    // Only the exact value "1" writes; any other value compares.
    if (const auto* write = std::getenv ("BRISKOTANE_WRITE_DIGESTS"); write != nullptr && std::strcmp (write, "1") == 0)
    {
        // Returns right after writing, so a writing run never compares against what it just wrote.
        ASSERT_TRUE (recordedDigests().replaceWithText (lines.joinIntoString ("\n") + "\n"));
        return;
    }

    juce::StringArray recorded;
    // trimEnd drops the trailing newline written above, so no empty last line is counted.
    recorded.addLines (recordedDigests().loadFileAsString().trimEnd());
    // A count mismatch stops the test before any line is compared.
    ASSERT_EQ (recorded.size(), lines.size()) << "the recorded list is missing or of another shape: " << recordedDigests().getFullPathName();

    int differing = 0;

    // Every differing line is counted, but only the first 20 are printed.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i] != recorded[i] && ++differing <= 20)
            ADD_FAILURE() << "now:      " << lines[i] << "\nrecorded: " << recorded[i];

    EXPECT_EQ (differing, 0) << "lines differ from the recorded output";
}
