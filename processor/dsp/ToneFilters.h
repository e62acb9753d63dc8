#pragma once

#include "Biquad.h"
#include "ClipShapers.h"

#include <array>

// The colour each clip mode adds as the drive rises: two peaking sections per mode and, for
// Tape, a low-pass that slides down from the top of the band. They follow the drive once per
// chunk; a design whose inputs have not moved is skipped.
class ToneFilters
{
public:
    static constexpr int numModes = ClipShapers::numModes;

    // Two peaking sections per mode (gains in dB at full tone amount, before the mode's EQ
    // amount), in ClipMode order.
    struct ToneEqRow
    {
        float gain1, freq1, q1, gain2, freq2, q2;
    };

    static const std::array<ToneEqRow, numModes> toneEqTable;

    // One channel's sections.
    struct Sections
    {
        Biquad tonePeak1, tonePeak2, toneLowPass;
    };

    // Designs both channels' sections for the mode at a tone amount of 0..1; eqAmount is the
    // mode's EQ amount, which scales the table's gains.
    void designToneFilters (int mode, float amount, float rate, float eqAmount) noexcept;

    // Every section forgotten and cleared, so the next design writes (a new mode, a reset).
    void reset() noexcept;

    // One sample of a channel through its peaks, and through Tape's low-pass when lowPassOn.
    template <typename Sample>
    Sample process (int channel, Sample y, bool lowPassOn) noexcept
    {
        auto& s = sections[channel];
        y = s.tonePeak1.process (y);
        y = s.tonePeak2.process (y);
        return lowPassOn ? s.toneLowPass.process (y) : y;
    }

    const Sections& channel (int channel) const noexcept { return sections[channel]; }

    // The block form runs the sections on copies of its own and hands them back.
    void store (int channel, const Sections& s) noexcept { sections[channel] = s; }

private:
    Sections sections[2];

    // The last design's inputs; the initial values differ from any real design.
    float toneRate = -1.0f;
    int toneMode = -1;
    float toneGain1 = 999.0f, toneGain2 = 999.0f, toneLowPassHz = -1.0f;
};
