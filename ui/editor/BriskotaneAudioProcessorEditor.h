#pragma once

#include "processor/BriskotaneAudioProcessor.h"
#include "ui/editor/AdvancedPanel.h"
#include "ui/editor/AdvancedPanelGrid.h"
#include "ui/editor/DeferredButtonAttachment.h"
#include "ui/editor/DeferredSliderAttachment.h"
#include "ui/editor/InfoPanelHitbox.h"
#include "ui/editor/KnobTexts.h"
#include "ui/editor/PresetBrowserEntry.h"
#include "ui/editor/PresetGroups.h"
#include "ui/editor/PresetLoadNotice.h"
#include "ui/editor/SlotParameterCache.h"
#include "ui/editor/TuningControls.h"
#include "ui/editor/TuningSlider.h"
#include "ui/editor/WebAddressOpener.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/DelayedCalls.h"
#include "ui/kit/DialogOverlayOwner.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/EphemeralOverlay.h"
#include "ui/kit/GRLedBar.h"
#include "ui/kit/InfoKeyListener.h"
#include "ui/kit/InteractiveSlider.h"
#include "ui/kit/OvalyxHitboxLNF.h"
#include "ui/kit/Ozv1176LookAndFeel.h"
#include "ui/kit/PeakLedBar.h"
#include "ui/kit/ShortcutHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class PresetManager;

namespace OzvDialog
{
    class ConfirmContent;
    class PresetNameContent;
}

// True when the component that has keyboard focus, or one of its parents, is a text field:
// letters then belong to the field, not to the window's shortcuts.
bool isTextEditorFocused();

