// The advanced panel in the window: the g key and the pages, every control writing its
// processor field, typed and reset values, the release knob, and the audio thread untouched
// while the sliders move.

#include "EditorTestSupport.h"

#include "support/AllocationCounter.h"
#include "ui/editor/AdvancedPanelTexts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    // The atoms are created during static initialisation, before any test opens a window. The
    // comma expression yields true only so the call can initialise a constant.
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    using namespace EditorTestSupport;
    using Field = TuningControls::Field;

    // The key is 'g' with no modifiers and 'g' as its text character.
    const juce::KeyPress gKey ('g', juce::ModifierKeys(), 'g');

    struct TuningSliderRef
    {
        TuningSlider* slider;
        Field field;
        int mode;
        const char* caption;
    };

    // Every tuning slider of the window with the field it stands for.
    std::vector<TuningSliderRef> tuningSlidersOf (BriskotaneAudioProcessorEditor& e)
    {
        // There are seven sliders with one value each, then gain, trim and EQ for each of ten
        // modes, so 7 + 30 = 37. Tests pair a reopened window's list with the old one by index, so
        // both lists must be built in this order.
        std::vector<TuningSliderRef> all { { &e.exciterSlider, Field::exciter, 0, "EXCITER" },
                                           { &e.rectifierSlider, Field::rectifier, 0, "RECTIFIER" },
                                           { &e.transientSlider, Field::transient, 0, "TRANSIENT" },
                                           { &e.stereoMismatchSlider, Field::stereoMismatch, 0, "STEREO MIS" },
                                           { &e.saturationPushSlider, Field::saturationPush, 0, "SAT PUSH" },
                                           { &e.lowCutSliders[0], Field::preLowCut, 0, "PRE LOWCUT" },
                                           { &e.lowCutSliders[1], Field::postLowCut, 0, "POST LOWCUT" } };

        for (int i = 0; i < 10; ++i)
        {
            all.push_back ({ &e.modeGainSliders[i], Field::modeGain, i, "mode gain" });
            all.push_back ({ &e.modeTrimSliders[i], Field::modeTrim, i, "mode trim" });
            all.push_back ({ &e.modeEqSliders[i], Field::modeEq, i, "mode EQ" });
        }

        return all;
    }

    struct ToggleRef
    {
        BarButton* button;
        int toggle;
        const char* word;
    };

    // Each toggle index is the TuningValues constant that getToggle reads back.
    std::vector<ToggleRef> togglesOf (BriskotaneAudioProcessorEditor& e)
    {
        return { { &e.memoryToggle, TuningValues::memory, "MEMORY" }, { &e.slewToggle, TuningValues::slew, "SLEW" },
                 { &e.driveToggle, TuningValues::drive, "DRIVE" }, { &e.staticBiasToggle, TuningValues::staticBias, "STATIC BIAS" },
                 { &e.dynBiasToggle, TuningValues::dynBias, "DYN BIAS" }, { &e.transientToggle, TuningValues::transient, "TRANSIENT" } };
    }

    void typeInto (TuningSlider& slider, const juce::String& text)
    {
        auto* box = slider.getTextBox();
        ASSERT_NE (box, nullptr);
        // The text editor exists only while the box is editing, so it is opened before being
        // fetched.
        box->showEditor();
        auto* field = box->getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        // Passing true sends the change notification, as typing would.
        field->setText (text, true);
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        // The field hands Return to the box through a posted message.
        EXPECT_TRUE (TestHelpers::flushMessages()) << "Return was never handled";
    }

    // This is a left click at the component's centre with Alt held, built as a mouse event and not
    // posted.
    juce::MouseEvent altClickOn (juce::Component& c)
    {
        return KitTestSupport::mouseEvent (c, c.getLocalBounds().getCentre().toFloat(),
                                           KitTestSupport::leftButton().withFlags (juce::ModifierKeys::altModifier));
    }

    struct AdvancedFixture : ::testing::Test
    {
        AdvancedFixture() : processor (makePreparedProcessor()) {}

        // The window is closed first and its posted messages are run while the processor still
        // exists.
        ~AdvancedFixture() override
        {
            editor.reset();
            TestHelpers::flushMessages();
        }

        // The previous window closes before the new one opens, so one window reads the processor
        // at a time. A reopened window showing a value proves the processor kept it.
        BriskotaneAudioProcessorEditor& open()
        {
            editor.reset();
            editor = openEditor (*processor);
            EXPECT_TRUE (TestHelpers::flushMessages()) << "what the new window posted was never handled";
            return *editor;
        }

        // The tuning lives in the processor's clip engine and so outlives every window.
        TuningValues& tuning() { return processor->clipEngine.tuning; }

        std::unique_ptr<BriskotaneAudioProcessor> processor;
        std::unique_ptr<BriskotaneAudioProcessorEditor> editor;
    };
} // namespace

