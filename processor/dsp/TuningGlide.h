#pragma once

#include <algorithm>

// One developer tuning value on its way to a newly typed setting. It moves in a straight line
// from where it stands to the new value over a fixed number of samples, so a jump typed in the
// advanced panel is heard at once but never as a click. The value at any sample of a chunk is
// worked out from the chunk's start, so a chunk can be run twice (the block form may hand it to
// the sample-by-sample form) and only advance commits it.
struct TuningGlide
{
    // Takes the value as it is, without gliding (first chunk, a new clip mode, a new rate).
    void jumpTo (float value) noexcept
    {
        current = target = value;
        remaining = 0;
    }

    // A new setting starts a glide from the present value; the same setting changes nothing.
    void setTarget (float value, int glideSamples) noexcept
    {
        if (value == target)
            return;

        target = value;
        remaining = std::max (1, glideSamples);
    }

    bool isGliding() const noexcept { return remaining > 0; }

    // The value at sample i of the chunk (0 is the first); exactly the target once it is reached.
    float valueAt (int i) const noexcept
    {
        if (i + 1 >= remaining)
            return target;

        return current + (target - current) * static_cast<float> (i + 1) / static_cast<float> (remaining);
    }

    // Moves on by the n samples of the chunk just run.
    void advance (int n) noexcept
    {
        if (remaining <= 0 || n <= 0)
            return;

        current = valueAt (n - 1);
        remaining = std::max (0, remaining - n);
    }

    float current = 0.0f, target = 0.0f;
    int remaining = 0;
};
