#pragma once

#include "kit/KitTestSupport.h"
#include "processor/BriskotaneAudioProcessor.h"
#include "processor/ParameterIds.h"
#include "support/TestHelpers.h"
#include "ui/editor/BriskotaneAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace EditorTestSupport
{
    // The window-manager atoms a bare Xvfb lacks, created once per program before JUCE starts.
    inline const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    // Runs the message loop for a while, so timers, posted updates and fades run.
    inline void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // The window as the host gets it from createEditor.
    inline std::unique_ptr<BriskotaneAudioProcessorEditor> openEditor (BriskotaneAudioProcessor& p)
    {
        auto* editor = dynamic_cast<BriskotaneAudioProcessorEditor*> (p.createEditor());
        return std::unique_ptr<BriskotaneAudioProcessorEditor> (editor);
    }

    // Runs the loop until the window's 100 ms timer has ticked once: the window has then read
    // the bus layout and the slots' revision, as one a host has shown for a moment has. False
    // when it never ticked.
    inline bool waitForFirstTick (const BriskotaneAudioProcessorEditor& e)
    {
        return TestHelpers::pumpUntil ([&e] { return e.lastInputChannels != -1; });
    }

    // The timed window tests watch the loop with the watch the kit tests share.
    using TestHelpers::LoopWatch;

    // A processor prepared as a host would prepare it, stereo or mono, with its default preset
    // already loaded.
    inline std::unique_ptr<BriskotaneAudioProcessor> makePreparedProcessor (int channels = 2)
    {
        auto p = std::make_unique<BriskotaneAudioProcessor>();

        if (channels != 2)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (channels));
            layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (channels));
            p->setBusesLayout (layout);
        }

        p->setRateAndBufferSizeDetails (48000.0, 512);
        p->prepareToPlay (48000.0, 512);
        p->loadDefaultPresetIfNeeded();
        return p;
    }

    // A letter key as the keyboard sends it: key code and typed character.
    inline juce::KeyPress letter (char c)
    {
        return juce::KeyPress ((int) c, juce::ModifierKeys(), (juce::juce_wchar) c);
    }

    // A click as the user makes it: through the button's own click message, which a disabled
    // button ignores. The click has been handled when this returns; when it starts something
    // that ends later (a posted update, a fade, a timer), until says what must hold then, and
    // the loop runs until it does. False when the click or that never came.
    inline bool click (juce::Button& button, const std::function<bool()>& until = {})
    {
        button.triggerClick();

        if (! TestHelpers::flushMessages())
        {
            ADD_FAILURE() << "the click on " << button.getName() << " was never handled";
            return false;
        }

        return ! until || TestHelpers::pumpUntil (until);
    }

    // Writes a gallery picture, replacing the one an earlier run left.
    inline bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    // True once the window's 100 ms timer has seen the slots' latest revision (a load, a slot
    // switch, a change that marks a slot modified).
    inline bool timerHasSeenTheSlots (const BriskotaneAudioProcessorEditor& editor)
    {
        return editor.lastSlotStateRevision == editor.audioProcessor->getSlotStateRevision();
    }

    // Runs the loop until the window has taken in every change of the slots (its timer saw the
    // processor's latest revision) and the display update that posted has run: what the preset
    // bar shows then is what it keeps showing. False when that never came.
    inline bool waitForWindowToCatchUp (const BriskotaneAudioProcessorEditor& editor)
    {
        return TestHelpers::pumpUntil ([&editor] { return timerHasSeenTheSlots (editor); }) && TestHelpers::flushMessages();
    }

    // A prepared processor with its window on the screen and focused: a call-out box of a window
    // without keyboard focus closes itself after 200 ms on Linux.
    struct FocusedWindow
    {
        FocusedWindow()
            : processor (makePreparedProcessor()),
              editor (openEditor (*processor))
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
            editor->toFront (true);
            if (! TestHelpers::pumpUntil ([this] { return editor->hasKeyboardFocus (true); }))
                ADD_FAILURE() << "the window never took the keyboard focus";

            TestHelpers::flushMessages();
        }

        ~FocusedWindow()
        {
            editor.reset();
            TestHelpers::flushMessages();
        }

        bool timerHasSeenTheSlots() const { return EditorTestSupport::timerHasSeenTheSlots (*editor); }
        bool caughtUp() const { return waitForWindowToCatchUp (*editor); }

        float value (const char* id) const { return processor->valueTreeState.getParameter (id)->getValue(); }

        // Moves a parameter as one host gesture.
        void set (const char* id, float normalised)
        {
            auto* p = processor->valueTreeState.getParameter (id);
            p->beginChangeGesture();
            p->setValueNotifyingHost (normalised);
            p->endChangeGesture();
        }

        std::vector<float> values() const
        {
            std::vector<float> all;

            for (const auto* id : trackedParameterIds)
                all.push_back (value (id));

            return all;
        }

        std::unique_ptr<BriskotaneAudioProcessor> processor;
        std::unique_ptr<BriskotaneAudioProcessorEditor> editor;
    };
} // namespace EditorTestSupport
