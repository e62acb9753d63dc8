#include "KitTestSupport.h"

#include "support/TestHelpers.h"
#include "ui/kit/InlineInputCapsule.h"
#include "ui/kit/InteractiveSlider.h"
#include "ui/kit/KitNumberParser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

namespace
{
    // A slider whose animation clocks the test moves by hand.
    struct ClockedSlider : InteractiveSlider
    {
        juce::uint32 now() const override { return clock; }
        juce::int64 wallClockMs() const override { return (juce::int64) clock; }

        void step (juce::uint32 ms)
        {
            clock += ms;
            advanceAnimation();
        }

        juce::uint32 clock = 5000;
    };

    struct CaptionFixture : ::testing::Test
    {
        CaptionFixture()
        {
            host.setSize (300, 200);
            host.addAndMakeVisible (slider);
            host.addAndMakeVisible (caption);
            slider.setBounds (50, 10, 80, 80);
            caption.setBounds (40, 100, 100, 24);
            caption.setText ("DRIVE", juce::dontSendNotification);
            slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            slider.setRange (0.0, 100.0);
            slider.setValue (25.0, juce::dontSendNotification);
            slider.setValueLabel (&caption);
        }

        void press()   { slider.mouseDown (KitTestSupport::mouseEvent (slider, { 40.0f, 40.0f }, KitTestSupport::leftButton())); }
        void release() { slider.mouseUp (KitTestSupport::mouseEvent (slider, { 40.0f, 40.0f }, KitTestSupport::leftButton())); }
        void doubleClick() { slider.mouseDoubleClick (KitTestSupport::mouseEvent (slider, { 40.0f, 40.0f }, KitTestSupport::leftButton(), 2)); }

        // Opens the capsule with a double click and types over its text; null when none opened.
        InlineInputCapsule* openCapsuleTyping (const juce::String& text)
        {
            doubleClick();
            auto* capsule = slider.getInputCapsule();

            if (capsule != nullptr)
                capsule->getEditor().setText (text, false);

            return capsule;
        }

        juce::Component host;
        ClockedSlider slider;
        juce::Label caption;
    };

    using TestHelpers::LoopWatch;

    // The capsule fades out over 50 ms on the clock, on a 16 ms timer, and then deletes itself.
    // Timed from just before it closes, in a round the loop kept pace in, its last tick came
    // within a gap of the loop of its due time and was seen within another: it is gone within
    // 50 ms, a tick, two gaps and some slack.
    constexpr juce::uint32 capsuleFadeOutBoundMs = 50u + 16u + 2 * LoopWatch::longestFreeGapMs + 50u;
} // namespace

TEST (KitNumberParser, ReadsPlainDecimalsAndCutsToTwoPlaces)
{
    InteractiveSlider slider;
    slider.setRange (-100.0, 100.0);
    slider.setValue (7.0, juce::dontSendNotification);

    struct Case { const char* text; double expected; };   // 7 means "unchanged"

    const Case cases[] {
        { "1,5", 1.5 },        { "+3", 3.0 },          { "-3", -3.0 },         { "5.", 5.0 },
        { ".5", 0.5 },         { "  12.25  ", 12.25 }, { "0.129", 0.12 },      { "-0.129", -0.12 },
        { "0.29", 0.29 },      { "2.3", 2.3 },         { "-2.3", -2.3 },       { "4.35", 4.35 },
        { "1.005", 1.0 },      { "99.99", 99.99 },     { "250", 100.0 },       { "-1e9", 7.0 },
        { "-250", -100.0 },    { "1-2", 7.0 },         { "1.2.3", 7.0 },       { "1,2,3", 7.0 },
        { "1.2,3", 7.0 },      { "1e3", 7.0 },         { "12 dB", 7.0 },       { "abc", 7.0 },
        { "", 7.0 },           { "   ", 7.0 },         { "-", 7.0 },           { "+", 7.0 },
        { ".", 7.0 },          { "+-1", 7.0 },         { "inf", 7.0 },         { "nan", 7.0 },
        { "0x10", 7.0 },       { "1" "000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                 "000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                 "000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                 "000000000000000000000000000000000000000000000000000000000000000000000000000000", 7.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (slider.getValueFromText (c.text), c.expected) << "'" << c.text << "'";

    // A number too small to hold in full precision is out of range, not zero.
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("0." + juce::String::repeatedString ("0", 310) + "1"), 7.0);
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("-0." + juce::String::repeatedString ("0", 400) + "1"), 7.0);
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("0." + juce::String::repeatedString ("0", 300)), 0.0) << "an exact zero is fine";
}