TEST_F (AdvancedFixture, GKeyShowsThePanelAndFourPageClicksComeBackToTheFirstPage)
{
    auto& e = open();
    EXPECT_FALSE (e.advancedPanel.isVisible());

    // keyPressed returns true only when the window handled the key.
    ASSERT_TRUE (e.keyPressed (gKey));
    EXPECT_TRUE (e.advancedPanel.isVisible());

    // What each page shows, checked on a few controls of every kind.
    const struct
    {
        const char* button;
        std::vector<juce::Component*> shown, hidden;
    } pages[] = {
        { "PAGE: DSP >", { &e.exciterSlider, &e.stereoMismatchLabel, &e.memoryToggle, &e.lowCutSliders[1], &e.staticBiasToggle },
          { &e.saturationPushSlider, &e.modeTrimSliders[0], &e.modeGainSliders[9], &e.grReleaseKnob } },
        { "PAGE: DRIVE >", { &e.saturationPushSlider, &e.modeTrimLabels[3], &e.modeEqSliders[9] },
          { &e.exciterSlider, &e.driveToggle, &e.modeGainSliders[0], &e.grReleaseLabel } },
        { "PAGE: COMP >", { &e.modeGainSliders[0], &e.modeGainLabels[9] },
          { &e.modeTrimSliders[0], &e.lowCutSliders[0], &e.transientToggle, &e.grReleaseKnob } },
        { "PAGE: METER >", { &e.grReleaseKnob, &e.grReleaseLabel },
          { &e.exciterSlider, &e.modeEqSliders[0], &e.modeGainSliders[5], &e.slewToggle } },
    };

    // On each page the button names the current page and shows as toggled on. A click then moves
    // to the next page.
    for (const auto& page : pages)
    {
        EXPECT_EQ (e.advancedPageButton.getButtonText(), juce::String (page.button));
        EXPECT_TRUE (e.advancedPageButton.isVisible());
        EXPECT_TRUE (e.advancedPageButton.getToggleState());

        for (auto* c : page.shown)
            EXPECT_TRUE (c->isVisible()) << page.button;

        for (auto* c : page.hidden)
            EXPECT_FALSE (c->isVisible()) << page.button;

        click (e.advancedPageButton);
    }

    EXPECT_EQ (e.advancedPageButton.getButtonText(), "PAGE: DSP >");

    // Hidden and shown again, the panel keeps its page.
    click (e.advancedPageButton);
    // After one click to the drive page, g hides and shows the panel. The page must survive that.
    ASSERT_TRUE (e.keyPressed (gKey));
    EXPECT_FALSE (e.advancedPanel.isVisible());
    ASSERT_TRUE (e.keyPressed (gKey));
    EXPECT_TRUE (e.advancedPanel.isVisible());
    EXPECT_EQ (e.advancedPageButton.getButtonText(), "PAGE: DRIVE >");
    EXPECT_TRUE (e.saturationPushSlider.isVisible());

    // A new window starts hidden on the first page.
    auto& reopened = open();
    // The page and visibility belong to the window: a new one starts hidden on the DSP page.
    EXPECT_FALSE (reopened.advancedPanel.isVisible());
    EXPECT_EQ (reopened.advancedPageButton.getButtonText(), "PAGE: DSP >");
}

