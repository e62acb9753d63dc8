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

    // Watches the message loop's pace while a test times something the product bounds (a rest,
    // a fade, a poll): look() after each step, or wait through waitFor, which looks at every
    // check. A duration over its bound says nothing about the product when the loop was held
    // up in between (one turn stalls for a second or more in a sanitizer build on a busy
    // machine), so such a bound is only checked when the loop kept pace.
    class LoopWatch
    {
    public:
        // The longest two looks may lie apart for the loop to count as running freely: it is
        // asked for 5 ms turns.
        static constexpr juce::uint32 longestFreeGapMs = 50;

        void look() noexcept
        {
            const auto now = juce::Time::getMillisecondCounter();
            longestGap = juce::jmax (longestGap, now - last);
            last = now;
        }

        bool waitFor (const std::function<bool()>& condition, int timeoutMs = TestHelpers::patientTimeoutMs)
        {
            return TestHelpers::pumpUntil ([this, &condition] { look(); return condition(); }, timeoutMs);
        }

        // From the watch's start to the last look.
        juce::uint32 elapsedMs() const noexcept { return last - start; }

        // True when no two looks lay further apart than allowedGapMs: a test whose bound holds
        // whenever the loop is held up for no longer than that may pass a larger gap.
        bool keptPace (juce::uint32 allowedGapMs = longestFreeGapMs) const noexcept { return longestGap <= allowedGapMs; }

    private:
        juce::uint32 start = juce::Time::getMillisecondCounter(), last = start, longestGap = 0;
    };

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