TEST (KitNumberParser, TruncationKeepsEveryTypedHundredth)
{
    // Every value from -20.00 to 20.00 in hundredths, typed as text, comes back as itself.
    for (int i = -2000; i <= 2000; ++i)
    {
        const auto text = juce::String ((double) i / 100.0, 2);
        const auto parsed = KitNumberParser::parseStrictNumber (text);
        ASSERT_TRUE (parsed.has_value()) << text;
        EXPECT_EQ (juce::roundToInt (KitNumberParser::truncateToHundredths (*parsed) * 100.0), i) << text;
        EXPECT_DOUBLE_EQ (KitNumberParser::truncateToHundredths (*parsed), (double) i / 100.0) << text;
    }
}

TEST (KitNumberParser, DoesNotDependOnTheProcessLocale)
{
    // Build a locale with a decimal comma in a private folder; the system has none installed.
    const auto folder = juce::File::createTempFile ("locales");
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("de_DE.UTF-8");
    const auto command = "localedef -i de_DE -f UTF-8 " + target.getFullPathName().quoted() + " >/dev/null 2>&1";

    if (std::system (command.toRawUTF8()) != 0 || ! target.exists())
    {
        folder.deleteRecursively();
        GTEST_SKIP() << "cannot build a comma-decimal locale here";
    }

    setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
    const std::string previous = std::setlocale (LC_NUMERIC, nullptr);
    ASSERT_NE (std::setlocale (LC_NUMERIC, "de_DE.UTF-8"), nullptr);

    // The C library now reads "1.5" as 1: the fault a strtod-based parser would have.
    EXPECT_EQ (std::strtod ("1.5", nullptr), 1.0);

    const auto point = KitNumberParser::parseStrictNumber ("1.5");
    const auto comma = KitNumberParser::parseStrictNumber ("1,5");
    const auto negative = KitNumberParser::parseStrictNumber ("-0.29");

    std::setlocale (LC_NUMERIC, previous.c_str());
    unsetenv ("LOCPATH");
    folder.deleteRecursively();

    ASSERT_TRUE (point && comma && negative);
    EXPECT_EQ (*point, 1.5);
    EXPECT_EQ (*comma, 1.5);
    EXPECT_EQ (*negative, -0.29);
}

TEST (InteractiveSlider, TextsAndInstalledParserAndFormatter)
{
    InteractiveSlider slider;
    slider.setRange (-10.0, 10.0);

    EXPECT_EQ (slider.getTextFromValue (-0.001), "0.00");
    EXPECT_EQ (slider.getTextFromValue (-1.256), "-1.26");
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);

    slider.setValue (2.0, juce::dontSendNotification);
    double seenCurrent = 0.0;
    slider.textToValue = [&] (const juce::String& text, double current)
    {
        seenCurrent = current;
        return text == "max" ? 1.0e6 : current;
    };

    EXPECT_EQ (slider.getValueFromText ("  max "), 10.0);
    EXPECT_EQ (seenCurrent, 2.0);
    EXPECT_EQ (slider.getValueFromText ("rubbish"), 2.0);

    slider.valueToText = [] (double v) { return juce::String (v, 1) + " dB"; };
    EXPECT_EQ (slider.getTextFromValue (3.0), "3.0 dB");
}

