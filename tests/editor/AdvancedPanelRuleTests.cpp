// The advanced and information panels' rules that need no window: the grid, the value texts
// and typed values, the page cycle, what each tuning slider writes, and the web addresses.

#include "ui/editor/AdvancedPanelGrid.h"
#include "ui/editor/AdvancedPanelTexts.h"
#include "ui/editor/TuningControls.h"
#include "ui/editor/WebAddressOpener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    using Rect = juce::Rectangle<int>;

    // Each rectangle carries a name so that a failed containment or overlap check says which
    // control it was. A row's caption and slider are pushed as two entries under one name.
    struct Placed
    {
        const char* name;
        Rect bounds;
    };

    // Every rectangle a page shows (captions and sliders separately), with the page button.
    std::vector<std::vector<Placed>> pagesOf (const AdvancedPanelGrid& g)
    {
        // There are four pages, indexed as the page cycle runs. Page 0 holds the DSP rows and
        // toggles, page 1 the saturation push with trim and EQ per mode, page 2 the gain per mode,
        // and page 3 the meter's release controls. These match the pages that specFor gives in the
        // TuningControls test.
        std::vector<std::vector<Placed>> pages (4);

        // The caption and slider go in as separate rectangles, so a row whose slider runs into its
        // own caption fails the overlap check too.
        auto addRow = [] (std::vector<Placed>& page, const char* name, const AdvancedPanelGrid::Row& row)
        {
            page.push_back ({ name, row.label });
            page.push_back ({ name, row.slider });
        };

        // The page button is shown on every page, so every control is checked against it.
        for (auto& page : pages)
            page.push_back ({ "page button", g.pageButton });

        addRow (pages[0], "exciter", g.exciter);
        addRow (pages[0], "rectifier", g.rectifier);
        addRow (pages[0], "transient", g.transient);
        addRow (pages[0], "stereo mismatch", g.stereoMismatch);
        addRow (pages[0], "pre lowcut", g.lowCut[0]);
        addRow (pages[0], "post lowcut", g.lowCut[1]);
        // Toggles are a single rectangle with no caption. Each Placed is copied into the binding
        // and pushed again under its name.
        for (auto [name, r] : { Placed { "memory", g.memoryToggle }, Placed { "slew", g.slewToggle },
                                Placed { "dyn bias", g.dynBiasToggle }, Placed { "transient toggle", g.transientToggle },
                                Placed { "drive", g.driveToggle }, Placed { "static bias", g.staticBiasToggle } })
            pages[0].push_back ({ name, r });

        addRow (pages[1], "sat push", g.saturationPush);
        // There are ten modes. Trim and EQ rows share page 1 in two columns, and gain rows fill
        // page 2 on their own.
        for (size_t i = 0; i < 10; ++i)
        {
            addRow (pages[1], "trim", g.modeTrim[i]);
            addRow (pages[1], "eq", g.modeEq[i]);
            addRow (pages[2], "gain", g.modeGain[i]);
        }

        // The meter page holds only the release caption and knob, so it has three rectangles with
        // the page button.
        pages[3].push_back ({ "gr release label", g.grReleaseLabel });
        pages[3].push_back ({ "gr release knob", g.grReleaseKnob });
        return pages;
    }
} // namespace

