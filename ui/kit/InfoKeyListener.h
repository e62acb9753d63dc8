#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OzvDialog
{
    // Turns the editor's letter keys and Shift+arrows into its commands: i toggles the header
    // drawer (0xB7A1), a switches slot (0xB7A2), b toggles bypass (0xB7A3), c copies the slot
    // across (0xB7A4), p opens the preset browser (0xB7AA), Shift+Right and Shift+Left step to
    // the next (0xB7AB) and previous (0xB7AC) preset. Nothing happens while a text field has the
    // focus or the shortcuts setting is off; unhandled keys go on to the editor's own keyPressed.
    //
    // The editor owns the listener and registers it on itself; it must implement ShortcutHost.
    class InfoKeyListener : public juce::KeyListener
    {
    public:
        explicit InfoKeyListener (juce::Component& editorToServe);
        ~InfoKeyListener() override = default;

        bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

        // The command a key stands for, or 0 when it stands for none.
        static int commandForKey (const juce::KeyPress& key);

        static constexpr int toggleHeaderDrawer = 0xB7A1;
        static constexpr int switchSlot = 0xB7A2;
        static constexpr int toggleBypass = 0xB7A3;
        static constexpr int copySlotAcross = 0xB7A4;
        static constexpr int openPresetBrowser = 0xB7AA;
        static constexpr int nextPreset = 0xB7AB;
        static constexpr int previousPreset = 0xB7AC;

    private:
        juce::Component::SafePointer<juce::Component> editor;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoKeyListener)
    };
} // namespace OzvDialog
