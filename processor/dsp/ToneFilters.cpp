/*
 * Designs each channel's two peaking sections and Tape's low-pass from one row of the mode table,
 * scaled by the tone amount and the mode's EQ amount. The last design's inputs are kept, so a call
 * whose inputs have not moved returns before touching any coefficients. reset drops those inputs
 * to values no design can match, which forces the next call to design again.
 */
#include "ToneFilters.h"

#include "BiquadDesigns.h"

#include "../ParameterIds.h"

#include <juce_core/juce_core.h>

#include <cmath>

// Tone peaks per mode in ClipMode order: the colour each mode adds as the drive rises.
const std::array<ToneFilters::ToneEqRow, ToneFilters::numModes> ToneFilters::toneEqTable { {
    { 0.8f, 2800.0f, 0.65f, 0.0f, 1000.0f, 0.707f },   // Hard
    { 0.0f, 1000.0f, 0.707f, -0.4f, 9000.0f, 0.65f },  // Soft
    { 1.55f, 1500.0f, 0.5f, 0.0f, 1000.0f, 0.707f },   // Tube
    { 2.1f, 100.0f, 0.5f, -1.3f, 10000.0f, 0.5f },     // Tape
    { 1.8f, 1400.0f, 0.45f, 0.9f, 3500.0f, 0.55f },    // Diode
    { 2.2f, 1900.0f, 0.3f, 0.0f, 1000.0f, 0.707f },    // FET
    { 2.4f, 80.0f, 0.5f, 0.0f, 1000.0f, 0.707f },      // Iron
    { 1.4f, 3200.0f, 0.55f, -0.6f, 30.0f, 0.7f },      // Console
    { 3.2f, 94.0f, 0.3f, 2.8f, 5000.0f, 0.4f },        // Exciter
    { 2.4f, 1100.0f, 0.2f, 0.0f, 1000.0f, 0.707f },    // Crush
} };

void ToneFilters::designToneFilters (int mode, float amount, float rate, float eqAmount) noexcept
{
    const auto m = juce::jlimit (0, numModes - 1, mode);
    const auto a = juce::jlimit (0.0f, 1.0f, amount);
    const auto& row = toneEqTable[(size_t) m];
    // The row's dB gains are scaled twice, e.g. Tape at EQ amount 2 and tone 0.5 gives 2 * 2.1 *
    // 0.5 = 2.1 dB for the first peak.
    const auto g1 = eqAmount * row.gain1 * a;
    const auto g2 = eqAmount * row.gain2 * a;

    // A rate below 1 is taken as 1, so the low-pass limits below stay positive.
    const auto r = juce::jmax (rate, 1.0f);
    auto lp = juce::jmin (0.45f * r, 20000.0f);

    // Tape's low-pass slides from the top of the band down to 10 kHz as the drive rises.
    if (m == ClipMode::Tape)
    {
        // At 48 kHz lp starts at min(21600, 20000) = 20000, and a tone amount of 0.5 gives t =
        // 20000 + (10000 - 20000) * 0.5 = 15000 Hz.
        const auto t = lp + (juce::jmin (lp, 10000.0f) - lp) * a;
        lp = t < 20.0f ? 20.0f : juce::jmin (lp, t);
    }

    // Small tolerances let values that only jitter from chunk to chunk skip the redesign.
    if (m == toneMode && std::abs (rate - toneRate) < 0.5f && std::abs (g1 - toneGain1) < 0.001f
        && std::abs (g2 - toneGain2) < 0.001f && std::abs (lp - toneLowPassHz) < 0.5f)
        return;

    for (auto& s : sections)
    {
        designPeakingBiquad (s.tonePeak1, rate, row.freq1, row.q1, g1);
        designPeakingBiquad (s.tonePeak2, rate, row.freq2, row.q2, g2);
        // The low-pass cutoff is kept within 5 Hz and 0.45 of the rate.
        designLowPassBiquad (s.toneLowPass, r, juce::jlimit (5.0f, 0.45f * r, lp), 0.707f);
    }

    toneMode = m;
    toneRate = rate;
    toneGain1 = g1;
    toneGain2 = g2;
    toneLowPassHz = lp;
}

void ToneFilters::reset() noexcept
{
    for (auto& s : sections)
    {
        s.tonePeak1.invalidate();
        s.tonePeak2.invalidate();
        s.toneLowPass.invalidate();
    }

    toneRate = -1.0f;
    toneMode = -1;
    toneGain1 = toneGain2 = 999.0f;
    toneLowPassHz = -1.0f;
}