// Page 0 has 1 + 6×2 + 6 = 19 rectangles, page 1 has 1 + 2 + 40 = 43, page 2 has 21 and page 3 has
// 3. Every pair on a page is compared.
TEST (AdvancedPanelGrid, EveryControlLiesInsideThePanelAndNoTwoOnOnePageOverlap)
{
    // 728 is the panel at the window's fixed size, 1056 the widest the window would allow.
    for (int panelWidth : { 728, 900, 1056 })
    {
        // The layout is computed from the width alone. The height is taken as 264 in every case.
        const auto grid = AdvancedPanelGrid::forPanelWidth (panelWidth);
        const Rect panel (0, 0, panelWidth, 264);
        const auto pages = pagesOf (grid);

        for (size_t p = 0; p < pages.size(); ++p)
        {
            const auto& page = pages[p];

            for (size_t a = 0; a < page.size(); ++a)
            {
                // contains requires the whole rectangle inside the panel, edges included, so a
                // control reaching x = panelWidth + 1 fails.
                EXPECT_TRUE (panel.contains (page[a].bounds))
                    << page[a].name << " " << page[a].bounds.toString() << " at width " << panelWidth;

                // Starting b at a + 1 compares each unordered pair once. JUCE's intersects needs a
                // positive overlap, so rectangles that only touch pass. This matters because every
                // slider starts exactly at its caption's right edge.
                for (size_t b = a + 1; b < page.size(); ++b)
                    EXPECT_FALSE (page[a].bounds.intersects (page[b].bounds))
                        << page[a].name << " and " << page[b].name << " on page " << p << " at width " << panelWidth;
            }
        }
    }
}

TEST (AdvancedPanelGrid, FitsTheFixedWindowWithTheColumnsInTheirOrder)
{
    // The columns at 728 run 18–239, 255–474 and 490–709, with 16-pixel gaps between them. So
    // column3 = 255 + 219 + 16 = 490.
    const auto g = AdvancedPanelGrid::forPanelWidth (728);

    // The two right-hand columns share the width evenly, with the left margin repeated on the right.
    EXPECT_EQ (g.column2, 255);
    EXPECT_EQ (g.columnWidth, 219);
    EXPECT_EQ (g.column3, 490);
    // A mode row's caption and slider take 90 + 129 = 219, the column width. The EQ column
    // therefore ends at 490 + 219 = 709.
    EXPECT_EQ (g.modeEq[0].slider.getRight(), 709);
    EXPECT_EQ (g.staticBiasToggle, Rect (490, 195, 219, 25));
    EXPECT_EQ (g.driveToggle, Rect (255, 195, 219, 25));

    // The first column is as designed.
    EXPECT_EQ (g.pageButton, Rect (18, 9, 221, 25));
    // The exciter caption spans 18–92, and its slider spans 92–239, ending at the page button's
    // right edge. The slider sits one pixel higher and four taller than its caption.
    EXPECT_EQ (g.exciter.label, Rect (18, 39, 74, 22));
    EXPECT_EQ (g.exciter.slider, Rect (92, 38, 147, 26));
    // First-column rows step by 26 (38, 64, 90, 116), so the stereo mismatch slider is the fourth
    // row after exciter, rectifier and transient.
    EXPECT_EQ (g.stereoMismatch.slider, Rect (92, 116, 147, 26));
    // On the drive page the saturation push takes the exciter's slot, which is why it has a page
    // of its own.
    EXPECT_EQ (g.saturationPush.slider, g.exciter.slider);
    // The memory and transient toggles are 78 = 3 × 26 apart, keeping the first column's 26-pixel
    // row step.
    EXPECT_EQ (g.memoryToggle, Rect (18, 143, 221, 25));
    EXPECT_EQ (g.transientToggle, Rect (18, 221, 221, 25));
    EXPECT_EQ (g.grReleaseLabel, Rect (18, 39, 221, 22));
    // The 96-pixel knob spans 80–176, inside the first column's 18–239.
    EXPECT_EQ (g.grReleaseKnob, Rect (80, 61, 96, 96));

    // Each row: a 90-pixel caption with its slider right after it, rows in mode order.
    for (size_t i = 0; i < 10; ++i)
    {
        // The rows are reached through pointers so that one loop checks the three row kinds
        // without copying them.
        for (const auto* row : { &g.modeGain[i], &g.modeTrim[i], &g.modeEq[i] })
        {
            EXPECT_EQ (row->label.getWidth(), 90);
            EXPECT_EQ (row->slider.getX(), row->label.getRight());
            EXPECT_EQ (row->slider.getWidth(), 129);
        }

        // Trim rows are 17 high and packed 17 apart, so ten of them run from y 39 to 209. Gain
        // rows step 26 instead.
        EXPECT_EQ (g.modeTrim[i].slider.getHeight(), 17);

        EXPECT_EQ (g.modeTrim[i].label, Rect (255, 39 + 17 * (int) i, 90, 17));
        EXPECT_EQ (g.modeEq[i].label.getPosition(), juce::Point<int> (490, 39 + 17 * (int) i));
        // Gain rows do not fit ten to a column at 26 apart. The first six fill column 2, and the
        // rest restart at the top of column 3, for example i = 7 at (490, 65).
        EXPECT_EQ (g.modeGain[i].label.getPosition(),
                   i < 6 ? juce::Point<int> (255, 39 + 26 * (int) i) : juce::Point<int> (490, 39 + 26 * ((int) i - 6)));
    }

    EXPECT_EQ (g.lowCut[0].label.getPosition(), juce::Point<int> (255, 39));
    // The post lowcut slider starts at 255 + 90 = 345, like a mode row, and sits one row (26)
    // below the top at 38 + 26 = 64.
    EXPECT_EQ (g.lowCut[1].slider, Rect (345, 64, 129, 26));
}

