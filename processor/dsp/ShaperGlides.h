#pragma once

#include "ClipShapers.h"
#include "EngineRamps.h"
#include "TuningGlide.h"

// The tuning values that scale a mode's level or drive glide to a new setting over 4 ms: the
// present mode's gain plus trim (per host sample), saturation push and stereo mismatch (per
// engine sample). While they stand still the clip stage reads the settings as they are.
class ShaperGlides
{
public:
    // The next chunk takes the settings as they are (a new rate).
    void unprime() noexcept { primed = false; }

    // Points the glides at this chunk's settings; a first chunk or a new mode takes them as they
    // are. advance commits the chunk once it has run.
    void follow (const ClipShapers::ShaperSettings& settings, int mode, float rate, int factor) noexcept
    {
        const auto modeDb = settings.modeGainDb[(size_t) mode] + settings.modeTrimDb[(size_t) mode];

        if (! primed)
        {
            modeDbGlide.jumpTo (modeDb);
            pushGlide.jumpTo (settings.saturationPush);
            mismatchGlide.jumpTo (settings.stereoMismatch);
            primed = true;
            glideMode = mode;
            return;
        }

        // Another mode brings its own level; the mode change itself is faded elsewhere.
        if (mode != glideMode)
        {
            modeDbGlide.jumpTo (modeDb);
            glideMode = mode;
        }

        // Short enough that a typed value is fully there a few milliseconds into the next chunk,
        // long enough that even a 12 dB jump moves less per sample than the music does.
        constexpr auto glideSeconds = 0.004f;
        const auto engineSamples = samplesFor (rate, glideSeconds);
        const auto hostSamples = samplesFor (rate / static_cast<float> (factor > 1 ? factor : 1), glideSeconds);
        modeDbGlide.setTarget (modeDb, hostSamples);
        pushGlide.setTarget (settings.saturationPush, engineSamples);
        mismatchGlide.setTarget (settings.stereoMismatch, engineSamples);
    }

    void advance (int numSamples, int baseSamples) noexcept
    {
        modeDbGlide.advance (baseSamples);
        pushGlide.advance (numSamples);
        mismatchGlide.advance (numSamples);
    }

    bool isMoving() const noexcept { return modeDbGlide.isGliding() || pushGlide.isGliding() || mismatchGlide.isGliding(); }

    // Gain and trim travel as one sum, per host sample; push and mismatch per engine sample.
    float modeDbAt (int hostSample) const noexcept { return modeDbGlide.valueAt (hostSample); }
    float pushAt (int k) const noexcept { return pushGlide.valueAt (k); }
    float mismatchAt (int k) const noexcept { return mismatchGlide.valueAt (k); }

private:
    TuningGlide modeDbGlide, pushGlide, mismatchGlide;
    bool primed = false;
    int glideMode = -1;
};
