#pragma once

#include <array>
#include <atomic>

// The developer tuning values that shape the clip modes. The advanced panel writes them on the
// message thread; the clip engine reads each once per chunk on the audio thread, so every one
// is an atomic of its own and a change is heard from the next chunk. They are never saved.
struct TuningValues
{
    static constexpr int numModes = 10;

    // The six shaping switches, in the order the advanced panel lists them.
    enum Toggle
    {
        memory = 0,
        slew,
        drive,
        staticBias,
        dynBias,
        transient,
        numToggles
    };

    struct DspToggles
    {
        std::atomic<bool> memory { true };     // Tape, Iron, Console, Crush
        std::atomic<bool> slew { true };       // Tape
        std::atomic<bool> drive { true };      // every mode: off means no shaping at all
        std::atomic<bool> staticBias { true }; // Tube, Diode, FET, Crush
        std::atomic<bool> dynBias { true };    // Tube, Diode, FET, Crush
        std::atomic<bool> transient { true };  // FET, Console
    };

    // Defaults and limits.
    static constexpr float defaultExciterAmount = 0.45f, maxExciterAmount = 1.0f;
    static constexpr float defaultRectifierAmount = 0.18f, maxRectifierAmount = 0.5f;
    static constexpr float defaultTransientAmount = 1.0f, maxTransientAmount = 4.0f;
    static constexpr float defaultLowCutHz = 0.0f, maxLowCutHz = 500.0f;
    static constexpr float defaultStereoMismatch = 0.0f, maxStereoMismatch = 0.05f;
    static constexpr float defaultSaturationPush = 2.5f, maxSaturationPush = 8.0f;
    static constexpr float defaultModeGainDb = 0.0f, minModeGainDb = -6.0f, maxModeGainDb = 6.0f;
    static constexpr float minModeTrimDb = -12.0f, maxModeTrimDb = 6.0f;
    static constexpr float defaultModeEqAmount = 2.0f, minModeEqAmount = 1.0f, maxModeEqAmount = 5.0f;

    // Per-mode trim in ClipMode order: evens out the level the modes reach at full drive.
    static constexpr std::array<float, numModes> defaultModeTrimDb { -4.7f, -4.9f, -3.6f, -6.8f, -2.3f,
                                                                     0.7f, -5.1f, -4.7f, -8.55f, -0.3f };

    TuningValues() noexcept { resetToDefaults(); }

    // Every value back to its default (message thread).
    void resetToDefaults() noexcept;
    // Only the three per-mode arrays back to their defaults.
    void resetModeArraysToDefaults() noexcept;

    // Setters clamp to the limits above; the per-mode ones ignore an index outside 0..9.
    void setExciterAmount (float v) noexcept;
    void setRectifierAmount (float v) noexcept;
    void setTransientAmount (float v) noexcept;
    void setPreLowCutHz (float v) noexcept;
    void setPostLowCutHz (float v) noexcept;
    void setStereoMismatch (float v) noexcept;
    void setSaturationPush (float v) noexcept;
    void setModeGainDb (int mode, float db) noexcept;
    void setModeTrimDb (int mode, float db) noexcept;
    void setModeEqAmount (int mode, float amount) noexcept;

    float getExciterAmount() const noexcept { return exciterAmount.load (std::memory_order_relaxed); }
    float getRectifierAmount() const noexcept { return rectifierAmount.load (std::memory_order_relaxed); }
    float getTransientAmount() const noexcept { return transientAmount.load (std::memory_order_relaxed); }
    float getPreLowCutHz() const noexcept { return preLowCutHz.load (std::memory_order_relaxed); }
    float getPostLowCutHz() const noexcept { return postLowCutHz.load (std::memory_order_relaxed); }
    float getStereoMismatch() const noexcept { return stereoMismatch.load (std::memory_order_relaxed); }
    float getSaturationPush() const noexcept { return saturationPush.load (std::memory_order_relaxed); }
    // An index outside 0..9 gives 0, 0 and 1.
    float getModeGainDb (int mode) const noexcept;
    float getModeTrimDb (int mode) const noexcept;
    float getModeEqAmount (int mode) const noexcept;

    // The six toggles by index (Toggle order); an unknown index reads false and is not written.
    bool getToggle (int toggle) const noexcept;
    void setToggle (int toggle, bool on) noexcept;

    DspToggles dspToggles;
    std::atomic<float> exciterAmount { defaultExciterAmount };
    std::atomic<float> rectifierAmount { defaultRectifierAmount };
    std::atomic<float> transientAmount { defaultTransientAmount };
    std::atomic<float> preLowCutHz { defaultLowCutHz };
    std::atomic<float> postLowCutHz { defaultLowCutHz };
    std::atomic<float> stereoMismatch { defaultStereoMismatch };
    std::atomic<float> saturationPush { defaultSaturationPush };
    std::array<std::atomic<float>, numModes> modeGainDb {};
    std::array<std::atomic<float>, numModes> modeTrimDb {};
    std::array<std::atomic<float>, numModes> modeEqAmount {};

private:
    const std::atomic<bool>* toggleField (int toggle) const noexcept;
};