// The plug-in's window, 752 x 480 and fixed: the faceplate with its knobs, faders and meters, the
// header row (preset stepping and display, A/B, the drawer, bypass), the header drawer with the
// mode buttons, the information and advanced panels, and the overlays above them.
//
// Its member functions live in files by concern: EditorLayout.cpp (construction, layout,
// stacking, destruction), EditorSync.cpp (parameter listener, updates, timer, commands, keys),
// KnobTexts.cpp (value texts and typed entry), PresetBar.cpp, AbCompare.cpp, DialogHosting.cpp,
// PresetFlows.cpp, AdvancedPage.cpp and InfoPanel.cpp.
//
// Threads: everything runs on the message thread except parameterChanged, which runs on whatever
// thread changed the parameter (the audio thread under host automation) and therefore touches
// only atomics. The processor outlives the editor.
class BriskotaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public juce::Button::Listener,
                                       public juce::AudioProcessorValueTreeState::Listener,
                                       public juce::AsyncUpdater,
                                       public juce::Timer,
                                       public juce::ComponentListener,
                                       public OzvDialog::ShortcutHost,
                                       public OzvDialog::DialogOverlayOwner
{
public:
    explicit BriskotaneAudioProcessorEditor (BriskotaneAudioProcessor& processor);
    ~BriskotaneAudioProcessorEditor() override;

    //==============================================================================
    // juce::Component
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;

    // juce::Button::Listener
    void buttonClicked (juce::Button* button) override;

    // juce::AudioProcessorValueTreeState::Listener; any thread
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // juce::AsyncUpdater
    void handleAsyncUpdate() override;

    // juce::Timer, every 100 ms
    void timerCallback() override;

    // juce::ComponentListener, for the call-out boxes of the preset browser and the state menu
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    // OzvDialog::ShortcutHost
    bool isTextEditorFocused() const override;
    bool areShortcutsEnabled() const override;

    //==============================================================================
    // Layout and stacking
    void restackOverlays();

    //==============================================================================
    // Keeping the window in step with the processor
    void updateShortcutsButton();
    void updateOversamplingButtonEnabled();
    void updateDualMonoButton();
    void refreshStereoOnlyControls();
    void updateMonoBackground();
    void setMonoBackgroundImmediately();
    void updateBypassDimImmediately();
    void flashClickedButton (juce::Component& button, float strength);

    // Runs the asynchronous update soon: at once from the message thread, and from any other
    // thread through a flag that a message-thread timer picks up within a few milliseconds
    // (posting a message takes a lock and writes a socket on Linux).
    void triggerUpdateFromAnyThread() noexcept;

    // Holds one count of updateSuppressCount for its lifetime, so an A/B switch or copy does not
    // mark the preset display as modified; released on every exit, exceptions included.
    class EditorUpdateGuard
    {
    public:
        explicit EditorUpdateGuard (BriskotaneAudioProcessorEditor& editorToGuard) noexcept
            : editor (editorToGuard)
        {
            editor.updateSuppressCount.fetch_add (1);
        }

        ~EditorUpdateGuard() { editor.updateSuppressCount.fetch_sub (1); }

    private:
        BriskotaneAudioProcessorEditor& editor;

        JUCE_DECLARE_NON_COPYABLE (EditorUpdateGuard)
    };

    //==============================================================================
    // Knob texts and typed entry
    void snapClipModeSelector();

    //==============================================================================
    // Preset bar and browser
    void updatePresetDisplay();
    void refreshPresetList();
    void stepPreset (int direction);
    void loadPresetByKey (const juce::String& key);
    PresetGroups buildPresetEntries();
    void showPresetBrowser();
    void togglePresetBrowser();
    void closePresetBrowser();
    bool isPresetBrowserReopenBlocked();
    void blockPresetBrowserReopen();
    void releasePresetMenuHoverLock();
    void releaseHeaderHighlights();

    // The active slot, 0 for A and 1 for B.
    int activeSlot() const;

    // The window's copy of a slot's preset key, read and written under the processor's slot-key
    // lock, so a reader on another thread never sees half a string.
    juce::String getEditorSlotKey (int slot) const;
    void setEditorSlotKey (int slot, const juce::String& key);

    // Tells the host that the program and what it shows of the parameters may have changed.
    void notifyHostOfPresetChange();

    // Says over the preset display that a preset file could not be read.
    void showPresetLoadFailure();

    //==============================================================================
    // A/B compare
    void showSlotStateMenu (int slot, juce::Component& anchor);
    void dismissStateMenu();
    bool copySlotState (int slot);
    bool pasteSlotState (int slot);
    bool resetSlotToDefault (int slot);
    void flashSlotButton (int slot);
    void invalidateSlotCache (int slot);
    void ensureSlotCache (int slot);
    void buildSlotCache (int slot);
    void captureBaselineAndRebuild (int slot);
    void initSlotKeysAndCaches();
    void requestPresetDisplayUpdate();
    bool isSlotBActive() const;

    // True when the clipboard holds a parameter state of this plug-in, the only thing "Paste
    // state" accepts.
    bool canPasteSlotState() const;

    //==============================================================================
    // Advanced panel
    void updateAdvancedPage();
    void toggleAdvancedPanel();
    void buildAdvancedPanelControls();
    void layoutAdvancedPanelControls();
    void releaseAdvancedPanelCallbacks();
    void setupTuningSlider (TuningSlider& slider, TuningControls::Field field, int mode);
    void setupTuningLabel (juce::Label& label, const juce::String& text);
    void setupTuningToggle (BarButton& toggle, int toggleIndex, float fontHeight, float cornerRadius);
    void placeTuningRow (juce::Label& label, juce::Slider& slider, const AdvancedPanelGrid::Row& row);

    //==============================================================================
    // Dialog hosting
    void addDialogOverlay (std::unique_ptr<juce::Component>& host) override;
    void removeDialogOverlay (juce::Component* host) override;
    juce::ComponentAnimator& getDialogAnimator() override { return animator; }
    void showConfirm (const juce::String& title, const juce::String& message, const juce::String& okText,
                      const juce::String& cancelText, std::function<void (int)> onDone);
    void showPresetNameDialog (const juce::String& title, const juce::String& message, const juce::String& initialText,
                               std::function<void (int, const juce::String&)> onDone);
    static void wireConfirmDialog (OzvDialog::ConfirmContent* content, juce::Component* host, std::function<void (int)> finish);
    static void wirePresetNameDialog (OzvDialog::PresetNameContent* content, juce::Component* host, std::function<void (int)> finish);
    void dialogOpened (juce::Component* host);
    void dialogClosed (juce::Component* host);

    // While a dialog is open the focus belongs to it: focus that lands on the window itself (the
    // host application handing it back after a call-out box closed, say) goes on to the dialog.
    void focusGained (juce::Component::FocusChangeType cause) override;

    //==============================================================================
    // Information panel
    void toggleInfoPanel();
    void closeInfoPanelOnOutsideClick (const juce::MouseEvent& e);
    void openManualPage();
    void openWebsitePage();

    //==============================================================================
    // Saving and deleting presets
    void deleteCurrentPreset();
    void warnNoPresetSelected();
    void warnFactoryPresetDelete();
    // The confirmation carries the key it asks about, and the answer deletes exactly that preset.
    void confirmDeletePreset (const juce::String& key, const juce::String& displayName);
    void afterPresetDeleted (int result, const juce::String& key);
    void requestSavePreset();
    void promptSavePreset();
    void handlePresetNameEntered (int result, const juce::String& typedText);
    void handleSaveResult (const juce::String& cleanedName);

    //==============================================================================
    // The mono faceplate, drawn over the stereo one at an opacity that fades with the layout.
    class MonoBackgroundLayer : public juce::Component,
                                private juce::Timer
    {
    public:
        MonoBackgroundLayer();
        ~MonoBackgroundLayer() override;

        void setImage (juce::Image newImage);
        void setOpacity (float newOpacity);
        void fadeTo (float target, int durationMs);

        float getOpacity() const noexcept   { return opacity; }
        bool isFading() const noexcept      { return isTimerRunning(); }
        float getFadeTarget() const noexcept { return fadeTargetOpacity; }

        void paint (juce::Graphics& g) override;

    private:
        void timerCallback() override;

        juce::Image image;
        float opacity = 0.0f;
        float fadeStartOpacity = 0.0f;
        float fadeTargetOpacity = 0.0f;
        juce::uint32 fadeStartMs = 0;
        int fadeDurationMs = 50;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonoBackgroundLayer)
    };

    // Hears every press in the window, so the information panel closes on a click elsewhere.
    class InfoPanelAutoCloser : public juce::MouseListener
    {
    public:
        explicit InfoPanelAutoCloser (BriskotaneAudioProcessorEditor* ownerEditor) noexcept : owner (ownerEditor) {}

        void mouseDown (const juce::MouseEvent& e) override;

    private:
        BriskotaneAudioProcessorEditor* owner;
    };

    //==============================================================================
    // Members, in construction order. Public so the window's tests can reach the controls.
    int lastSlotStateRevision = -1;
    std::vector<std::unique_ptr<juce::Component>> dialogOverlays;
    BriskotaneAudioProcessor* audioProcessor;
    PresetManager* presetManager;
    bool presetListLoaded = false;
    std::atomic<bool> presetLoadInProgress { false };
    juce::String slotPresetKeys[2];   // only through getEditorSlotKey / setEditorSlotKey
    std::vector<PresetBrowserEntry> presetEntries;
    std::map<juce::String, bool> expandedPresetGroups;
    juce::Component::SafePointer<juce::Component> presetCallout;
    juce::Component::SafePointer<juce::Component> stateMenuCallout;
    juce::uint32 presetBrowserReopenTime = 0;
    int presetBrowserOpenedAtRevision = -1;   // slot revision when the open browser was opened
    InfoPanelAutoCloser infoPanelAutoCloser { this };
    int lastInputChannels = -1;
    int lastOutputChannels = -1;
    juce::Image backgroundImage;
    juce::Image monoBackgroundImage;
    MonoBackgroundLayer monoBackgroundLayer;
    Ozv1176LookAndFeel knobLookAndFeel;
    // The window's own fades (the information panel, the pictures of a closed state menu or
    // dialog): they end with the window, where the desktop's animator would run them on.
    juce::ComponentAnimator animator;
    EphemeralOverlay bypassDim;
    std::vector<juce::String> listenedParameterIds;
    std::map<int, SlotParameterCache> slotParameterCaches;
    juce::SpinLock slotCacheLock;   // held only around the slot caches' look-ups and swaps
    std::atomic<int> updateSuppressCount { 0 };

    InteractiveSlider inputKnob, outputKnob, ceilingKnob, driveKnob, midKnob, sideKnob, hpfKnob, lpfKnob;
    juce::Label knobCaptions[6];

    BarButton presetDisplay { "Default", makeMontserratMediumFontPlain (17.0f) };
    BarButton prevPresetButton { "<", makeMontserratMediumFontPlain (18.0f) };
    BarButton nextPresetButton { ">", makeMontserratMediumFontPlain (18.0f) };
    BarButton slotAButton { "A", makeMontserratMediumFontPlain (18.0f) };
    BarButton slotBButton { "B", makeMontserratMediumFontPlain (18.0f) };
    BarButton drawerButton { "+", makeMontserratMediumFontPlain (23.0f) };
    BarButton bypassButton { "BYP", makeMontserratMediumFontPlain (18.0f) };
    AdvancedPanel headerDrawer;
    BarButton channelModeButton { "STEREO", makeMontserratMediumFontPlain (15.0f) };
    BarButton limiterModeButton { "SAFE", makeMontserratMediumFontPlain (15.0f) };
    BarButton deltaButton { "DELTA: OFF", makeMontserratMediumFontPlain (15.0f) };
    BarButton oversamplingButton { "ZERO", makeMontserratMediumFontPlain (15.0f) };
    BarButton msPositionButton { "M/S: PRE", makeMontserratMediumFontPlain (15.0f) };
    InteractiveSlider clipModeSelector;
    juce::Label clipModeLabel;
    juce::Label versionLabel;
    AdvancedPanel infoPanel;
    AdvancedPanel advancedPanel;
    InfoPanelHitbox infoPanelHitbox;
    std::unique_ptr<OvalyxHitboxLNF> hitboxLookAndFeel;

    // The advanced panel's controls. Per-mode arrays are indexed by clip mode (0 "HARD" .. 9
    // "CRUSH"); a toggle's component name is its switch's word, its label adds " ON" or " OFF".
    TuningSlider exciterSlider, rectifierSlider, transientSlider, stereoMismatchSlider, saturationPushSlider;
    InteractiveSlider grReleaseKnob;
    BarButton advancedPageButton { "PAGE: DSP >", makeMontserratMediumFontPlain (13.0f) };
    BarButton memoryToggle { "MEMORY", makeMontserratMediumFontPlain (15.0f) };
    BarButton slewToggle { "SLEW", makeMontserratMediumFontPlain (15.0f) };
    juce::Label exciterLabel, rectifierLabel, transientLabel, stereoMismatchLabel, saturationPushLabel, grReleaseLabel;
    TuningSlider modeGainSliders[TuningValues::numModes];
    juce::Label modeGainLabels[TuningValues::numModes];
    TuningSlider modeTrimSliders[TuningValues::numModes];
    juce::Label modeTrimLabels[TuningValues::numModes];
    TuningSlider modeEqSliders[TuningValues::numModes];
    juce::Label modeEqLabels[TuningValues::numModes];
    TuningSlider lowCutSliders[2];
    juce::Label lowCutLabels[2];
    BarButton driveToggle { "DRIVE", makeMontserratMediumFontPlain (13.0f) };
    BarButton staticBiasToggle { "STATIC BIAS", makeMontserratMediumFontPlain (13.0f) };
    BarButton dynBiasToggle { "DYN BIAS", makeMontserratMediumFontPlain (13.0f) };
    BarButton transientToggle { "TRANSIENT", makeMontserratMediumFontPlain (13.0f) };

    // Hands the information panel's web pages to the default browser; tests give it their own
    // launcher.
    WebAddressOpener webAddressOpener;

    BarButton manualButton { "MANUAL", makeMontserratMediumFontPlain (15.0f) };
    BarButton websiteButton { "WEBSITE", makeMontserratMediumFontPlain (15.0f) };
    BarButton shortcutsButton { "SHORTCUTS", makeMontserratMediumFontPlain (15.0f) };
    EphemeralOverlay presetLoadFlash;
    EphemeralOverlay clickFlash;
    EphemeralOverlay slotFlash;
    PresetLoadNotice presetLoadNotice;

    // Bound as the framework's attachments bind them, except that host automation on the audio
    // thread reaches the controls through a flag and a timer instead of a posted message.
    std::unique_ptr<DeferredSliderAttachment> inputAttachment, outputAttachment, ceilingAttachment, driveAttachment,
        midAttachment, sideAttachment, hpfAttachment, lpfAttachment, clipModeAttachment;
    std::unique_ptr<DeferredButtonAttachment> bypassAttachment;

    PeakLedBar peakMeter { *audioProcessor };
    GRLedBar grMeter { *audioProcessor };

    std::atomic<int> openDialogCount { 0 };
    juce::Component::SafePointer<juce::Component> currentDialog;

    // Raised by parameterChanged on any thread, each consumed by one exchange in the update.
    std::atomic<juce::uint8> bypassDirty { 0 }, limiterModeDirty { 0 }, dualMonoDirty { 0 }, msPositionDirty { 0 },
        presetDisplayDirty { 0 }, presetModifiedDirty { 0 }, oversamplingDirty { 0 };

    int oversamplingHoldUntil = 0;
    bool advancedPanelShown = false;
    int advancedPage = 0;
    std::unique_ptr<OzvDialog::InfoKeyListener> keyListener;
    std::atomic<bool> bypassEngaged { false };
    std::atomic<bool> shuttingDown { false };

    // The thread the window was built on; parameterChanged compares against it without taking
    // the message manager's lock.
    const juce::Thread::ThreadID messageThreadId;

    // Picks up updates raised off the message thread (see triggerUpdateFromAnyThread).
    class OffThreadUpdatePoller : public juce::Timer
    {
    public:
        explicit OffThreadUpdatePoller (BriskotaneAudioProcessorEditor& ownerEditor) noexcept : owner (ownerEditor) {}
        ~OffThreadUpdatePoller() override { stopTimer(); }

        void timerCallback() override;

        std::atomic<bool> requested { false };

    private:
        BriskotaneAudioProcessorEditor& owner;
    };

    OffThreadUpdatePoller offThreadUpdates { *this };

    // Every delayed call the window makes (the state menu's dismissal after its fade, the
    // drawer's restack, the browser's re-placement, the header's hover lock): they go with the
    // window, so none is left behind in JUCE's timer list when it closes.
    DelayedCalls delayedCalls;

