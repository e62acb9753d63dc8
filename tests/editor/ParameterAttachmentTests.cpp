// The window's knobs, faders and bypass button stay bound to their parameters as the framework's
// attachments bind them, but host automation from another thread reaches them without a heap
// allocation and without a posted message; a user drag is one host gesture; closing the window
// while the host automates is safe.

#include "EditorTestSupport.h"
#include "MessagePostCounter.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <thread>

namespace
{
    using namespace EditorTestSupport;
    using Editor = BriskotaneAudioProcessorEditor;

    // One attached slider, and a plain value for the host to move it to.
    struct SliderBinding
    {
        const char* id;
        float automatedValue;
        InteractiveSlider Editor::*slider;
        std::unique_ptr<DeferredSliderAttachment> Editor::*attachment;
    };

    const SliderBinding sliderBindings[] = {
        { "Input", 6.5f, &Editor::inputKnob, &Editor::inputAttachment },
        { "Output", -3.25f, &Editor::outputKnob, &Editor::outputAttachment },
        { "Ceiling", -6.0f, &Editor::ceilingKnob, &Editor::ceilingAttachment },
        { "Drive", 80.0f, &Editor::driveKnob, &Editor::driveAttachment },
        { "MidVolume", -10.0f, &Editor::midKnob, &Editor::midAttachment },
        { "SideVolume", 3.0f, &Editor::sideKnob, &Editor::sideAttachment },
        { "OutputHPF", 120.0f, &Editor::hpfKnob, &Editor::hpfAttachment },
        { "OutputLPF", 8000.0f, &Editor::lpfKnob, &Editor::lpfAttachment },
        { "ClipMode", 7.0f, &Editor::clipModeSelector, &Editor::clipModeAttachment },
    };

    constexpr int numBindings = (int) std::size (sliderBindings) + 1;   // and Bypass

    juce::RangedAudioParameter& parameterOf (BriskotaneAudioProcessor& p, const char* id)
    {
        auto* parameter = p.valueTreeState.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        return *parameter;
    }

    float plainValueOf (BriskotaneAudioProcessor& p, const char* id)
    {
        auto& parameter = parameterOf (p, id);
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    bool slidersShowTheirParameters (Editor& e, BriskotaneAudioProcessor& p)
    {
        for (const auto& b : sliderBindings)
            if (std::abs ((e.*b.slider).getValue() - (double) plainValueOf (p, b.id)) > 1.0e-3)
                return false;

        return e.bypassButton.getToggleState() == (plainValueOf (p, "Bypass") >= 0.5f);
    }

    // Every attached parameter's normalised target, Bypass last, worked out before the
    // automating thread starts so that it only sets values.
    struct AutomationTargets
    {
        std::array<juce::RangedAudioParameter*, numBindings> parameters {};
        std::array<float, numBindings> values {};
    };

    AutomationTargets targetsFor (BriskotaneAudioProcessor& p, bool bypassOn)
    {
        AutomationTargets t;
        int i = 0;

        for (const auto& b : sliderBindings)
        {
            t.parameters[(size_t) i] = &parameterOf (p, b.id);
            t.values[(size_t) i] = t.parameters[(size_t) i]->convertTo0to1 (b.automatedValue);
            ++i;
        }

        t.parameters[(size_t) i] = &parameterOf (p, "Bypass");
        t.values[(size_t) i] = bypassOn ? 1.0f : 0.0f;
        return t;
    }

    // What a host hears from the plug-in: gestures and values, per parameter index.
    struct HostSpy : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
        {
            lastValue[index] = newValue;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

        std::map<int, int> begins, ends;
        std::map<int, float> lastValue;
    };
} // namespace

TEST (ParameterAttachments, TheCounterSeesTheFrameworkAttachmentPostFromAnotherThread)
{
    if (! MessagePostCounter::isAvailable())
        GTEST_SKIP() << "write() belongs to the sanitizer runtime in this build";

    // The fault the window's own attachments avoid, shown on the framework's: one automation
    // move from another thread posts a message. Without this the zero below would prove nothing.
    auto p = makePreparedProcessor();
    juce::Slider slider;
    juce::AudioProcessorValueTreeState::SliderAttachment frameworkAttachment (p->valueTreeState, "Drive", slider);
    ASSERT_TRUE (TestHelpers::flushMessages());   // nothing of the attachment's is still posted

    auto& drive = parameterOf (*p, "Drive");
    const float target = drive.convertTo0to1 (55.0f);
    std::size_t posts = 0;

    std::thread ([&]
    {
        const MessagePostCounter::ScopedCount count;
        drive.setValueNotifyingHost (target);
        posts = count.count();
    }).join();

    EXPECT_GE (posts, 1u);
    ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return std::abs (slider.getValue() - 55.0) < 1.0e-3; }));
}