TEST_F (AdvancedFixture, EverySliderWritesItsFieldAtOnceAndANewWindowReadsItBack)
{
    auto& e = open();
    const auto sliders = tuningSlidersOf (e);
    // The count is 7 single sliders plus 3 × 10 per mode.
    ASSERT_EQ (sliders.size(), 37u);

    std::vector<double> written;

    for (const auto& s : sliders)
    {
        const auto spec = TuningControls::specFor (s.field);
        EXPECT_DOUBLE_EQ (s.slider->getMinimum(), spec.minimum) << s.caption;
        EXPECT_DOUBLE_EQ (s.slider->getMaximum(), spec.maximum) << s.caption;
        EXPECT_DOUBLE_EQ (s.slider->getInterval(), spec.step) << s.caption;
        EXPECT_NEAR (s.slider->getValue(), TuningControls::read (tuning(), s.field, s.mode), 1.0e-6) << s.caption;

        // Somewhere inside the range, different for every slider, on the step.
        const double value = AdvancedPanelTexts::settleTypedValue (
            spec.minimum + (spec.maximum - spec.minimum) * (0.1 + 0.02 * (double) written.size()), spec.minimum, spec.maximum, spec.step);
        // The fraction goes from 0.1 for the first slider to 0.1 + 0.02 × 36 = 0.82 for the last,
        // so it stays inside every range. The value is snapped to the step first, so the slider's
        // interval leaves it unchanged. A synchronous notification makes the listener write before
        // the next line reads.
        s.slider->setValue (value, juce::sendNotificationSync);
        // The slider's own value is kept, and that is what the new window must show.
        written.push_back (s.slider->getValue());
        EXPECT_NEAR (TuningControls::read (tuning(), s.field, s.mode), written.back(), 1.0e-6) << s.caption << " " << s.mode;
    }

    auto& reopened = open();
    const auto again = tuningSlidersOf (reopened);

    for (size_t i = 0; i < again.size(); ++i)
    {
        EXPECT_NEAR (again[i].slider->getValue(), written[i], 1.0e-9) << again[i].caption << " " << again[i].mode;
        // The text box must show the reopened value formatted as the slider formats it, not an
        // older text.
        EXPECT_EQ (again[i].slider->getTextBox()->getText(), again[i].slider->getTextFromValue (written[i]));
    }
}

TEST_F (AdvancedFixture, TogglesFlipTheirSwitchAndLabelAndANewWindowShowsTheSwitch)
{
    auto& e = open();

    // A new processor starts with all six switches on. Each click turns one off and must rename
    // its button.
    for (const auto& t : togglesOf (e))
    {
        EXPECT_EQ (t.button->getButtonText(), juce::String (t.word) + " ON");
        EXPECT_TRUE (t.button->getToggleState());

        click (*t.button);
        EXPECT_FALSE (tuning().getToggle (t.toggle)) << t.word;
        EXPECT_EQ (t.button->getButtonText(), juce::String (t.word) + " OFF");
    }

    // The new window must read the switches as off, and a click must turn each back on.
    auto& reopened = open();

    for (const auto& t : togglesOf (reopened))
    {
        EXPECT_EQ (t.button->getButtonText(), juce::String (t.word) + " OFF");
        EXPECT_FALSE (t.button->getToggleState());

        click (*t.button);
        EXPECT_TRUE (tuning().getToggle (t.toggle)) << t.word;
        EXPECT_EQ (t.button->getButtonText(), juce::String (t.word) + " ON");
    }
}

TEST_F (AdvancedFixture, TypedValuesAreClampedToTheRange)
{
    auto& e = open();

    const struct
    {
        TuningSlider* slider;
        const char* typed;
        Field field;
        float stored;
        const char* shown;
    } cases[] = {
        { &e.saturationPushSlider, "9", Field::saturationPush, 8.0f, "8.00" },
        { &e.lowCutSliders[0], "600", Field::preLowCut, 500.0f, "500" },
        { &e.lowCutSliders[1], "-5", Field::postLowCut, 0.0f, "0" },
        { &e.stereoMismatchSlider, "0.012", Field::stereoMismatch, 0.012f, "0.012" },
        { &e.exciterSlider, "0,5", Field::exciter, 0.5f, "0.50" },
        { &e.transientSlider, "4.5", Field::transient, 4.0f, "4.00" },
    };

    // The shown text follows the step: 0.01 gives "8.00", 1 gives "500" and 0.001 gives "0.012". A
    // comma is read as a decimal point.
    for (const auto& c : cases)
    {
        typeInto (*c.slider, c.typed);
        EXPECT_FLOAT_EQ (TuningControls::read (tuning(), c.field, 0), c.stored) << c.typed;
        EXPECT_EQ (c.slider->getTextBox()->getText(), juce::String (c.shown)) << c.typed;
    }

    // The mode trim range is −12 to 6, so "−20 dB" settles at −12, and its text keeps the " dB"
    // unit.
    typeInto (e.modeTrimSliders[8], "-20 dB");
    EXPECT_FLOAT_EQ (tuning().getModeTrimDb (8), -12.0f);
    EXPECT_EQ (e.modeTrimSliders[8].getTextBox()->getText(), "-12.00 dB");
}

