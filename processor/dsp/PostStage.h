#pragma once

#include "HostRateLists.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The host-rate stage after the clipper: the ceiling limit again, the mid/side volumes while they
// sit after the clipper (held under the ceiling once more), and the output gain.
template <typename Sample>
void postStage (juce::AudioBuffer<Sample>& chunk, const HostRateLists& lists) noexcept;
