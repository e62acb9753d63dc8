/*
 * Holds the developer tuning values as separate relaxed atomics: setters clamp each value to its
 * limits before storing, and getters load it with no further checks. Per-mode values are reached
 * by an index that is range-checked, so a bad index is ignored on write and gives a fixed value on
 * read. The toggles are reached through one switch that maps an index to its field, shared by the
 * getter and the setter.
 */
#include "TuningValues.h"

#include <algorithm>

namespace
{
    float clampValue (float v, float lo, float hi) noexcept
    {
        return std::clamp (v, lo, hi);
    }

    bool isModeIndex (int mode) noexcept
    {
        return mode >= 0 && mode < TuningValues::numModes;
    }

    // Relaxed order: each value arrives on its own, so a reader may see one new value next to an
    // older one.
    void store (std::atomic<float>& field, float v) noexcept
    {
        field.store (v, std::memory_order_relaxed);
    }
} // namespace

void TuningValues::resetToDefaults() noexcept
{
    for (int t = 0; t < numToggles; ++t)
        setToggle (t, true);

    // Single values first, then the per-mode arrays; the toggles above go through setToggle by
    // index, so every Toggle from memory to transient is switched on.
    store (exciterAmount, defaultExciterAmount);
    store (rectifierAmount, defaultRectifierAmount);
    store (transientAmount, defaultTransientAmount);
    store (preLowCutHz, defaultLowCutHz);
    store (postLowCutHz, defaultLowCutHz);
    store (stereoMismatch, defaultStereoMismatch);
    store (saturationPush, defaultSaturationPush);
    resetModeArraysToDefaults();
}

void TuningValues::resetModeArraysToDefaults() noexcept
{
    for (size_t m = 0; m < (size_t) numModes; ++m)
    {
        store (modeGainDb[m], defaultModeGainDb);
        // Only the trim has a value per mode; gain and EQ amount share one default.
        store (modeTrimDb[m], defaultModeTrimDb[m]);
        store (modeEqAmount[m], defaultModeEqAmount);
    }
}

// Every lower limit here is 0, so a negative value stores 0, and e.g. setExciterAmount (1.5)
// stores 1.0.
void TuningValues::setExciterAmount (float v) noexcept { store (exciterAmount, clampValue (v, 0.0f, maxExciterAmount)); }
void TuningValues::setRectifierAmount (float v) noexcept { store (rectifierAmount, clampValue (v, 0.0f, maxRectifierAmount)); }
void TuningValues::setTransientAmount (float v) noexcept { store (transientAmount, clampValue (v, 0.0f, maxTransientAmount)); }
void TuningValues::setPreLowCutHz (float v) noexcept { store (preLowCutHz, clampValue (v, 0.0f, maxLowCutHz)); }
void TuningValues::setPostLowCutHz (float v) noexcept { store (postLowCutHz, clampValue (v, 0.0f, maxLowCutHz)); }
void TuningValues::setStereoMismatch (float v) noexcept { store (stereoMismatch, clampValue (v, 0.0f, maxStereoMismatch)); }
void TuningValues::setSaturationPush (float v) noexcept { store (saturationPush, clampValue (v, 0.0f, maxSaturationPush)); }

// An index outside 0..9 writes nothing at all and raises no error.
void TuningValues::setModeGainDb (int mode, float db) noexcept
{
    if (isModeIndex (mode))
        store (modeGainDb[(size_t) mode], clampValue (db, minModeGainDb, maxModeGainDb));
}

void TuningValues::setModeTrimDb (int mode, float db) noexcept
{
    if (isModeIndex (mode))
        store (modeTrimDb[(size_t) mode], clampValue (db, minModeTrimDb, maxModeTrimDb));
}

void TuningValues::setModeEqAmount (int mode, float amount) noexcept
{
    if (isModeIndex (mode))
        store (modeEqAmount[(size_t) mode], clampValue (amount, minModeEqAmount, maxModeEqAmount));
}

float TuningValues::getModeGainDb (int mode) const noexcept
{
    return isModeIndex (mode) ? modeGainDb[(size_t) mode].load (std::memory_order_relaxed) : 0.0f;
}

float TuningValues::getModeTrimDb (int mode) const noexcept
{
    return isModeIndex (mode) ? modeTrimDb[(size_t) mode].load (std::memory_order_relaxed) : 0.0f;
}

float TuningValues::getModeEqAmount (int mode) const noexcept
{
    // The fallback of 1 equals minModeEqAmount, the lowest amount a setter can store.
    return isModeIndex (mode) ? modeEqAmount[(size_t) mode].load (std::memory_order_relaxed) : 1.0f;
}

// Returns a const pointer so the const getter can use it as well; nullptr is what marks an unknown
// index.
const std::atomic<bool>* TuningValues::toggleField (int toggle) const noexcept
{
    switch (toggle)
    {
        case memory:     return &dspToggles.memory;
        case slew:       return &dspToggles.slew;
        case drive:      return &dspToggles.drive;
        case staticBias: return &dspToggles.staticBias;
        case dynBias:    return &dspToggles.dynBias;
        case transient:  return &dspToggles.transient;
        default:         return nullptr;
    }
}

bool TuningValues::getToggle (int toggle) const noexcept
{
    const auto* field = toggleField (toggle);
    return field != nullptr && field->load (std::memory_order_relaxed);
}

void TuningValues::setToggle (int toggle, bool on) noexcept
{
    // The const_cast is sound because setToggle is a non-const member, so the field it writes
    // belongs to an object that may be changed.
    if (auto* field = const_cast<std::atomic<bool>*> (toggleField (toggle)))
        field->store (on, std::memory_order_relaxed);
}
