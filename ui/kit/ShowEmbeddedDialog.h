#pragma once

#include "DialogOverlayOwner.h"
#include "EmbeddedDialogHost.h"

#include <functional>
#include <memory>

namespace OzvDialog
{
    // Opens a dialog inside the window `parent`, which must be a DialogOverlayOwner (the editor);
    // for any other parent nothing is created and no result is ever reported.
    //
    // `create` makes the content (a ConfirmContent or a PresetNameContent); the window takes the
    // host over and gives it the focus; then `wire` connects the content's controls to `finish`.
    // The first call of `finish` runs `onResult` (with the content, while it still exists), lets
    // go of the host's look-and-feel and has the window delete the host with its content. Later
    // calls do nothing, so a dialog reports exactly one result. Message thread only.
    template <typename ContentType>
    void showEmbeddedDialog (juce::Component* parent,
                             std::function<ContentType*()> create,
                             std::function<void (ContentType*, juce::Component* host, std::function<void (int)> finish)> wire,
                             std::function<void (ContentType*, int)> onResult)
    {
        auto* owner = dynamic_cast<DialogOverlayOwner*> (parent);

        if (owner == nullptr || create == nullptr)
            return;

        auto* content = create();

        juce::Component::SafePointer<juce::Component> safeWindow (parent);
        juce::Component::SafePointer<juce::Component> safeContent (content);

        auto madeHost = makeEmbeddedDialogHost (content, {});
        auto* host = madeHost.get();
        juce::Component::SafePointer<juce::Component> safeHost (host);
        auto reported = std::make_shared<bool> (false);

        std::function<void (int)> finish = [safeWindow, safeContent, safeHost, reported, onResult] (int result)
        {
            if (*reported)
                return;

            *reported = true;

            if (onResult != nullptr && safeContent != nullptr)
                onResult (static_cast<ContentType*> (safeContent.getComponent()), result);

            auto* closingHost = safeHost.getComponent();

            if (closingHost == nullptr)
                return;

            auto* windowOwner = dynamic_cast<DialogOverlayOwner*> (safeWindow.getComponent());

            // The dialog fades out as a picture of itself while the window behind it is already
            // live again; it is taken while the dialog still wears its own look-and-feel.
            if (closingHost->isShowing())
            {
                auto& animator = windowOwner != nullptr ? windowOwner->getDialogAnimator() : juce::Desktop::getInstance().getAnimator();
                animator.fadeOut (closingHost, EmbeddedDialogHost::fadeOutMs);
            }

            closingHost->setLookAndFeel (nullptr);

            // The window's removal deletes the host, the content and every copy of this function
            // but the running one; nothing is touched after it.
            if (windowOwner != nullptr)
                windowOwner->removeDialogOverlay (closingHost);
        };

        host->setResultCallback (finish);

        std::unique_ptr<juce::Component> handedOver (madeHost.release());
        owner->addDialogOverlay (handedOver);

        // A window that did not take the host (it is closing) gets no dialog.
        if (handedOver != nullptr)
            return;

        if (wire != nullptr)
            wire (static_cast<ContentType*> (content), host, finish);
    }
} // namespace OzvDialog
