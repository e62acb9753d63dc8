#pragma once

#include <atomic>

// Meter values written whole by the audio thread once per chunk and read whole by the LED
// meters on the message thread. Readers take each field on its own.
struct MeterSnapshot
{
    std::atomic<float> peakDb[2] { -100.0f, -100.0f };
    std::atomic<float> gainReductionDb[2] { 0.0f, 0.0f };
    std::atomic<int> meterUpdateCount { 0 };
    std::atomic<int> hostTransportState { 0 };

    void resetLevels() noexcept
    {
        gainReductionDb[0].store (0.0f, std::memory_order_relaxed);
        gainReductionDb[1].store (0.0f, std::memory_order_relaxed);
        peakDb[0].store (-100.0f, std::memory_order_relaxed);
        peakDb[1].store (-100.0f, std::memory_order_relaxed);
    }
};
