/*
 * Computes every rectangle of the advanced panel from its width alone. A first column of fixed
 * width sits at left, and two equal columns are sized from what remains. Rows step by rowPitch
 * from top, while the TRIM and EQ rows use a tighter pitch derived from unit. Controls shown on
 * different pages share rectangles.
 */
#include "AdvancedPanelGrid.h"

namespace
{
    int scaled (float factor) noexcept
    {
        // The factor is multiplied by 16 and rounded: 4.6 gives 73.6, which rounds to 74; 1.35
        // gives 22; 1.65 gives 26.
        return juce::roundToInt (factor * (float) AdvancedPanelGrid::unit);
    }
} // namespace

AdvancedPanelGrid AdvancedPanelGrid::forPanelWidth (int panelWidth)
{
    AdvancedPanelGrid grid;

    // For an 800-pixel panel, spare is 800 - 18 - 221 - 32 - 18 = 511, so columnWidth is 255,
    // column2 starts at 255 and column3 at 526. The jmax floors each column at labelWidth, which
    // is 90.
    const int spare = panelWidth - left - firstColumnWidth - 2 * columnGap - rightMargin;
    grid.columnWidth = juce::jmax (labelWidth, spare / 2);
    grid.column2 = left + firstColumnWidth + columnGap;
    grid.column3 = grid.column2 + grid.columnWidth + columnGap;

    const int c = grid.columnWidth;
    auto rowTop = [] (int row) { return top + rowPitch * row; };

    grid.pageButton = { left, 9, firstColumnWidth, toggleHeight };

    // First column: a 74-pixel caption, then the slider with its text box.
    const int captionWidth = scaled (4.6f);
    const int captionHeight = scaled (1.35f);
    const int sliderHeight = scaled (1.65f);

    auto firstColumnRow = [&] (int row)
    {
        const int y = rowTop (row);
        return Row { { left, y, captionWidth, captionHeight },
                     { left + captionWidth, y - 1, firstColumnWidth - captionWidth, sliderHeight } };
    };

    grid.exciter = firstColumnRow (0);
    grid.rectifier = firstColumnRow (1);
    grid.transient = firstColumnRow (2);
    grid.stereoMismatch = firstColumnRow (3);
    grid.saturationPush = firstColumnRow (0); // shares the exciter's row on another page

    grid.memoryToggle = { left, rowTop (4), firstColumnWidth, toggleHeight };
    grid.slewToggle = { left, rowTop (5), firstColumnWidth, toggleHeight };
    grid.dynBiasToggle = { left, rowTop (6), firstColumnWidth, toggleHeight };
    grid.transientToggle = { left, rowTop (7), firstColumnWidth, toggleHeight };

    grid.grReleaseLabel = { left, top, firstColumnWidth, 22 };
    grid.grReleaseKnob = { left + 62, top + 22, 96, 96 };

    // Columns two and three.
    auto wideRow = [&] (int column, int row)
    {
        const int y = rowTop (row);
        return Row { { column, y, labelWidth, 22 }, { column + labelWidth, y - 1, c - labelWidth, 26 } };
    };

    // Modes 0 to 5 fill rows 0 to 5 of column two; modes 6 to 9 fill rows 0 to 3 of column three.
    for (int i = 0; i < numModes; ++i)
        grid.modeGain[(size_t) i] = i < 6 ? wideRow (grid.column2, i) : wideRow (grid.column3, i - 6);

    for (int k = 0; k < 2; ++k)
        grid.lowCut[(size_t) k] = wideRow (grid.column2, k);

    // The TRIM and EQ rows are 17 pixels apart: a slider taller than that would lay its text
    // box over the next row's, so each slider is exactly one row tall.
    const int compactPitch = scaled (1.08f);
    const int compactLabelHeight = scaled (1.05f);
    const int compactSliderHeight = compactPitch;

    for (int i = 0; i < numModes; ++i)
    {
        const int y = top + compactPitch * i;
        grid.modeTrim[(size_t) i] = { { grid.column2, y, labelWidth, compactLabelHeight },
                                      { grid.column2 + labelWidth, y - 1, c - labelWidth, compactSliderHeight } };
        grid.modeEq[(size_t) i] = { { grid.column3, y, labelWidth, compactLabelHeight },
                                    { grid.column3 + labelWidth, y - 1, c - labelWidth, compactSliderHeight } };
    }

    // Both toggles sit on row 6, at y = 39 + 156 = 195, and each spans a full column.
    grid.driveToggle = { grid.column2, rowTop (6), c, toggleHeight };
    grid.staticBiasToggle = { grid.column3, rowTop (6), c, toggleHeight };

    return grid;
}