private:
    // Button routes and commands
    void toggleHeaderDrawer();
    void setHeaderDrawerOpen (bool open);
    void cycleChoiceParameter (const juce::String& parameterID, BarButton& button);
    void toggleTwoStateParameter (const juce::String& parameterID);
    void selectSlot (int slot);
    void switchActiveSlot();
    void toggleBypassParameter();
    void copyActiveSlotAcross();
    void updateLimiterModeButton (int index);
    void updateMsPositionButton();
    void updateOversamplingButtonText();
    void updateClipModeLabel();
    bool isStereoLayout() const;
    void cancelOwnAnimations();

    // Closing a popup may be asked from any thread. Off the message thread this posts the same
    // call back to it, unless the window is going away, and returns true: the caller stops
    // there. Also true when there is no message manager at all, so nothing touches components.
    bool postToMessageThreadIfNeeded (void (BriskotaneAudioProcessorEditor::*call) ());

    // Construction steps
    void setupKnob (InteractiveSlider& knob, const juce::String& knobType, float fontHeight, bool bold, bool jost,
                    bool overlay, juce::Colour textColour);
    void attachKnob (InteractiveSlider& knob, const juce::String& parameterID,
                     std::unique_ptr<DeferredSliderAttachment>& attachment);
    void setupHeaderButton (BarButton& button, float radiusTL, float radiusTR, float radiusBL, float radiusBR);
    void setupDrawerButton (BarButton& button, bool bright);
    void setupInfoButton (BarButton& button, const juce::String& role);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BriskotaneAudioProcessorEditor)
};
