/*
 * Maps each tuning field to its slider spec, its getter and its setter on TuningValues, so the
 * editor can build, read and write every slider through one Field value. The three switches must
 * cover the same fields. The per-mode fields pass the clip mode on to TuningValues, and the scalar
 * fields ignore it.
 */
#include "TuningControls.h"

namespace TuningControls
{
    // Returns the slider spec for one field: its range, step, text suffix and panel page, with
    // ranges given as doubles.
    Spec specFor (Field field)
    {
        // The ranges are written out as doubles: the float limits of TuningValues would give
        // a slider a top end such as 0.0500000007.
        switch (field)
        {
            case Field::exciter:        return { field, 0.0, 1.0, 0.01, "", dspPage };
            case Field::rectifier:      return { field, 0.0, 0.5, 0.01, "", dspPage };
            case Field::transient:      return { field, 0.0, 4.0, 0.01, "", dspPage };
            case Field::stereoMismatch: return { field, 0.0, 0.05, 0.001, "", dspPage };
            case Field::saturationPush: return { field, 0.0, 8.0, 0.01, "", drivePage };
            case Field::preLowCut:      return { field, 0.0, 500.0, 1.0, "", dspPage };
            case Field::postLowCut:     return { field, 0.0, 500.0, 1.0, "", dspPage };
            // Mode gain sits on the comp page, while mode trim and mode EQ sit on the drive page.
            // Each suffix is a string literal, so the Spec can keep the pointer for as long as it
            // likes.
            case Field::modeGain:       return { field, -6.0, 6.0, 0.01, " dB", compPage };
            case Field::modeTrim:       return { field, -12.0, 6.0, 0.01, " dB", drivePage };
            case Field::modeEq:         return { field, 1.0, 5.0, 0.01, "x", drivePage };
        }

        // Reached only for a value outside the enumerators, such as one cast from an int. It gives
        // a plain 0..1 slider on the first page.
        return { field, 0.0, 1.0, 0.01, "", dspPage };
    }

    float read (const TuningValues& tuning, Field field, int mode)
    {
        switch (field)
        {
            case Field::exciter:        return tuning.getExciterAmount();
            case Field::rectifier:      return tuning.getRectifierAmount();
            case Field::transient:      return tuning.getTransientAmount();
            case Field::stereoMismatch: return tuning.getStereoMismatch();
            case Field::saturationPush: return tuning.getSaturationPush();
            case Field::preLowCut:      return tuning.getPreLowCutHz();
            case Field::postLowCut:     return tuning.getPostLowCutHz();
            // The mode is passed on exactly as given.
            case Field::modeGain:       return tuning.getModeGainDb (mode);
            case Field::modeTrim:       return tuning.getModeTrimDb (mode);
            case Field::modeEq:         return tuning.getModeEqAmount (mode);
        }

        // Like the fallback in specFor, this is reached only for a value outside the enumerators.
        return 0.0f;
    }

    void write (TuningValues& tuning, Field field, int mode, double value)
    {
        // The setters clamp to the same limits as the sliders' ranges.
        const auto v = (float) value;

        // There is no default case, so a value outside the enumerators writes nothing. The scalar
        // fields never look at `mode`.
        switch (field)
        {
            case Field::exciter:        tuning.setExciterAmount (v); break;
            case Field::rectifier:      tuning.setRectifierAmount (v); break;
            case Field::transient:      tuning.setTransientAmount (v); break;
            case Field::stereoMismatch: tuning.setStereoMismatch (v); break;
            case Field::saturationPush: tuning.setSaturationPush (v); break;
            case Field::preLowCut:      tuning.setPreLowCutHz (v); break;
            case Field::postLowCut:     tuning.setPostLowCutHz (v); break;
            case Field::modeGain:       tuning.setModeGainDb (mode, v); break;
            case Field::modeTrim:       tuning.setModeTrimDb (mode, v); break;
            case Field::modeEq:         tuning.setModeEqAmount (mode, v); break;
        }
    }
} // namespace TuningControls