// The decimals are as many as the step needs: 0.05 needs 2 and 0.0025 needs 4. A step of 0 falls
// back to 2.
TEST (AdvancedPanelTexts, DecimalsFollowTheStep)
{
    const struct
    {
        double step;
        int decimals;
    } cases[] = { { 1.0, 0 }, { 0.5, 1 }, { 0.1, 1 }, { 0.01, 2 }, { 0.05, 2 }, { 0.001, 3 }, { 0.0025, 4 }, { 0.0, 2 } };

    for (const auto& c : cases)
        EXPECT_EQ (AdvancedPanelTexts::decimalsForStep (c.step), c.decimals) << c.step;
}

TEST (AdvancedPanelTexts, ValueTextsShowEveryStep)
{
    const struct
    {
        double value, step;
        const char* suffix;
        const char* text;
    } cases[] = {
        { 0.012, 0.001, "", "0.012" },    // steps of a thousandth read apart
        { 0.015, 0.001, "", "0.015" },
        { 0.05, 0.001, "", "0.050" },
        { 0.45, 0.01, "", "0.45" },
        { -4.7, 0.01, " dB", "-4.70 dB" },
        { -8.55, 0.01, " dB", "-8.55 dB" },
        { -0.001, 0.01, " dB", "0.00 dB" }, // never "-0.00"
        { 2.0, 0.01, "x", "2.00x" },
        { 500.0, 1.0, "", "500" },
        { 123.6, 1.0, "", "124" },
        { 0.4, 0.01, "", "0.40" },
    };

    // The rows include a value rounded to the step's decimals (123.6 with step 1 gives "124") and
    // a tiny negative that rounds to zero. The zero is shown without its sign.
    for (const auto& c : cases)
        EXPECT_EQ (AdvancedPanelTexts::valueText (c.value, c.step, c.suffix), juce::String (c.text)) << c.text;
}

TEST (AdvancedPanelTexts, TypedValuesAreReadWithOrWithoutTheirUnit)
{
    const struct
    {
        const char* text;
        bool isNumber;
        double value;
    } cases[] = {
        { "9", true, 9.0 }, { " 0,5 ", true, 0.5 }, { "-3 dB", true, -3.0 }, { "-3dB", true, -3.0 },
        { "2.5x", true, 2.5 }, { "120 Hz", true, 120.0 }, { "+4", true, 4.0 }, { "0.012", true, 0.012 },
        { "", false, 0.0 }, { "abc", false, 0.0 }, { "1.2.3", false, 0.0 }, { "dB", false, 0.0 }, { "3 kHz", false, 0.0 },
    };

    // A decimal comma is accepted, and a dB, x or Hz unit is accepted with or without a space.
    // Another unit ("3 kHz"), a unit alone, two points or empty text gives no value.
    for (const auto& c : cases)
    {
        const auto parsed = AdvancedPanelTexts::parseTypedValue (c.text);
        // ASSERT stops this case before the empty optional would be dereferenced below.
        ASSERT_EQ (parsed.has_value(), c.isNumber) << c.text;

        if (c.isNumber)
        {
            EXPECT_DOUBLE_EQ (*parsed, c.value) << c.text;
        }
    }
}

