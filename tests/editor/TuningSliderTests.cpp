// The tuning slider as a user handles it: typed values, the double click and the Alt-click.

#include "kit/KitTestSupport.h"
#include "support/TestHelpers.h"

#include "ui/editor/TuningSlider.h"

#include <gtest/gtest.h>

namespace
{
    juce::Label* textBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    // Types into the slider's text box and presses Return, as a user does.
    void typeInto (juce::Slider& slider, const juce::String& text)
    {
        auto* box = textBoxOf (slider);
        ASSERT_NE (box, nullptr);
        box->showEditor();
        auto* editor = box->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, true);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        // The text editor hands Return on through a posted message.
        ASSERT_TRUE (TestHelpers::flushMessages());
    }

    struct SliderFixture : ::testing::Test
    {
        SliderFixture()
        {
            slider.setBounds (0, 0, 147, 26);
            slider.onValueChange = [this] { written.push_back (slider.getValue()); };
        }

        TuningSlider slider;
        std::vector<double> written;
    };
} // namespace

TEST_F (SliderFixture, TypedValuesAreClampedSnappedAndShownAtTheStepsPrecision)
{
    const struct
    {
        double minimum, maximum, step, opening;
        const char* suffix;
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {
        { 0.0, 8.0, 0.01, 2.5, "", "9", 8.0, "8.00" },              // "SAT PUSH"
        { 0.0, 500.0, 1.0, 0.0, "", "600", 500.0, "500" },           // "PRE LOWCUT"
        { 0.0, 500.0, 1.0, 0.0, "", "79.6 Hz", 80.0, "80" },
        { 0.0, 0.05, 0.001, 0.0, "", "0,012", 0.012, "0.012" },      // "STEREO MIS": a thousandth stays
        { 0.0, 0.05, 0.001, 0.0, "", "0.0151", 0.015, "0.015" },
        { -12.0, 6.0, 0.01, -4.7, " dB", "-20 dB", -12.0, "-12.00 dB" },
        { 1.0, 5.0, 0.01, 2.0, "x", "3.25x", 3.25, "3.25x" },
        { 0.0, 1.0, 0.01, 0.45, "", "loud", 0.45, "0.45" },          // no number: nothing changes
        { 0.0, 1.0, 0.01, 0.45, "", "", 0.45, "0.45" },
    };

    for (const auto& c : cases)
    {
        written.clear();
        slider.configure (c.minimum, c.maximum, c.step, c.opening, c.suffix);
        typeInto (slider, c.typed);

        EXPECT_NEAR (slider.getValue(), c.stored, 1.0e-9) << c.typed;
        EXPECT_EQ (textBoxOf (slider)->getText(), juce::String (c.shown)) << c.typed;

        if (std::abs (c.stored - c.opening) > 1.0e-9)
        {
            ASSERT_EQ (written.size(), 1u) << c.typed;
            EXPECT_NEAR (written.back(), c.stored, 1.0e-9);
        }
        else
        {
            EXPECT_TRUE (written.empty()) << c.typed;
        }
    }
}

TEST_F (SliderFixture, DoubleClickOpensTypingAndAltClickReturnsToTheOpeningValue)
{
    slider.configure (0.0, 1.0, 0.01, 0.45, "");
    slider.setValue (0.8, juce::sendNotificationSync);
    written.clear();

    // A double click opens the text box and leaves the value alone.
    slider.mouseDoubleClick (KitTestSupport::mouseEvent (slider, { 40.0f, 13.0f }, KitTestSupport::leftButton(), 2));
    ASSERT_NE (textBoxOf (slider)->getCurrentTextEditor(), nullptr);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.8);
    EXPECT_TRUE (written.empty());
    textBoxOf (slider)->hideEditor (true);

    // An Alt-click returns to the value the window opened with, not to a default, and says so.
    const auto altClick = KitTestSupport::mouseEvent (slider, { 40.0f, 13.0f },
                                                      KitTestSupport::leftButton().withFlags (juce::ModifierKeys::altModifier));
    slider.mouseDown (altClick);
    slider.mouseUp (altClick);
    EXPECT_NEAR (slider.getValue(), 0.45, 1.0e-9);
    ASSERT_EQ (written.size(), 1u);
    EXPECT_NEAR (written.back(), 0.45, 1.0e-9);
}

TEST_F (SliderFixture, AnOpeningValueJustOutsideTheRangeStillResets)
{
    // The processor keeps floats: 0.05f is a hair above the slider's 0.05.
    slider.configure (0.0, 0.05, 0.001, (double) 0.05f, "");
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.05);
    EXPECT_EQ (textBoxOf (slider)->getText(), "0.050");

    slider.setValue (0.01, juce::sendNotificationSync);
    const auto altClick = KitTestSupport::mouseEvent (slider, { 40.0f, 13.0f },
                                                      KitTestSupport::leftButton().withFlags (juce::ModifierKeys::altModifier));
    slider.mouseDown (altClick);
    slider.mouseUp (altClick);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.05);
}