TEST_F (CaptionFixture, FlashRunsThroughEveryPhaseAndGivesTheCaptionBack)
{
    press();
    EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::NameFadingOut);
    EXPECT_EQ (caption.getText(), "DRIVE");

    slider.step (50);
    EXPECT_NEAR (caption.getAlpha(), 0.5f, 0.003f);
    EXPECT_EQ (slider.getValueOpacity(), 0.0f);

    slider.step (50);
    EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::ValueFadingIn);
    EXPECT_EQ (caption.getText(), "25.00");

    slider.step (25);
    EXPECT_FLOAT_EQ (slider.getValueOpacity(), 0.5f);

    // Still held: the value stays and the timer rests.
    slider.step (25);
    EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::ValueWhileDragging);
    EXPECT_FALSE (slider.isAnimating());

    // A drag changes the value: the caption follows it.
    slider.setValue (40.0, juce::sendNotificationSync);
    EXPECT_EQ (caption.getText(), "40.00");

    release();
    EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::ValueHolding);

    slider.step (2499);
    EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::ValueHolding);
    slider.step (1);
    EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::ValueFadingOut);

    slider.step (100);
    EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::NameFadingIn);
    EXPECT_EQ (caption.getText(), "DRIVE");
    EXPECT_EQ (slider.getValueOpacity(), 0.0f);

    slider.step (50);
    EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::Idle);
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
    EXPECT_FALSE (slider.isAnimating());
}

TEST_F (CaptionFixture, QuickClickHoldsAndASecondPressRestarts)
{
    press();
    slider.step (30);
    release();

    slider.step (70);
    slider.step (50);
    EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::ValueHolding) << "released before the value was in";

    slider.step (1000);
    press();
    EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::NameFadingOut);
    EXPECT_EQ (caption.getText(), "DRIVE");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
}

TEST_F (CaptionFixture, ShiftDragNeedsEightTimesTheTravel)
{
    slider.mouseDown (KitTestSupport::mouseEvent (slider, { 40.0f, 40.0f }, KitTestSupport::leftButton()));
    EXPECT_EQ (slider.getMouseDragSensitivity(), 500);
    slider.mouseDrag (KitTestSupport::mouseEvent (slider, { 40.0f, 40.0f },
                                                  KitTestSupport::leftButton().withFlags (juce::ModifierKeys::shiftModifier)));
    EXPECT_EQ (slider.getMouseDragSensitivity(), 4000);
    release();
}

TEST_F (CaptionFixture, CapsuleCommitAppliesTheTypedValueOnce)
{
    int changes = 0;
    slider.onValueChange = [&] { ++changes; };

    // The capsule's fade-out is timed from just before the commit. A round in which the loop was
    // held up cannot say how long it took, and the entry is made again from the same value.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        slider.setValue (25.0, juce::dontSendNotification);
        changes = 0;

        doubleClick();
        auto* capsule = slider.getInputCapsule();
        ASSERT_NE (capsule, nullptr);
        EXPECT_EQ (capsule->getParentComponent(), &host);
        EXPECT_EQ (capsule->getBounds(), juce::Rectangle<int> (58, 96, 64, 32));
        EXPECT_TRUE (slider.isInlineEditing());

        // A second double click while it is open does nothing.
        doubleClick();
        EXPECT_EQ (slider.getInputCapsule(), capsule);

        capsule->getEditor().setText ("0,29", false);
        LoopWatch watch;
        capsule->commit();

        EXPECT_DOUBLE_EQ (slider.getValue(), 0.29);
        EXPECT_EQ (changes, 1);
        EXPECT_FALSE (slider.isInlineEditing());
        EXPECT_EQ (caption.getText(), "0.29");
        EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::ValueFadingIn);

        // It fades out and deletes itself; the slider forgets it.
        ASSERT_TRUE (watch.waitFor ([&] { return slider.getInputCapsule() == nullptr; }));
        EXPECT_EQ (host.getNumChildComponents(), 2);

        if (! watch.keptPace())
            continue;

        EXPECT_LE (watch.elapsedMs(), capsuleFadeOutBoundMs) << "the capsule fades out over 50 ms";

        // The flash then runs its usual course back to the caption's own text.
        slider.step (50);
        slider.step (2500);
        slider.step (100);
        slider.step (50);
        EXPECT_EQ (caption.getText(), "DRIVE");
        return;
    }

    GTEST_SKIP() << "the message loop was held up in every round";
}

