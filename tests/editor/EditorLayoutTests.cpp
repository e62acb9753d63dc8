// Where everything sits, what is shown at opening, and what lies above what.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    using namespace EditorTestSupport;

    int indexInParent (juce::Component& c)
    {
        return c.getParentComponent() != nullptr ? c.getParentComponent()->getIndexOfChildComponent (&c) : -1;
    }
} // namespace

TEST (EditorLayout, EveryControlSitsOnItsPlaceOfTheFaceplate)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;

    struct Case
    {
        const char* what;
        juce::Component& component;
        juce::Rectangle<int> expected;
    };

    const Case cases[] = {
        { "prev", e.prevPresetButton, { 172, 15, 34, 34 } },
        { "BYP", e.bypassButton, { 654, 15, 50, 34 } },
        { "drawer button", e.drawerButton, { 608, 15, 34, 34 } },
        { "B", e.slotBButton, { 562, 15, 34, 34 } },
        { "A", e.slotAButton, { 528, 15, 34, 34 } },
        { "next", e.nextPresetButton, { 482, 15, 34, 34 } },
        { "preset display", e.presetDisplay, { 206, 15, 276, 34 } },
        { "input", e.inputKnob, { 156, 96, 40, 199 } },
        { "output", e.outputKnob, { 556, 96, 40, 199 } },
        { "hpf", e.hpfKnob, { 144, 336, 64, 64 } },
        { "mid", e.midKnob, { 240, 336, 64, 64 } },
        { "side", e.sideKnob, { 448, 336, 64, 64 } },
        { "lpf", e.lpfKnob, { 544, 336, 64, 64 } },
        { "drive", e.driveKnob, { 240, 112, 128, 128 } },
        { "ceiling", e.ceilingKnob, { 384, 112, 128, 128 } },
        // The fader words sit 12 pixels up into their box, clear of the cap at -24 dB.
        { "caption in", e.knobCaptions[0], { 140, 291, 72, 24 } },
        { "caption out", e.knobCaptions[1], { 540, 291, 72, 24 } },
        { "caption CEILING", e.knobCaptions[2], { 368, 240, 160, 40 } },
        { "caption DRIVE", e.knobCaptions[3], { 224, 240, 160, 40 } },
        { "caption mid", e.knobCaptions[4], { 224, 408, 96, 24 } },
        { "caption side", e.knobCaptions[5], { 432, 408, 96, 24 } },
        { "GR meter", e.grMeter, { 56, 124, 48, 272 } },
        { "peak meter", e.peakMeter, { 648, 124, 48, 272 } },
        { "bypass dim", e.bypassDim, { 0, 64, 752, 416 } },
        { "mono faceplate", e.monoBackgroundLayer, { 0, 0, 752, 480 } },
        { "drawer", e.headerDrawer, { 512, 72, 224, 256 } },
        { "oversampling", e.oversamplingButton, { 48, 16, 128, 32 } },
        { "channel mode", e.channelModeButton, { 48, 56, 128, 32 } },
        { "M/S position", e.msPositionButton, { 48, 96, 128, 32 } },
        { "clip-mode fader", e.clipModeSelector, { 224, 280, 308, 39 } },
        { "clip-mode name", e.clipModeLabel, { 224, 307, 308, 40 } },
        { "limiter mode", e.limiterModeButton, { 48, 136, 128, 32 } },
        { "delta", e.deltaButton, { 48, 176, 128, 32 } },
        { "version", e.versionLabel, { 16, 216, 192, 24 } },
        { "logo hit area", e.infoPanelHitbox, { 32, 0, 128, 64 } },
        { "information panel", e.infoPanel, { 8, 72, 240, 288 } },
        { "MANUAL", e.manualButton, { 56, 152, 128, 32 } },
        { "WEBSITE", e.websiteButton, { 56, 192, 128, 32 } },
        { "SHORTCUTS", e.shortcutsButton, { 56, 232, 128, 32 } },
        { "advanced panel", e.advancedPanel, { 12, 64, 728, 264 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.component.getBounds(), c.expected) << c.what;

    EXPECT_EQ (e.versionLabel.getText(), "BRISKOTANE v1.0.2");
    EXPECT_EQ (e.headerDrawer.getParentComponent(), &e);
    EXPECT_EQ (e.oversamplingButton.getParentComponent(), &e.headerDrawer);
    EXPECT_EQ (e.manualButton.getParentComponent(), &e.infoPanel);
}

TEST (EditorLayout, TheWindowOpensAsTheProjectLeftIt)
{
    // Drawer open, Bypass on, limiter Aggro, M/S after the clipper, clip mode Console, Delta on.
    auto p = makePreparedProcessor();
    p->uiAdvPanelOpen.store (true);
    p->deltaEnabled.store (true);
    TestHelpers::setPlain (*p, "Bypass", 1.0f);
    TestHelpers::setPlain (*p, "SafeLimiterMode", 2.0f);
    TestHelpers::setPlain (*p, "MSPostClip", 1.0f);
    TestHelpers::setPlain (*p, "ClipMode", 7.0f);
    TestHelpers::setPlain (*p, "Oversampling", 2.0f);

    auto editor = openEditor (*p);
    auto& e = *editor;
    e.setVisible (true);

    EXPECT_TRUE (e.headerDrawer.isVisible());
    EXPECT_FLOAT_EQ (e.headerDrawer.getAlpha(), 1.0f);
    EXPECT_EQ (e.drawerButton.getButtonText(), "-");
    EXPECT_TRUE (e.drawerButton.getToggleState());

    // The dim is there at once, never takes a click, and the header lies above it.
    EXPECT_TRUE (e.bypassDim.isVisible());
    EXPECT_NEAR (e.bypassDim.getAlpha(), 0.8f, 0.003f);
    bool dimTakesClicks = true, dimChildrenTakeClicks = true;
    e.bypassDim.getInterceptsMouseClicks (dimTakesClicks, dimChildrenTakeClicks);
    EXPECT_FALSE (dimTakesClicks);
    EXPECT_TRUE (e.bypassButton.getToggleState());
    EXPECT_GT (indexInParent (e.bypassButton), indexInParent (e.bypassDim));
    EXPECT_GT (indexInParent (e.headerDrawer), indexInParent (e.bypassDim));
    EXPECT_LT (indexInParent (e.driveKnob), indexInParent (e.bypassDim));
    EXPECT_EQ (e.getComponentAt (300, 170), &e.driveKnob);

    EXPECT_EQ (e.limiterModeButton.getButtonText(), "AGGRO");
    EXPECT_EQ ((int) e.limiterModeButton.getProperties()["modeIndex"], 2);
    EXPECT_EQ (e.msPositionButton.getButtonText(), "M/S: POST");
    EXPECT_EQ (e.clipModeLabel.getText(), "CONSOLE");
    EXPECT_EQ (e.oversamplingButton.getButtonText(), "ULTRA");
    EXPECT_EQ ((int) e.oversamplingButton.getProperties()["modeIndex"], 2);
    EXPECT_EQ (e.deltaButton.getButtonText(), "DELTA: ON");
    EXPECT_TRUE (e.deltaButton.getToggleState());

    // The knobs show the parameters from the first paint: nothing jumps when the window opens.
    EXPECT_DOUBLE_EQ (e.clipModeSelector.getValue(), 7.0);

    // The opening itself is no click: no blink anywhere.
    EXPECT_FALSE (e.clickFlash.isVisible() && e.clickFlash.getParentComponent() != nullptr);
}

TEST (EditorLayout, AMonoLayoutShowsTheMonoFaceplateAtOnceAndHidesMidAndSide)
{
    auto p = makePreparedProcessor (1);
    TestHelpers::setPlain (*p, "MSPostClip", 1.0f);
    auto editor = openEditor (*p);
    auto& e = *editor;

    // At once, without a fade.
    EXPECT_TRUE (e.monoBackgroundLayer.isVisible());
    EXPECT_FLOAT_EQ (e.monoBackgroundLayer.getOpacity(), 1.0f);
    EXPECT_FALSE (e.monoBackgroundLayer.isFading());

    ASSERT_TRUE (waitForFirstTick (e));   // which reads the layout

    EXPECT_EQ (e.channelModeButton.getButtonText(), "MONO");
    EXPECT_FALSE (e.channelModeButton.isEnabled());
    EXPECT_FALSE (e.midKnob.isVisible());
    EXPECT_FALSE (e.sideKnob.isVisible());
    EXPECT_FALSE (e.knobCaptions[4].isVisible());
    EXPECT_FALSE (e.knobCaptions[5].isVisible());
    EXPECT_FALSE (e.msPositionButton.isEnabled());
    EXPECT_NEAR (e.msPositionButton.getAlpha(), 0.35f, 0.003f);
    EXPECT_EQ (e.msPositionButton.getButtonText(), "M/S: PRE");
}

TEST (EditorLayout, StereoHidesTheMonoFaceplateAndReadsTheChannelMode)
{
    auto p = makePreparedProcessor (2);
    TestHelpers::setPlain (*p, "DualMono", 1.0f);
    auto editor = openEditor (*p);
    auto& e = *editor;

    EXPECT_FLOAT_EQ (e.monoBackgroundLayer.getOpacity(), 0.0f);
    ASSERT_TRUE (waitForFirstTick (e));
    EXPECT_EQ (e.channelModeButton.getButtonText(), "DUAL MONO");
    EXPECT_TRUE (e.channelModeButton.isEnabled());
    EXPECT_TRUE (e.midKnob.isVisible());
    EXPECT_TRUE (e.msPositionButton.isEnabled());
    EXPECT_FLOAT_EQ (e.msPositionButton.getAlpha(), 1.0f);
}

TEST (EditorLayout, TheMonoFaceplateFadesOverAHundredAndFiftyMillisecondsWhenTheLayoutChanges)
{
    auto p = makePreparedProcessor (2);
    auto editor = openEditor (*p);
    auto& e = *editor;
    auto& layer = e.monoBackgroundLayer;
    ASSERT_TRUE (waitForFirstTick (e));

    // The host changes the layout while the window is open.
    const auto changeLayout = [&p] (const juce::AudioChannelSet& channels)
    {
        p->releaseResources();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);
        const bool changed = p->setBusesLayout (layout);
        p->prepareToPlay (48000.0, 512);
        return changed;
    };

    // The window's next tick starts the fade, which follows the clock: a stall longer than the
    // fade can take it from start to end between two looks. In a round with no more than 100 ms
    // between two looks, one of them falls inside the fade, and the fade ends in the 150 ms it
    // takes (400 ms allowed). From the layout change to the fade's end, the window's 100 ms
    // timer started the fade and its own 16 ms timer ended it, each tick handled within such a
    // gap, and the end was seen within another: the whole is at most the tick, the fade, the
    // fade's tick, two gaps and 50 ms of slack. Any other round is made again, from stereo.
    constexpr juce::uint32 allowedGapMs = 100;
    constexpr juce::uint32 layoutChangeToEndBoundMs = 100u + 150u + 16u + 2 * allowedGapMs + 50u;

    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE (round);

        if (round > 0)
        {
            ASSERT_TRUE (changeLayout (juce::AudioChannelSet::stereo()));
            ASSERT_TRUE (TestHelpers::pumpUntil ([&] { return layer.getOpacity() <= 0.0f && ! layer.isFading(); }));
        }

        ASSERT_TRUE (changeLayout (juce::AudioChannelSet::mono()));

        LoopWatch watch;
        std::optional<juce::uint32> seenUnderWay;
        ASSERT_TRUE (watch.waitFor ([&]
        {
            if (! seenUnderWay && layer.isFading() && layer.getOpacity() < 1.0f)
                seenUnderWay = watch.elapsedMs();

            return layer.getOpacity() >= 1.0f && ! layer.isFading();
        })) << "the mono faceplate comes in";
        EXPECT_FLOAT_EQ (layer.getOpacity(), 1.0f);
        EXPECT_EQ (e.channelModeButton.getButtonText(), "MONO");

        if (! watch.keptPace (allowedGapMs))
            continue;

        ASSERT_TRUE (seenUnderWay.has_value()) << "it comes in one step rather than fading";
        EXPECT_LE (watch.elapsedMs() - *seenUnderWay, 400u);
        EXPECT_LE (watch.elapsedMs(), layoutChangeToEndBoundMs) << "from the layout change to the end of the fade";
        return;
    }

    GTEST_SKIP() << "the message loop was held up in every round";
}

TEST (EditorLayout, PanelsSwallowClicksAndStackAboveTheControls)
{
    auto p = makePreparedProcessor();
    auto editor = openEditor (*p);
    auto& e = *editor;
    e.setVisible (true);

    // The advanced panel over the drive knob: a click there lands on the panel.
    e.toggleAdvancedPanel();
    ASSERT_TRUE (e.advancedPanel.isVisible());
    EXPECT_EQ (e.getComponentAt (300, 170), &e.advancedPanel);
    EXPECT_GT (indexInParent (e.advancedPanel), indexInParent (e.bypassDim));
    EXPECT_GT (indexInParent (e.bypassButton), indexInParent (e.advancedPanel));

    // The drawer takes a click between its buttons, not the output fader under it.
    e.toggleAdvancedPanel();
    e.handleCommandMessage (OzvDialog::InfoKeyListener::toggleHeaderDrawer);
    EXPECT_EQ (e.getComponentAt (520, 150), &e.headerDrawer);
}
