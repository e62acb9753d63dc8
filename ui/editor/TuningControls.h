#pragma once

#include "processor/dsp/TuningValues.h"

#include <array>

// What each tuning slider of the advanced panel edits: its field, its range and step, its
// unit and its page. The editor builds its sliders from this table and writes through it.
namespace TuningControls
{
    enum class Field
    {
        exciter,
        rectifier,
        transient,
        stereoMismatch,
        saturationPush,
        preLowCut,
        postLowCut,
        modeGain,
        modeTrim,
        modeEq
    };

    enum Page
    {
        dspPage = 0,
        drivePage,
        compPage,
        meterPage
    };

    struct Spec
    {
        Field field;
        double minimum, maximum, step;
        const char* suffix;
        int page;
    };

    Spec specFor (Field field);

    // The field's current value; `mode` picks the clip mode of the per-mode fields.
    float read (const TuningValues& tuning, Field field, int mode = 0);

    // Writes the value clamped to the field's limits. The per-mode fields ignore a mode
    // outside 0..9. Message thread; the audio thread picks it up at its next chunk.
    void write (TuningValues& tuning, Field field, int mode, double value);

    // Every field, the scalars first and the per-mode fields last.
    constexpr std::array<Field, 10> allFields { Field::exciter, Field::rectifier, Field::transient,
                                                Field::stereoMismatch, Field::saturationPush,
                                                Field::preLowCut, Field::postLowCut,
                                                Field::modeGain, Field::modeTrim, Field::modeEq };

    constexpr bool isPerMode (Field field)
    {
        return field == Field::modeGain || field == Field::modeTrim || field == Field::modeEq;
    }
} // namespace TuningControls