TEST_F (AdvancedFixture, AltClickReturnsToTheValueTheWindowOpenedWithAndDoubleClickTypes)
{
    // These are written before the window opens, so the opening values differ from the defaults.
    tuning().setExciterAmount (0.7f);
    tuning().setModeEqAmount (3, 4.2f);
    auto& e = open();

    for (auto [slider, field, mode, opening] : { std::tuple { &e.exciterSlider, Field::exciter, 0, 0.7 },
                                                 std::tuple { &e.modeEqSliders[3], Field::modeEq, 3, 4.2 } })
    {
        // The slider starts at its minimum so that both the double click and the Alt-click can be
        // seen to change, or not change, the value.
        slider->setValue (slider->getMinimum(), juce::sendNotificationSync);

        // A double click opens the text box and changes nothing.
        slider->mouseDoubleClick (KitTestSupport::mouseEvent (*slider, { 10.0f, 10.0f }, KitTestSupport::leftButton(), 2));
        // A click count of 2 opens the text editor. hideEditor (true) then discards its contents.
        EXPECT_NE (slider->getTextBox()->getCurrentTextEditor(), nullptr);
        EXPECT_DOUBLE_EQ (slider->getValue(), slider->getMinimum());
        slider->getTextBox()->hideEditor (true);

        // The Alt-click goes back to the opening value (not the default) and writes it at once.
        const auto alt = altClickOn (*slider);
        // The reset takes effect on the press and release pair, as a real Alt-click would deliver
        // it.
        slider->mouseDown (alt);
        slider->mouseUp (alt);
        EXPECT_NEAR (slider->getValue(), opening, 1.0e-9);
        EXPECT_NEAR (TuningControls::read (tuning(), field, mode), opening, 1.0e-6);
    }
}

TEST_F (AdvancedFixture, ReleaseKnobFeedsTheMeterAndEveryWindowStartsAtPointFour)
{
    // The release step is not stored in the processor: each window starts at 0.4 and feeds it
    // straight to the meter.
    auto& e = open();
    auto& knob = e.grReleaseKnob;
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.4);
    EXPECT_FLOAT_EQ (e.grMeter.getReleaseStep(), 0.4f);
    EXPECT_EQ (knob.getTextFromValue (knob.getValue()), "0.40");

    // The knob reaches both 3.0 and 0.01, and each value reaches the meter at once.
    knob.setValue (3.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (e.grMeter.getReleaseStep(), 3.0f);
    knob.setValue (0.01, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (e.grMeter.getReleaseStep(), 0.01f);

    // Alt-click back to 0.4; a double click opens typed entry like every knob of the window.
    const auto alt = altClickOn (knob);
    knob.mouseDown (alt);
    knob.mouseUp (alt);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.4);
    EXPECT_FLOAT_EQ (e.grMeter.getReleaseStep(), 0.4f);

    // (48, 48) is the centre of the 96-pixel knob.
    knob.mouseDoubleClick (KitTestSupport::mouseEvent (knob, { 48.0f, 48.0f }, KitTestSupport::leftButton(), 2));
    EXPECT_TRUE (knob.isInlineEditing());
    knob.closeInlineEditor();

    // 2.5 is set before reopening, yet the new window shows 0.4. The value belongs to the window
    // alone.
    knob.setValue (2.5, juce::sendNotificationSync);
    auto& reopened = open();
    EXPECT_DOUBLE_EQ (reopened.grReleaseKnob.getValue(), 0.4);
    EXPECT_FLOAT_EQ (reopened.grMeter.getReleaseStep(), 0.4f);
}

