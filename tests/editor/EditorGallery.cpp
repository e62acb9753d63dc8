// Opens the window in its states and writes one picture per state into the build folder
// (editor-gallery/<name>.png, at twice the screen resolution), so the look can be checked by eye.
//
// Each shot is one function that puts a fresh window into its state; add a shot by writing its
// function and adding it to the list at the bottom.

#include "EditorTestSupport.h"

#include "presets/PresetManager.h"
#include "ui/editor/PresetCalloutContent.h"
#include "ui/kit/InlineInputCapsule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
    using namespace EditorTestSupport;

    // One window on the desktop over its processor, as a host shows it.
    struct ShotWindow
    {
        explicit ShotWindow (int channels = 2)
            : processor (makePreparedProcessor (channels))
        {
        }

        BriskotaneAudioProcessorEditor& open()
        {
            editor = openEditor (*processor);
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            editor->toFront (true);
            pump (120);
            return *editor;
        }

        ~ShotWindow()
        {
            editor.reset();
            pump (20);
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
        pump (250);   // the first timer tick reads the layout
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
        pump (400);
    }

    void driveHeld (ShotWindow& w)
    {
        auto& e = w.open();
        auto& knob = e.driveKnob;
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        knob.mouseDown (pressOn (knob, centre));
        TestHelpers::setPlain (*w.processor, "Drive", 62.0f);
        pump (80);
    }

    void typedEntryOpen (ShotWindow& w)
    {
        auto& e = w.open();
        auto& knob = e.ceilingKnob;
        knob.mouseDoubleClick (pressOn (knob, knob.getLocalBounds().getCentre().toFloat(), 2));
        pump (50);

        if (auto* label = knob.getInlineLabel())
            if (auto* field = label->getCurrentTextEditor())
                field->insertTextAtCaret ("-6");

        pump (50);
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
            TestHelpers::pumpUntil ([&fader] { return fader.getInputCapsule() == nullptr; }, 1000);
            fader.mouseDoubleClick (pressOn (fader, fader.getLocalBounds().getCentre().toFloat(), 2));
            pump (80);

            if (auto* capsule = fader.getInputCapsule())
                capsule->getEditor().insertTextAtCaret ("3.5");

            pump (150);

            if (auto* capsule = fader.getInputCapsule(); capsule != nullptr && capsule->getEditor().hasKeyboardFocus (false))
                return;
        }
    }

    void metersMoving (ShotWindow& w)
    {
        TestHelpers::setPlain (*w.processor, "Drive", 70.0f);
        TestHelpers::setPlain (*w.processor, "Ceiling", -6.0f);
        w.open();
        w.playLoudSine (0.9f, 30);
        pump (60);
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
        pump (250);
    }

    // The preset browser and the A/B state menu, opened as the user opens them; each waits out
    // the 150 ms fade-in.
    void browserOpen (ShotWindow& w)
    {
        auto& e = w.open();
        e.togglePresetBrowser();
        pump (250);
    }

    void browserFactoryFolded (ShotWindow& w)
    {
        auto& e = w.open();
        e.togglePresetBrowser();
        pump (50);

        if (auto* box = e.presetCallout.getComponent())
            if (auto* content = dynamic_cast<PresetCalloutContent*> (box->getChildComponent (0)))
                content->listBoxItemClicked (0, pressOn (content->getList(), { 20.0f, 14.0f }));

        pump (250);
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
        pump (400);   // the display's load blink
        e.togglePresetBrowser();
        pump (250);
    }

    void stateMenuOpen (ShotWindow& w)
    {
        auto& e = w.open();
        e.slotAButton.onRightClick (pressOn (e.slotAButton, { 17.0f, 17.0f }));
        pump (250);
    }

    void slotBModified (ShotWindow& w)
    {
        auto& e = w.open();
        e.buttonClicked (&e.slotBButton);
        TestHelpers::setPlain (*w.processor, "Drive", 72.0f);
        pump (250);
    }

    // The advanced panel on each of its pages, opened with the g key and paged with its button.
    void advancedPage (ShotWindow& w, int clicks)
    {
        auto& e = w.open();
        e.keyPressed (juce::KeyPress ('g', juce::ModifierKeys(), 'g'));

        for (int i = 0; i < clicks; ++i)
            e.advancedPageButton.triggerClick();

        pump (200);
    }

    void advancedDsp (ShotWindow& w)   { advancedPage (w, 0); }
    void advancedDrive (ShotWindow& w) { advancedPage (w, 1); }
    void advancedComp (ShotWindow& w)  { advancedPage (w, 2); }
    void advancedMeter (ShotWindow& w) { advancedPage (w, 3); }

    // Two switches clicked off, beside the ones still on.
    void advancedSwitchesOff (ShotWindow& w)
    {
        advancedPage (w, 0);
        w.editor->memoryToggle.triggerClick();
        w.editor->staticBiasToggle.triggerClick();
        pump (300);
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
        pump (80);
    }

    // The information panel over the window after its fade.
    void infoPanelOpen (ShotWindow& w)
    {
        auto& e = w.open();
        e.infoPanelHitbox.triggerClick();
        pump (400);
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

        auto& editor = *window.editor;
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 2.0f);
        EXPECT_EQ (image.getWidth(), 1504) << shot.name;
        EXPECT_EQ (image.getHeight(), 960) << shot.name;
        EXPECT_TRUE (writePng (image, folder.getChildFile (juce::String (shot.name) + ".png"))) << shot.name;
    }
}