TEST (AdvancedPanelTexts, TypedValuesAreClampedToTheRangeAndSnappedToTheStep)
{
    const struct
    {
        double typed, minimum, maximum, step, settled;
    } cases[] = {
        { 9.0, 0.0, 8.0, 0.01, 8.0 },       // "SAT PUSH"
        { 600.0, 0.0, 500.0, 1.0, 500.0 },  // "PRE LOWCUT"
        { -1.0, 0.0, 0.05, 0.001, 0.0 },
        { 0.0126, 0.0, 0.05, 0.001, 0.013 },
        { 12.4, 0.0, 500.0, 1.0, 12.0 },
        { -20.0, -12.0, 6.0, 0.01, -12.0 },
        { 0.5, 1.0, 5.0, 0.01, 1.0 },
        { 3.0, 0.01, 3.0, 0.01, 3.0 },
    };

    // The typed value is clamped to the range and then snapped to the nearest step, for example
    // 0.0126 with step 0.001 becomes 0.013. The result is compared within 1e-9 because such steps
    // are not exact in binary.
    for (const auto& c : cases)
        EXPECT_NEAR (AdvancedPanelTexts::settleTypedValue (c.typed, c.minimum, c.maximum, c.step), c.settled, 1.0e-9) << c.typed;
}

// Five expected texts with a nextPage after each walk the cycle 0, 1, 2, 3 and back to 0.
TEST (AdvancedPanelTexts, FourPageClicksComeBackToTheFirstPage)
{
    const char* expected[] = { "PAGE: DSP >", "PAGE: DRIVE >", "PAGE: COMP >", "PAGE: METER >", "PAGE: DSP >" };
    int page = 0;

    for (const char* text : expected)
    {
        EXPECT_EQ (AdvancedPanelTexts::pageButtonText (page), juce::String (text));
        page = AdvancedPanelTexts::nextPage (page);
    }

    // The toggle caption is the word followed by " ON" or " OFF".
    EXPECT_EQ (AdvancedPanelTexts::toggleText ("MEMORY", true), "MEMORY ON");
    EXPECT_EQ (AdvancedPanelTexts::toggleText ("STATIC BIAS", false), "STATIC BIAS OFF");
}

namespace
{
    // Every tuning value at once, to see which ones a write touched.
    std::vector<float> everyValue (const TuningValues& t)
    {
        // Fields are listed in allFields order, with a per-mode field taking ten entries in mode
        // order. Each index therefore stands for one field and mode, and a changed entry can be
        // counted.
        std::vector<float> values;

        for (auto field : TuningControls::allFields)
            for (int mode = 0; mode < (TuningControls::isPerMode (field) ? 10 : 1); ++mode)
                values.push_back (TuningControls::read (t, field, mode));

        return values;
    }
} // namespace

