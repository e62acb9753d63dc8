/*
 * Maps key presses to the editor's command numbers and delivers them through the ShortcutHost
 * interface. commandForKey is a pure static lookup. keyPressed adds the focus and settings checks,
 * then calls handleCommandMessage synchronously.
 */
#include "InfoKeyListener.h"

#include "ShortcutHost.h"

namespace OzvDialog
{
    InfoKeyListener::InfoKeyListener (juce::Component& editorToServe)
        : editor (&editorToServe)
    {
    }

    int InfoKeyListener::commandForKey (const juce::KeyPress& key)
    {
        // getTextCharacter already reflects Shift, so upper and lower case give the same command.
        // Letters are tried before the Shift+arrow check.
        switch (key.getTextCharacter())
        {
            case 'i': case 'I': return toggleHeaderDrawer;
            case 'a': case 'A': return switchSlot;
            case 'b': case 'B': return toggleBypass;
            case 'c': case 'C': return copySlotAcross;
            case 'p': case 'P': return openPresetBrowser;
            default: break;
        }

        // Other modifiers are not examined, so Ctrl+Shift+Right still steps.
        if (key.getModifiers().isShiftDown())
        {
            if (key.getKeyCode() == juce::KeyPress::rightKey)
                return nextPreset;

            if (key.getKeyCode() == juce::KeyPress::leftKey)
                return previousPreset;
        }

        return 0;
    }

    bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
    {
        // The SafePointer turns null once the editor is deleted, so the cast fails and the key is
        // passed on.
        auto* host = dynamic_cast<ShortcutHost*> (editor.getComponent());

        if (host == nullptr || host->isTextEditorFocused() || ! host->areShortcutsEnabled())
            return false;

        const int command = commandForKey (key);

        if (command == 0)
            return false;

        host->handleCommandMessage (command);
        return true;
    }
} // namespace OzvDialog