TEST (ParameterAttachments, HostAutomationOffTheMessageThreadNeitherAllocatesNorPostsAndEveryControlFollows)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));

    ASSERT_FALSE (e.bypassButton.getToggleState());

    for (const auto& b : sliderBindings)
        ASSERT_GT (std::abs ((e.*b.slider).getValue() - (double) b.automatedValue), 0.1) << b.id;

    const auto targets = targetsFor (*p, true);
    std::size_t allocations = 0, posts = 0;

    // The message loop does not run while the other thread automates.
    std::thread ([&]
    {
        const AllocationCounter::ScopedCount allocationCount;
        const MessagePostCounter::ScopedCount postCount;

        for (size_t i = 0; i < targets.parameters.size(); ++i)
            targets.parameters[i]->setValueNotifyingHost (targets.values[i]);

        allocations = allocationCount.count();
        posts = postCount.count();
    }).join();

    EXPECT_EQ (allocations, 0u);

    if (MessagePostCounter::isAvailable())
    {
        EXPECT_EQ (posts, 0u);
    }

    // Each control waits for its attachment's timer, with its update pending.
    for (const auto& b : sliderBindings)
    {
        SCOPED_TRACE (b.id);
        ASSERT_NE ((e.*b.attachment).get(), nullptr);
        EXPECT_TRUE ((e.*b.attachment)->isUpdatePending());
        EXPECT_GT (std::abs ((e.*b.slider).getValue() - (double) b.automatedValue), 0.1);
    }

    ASSERT_NE (e.bypassAttachment.get(), nullptr);
    EXPECT_TRUE (e.bypassAttachment->isUpdatePending());
    EXPECT_FALSE (e.bypassButton.getToggleState());

    // Within a few milliseconds of running the loop every control shows its new value; 500 ms
    // unless the loop was held up.
    LoopWatch polled;
    ASSERT_TRUE (polled.waitFor ([&] { return slidersShowTheirParameters (e, *p); }));

    if (polled.keptPace())
    {
        EXPECT_LE (polled.elapsedMs(), 500u);
    }

    for (const auto& b : sliderBindings)
    {
        SCOPED_TRACE (b.id);
        EXPECT_NEAR ((e.*b.slider).getValue(), (double) b.automatedValue, 0.01 * std::max (1.0, std::abs ((double) b.automatedValue)));
        EXPECT_FALSE ((e.*b.attachment)->isUpdatePending());
    }

    EXPECT_TRUE (e.bypassButton.getToggleState());
    EXPECT_FALSE (e.bypassAttachment->isUpdatePending());

    // A change on the message thread reaches the control at once, with nothing left pending.
    for (const auto& b : sliderBindings)
    {
        SCOPED_TRACE (b.id);
        auto& parameter = parameterOf (*p, b.id);
        parameter.setValueNotifyingHost (parameter.getDefaultValue());
        EXPECT_NEAR ((e.*b.slider).getValue(), (double) parameter.convertFrom0to1 (parameter.getDefaultValue()), 1.0e-3);
        EXPECT_FALSE ((e.*b.attachment)->isUpdatePending());
    }

    parameterOf (*p, "Bypass").setValueNotifyingHost (0.0f);
    EXPECT_FALSE (e.bypassButton.getToggleState());
    EXPECT_FALSE (e.bypassAttachment->isUpdatePending());
}

