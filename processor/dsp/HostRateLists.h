#pragma once

#include <cstddef>
#include <vector>

// One value per host sample of each ramped setting that the clip stage and the post-stage read,
// written by the pre-stage for every chunk. The ceiling is kept above 1e-7, so the division by it
// is always defined.
struct HostRateLists
{
    std::vector<float> ceilingGains, driveValues, msPostAmounts, midGains, sideGains, outputGains;
    bool ceilingSteady = false; // the ceiling ramp stood still for the whole chunk
    bool driveSteady = false;   // so did the drive ramp
    bool msPostIdle = false;    // mid/side after the clipper stays off for the whole chunk

    void prepare (int maxBlockSize)
    {
        const auto size = static_cast<std::size_t> (maxBlockSize > 1 ? maxBlockSize : 1);

        for (auto* list : { &ceilingGains, &driveValues, &msPostAmounts, &midGains, &sideGains, &outputGains })
            list->assign (size, 0.0f);
    }

    bool hold (int numSamples) const noexcept
    {
        const auto n = static_cast<std::size_t> (numSamples > 0 ? numSamples : 0);

        for (const auto* list : { &ceilingGains, &driveValues, &msPostAmounts, &midGains, &sideGains, &outputGains })
            if (list->size() < n)
                return false;

        return true;
    }
};
