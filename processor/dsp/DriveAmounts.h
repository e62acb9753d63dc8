#pragma once

#include "ClipShapers.h"

#include <cmath>

// How far a mode works at one drive value: the wet amount h, the intensity g and the mode's
// level. They depend only on the drive, the mode, the drive switch and the mode's level setting,
// so they are worked out once per host sample rather than per channel and engine sample, and kept
// while none of those moved.
struct DriveAmounts
{
    float drive = -1.0f;
    int mode = -1;
    bool driveOn = false;
    float modeDb = 0.0f;
    float h = 0.0f, g = 0.0f, level = 1.0f;

    // Without drive every mode is a plain clip at the ceiling.
    bool driven() const noexcept { return ! (h <= 1.0e-8f && g <= 1.0e-8f); }

    // The amounts for this drive (0..1), mode and settings.
    const DriveAmounts& update (float d, int modeIn, const ClipShapers::ShaperSettings& settings) noexcept
    {
        const auto db = settings.modeGainDb[(size_t) modeIn] + settings.modeTrimDb[(size_t) modeIn];

        if (d != drive || modeIn != mode || settings.drive != driveOn || db != modeDb)
        {
            drive = d;
            mode = modeIn;
            driveOn = settings.drive;
            modeDb = db;
            h = settings.drive ? ClipShapers::wetCurve (d) : 0.0f;
            g = settings.drive ? ClipShapers::intensityCurve (d) : 0.0f;

            // The mode's level correction grows with the wet amount, so drive 0 stays at unity.
            const auto levelDb = modeDb * h;
            level = levelDb <= -100.0f ? 0.0f : std::pow (10.0f, levelDb / 20.0f);
        }

        return *this;
    }
};