TEST (ParameterAttachments, AUserDragIsOneHostGestureAndTheHostSeesTheValue)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    ASSERT_TRUE (waitForFirstTick (e));

    HostSpy host;
    p->addListener (&host);

    for (const auto& b : sliderBindings)
    {
        SCOPED_TRACE (b.id);
        auto& slider = e.*b.slider;
        auto& parameter = parameterOf (*p, b.id);
        const int index = parameter.getParameterIndex();
        const float before = parameter.getValue();

        // The knobs turn with a vertical drag, the clip-mode fader with a horizontal one; each
        // moves away from the end of its travel it is nearer to.
        const auto start = slider.getLocalBounds().getCentre().toFloat();
        const bool horizontal = slider.getSliderStyle() == juce::Slider::LinearHorizontal;
        const float direction = slider.valueToProportionOfLength (slider.getValue()) > 0.5 ? -1.0f : 1.0f;
        const auto step = horizontal ? juce::Point<float> (12.0f * direction, 0.0f) : juce::Point<float> (0.0f, -12.0f * direction);

        slider.mouseDown (KitTestSupport::mouseEvent (slider, start, KitTestSupport::leftButton()));

        for (int i = 1; i <= 4; ++i)
            slider.mouseDrag (KitTestSupport::mouseEvent (slider, start + step * (float) i, KitTestSupport::leftButton()));

        slider.mouseUp (KitTestSupport::mouseEvent (slider, start + step * 4.0f, KitTestSupport::leftButton()));

        EXPECT_EQ (host.begins[index], 1);
        EXPECT_EQ (host.ends[index], 1);
        EXPECT_NE (parameter.getValue(), before);
        ASSERT_EQ (host.lastValue.count (index), 1u);
        EXPECT_FLOAT_EQ (host.lastValue[index], parameter.getValue());
        EXPECT_NEAR (slider.getValue(), (double) parameter.convertFrom0to1 (parameter.getValue()), 1.0e-3);
    }

    // A click on BYP (the button's own click route) turns Bypass on as one gesture.
    auto& bypass = parameterOf (*p, "Bypass");
    const int bypassIndex = bypass.getParameterIndex();
    ASSERT_TRUE (click (e.bypassButton, [&] { return bypass.getValue() >= 0.5f; }));
    EXPECT_TRUE (e.bypassButton.getToggleState());
    EXPECT_EQ (host.begins[bypassIndex], 1);
    EXPECT_EQ (host.ends[bypassIndex], 1);
    EXPECT_FLOAT_EQ (host.lastValue[bypassIndex], 1.0f);

    p->removeListener (&host);
}

TEST (ParameterAttachments, TheSlidersTakeTheParametersRangesAndTexts)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;

    for (const auto& b : sliderBindings)
    {
        SCOPED_TRACE (b.id);
        auto& slider = e.*b.slider;
        auto& parameter = parameterOf (*p, b.id);
        const auto& range = parameter.getNormalisableRange();

        EXPECT_DOUBLE_EQ (slider.getMinimum(), (double) range.start);
        EXPECT_DOUBLE_EQ (slider.getMaximum(), (double) range.end);
        EXPECT_DOUBLE_EQ (slider.getInterval(), (double) range.interval);

        // Equal travel on the slider and on the host's lane, across the whole range.
        for (const double proportion : { 0.1, 0.25, 0.5, 0.8 })
            EXPECT_NEAR (slider.proportionOfLengthToValue (proportion),
                         (double) range.convertFrom0to1 ((float) proportion), 1.0e-3);

        // The parameter's own value texts, as the framework's attachment hands them over.
        const auto hostText = parameter.getText (parameter.convertTo0to1 (b.automatedValue), 0);
        ASSERT_TRUE (slider.textFromValueFunction != nullptr);
        ASSERT_TRUE (slider.valueFromTextFunction != nullptr);
        EXPECT_EQ (slider.textFromValueFunction ((double) b.automatedValue), hostText);
        EXPECT_NEAR (slider.valueFromTextFunction (hostText), (double) b.automatedValue, 0.01 * std::max (1.0, std::abs ((double) b.automatedValue)));
    }
}

TEST (ParameterAttachments, ClosingTheWindowWhileAnotherThreadAutomatesIsSafe)
{
    auto p = makePreparedProcessor();
    const AutomationTargets moves[] = { targetsFor (*p, true), targetsFor (*p, false) };
    auto resting = targetsFor (*p, false);

    for (auto& value : resting.values)
        value = 0.5f;

    // The times vary on purpose; nothing is looked at until the rounds are over.
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE (round);
        auto editor = openEditor (*p);
        pump (10);

        std::atomic<bool> stop { false };
        std::thread host ([&]
        {
            for (int n = 0; ! stop.load(); ++n)
            {
                const auto& t = (n % 3 == 2) ? resting : moves[n % 2];

                for (size_t i = 0; i < t.parameters.size(); ++i)
                    t.parameters[i]->setValueNotifyingHost (t.values[i]);
            }
        });

        // The attachments' timers pick the moves up while the window is open, then the window
        // goes in the middle of them; what is still arriving must reach nothing of it.
        pump (15 + round);
        editor.reset();
        pump (20);

        stop.store (true);
        host.join();
    }

    // A window opened afterwards is bound as usual.
    const auto last = targetsFor (*p, true);

    for (size_t i = 0; i < last.parameters.size(); ++i)
        last.parameters[i]->setValueNotifyingHost (last.values[i]);

    auto editor = openEditor (*p);
    EXPECT_TRUE (slidersShowTheirParameters (*editor, *p));
    EXPECT_TRUE (editor->bypassButton.getToggleState());
}
