#pragma once

namespace OzvDialog
{
    // What the keyboard-shortcut listener needs of the editor it serves. The editor derives from
    // it; its Component::handleCommandMessage override also implements handleCommandMessage here.
    class ShortcutHost
    {
    public:
        virtual ~ShortcutHost() = default;

        // True while the focused component, or one of its parents, is a text field: letters
        // then belong to the field.
        virtual bool isTextEditorFocused() const = 0;

        // The processor's keyboard-shortcuts setting.
        virtual bool areShortcutsEnabled() const = 0;

        // Runs an editor command at once (0xB7A1 and its siblings).
        virtual void handleCommandMessage (int commandId) = 0;
    };
} // namespace OzvDialog
