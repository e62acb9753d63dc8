#pragma once

#include "Biquad.h"

// The audio-EQ cookbook designs of the engine's biquads. The frequency is kept between 5 Hz and
// 0.45 times the rate and Q above 0.05. A design that would give the record the filter it already
// has (every input within its tolerance) leaves it alone, so a setting that has not moved costs
// nothing; a design never touches the record's memory.
void designHighPassBiquad (Biquad& record, float rate, float freq, float q) noexcept;
void designLowPassBiquad (Biquad& record, float rate, float freq, float q) noexcept;
void designPeakingBiquad (Biquad& record, float rate, float freq, float q, float gainDb) noexcept;
