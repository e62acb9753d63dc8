/*
 * Runs an in-window dialog host. The constructor starts a smoothstep fade-in measured on the wall
 * clock. The key and mouse handlers turn Escape, Return and presses on the scrim into a result of
 * 0 or 1, which report hands to the caller's callback. resized keeps the owned content centred,
 * and makeEmbeddedDialogHost sets the component flags the host needs.
 */
#include "EmbeddedDialogHost.h"

#include "OzvModalContent.h"

namespace OzvDialog
{
    EmbeddedDialogHost::EmbeddedDialogHost (juce::Component* contentToOwn, std::function<void (int)> resultCallbackToUse)
        : content (contentToOwn),
          resultCallback (std::move (resultCallbackToUse))
    {
        // The host starts invisible. fadeStartMs is the clock base the timer measures from, so
        // late ticks shorten the steps rather than slowing the fade.
        setAlpha (0.0f);
        fadeStartMs = juce::Time::getMillisecondCounter();
        startTimer (16);
    }

    EmbeddedDialogHost::~EmbeddedDialogHost()
    {
        stopTimer();

        // The look-and-feel usually lives inside the content: let go of it before the content goes.
        setLookAndFeel (nullptr);
        content.reset();
        resultCallback = nullptr;
    }

    void EmbeddedDialogHost::setResultCallback (std::function<void (int)> newCallback)
    {
        resultCallback = std::move (newCallback);
    }

    void EmbeddedDialogHost::finishFadeIn()
    {
        stopTimer();
        setAlpha (1.0f);
    }

    void EmbeddedDialogHost::timerCallback()
    {
        // The unsigned subtraction stays correct across a wrap of the millisecond counter.
        const auto elapsed = (float) (juce::Time::getMillisecondCounter() - fadeStartMs);
        const float t = juce::jlimit (0.0f, 1.0f, elapsed / (float) fadeInMs);

        if (t >= 1.0f)
        {
            finishFadeIn();
            return;
        }

        // This is a smoothstep of t: t = 0.25 gives 2.5 x 0.0625, about 0.156, and t = 0.5 gives
        // 0.5, so the fade starts and ends slowly.
        setAlpha ((3.0f - 2.0f * t) * t * t);
    }

    void EmbeddedDialogHost::report (int result)
    {
        if (resultCallback == nullptr)
            return;

        // The callback usually deletes this host: run a copy and touch nothing afterwards.
        auto callback = resultCallback;
        callback (result);
    }

    void EmbeddedDialogHost::mouseDown (const juce::MouseEvent& e)
    {
        if (! (bool) getProperties().getWithDefault ("closeOnScrimClick", false))
            return;

        // A press inside the content's rectangle never dismisses, even when the property is set.
        if (content != nullptr && content->getBounds().contains (e.getPosition()))
            return;

        report (0);
    }

    void EmbeddedDialogHost::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0x80000000));
    }

    bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
    {
        if (key.isKeyCode (juce::KeyPress::escapeKey))
        {
            report (0);
            return true;
        }

        if (key.isKeyCode (juce::KeyPress::returnKey))
        {
            auto* modal = dynamic_cast<OzvModalContent*> (content.get());
            // Ctrl+Return accepts any content, while Return alone accepts only content that says
            // it takes it. Return with no content is still swallowed.
            const bool accepts = content != nullptr
                                 && ((modal != nullptr && modal->acceptsReturnKey())
                                     || key.getModifiers().isCtrlDown());

            if (accepts)
                report (1);

            return true;
        }

        // Letters, arrows and the rest stop here: behind an open dialog the window's shortcuts
        // would act on a setup the user cannot see, or on a preset the dialog is asking about.
        return true;
    }

    void EmbeddedDialogHost::resized()
    {
        if (content == nullptr)
            return;

        // Content without a size yet gets 640 x 384. For example, an 800 x 600 window with 480 x
        // 180 content places the content at (160, 210).
        const int w = content->getWidth() > 0 ? content->getWidth() : 640;
        const int h = content->getHeight() > 0 ? content->getHeight() : 384;

        content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
    }

    void EmbeddedDialogHost::focusGained (FocusChangeType)
    {
        // When the target is not showing, the focus stays on the host, so Escape and Return still
        // arrive.
        if (auto* modal = dynamic_cast<OzvModalContent*> (content.get()))
            if (auto* target = modal->getFocusTarget(); target != nullptr && target->isShowing())
                target->grabKeyboardFocus();
    }

    std::unique_ptr<EmbeddedDialogHost> makeEmbeddedDialogHost (juce::Component* content, std::function<void (int)> resultCallback)
    {
        auto host = std::make_unique<EmbeddedDialogHost> (content, std::move (resultCallback));
        // The scrim is translucent, so the window behind it must keep painting.
        host->setOpaque (false);
        host->setInterceptsMouseClicks (true, false);
        host->setMouseClickGrabsKeyboardFocus (false);

        if (content != nullptr)
            host->addAndMakeVisible (content);

        // Without this, Escape and Return would never reach keyPressed.
        host->setWantsKeyboardFocus (true);
        return host;
    }
} // namespace OzvDialog