TEST_F (CaptionFixture, CapsuleCancelLeavesTheValueAndFadesTheCaptionBack)
{
    // Each way of cancelling is timed from just before it to the capsule's end; a round in
    // which the loop was held up cannot say how long the fade-out took, and is made again.
    int waysTimed = 0;

    for (int way = 0; way < 2; ++way)
    {
        SCOPED_TRACE (way);

        for (int round = 0; round < 5; ++round)
        {
            SCOPED_TRACE (round);

            auto* capsule = openCapsuleTyping ("80");
            ASSERT_NE (capsule, nullptr);
            LoopWatch watch;

            if (way == 0)
            {
                capsule->cancel();
            }
            else
            {
                // The field posts its Escape to itself, as it does for a real key.
                capsule->getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                ASSERT_TRUE (TestHelpers::flushMessages()) << "the posted Escape is handled";
            }

            EXPECT_DOUBLE_EQ (slider.getValue(), 25.0);
            EXPECT_EQ (caption.getText(), "DRIVE");
            EXPECT_EQ (slider.getCaptionPhase(), InteractiveSlider::NameFadingIn);
            slider.step (50);
            EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);

            ASSERT_TRUE (watch.waitFor ([&] { return slider.getInputCapsule() == nullptr; }));

            if (! watch.keptPace())
                continue;

            EXPECT_LE (watch.elapsedMs(), capsuleFadeOutBoundMs) << "the capsule fades out over 50 ms";
            ++waysTimed;
            break;
        }
    }

    if (waysTimed < 2)
        GTEST_SKIP() << "the message loop was held up in every round of a way of cancelling";
}

TEST_F (CaptionFixture, ClosingTheEditorWithAnOpenCapsuleAppliesNothing)
{
    ASSERT_NE (openCapsuleTyping ("90"), nullptr);

    slider.closeInlineEditor();
    EXPECT_EQ (slider.getInputCapsule(), nullptr);
    EXPECT_EQ (host.getNumChildComponents(), 2);
    EXPECT_DOUBLE_EQ (slider.getValue(), 25.0);
    EXPECT_EQ (caption.getText(), "DRIVE");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
}

TEST (InteractiveSliderOverlay, ReturnAppliesEscapeKeepsAndTheReadOutFades)
{
    ClockedSlider slider;
    slider.setSize (80, 80);
    slider.setRange (0.0, 10.0);
    slider.setValue (4.0, juce::dontSendNotification);

    struct Case { const char* typed; bool useReturn; double expected; };
    const Case cases[] { { "7.255", true, 7.25 }, { "3", false, 7.25 }, { "", true, 7.25 }, { "42", true, 10.0 } };

    for (const auto& c : cases)
    {
        slider.mouseDoubleClick (KitTestSupport::mouseEvent (slider, { 40.0f, 40.0f }, KitTestSupport::leftButton(), 2));
        auto* label = slider.getInlineLabel();
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 30, 80, 20));

        auto* field = label->getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        EXPECT_TRUE (field->getText().isEmpty());
        field->setText (c.typed, false);
        field->keyPressed (juce::KeyPress (c.useReturn ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        ASSERT_TRUE (TestHelpers::flushMessages()) << c.typed << ": the field's posted key is handled";

        EXPECT_EQ (slider.getInlineLabel(), nullptr) << c.typed;
        EXPECT_EQ (slider.getNumChildComponents(), 0);
        EXPECT_DOUBLE_EQ (slider.getValue(), c.expected) << c.typed;
        EXPECT_FALSE (slider.isInlineEditing());
        EXPECT_EQ (slider.getValueOpacity(), 1.0f);
    }

    // 2.5 s hold (the timer's own delay), then a 0.5 s fade on the wall clock.
    slider.advanceAnimation();
    EXPECT_TRUE (slider.isOverlayFading());
    slider.step (250);
    EXPECT_FLOAT_EQ (slider.getValueOpacity(), 0.5f);
    slider.step (250);
    EXPECT_EQ (slider.getValueOpacity(), 0.0f);
    EXPECT_FALSE (slider.isAnimating());
}