TEST_F (AdvancedFixture, AMovedSliderIsHeardFromTheNextBlock)
{
    // Two identical processors play the same signal; only one window's slider moves.
    auto reference = makePreparedProcessor();

    // Both processors get the same mode and drive, and differ only in what the window's slider
    // writes.
    for (auto* p : { processor.get(), reference.get() })
    {
        TestHelpers::setPlain (*p, "ClipMode", 8.0f); // Exciter
        TestHelpers::setPlain (*p, "Drive", 80.0f);
    }

    auto& e = open();
    juce::AudioBuffer<float> ours (2, 512), theirs (2, 512);
    juce::MidiBuffer midi;

    auto playBlock = [&] (int index)
    {
        // The start sample index × 512 keeps the sine continuous from block to block.
        TestHelpers::fillSine (ours, 48000.0, 220.0, 0.8f, index * 512);
        TestHelpers::fillSine (theirs, 48000.0, 220.0, 0.8f, index * 512);
        processor->processBlock (ours, midi);
        reference->processBlock (theirs, midi);
    };

    auto largestDifference = [&]
    {
        float d = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                d = juce::jmax (d, std::abs (ours.getSample (ch, i) - theirs.getSample (ch, i)));
        return d;
    };

    // After 40 identical blocks the outputs must match exactly, so any difference afterwards comes
    // from the slider.
    for (int b = 0; b < 40; ++b)
        playBlock (b);

    ASSERT_EQ (largestDifference(), 0.0f);

    // The exciter is moved to its maximum on one processor only. The very next block must differ
    // by more than 1e-3.
    e.exciterSlider.setValue (1.0, juce::sendNotificationSync);
    playBlock (40);
    EXPECT_GT (largestDifference(), 1.0e-3f);
}

TEST_F (AdvancedFixture, MovingEveryControlWhileAudioRunsNeverAllocatesOnTheAudioThread)
{
    auto& e = open();
    std::atomic<bool> running { true };
    std::atomic<size_t> allocations { 0 };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    TestHelpers::setPlain (*processor, "Drive", 90.0f);

    // The audio thread plays until it is stopped, and records whether any sample was not finite.
    // The count that ScopedCount reports at the end is stored for the zero check.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        AllocationCounter::ScopedCount count;

        // The thread stops on the flag, but never before 20 blocks.
        for (int b = 0; running.load() || b < 20; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.9f * std::sin (0.05f * (float) (b * 512 + i)));

            processor->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite = false;

            // The block count lets the message thread wait until blocks have really played with
            // each sweep's settings.
            blocks.fetch_add (1);
        }

        allocations = count.count();
    });

    const auto sliders = tuningSlidersOf (e);

    for (int sweep = 0; sweep < 6; ++sweep)
    {
        // ClipMode is stepped through modes 0 to 9 on every sweep while audio plays.
        for (int mode = 0; mode < 10; ++mode)
            TestHelpers::setPlain (*processor, "ClipMode", (float) mode);

        for (const auto& s : sliders)
        {
            // t is in tenths from 0 to 1. The index is the slider's position in the vector, for
            // example sweep 1 and slider 5 give (7 + 5) % 11 = 1, or 0.1, so positions shift each
            // sweep.
            const double t = (double) ((sweep * 7 + (int) (&s - sliders.data())) % 11) / 10.0;
            s.slider->setValue (s.slider->getMinimum() + t * (s.slider->getMaximum() - s.slider->getMinimum()), juce::sendNotificationSync);
        }

        // Each sweep flips all six switches, so six sweeps leave them where they began.
        for (const auto& t : togglesOf (e))
            click (*t.button);

        // The knob goes through 0.01, 0.51 and so on up to 2.51 over the six sweeps.
        e.grReleaseKnob.setValue (0.01 + 0.5 * sweep, juce::sendNotificationSync);

        // The audio thread plays a few blocks of every sweep's settings, however slowly it runs
        // beside the loop.
        const int before = blocks.load();
        // pumpUntil keeps the message loop running while the audio thread plays at least four more
        // blocks.
        EXPECT_TRUE (TestHelpers::pumpUntil ([&] { return blocks.load() >= before + 4; })) << "the audio thread stopped";
    }

    // The thread is joined before the atomics are read, so the allocation count is final.
    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 20);
    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_TRUE (finite.load());
}
