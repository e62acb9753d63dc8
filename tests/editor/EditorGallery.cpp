// Opens the window in its states and writes one picture per state into the build folder
// (editor-gallery/<name>.png, at twice the screen resolution), so the look can be checked by eye.
//
// Each shot is one function that puts a fresh window into its state; add a shot by writing its
// function and adding it to the list at the bottom.

#include "DialogTestSupport.h"
#include "EditorTestSupport.h"

#include "presets/PresetManager.h"
#include "ui/editor/AdvancedPanelTexts.h"
#include "ui/editor/PresetCalloutContent.h"
#include "ui/editor/PresetListing.h"
#include "ui/kit/InlineInputCapsule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
    using namespace EditorTestSupport;
    using EditorTestSupport::waitForWindowToCatchUp;
    using TestHelpers::pumpUntil;

    // True while something in this part of the window still moves on its own: a blink, a label
    // or highlight fading, a knob's read-out or the logo's veil easing, a typed-entry capsule
    // fading. The meters poll all the time and do not count.
    bool isMoving (juce::Component& c)
    {
        if (auto* button = dynamic_cast<BarButton*> (&c); button != nullptr && button->isAnimating())
            return true;
        if (auto* overlay = dynamic_cast<EphemeralOverlay*> (&c); overlay != nullptr && overlay->isAnimating())
            return true;
        if (auto* knob = dynamic_cast<InteractiveSlider*> (&c); knob != nullptr && knob->isAnimating())
            return true;
        if (auto* hitbox = dynamic_cast<InfoPanelHitbox*> (&c); hitbox != nullptr && hitbox->isAnimating())
            return true;
        if (auto* capsule = dynamic_cast<InlineInputCapsule*> (&c); capsule != nullptr && capsule->getState() != InlineInputCapsule::openState)
            return true;

        for (auto* child : c.getChildren())
            if (isMoving (*child))
                return true;

        return false;
    }

    // The window at rest, as its picture should show it: none of its parts moves, and neither
    // the desktop's animator (the call-out boxes, the drawer, a closing box's picture), nor the
    // window's own (the information panel), nor the mono faceplate is fading anything.
    bool isStill (BriskotaneAudioProcessorEditor& e)
    {
        return ! juce::Desktop::getInstance().getAnimator().isAnimating() && ! e.animator.isAnimating()
               && ! e.monoBackgroundLayer.isFading() && ! isMoving (e);
    }

    // A call-out box fully faded in.
    bool isShownInFull (juce::Component* box)
    {
        return box != nullptr && box->isVisible() && box->getAlpha() == 1.0f;
    }

    // The preset browser fully faded in and hanging where it belongs, under the three preset
    // buttons: the box places itself again once its content settles, and the window puts it back.
    bool isBrowserInPlace (BriskotaneAudioProcessorEditor& e)
    {
        auto* box = e.presetCallout.getComponent();
        const auto under = e.prevPresetButton.getBounds().getUnion (e.presetDisplay.getBounds()).getUnion (e.nextPresetButton.getBounds());
        return isShownInFull (box) && box->getPosition() == juce::Point<int> (under.getX(), under.getBottom() + PresetBrowserMetrics::gapBelowHeader);
    }

    // One window on the desktop over its processor, as a host shows it.
    struct ShotWindow
    {
        explicit ShotWindow (int channels = 2)
            : processor (makePreparedProcessor (channels))
        {
        }

        // On the screen with the keyboard focus (a typed entry closes when its window loses it),
        // once the window's timer has ticked for the first time and read the channel layout.
        BriskotaneAudioProcessorEditor& open()
        {
            editor = openEditor (*processor);
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            editor->toFront (true);
            EXPECT_TRUE (pumpUntil ([this] { return editor->hasKeyboardFocus (true) && editor->lastInputChannels >= 0; }))
                << "the window never took the focus or never ticked";
            EXPECT_TRUE (TestHelpers::flushMessages());
            return *editor;
        }

        ~ShotWindow()
        {
            editor.reset();
            TestHelpers::flushMessages();
        }

        // Runs a loud sine through the processor for a while, the meters reading it as they go.
        void playLoudSine (float peak, int blocks)
        {
            juce::AudioBuffer<float> buffer (processor->getTotalNumOutputChannels(), 512);
            juce::MidiBuffer midi;

            for (int b = 0; b < blocks; ++b)
            {
                TestHelpers::fillSine (buffer, 48000.0, 220.0, peak, b * 512);
                processor->processBlock (buffer, midi);

                if (editor != nullptr)
                {
                    editor->peakMeter.advance();
                    editor->grMeter.advance();
                }
            }
        }

        std::unique_ptr<BriskotaneAudioProcessor> processor;
        std::unique_ptr<BriskotaneAudioProcessorEditor> editor;
    };

    juce::MouseEvent pressOn (juce::Component& c, juce::Point<float> where, int clicks = 1)
    {
        return KitTestSupport::mouseEvent (c, where, KitTestSupport::leftButton(), clicks);
    }

    //==============================================================================
    // The shots. Each returns the window to photograph, in its state.
    using ShotFunction = std::function<void (ShotWindow&)>;

    void atRest (ShotWindow& w)
    {
        w.open();
    }

    void monoLayout (ShotWindow& w)
    {
        w.processor = makePreparedProcessor (1);
        w.open();
        EXPECT_EQ (w.editor->channelModeButton.getButtonText(), "MONO") << "the first timer tick reads the layout";
    }

    void bypassed (ShotWindow& w)
    {
        TestHelpers::setPlain (*w.processor, "Bypass", 1.0f);
        w.open();
    }

    void drawerOpen (ShotWindow& w)
    {
        auto& e = w.open();
        e.handleCommandMessage (OzvDialog::InfoKeyListener::toggleHeaderDrawer);
        EXPECT_TRUE (pumpUntil ([&e] { return e.headerDrawer.isVisible() && e.headerDrawer.getAlpha() == 1.0f; }));
    }

    void driveHeld (ShotWindow& w)
    {
        auto& e = w.open();
        auto& knob = e.driveKnob;
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        knob.mouseDown (pressOn (knob, centre));
        TestHelpers::setPlain (*w.processor, "Drive", 62.0f);
        EXPECT_TRUE (pumpUntil ([&knob] { return std::abs (knob.getValue() - 62.0) < 0.01; })) << "the knob follows the value";
        EXPECT_TRUE (waitForWindowToCatchUp (e)) << "the display marks the change";
    }

    void typedEntryOpen (ShotWindow& w)
    {
        auto& e = w.open();
        auto& knob = e.ceilingKnob;
        knob.mouseDoubleClick (pressOn (knob, knob.getLocalBounds().getCentre().toFloat(), 2));
        ASSERT_TRUE (pumpUntil ([&knob] { return knob.getInlineLabel() != nullptr && knob.getInlineLabel()->getCurrentTextEditor() != nullptr; }))
            << "the entry never opened";

        knob.getInlineLabel()->getCurrentTextEditor()->insertTextAtCaret ("-6");
        EXPECT_TRUE (TestHelpers::flushMessages());
    }

    void inputTypedEntryOpen (ShotWindow& w)
    {
        auto& e = w.open();
        auto& fader = e.inputKnob;

        // The entry closes when its window loses the focus. Under a bare X server a window that
        // has just opened can still be handed the focus back late, which closes it at once; the
        // picture then opens it again, so it shows what a user who typed sees.
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            ASSERT_TRUE (pumpUntil ([&fader] { return fader.getInputCapsule() == nullptr; })) << "the last entry never closed";
            fader.mouseDoubleClick (pressOn (fader, fader.getLocalBounds().getCentre().toFloat(), 2));

            // Faded in, or already closing again.
            ASSERT_TRUE (pumpUntil ([&fader]
            {
                auto* capsule = fader.getInputCapsule();
                return capsule == nullptr || capsule->getState() != InlineInputCapsule::fadingIn;
            })) << "the entry never finished opening";

            if (auto* capsule = fader.getInputCapsule())
                capsule->getEditor().insertTextAtCaret ("3.5");

            // A focus loss already on its way closes it here rather than after the picture.
            EXPECT_TRUE (TestHelpers::flushMessages());

            if (auto* capsule = fader.getInputCapsule(); capsule != nullptr && capsule->getState() == InlineInputCapsule::openState
                                                          && capsule->getEditor().hasKeyboardFocus (false))
                return;
        }

        ADD_FAILURE() << "the entry never stayed open";
    }

    void metersMoving (ShotWindow& w)
    {
        TestHelpers::setPlain (*w.processor, "Drive", 70.0f);
        TestHelpers::setPlain (*w.processor, "Ceiling", -6.0f);
        w.open();

        // The picture is taken right after, the window already at rest: the meters fall back
        // once the sine stops.
        w.playLoudSine (0.9f, 30);
    }

    // Every control at one end of its travel, to check the caps and pointers against the scales.
    void controlsAtTheirEnds (ShotWindow& w)
    {
        for (const auto& [id, value] : { std::pair { "Input", 24.0f }, { "Output", -24.0f }, { "Drive", 100.0f },
                                         { "Ceiling", -48.0f }, { "ClipMode", 9.0f }, { "MidVolume", 12.0f },
                                         { "SideVolume", -80.0f }, { "OutputHPF", 500.0f }, { "OutputLPF", 5000.0f } })
            TestHelpers::setPlain (*w.processor, id, value);

        w.open();
    }

    // The pointer over the logo: the hit area's veil has eased in.
    void logoHovered (ShotWindow& w)
    {
        auto& e = w.open();
        auto& hitbox = e.infoPanelHitbox;
        hitbox.mouseEnter (pressOn (hitbox, hitbox.getLocalBounds().getCentre().toFloat()));
        EXPECT_TRUE (pumpUntil ([&hitbox] { return hitbox.getHoverLevel() == 1.0f; })) << "the veil eases in";
    }

    // The preset browser and the A/B state menu, opened as the user opens them; each waits out
    // the 150 ms fade-in.
    void browserOpen (ShotWindow& w)
    {
        auto& e = w.open();
        e.togglePresetBrowser();
        EXPECT_TRUE (pumpUntil ([&e] { return isBrowserInPlace (e); }));
    }

    void browserFactoryFolded (ShotWindow& w)
    {
        auto& e = w.open();
        e.togglePresetBrowser();
        ASSERT_TRUE (pumpUntil ([&e] { return isBrowserInPlace (e); }));

        auto* content = dynamic_cast<PresetCalloutContent*> (e.presetCallout->getChildComponent (0));
        ASSERT_NE (content, nullptr);
        content->listBoxItemClicked (0, pressOn (content->getList(), { 20.0f, 14.0f }));
        EXPECT_TRUE (pumpUntil ([&e] { return isBrowserInPlace (e); }));
    }

    // Twenty-four user presets, the current one far down the list: the browser opens scrolled to it.
    void browserLongUserListScrolled (ShotWindow& w)
    {
        auto* presets = w.processor->getPresetManager();
        const auto source = presets->resolvePresetKey ("Factory/Dirty Sides");

        for (const auto* name : { "Vocal Bus", "Lead Vox Air", "Room Mics Crush", "Snare Top", "Kick In", "Bass DI",
                                  "Bass Amp Grit", "Piano Glue", "Synth Pad Edge", "Drum Bus Punch", "Master Safety",
                                  "Overheads Tame", "808 Long", "Parallel Smash", "Guitar Bite", "Tom Fill",
                                  "Clap Snap", "Hat Shine", "Strings Warm", "Brass Bark", "FX Return", "Mix Print 2",
                                  "Mix Print 10", "Vox Double" })
            source.copyFileTo (presets->resolvePresetKey (juce::String ("User/") + name));

        auto& e = w.open();
        e.loadPresetByKey ("User/Room Mics Crush");
        ASSERT_TRUE (waitForWindowToCatchUp (e));
        ASSERT_TRUE (pumpUntil ([&e] { return isStill (e); })) << "the display's load blink runs out";
        e.togglePresetBrowser();
        EXPECT_TRUE (pumpUntil ([&e] { return isBrowserInPlace (e); }));
    }

    void stateMenuOpen (ShotWindow& w)
    {
        auto& e = w.open();
        e.slotAButton.onRightClick (pressOn (e.slotAButton, { 17.0f, 17.0f }));
        EXPECT_TRUE (pumpUntil ([&e] { return isShownInFull (e.stateMenuCallout.getComponent()); }));
    }

    void slotBModified (ShotWindow& w)
    {
        auto& e = w.open();
        e.buttonClicked (&e.slotBButton);
        TestHelpers::setPlain (*w.processor, "Drive", 72.0f);
        EXPECT_TRUE (waitForWindowToCatchUp (e));
        EXPECT_EQ (e.presetDisplay.getButtonText(), presetDisplayText (presetDisplayName (e.getEditorSlotKey (1)), true))
            << "the display marks the change";
    }

    // The advanced panel on each of its pages, opened with the g key and paged with its button.
    void advancedPage (ShotWindow& w, int clicks)
    {
        auto& e = w.open();
        e.keyPressed (juce::KeyPress ('g', juce::ModifierKeys(), 'g'));

        for (int i = 0; i < clicks; ++i)
            click (e.advancedPageButton);

        EXPECT_TRUE (e.advancedPanel.isVisible());
        EXPECT_EQ (e.advancedPageButton.getButtonText(), AdvancedPanelTexts::pageButtonText (clicks));
    }

    void advancedDsp (ShotWindow& w)   { advancedPage (w, 0); }
    void advancedDrive (ShotWindow& w) { advancedPage (w, 1); }
    void advancedComp (ShotWindow& w)  { advancedPage (w, 2); }
    void advancedMeter (ShotWindow& w) { advancedPage (w, 3); }

    // Two switches clicked off, beside the ones still on.
    void advancedSwitchesOff (ShotWindow& w)
    {
        advancedPage (w, 0);
        click (w.editor->memoryToggle);
        click (w.editor->staticBiasToggle);
        EXPECT_EQ (w.editor->memoryToggle.getButtonText(), "MEMORY OFF");
        EXPECT_EQ (w.editor->staticBiasToggle.getButtonText(), "STATIC BIAS OFF");
    }

    // The widest value texts each column can show.
    void advancedDriveExtremes (ShotWindow& w)
    {
        auto& tuning = w.processor->clipEngine.tuning;
        tuning.setSaturationPush (8.0f);

        for (int i = 0; i < 10; ++i)
        {
            tuning.setModeTrimDb (i, i % 2 == 0 ? -12.0f : 6.0f);
            tuning.setModeEqAmount (i, i % 2 == 0 ? 5.0f : 1.0f);
        }

        advancedPage (w, 1);
    }

    // A thousandth typed into "STEREO MIS", its text box still open.
    void advancedTyping (ShotWindow& w)
    {
        advancedPage (w, 0);
        auto& slider = w.editor->stereoMismatchSlider;
        slider.setValue (0.012, juce::sendNotificationSync);
        slider.mouseDoubleClick (pressOn (slider, { 20.0f, 12.0f }, 2));
        EXPECT_TRUE (pumpUntil ([&slider] { return slider.getTextBox()->getCurrentTextEditor() != nullptr; })) << "the text box opens";
    }

    // The information panel over the window after its fade.
    void infoPanelOpen (ShotWindow& w)
    {
        auto& e = w.open();
        EXPECT_TRUE (click (e.infoPanelHitbox, [&e] { return e.infoPanel.isVisible() && e.infoPanel.getAlpha() == 1.0f; }));
    }

    struct Shot
    {
        const char* name;
        ShotFunction take;
    };

    const Shot shots[] = {
        { "at-rest", atRest },
        { "mono-layout", monoLayout },
        { "bypassed", bypassed },
        { "drawer-open", drawerOpen },
        { "drive-held", driveHeld },
        { "typed-entry-ceiling", typedEntryOpen },
        { "typed-entry-input", inputTypedEntryOpen },
        { "meters-moving", metersMoving },
        { "controls-at-ends", controlsAtTheirEnds },
        { "advanced-dsp", advancedDsp },
        { "advanced-dsp-switches-off", advancedSwitchesOff },
        { "advanced-drive", advancedDrive },
        { "advanced-drive-extremes", advancedDriveExtremes },
        { "advanced-comp", advancedComp },
        { "advanced-meter", advancedMeter },
        { "advanced-typing", advancedTyping },
        { "info-panel", infoPanelOpen },
        { "logo-hovered", logoHovered },
        { "browser-open", browserOpen },
        { "browser-factory-folded", browserFactoryFolded },
        { "state-menu-open", stateMenuOpen },
        { "slot-b-modified", slotBModified },
        { "browser-user-list-scrolled", browserLongUserListScrolled },   // last: it leaves user presets behind
    };
} // namespace

TEST (EditorGallery, WritesEveryState)
{
    const juce::File folder (BRISKOTANE_EDITOR_GALLERY_DIR);
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& shot : shots)
    {
        ShotWindow window;
        shot.take (window);
        ASSERT_NE (window.editor, nullptr) << shot.name;

        // Every blink and fade the shot started has run out: a picture taken halfway through one
        // is a wrong picture.
        auto& editor = *window.editor;
        EXPECT_TRUE (pumpUntil ([&editor] { return isStill (editor); })) << shot.name << ": the window never came to rest";

        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 2.0f);
        EXPECT_EQ (image.getWidth(), 1504) << shot.name;
        EXPECT_EQ (image.getHeight(), 960) << shot.name;
        EXPECT_TRUE (writePng (image, folder.getChildFile (juce::String (shot.name) + ".png"))) << shot.name;
    }
}
