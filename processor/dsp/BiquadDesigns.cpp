/*
 * Computes high-pass, low-pass and peaking biquad coefficients from the audio-EQ cookbook formulas
 * and writes them into a Biquad record. Each public design first calls beginDesign. That helper
 * clamps rate, frequency and Q and compares them with the inputs the record remembers from its
 * last design. When something moved, it stores the new inputs and hands back cos(w) and alpha in
 * double. The caller then divides its five coefficients by a0.
 */
#include "BiquadDesigns.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    // Shared front of the cookbook designs: returns false when the record already holds this
    // design, so a setting that has not moved costs nothing.
    bool beginDesign (Biquad& record, int kind, float rate, float& freq, float& q, float gainDb,
                      double& r, double& cs, double& alpha) noexcept
    {
        // A zero or negative rate is raised to 1, so the division by r below never divides by zero
        // or flips sign.
        const auto safeRate = juce::jmax (rate, 1.0f);
        r = safeRate;
        // Example: at 48 kHz a request for 30 kHz becomes 21.6 kHz (0.45 × 48000), and 2 Hz
        // becomes 5 Hz. The clamped values go back through the references, so both the comparison
        // and the design see them.
        freq = freq < 5.0f ? 5.0f : juce::jmin (freq, 0.45f * safeRate);
        q = juce::jmax (q, 0.05f);

        // Tolerances are 0.01 for the rate, 0.1 Hz for the frequency and 0.001 for Q. Gain is
        // compared only for peaking, since the other kinds store 0 as their gain.
        if (record.designKind == kind && std::abs (safeRate - record.designRate) < 0.01f
            && std::abs (freq - record.designFreq) < 0.1f && std::abs (q - record.designQ) < 0.001f
            && (kind != Biquad::peaking || std::abs (gainDb - record.designGain) < 0.001f))
            return false;

        record.designKind = kind;
        record.designRate = safeRate;
        record.designFreq = freq;
        record.designQ = q;
        record.designGain = kind == Biquad::peaking ? gainDb : 0.0f;

        // Designed in double: at 15 Hz and 192 kHz cos (w) is within 1e-8 of 1, which a float
        // design would round to a different filter.
        const auto w = juce::MathConstants<double>::twoPi * (double) freq / r;
        // Example: 1 kHz at 48 kHz with Q 0.707 gives w ≈ 0.1309, sin(w) ≈ 0.1305 and alpha ≈
        // 0.0923.
        cs = std::cos (w);
        alpha = std::sin (w) / (2.0 * (double) q);
        return true;
    }
} // namespace

void designHighPassBiquad (Biquad& record, float rate, float freq, float q) noexcept
{
    double r, cs, alpha;

    if (! beginDesign (record, Biquad::highPass, rate, freq, q, 0.0f, r, cs, alpha))
        return;

    // Every coefficient is divided by a0, so the filter runs with an implied a0 of 1.
    const auto a0 = 1.0 + alpha;
    // With b0 = b2 and b1 = -2·b0, b0 + b1 + b2 is 0, so the response is zero at DC.
    record.b0 = record.b2 = (1.0 + cs) / 2.0 / a0;
    record.b1 = -(1.0 + cs) / a0;
    record.a1 = -2.0 * cs / a0;
    record.a2 = (1.0 - alpha) / a0;
}

void designLowPassBiquad (Biquad& record, float rate, float freq, float q) noexcept
{
    double r, cs, alpha;

    if (! beginDesign (record, Biquad::lowPass, rate, freq, q, 0.0f, r, cs, alpha))
        return;

    const auto a0 = 1.0 + alpha;
    // With b0 = b2 and b1 = 2·b0, b0 - b1 + b2 is 0, so the response is zero at Nyquist and unity
    // at DC.
    record.b0 = record.b2 = (1.0 - cs) / 2.0 / a0;
    record.b1 = (1.0 - cs) / a0;
    record.a1 = -2.0 * cs / a0;
    record.a2 = (1.0 - alpha) / a0;
}

void designPeakingBiquad (Biquad& record, float rate, float freq, float q, float gainDb) noexcept
{
    double r, cs, alpha;

    if (! beginDesign (record, Biquad::peaking, rate, freq, q, gainDb, r, cs, alpha))
        return;

    // A is the square root of the linear gain. Example: +6 dB gives A ≈ 1.41, while 0 dB gives A =
    // 1, which makes the numerator equal the denominator, so the filter passes the signal
    // unchanged.
    const auto A = std::pow (10.0, (double) gainDb / 40.0);
    const auto a0 = juce::jmax (1.0 + alpha / A, 1.0e-9);
    record.b0 = (1.0 + alpha * A) / a0;
    // In the peaking design b1 and a1 are the same value, so one computation fills both.
    record.b1 = record.a1 = -2.0 * cs / a0;
    record.b2 = (1.0 - alpha * A) / a0;
    record.a2 = (1.0 - alpha / A) / a0;
}