TEST (InteractiveSliderOverlay, ValueShowsFromPressUntilTheFadeAndNeverAsMinusZero)
{
    ClockedSlider slider;
    slider.setSize (80, 80);
    slider.setRange (-1.0, 1.0);
    slider.setValue (-0.001, juce::dontSendNotification);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);

    slider.valueToText = [] (double v) { return juce::String (v, 2); };
    slider.mouseDown (KitTestSupport::mouseEvent (slider, { 40.0f, 40.0f }, KitTestSupport::leftButton()));
    EXPECT_EQ (slider.getValueOpacity(), 1.0f);
    EXPECT_FALSE (slider.isAnimating());

    // What is painted is "0.00": render the same text ourselves and compare.
    const auto painted = KitTestSupport::render (slider);
    juce::Image expected (juce::Image::ARGB, 80, 80, true, juce::SoftwareImageType());
    {
        juce::Graphics g (expected);
        slider.juce::Slider::paint (g);
        g.setColour (juce::Colours::white);
        g.setFont (slider.getValueFont());
        g.drawFittedText ("0.00", { 0, 28, 80, 24 }, juce::Justification::centred, 1);
    }

    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;

    slider.mouseUp (KitTestSupport::mouseEvent (slider, { 40.0f, 40.0f }, KitTestSupport::leftButton()));
    EXPECT_TRUE (slider.isAnimating());
    EXPECT_EQ (slider.getValueOpacity(), 1.0f);
}

TEST_F (CaptionFixture, APressOutsideTheCapsuleCancelsAndAPressInsideDoesNot)
{
    // The fade-out after the press outside is timed; a round in which the loop was held up
    // cannot say how long it took, and the entry is made again.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);

        auto* capsule = openCapsuleTyping ("60");
        ASSERT_NE (capsule, nullptr);

        const auto inside = capsule->getScreenBounds().getCentre();
        juce::Desktop::setMousePosition (inside);

        if (juce::Desktop::getMousePosition() != inside)
            GTEST_SKIP() << "the pointer cannot be moved on this display";

        // The capsule hears every press on the desktop; one inside it changes nothing.
        capsule->mouseDown (KitTestSupport::mouseEvent (*capsule, { 10.0f, 10.0f }, KitTestSupport::leftButton()));
        EXPECT_EQ (capsule->getState(), InlineInputCapsule::fadingIn);
        EXPECT_TRUE (slider.isInlineEditing());

        juce::Desktop::setMousePosition (capsule->getScreenBounds().getBottomRight() + juce::Point<int> (200, 200));
        LoopWatch watch;
        capsule->mouseDown (KitTestSupport::mouseEvent (*capsule, { 10.0f, 10.0f }, KitTestSupport::leftButton()));
        EXPECT_EQ (capsule->getState(), InlineInputCapsule::closing);
        EXPECT_FALSE (slider.isInlineEditing());
        EXPECT_DOUBLE_EQ (slider.getValue(), 25.0);
        EXPECT_EQ (caption.getText(), "DRIVE");

        ASSERT_TRUE (watch.waitFor ([&] { return slider.getInputCapsule() == nullptr; }));

        if (! watch.keptPace())
            continue;

        EXPECT_LE (watch.elapsedMs(), capsuleFadeOutBoundMs) << "the capsule fades out over 50 ms";
        return;
    }

    GTEST_SKIP() << "the message loop was held up in every round";
}

TEST (InteractiveSliderOverlay, ClosingWithAnOpenLabelAppliesNothing)
{
    ClockedSlider slider;
    slider.setSize (80, 80);
    slider.setRange (0.0, 10.0);
    slider.setValue (4.0, juce::dontSendNotification);

    slider.mouseDoubleClick (KitTestSupport::mouseEvent (slider, { 40.0f, 40.0f }, KitTestSupport::leftButton(), 2));
    ASSERT_NE (slider.getInlineLabel(), nullptr);
    slider.getInlineLabel()->getCurrentTextEditor()->setText ("9", false);

    slider.closeInlineEditor();

    // Whatever the closing field posted to itself (a Return, a lost focus) is handled before the
    // checks: none of it may apply the entry.
    ASSERT_TRUE (TestHelpers::flushMessages());

    EXPECT_EQ (slider.getInlineLabel(), nullptr);
    EXPECT_EQ (slider.getNumChildComponents(), 0);
    EXPECT_FALSE (slider.isInlineEditing());
    EXPECT_DOUBLE_EQ (slider.getValue(), 4.0);
    EXPECT_EQ (slider.getValueOpacity(), 0.0f);
    EXPECT_FALSE (slider.isAnimating());
}