TEST (TuningControls, EachSliderWritesItsOwnFieldClampedToItsRange)
{
    using TuningControls::Field;

    const struct
    {
        Field field;
        double minimum, maximum;
        int page;
    } expected[] = {
        { Field::exciter, 0.0, 1.0, 0 }, { Field::rectifier, 0.0, 0.5, 0 }, { Field::transient, 0.0, 4.0, 0 },
        { Field::stereoMismatch, 0.0, 0.05, 0 }, { Field::saturationPush, 0.0, 8.0, 1 },
        { Field::preLowCut, 0.0, 500.0, 0 }, { Field::postLowCut, 0.0, 500.0, 0 },
        { Field::modeGain, -6.0, 6.0, 2 }, { Field::modeTrim, -12.0, 6.0, 1 }, { Field::modeEq, 1.0, 5.0, 1 },
    };

    // Each field's range and page must match the table, and the written values are checked against
    // the same bounds.
    for (const auto& e : expected)
    {
        const auto spec = TuningControls::specFor (e.field);
        EXPECT_DOUBLE_EQ (spec.minimum, e.minimum);
        EXPECT_DOUBLE_EQ (spec.maximum, e.maximum);
        EXPECT_EQ (spec.page, e.page);

        // Per-mode fields are tried at the first, a middle and the last mode. Other fields have
        // only mode 0.
        for (int mode : TuningControls::isPerMode (e.field) ? std::vector<int> { 0, 4, 9 } : std::vector<int> { 0 })
        {
            // A fresh TuningValues is used for each mode, so earlier writes cannot count as
            // changes here.
            TuningValues tuning;
            const auto before = everyValue (tuning);
            // The value is 30% into the range, for example −12 + 18 × 0.3 = −6.6 for the mode
            // trim.
            const double inside = e.minimum + (e.maximum - e.minimum) * 0.3;

            TuningControls::write (tuning, e.field, mode, inside);
            // read returns a float, so the double written is compared at float precision.
            EXPECT_FLOAT_EQ (TuningControls::read (tuning, e.field, mode), (float) inside);

            // Nothing but this one value moved.
            auto after = everyValue (tuning);
            // A count of exactly one proves the write reached only its own field and mode, and no
            // neighbouring mode.
            int changed = 0;
            for (size_t i = 0; i < before.size(); ++i)
                changed += before[i] != after[i] ? 1 : 0;
            EXPECT_EQ (changed, 1) << (int) e.field << " mode " << mode;

            // Writing 100 past either end must store the bound itself.
            TuningControls::write (tuning, e.field, mode, e.maximum + 100.0);
            EXPECT_FLOAT_EQ (TuningControls::read (tuning, e.field, mode), (float) e.maximum);
            TuningControls::write (tuning, e.field, mode, e.minimum - 100.0);
            EXPECT_FLOAT_EQ (TuningControls::read (tuning, e.field, mode), (float) e.minimum);
        }

        // Writing modes −1 and 10 must leave every value as it was.
        if (TuningControls::isPerMode (e.field))
        {
            TuningValues tuning;
            const auto before = everyValue (tuning);
            TuningControls::write (tuning, e.field, -1, e.maximum);
            TuningControls::write (tuning, e.field, 10, e.maximum);
            EXPECT_EQ (everyValue (tuning), before) << "a mode outside 0..9 is ignored";
        }
    }
}

TEST (WebAddressOpener, HandsEachAddressToItsLauncher)
{
    juce::StringArray opened;
    // The launcher is injected: it records each URL instead of opening it and answers true.
    WebAddressOpener opener ([&] (const juce::URL& url)
    {
        // The addresses are compared as text, with toString (true) keeping any parameters.
        opened.add (url.toString (true));
        return true;
    });

    EXPECT_TRUE (opener.open (WebAddressOpener::manualAddress()));
    EXPECT_TRUE (opener.open (WebAddressOpener::websiteAddress()));
    ASSERT_EQ (opened.size(), 2);
    EXPECT_EQ (opened[0], WebAddressOpener::manualAddress());
    EXPECT_EQ (opened[1], WebAddressOpener::websiteAddress());

    // The manual is the "/manuals" page of the same site as the home page.
    const juce::URL manual (WebAddressOpener::manualAddress()), site (WebAddressOpener::websiteAddress());
    // JUCE's getSubPath gives the path after the domain without its leading slash, hence
    // "manuals".
    EXPECT_EQ (manual.getSubPath(), "manuals");
    EXPECT_EQ (manual.getDomain(), site.getDomain());
    EXPECT_TRUE (site.isWellFormed());
}
