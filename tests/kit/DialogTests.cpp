/*
 * Tests the embedded dialog kit: the confirmation and preset-name contents (texts, layout, name
 * field), the host that centres a content over a scrim, fades in, stops keys and reports a result,
 * and showEmbeddedDialog, which makes a content, wires it and hands its host to a window
 * implementing DialogOverlayOwner. FakeWindow plays that window: it owns the hosts in opening
 * order, lays each over its whole area with the focus, and records any key that gets past them.
 * Most tests open a dialog, answer it one way, flush posted messages, then check that exactly one
 * result arrived and the host is gone.
 */
#include "KitTestSupport.h"

#include "support/TestHelpers.h"
#include "ui/kit/ConfirmContent.h"
#include "ui/kit/DialogTextWidth.h"
#include "ui/kit/EmbeddedDialogHost.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/PresetNameContent.h"
#include "ui/kit/ShowEmbeddedDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // Runs KitTestSupport::createWindowManagerAtoms during static initialisation, before any test;
    // the comma expression exists only to give the call a bool to initialise.
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    using OzvDialog::ConfirmContent;
    using OzvDialog::PresetNameContent;

    // Stands in for the editor: owns the dialog hosts over its whole area, and records the keys
    // that reach it the way the editor's shortcut listener would.
    struct FakeWindow : juce::Component,
                        OzvDialog::DialogOverlayOwner,
                        juce::KeyListener
    {
        FakeWindow()
        {
            // 752 by 480 is the area every centring expectation below is worked from, e.g. a 480
            // by 180 content lands at ((752-480)/2, (480-180)/2) = (136, 150).
            setSize (752, 480);
            setWantsKeyboardFocus (true);
            // Listening to itself routes any key that no focused child consumed into keyPressed
            // below, where it is recorded.
            addKeyListener (this);
        }

        ~FakeWindow() override
        {
            removeKeyListener (this);

            // Clears every host's result callback before the hosts vector destroys them, so
            // tearing the window down reports nothing; AWindowThatDropsTheCallbackHearsNothing
            // depends on this order.
            for (auto& host : hosts)
                if (auto* dialogHost = dynamic_cast<OzvDialog::EmbeddedDialogHost*> (host.get()))
                    dialogHost->setResultCallback ({});
        }

        void addDialogOverlay (std::unique_ptr<juce::Component>& host) override
        {
            // A null host is ignored; otherwise ownership moves out of the caller's pointer, which
            // is left null.
            if (host == nullptr)
                return;

            auto* added = host.get();
            hosts.push_back (std::move (host));
            addAndMakeVisible (added);
            // The host covers the whole window, is raised above earlier hosts and takes the focus,
            // so keys and scrim presses reach the newest dialog first.
            added->setBounds (getLocalBounds());
            added->toFront (true);
            added->grabKeyboardFocus();
        }

        void removeDialogOverlay (juce::Component* host) override
        {
            // Counted on every call, even for a host this window no longer owns, so a test can see
            // how often removal was asked for.
            ++removals;

            if (host != nullptr && host->getParentComponent() == this)
                removeChildComponent (host);

            // Erasing the owning pointer deletes the host and, with it, its content; a host not in
            // the vector is left alone.
            std::erase_if (hosts, [host] (const auto& owned) { return owned.get() == host; });
        }

        using juce::Component::keyPressed;

        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            keysReachingWindow.add (key);
            // Returning true marks the key as consumed; a key appearing in keysReachingWindow
            // means it passed the dialog.
            return true;
        }

        OzvDialog::EmbeddedDialogHost* topHost() const
        {
            // The last host added is the one on top; null when none is open or it is not an
            // EmbeddedDialogHost.
            return hosts.empty() ? nullptr : dynamic_cast<OzvDialog::EmbeddedDialogHost*> (hosts.back().get());
        }

        template <typename ContentType>
        ContentType* topContent() const
        {
            auto* host = topHost();
            // Null when no dialog is open or the top content is of another type.
            return host != nullptr ? dynamic_cast<ContentType*> (host->getContent()) : nullptr;
        }

        std::vector<std::unique_ptr<juce::Component>> hosts;
        juce::Array<juce::KeyPress> keysReachingWindow;
        int removals = 0;
    };

    // The two dialogs wired as the editor wires them: buttons to the result, the dialog's own
    // look-and-feel on the host, Return in the name field confirms.
    void wireConfirm (ConfirmContent* content, juce::Component* host, std::function<void (int)> finish)
    {
        // Each handler calls a copy of finish, which keeps the function alive for the whole call
        // even if the button and the lambda holding it are destroyed while it runs.
        content->okButton.onClick = [finish] { auto f = finish; f (1); };
        content->cancelButton.onClick = [finish] { auto f = finish; f (0); };
        // Children take the host's look-and-feel unless they set their own, so the content's
        // buttons draw with dialogLookAndFeel, as
        // EachWayOfAnsweringGivesOneResultAndRemovesTheDialog checks.
        host->setLookAndFeel (&content->dialogLookAndFeel);
    }

    void wireName (PresetNameContent* content, juce::Component* host, std::function<void (int)> finish)
    {
        content->primaryButton.onClick = [finish] { auto f = finish; f (1); };
        content->cancelButton.onClick = [finish] { auto f = finish; f (0); };
        host->setLookAndFeel (&content->dialogLookAndFeel);
        // Return in the name field answers 1, the same as SAVE.
        content->onSubmit = [finish] { auto f = finish; f (1); };
    }

    // Every result received, in order, and for the name prompt the field's text at the moment of
    // answering.
    struct Outcome
    {
        std::vector<int> results;
        juce::String text;
    };

    void openConfirm (FakeWindow& window, Outcome& outcome, const juce::String& okText = "Delete",
                      const juce::String& cancelText = "Cancel")
    {
        // The factory copies the texts, so they outlive this call; the result lambda holds outcome
        // by reference, so outcome must outlive the dialog unless its callback is cleared first.
        OzvDialog::showEmbeddedDialog<ConfirmContent> (
            &window,
            [=] { return new ConfirmContent ("Delete Preset", "Are you sure?", okText, cancelText); },
            wireConfirm,
            [&outcome] (ConfirmContent*, int result) { outcome.results.push_back (result); });
    }

    void openName (FakeWindow& window, Outcome& outcome, const juce::String& initial = "My Preset")
    {
        OzvDialog::showEmbeddedDialog<PresetNameContent> (
            &window,
            [=] { return new PresetNameContent ("Save Preset", "Enter a name for the new preset", initial); },
            wireName,
            [&outcome] (PresetNameContent* content, int result)
            {
                outcome.results.push_back (result);
                // Read inside the callback, while the content still exists.
                outcome.text = content->editor.getText();
            });
    }

    bool pressKey (juce::Component& window, const juce::KeyPress& key)
    {
        auto* peer = window.getPeer();
        // Sends the key through the window's peer, so it travels the focus path a real key press
        // takes; false when the window is not on the desktop.
        return peer != nullptr && peer->handleKeyPress (key);
    }
} // namespace

// An empty OK text shows "OK" and an empty cancel text hides CANCEL; given texts appear
// upper-cased, so "Delete" reads "DELETE".
TEST (DialogContents, ConfirmationTextsButtonsAndLayout)
{
    struct Case { const char* ok; const char* cancel; const char* okShown; bool cancelShown; };
    const Case cases[] {
        { "Delete", "Cancel", "DELETE", true },
        { "", "", "OK", false },
        { "OVERWRITE", "CANCEL", "OVERWRITE", true },
        { "OK", "", "OK", false },
    };

    for (const auto& c : cases)
    {
        ConfirmContent content ("Delete Preset", "Are you sure?", c.ok, c.cancel);
        SCOPED_TRACE (c.ok);

        EXPECT_EQ (content.getWidth(), 480);
        EXPECT_EQ (content.getHeight(), 180);
        EXPECT_EQ (content.brandLabel.getText(), "Ovalyx  |");
        EXPECT_EQ (content.titleLabel.getText(), "Delete Preset");
        EXPECT_EQ (content.messageLabel.getText(), "Are you sure?");
        EXPECT_EQ (content.okButton.getButtonText(), c.okShown);
        EXPECT_EQ (content.cancelButton.isVisible(), c.cancelShown);

        const int brandWidth = OzvDialog::measureTextWidth ("Ovalyx  |", makeMontserratBoldFontPlain (16.0f));
        EXPECT_EQ (content.brandLabel.getBounds(), juce::Rectangle<int> (12, 6, brandWidth, 28));
        // With 12 px side margins the 480 wide row holds 456 px: the brand takes its measured
        // width and the title takes what is left.
        EXPECT_EQ (content.titleLabel.getBounds(), juce::Rectangle<int> (12 + brandWidth, 6, 456 - brandWidth, 28));
        EXPECT_EQ (content.messageLabel.getBounds(), juce::Rectangle<int> (14, 46, 452, 68));

        if (c.cancelShown)
        {
            // Two 128 px buttons with a 20 px gap span 276 px, centred at (480-276)/2 = 102; the
            // second starts at 102+128+20 = 250.
            EXPECT_EQ (content.okButton.getBounds(), juce::Rectangle<int> (102, 126, 128, 32));
            EXPECT_EQ (content.cancelButton.getBounds(), juce::Rectangle<int> (250, 126, 128, 32));
        }
        else
        {
            // A single button is centred alone at (480-128)/2 = 176.
            EXPECT_EQ (content.okButton.getBounds(), juce::Rectangle<int> (176, 126, 128, 32));
        }

        for (auto* button : { &content.okButton, &content.cancelButton })
        {
            EXPECT_TRUE (button->brightText);
            EXPECT_TRUE (button->useRoleColours);
            EXPECT_TRUE (button->accentHighlight);
            EXPECT_EQ (button->getCornerRadius (2), 12.0f);
            EXPECT_FALSE (button->getWantsKeyboardFocus()) << "Return must never click a focused CANCEL";
        }
    }

    // A row narrower than the brand text: the brand takes the row, the title nothing.
    ConfirmContent narrow ("Title", "Message", "OK", "");
    // Inside 12 px margins the row is 60-24 = 36 px wide, so the brand takes all of it and the
    // title gets 0; the message, inset 14 px, is 32 wide, and its height clamps to 0.
    narrow.setSize (60, 30);
    EXPECT_EQ (narrow.brandLabel.getBounds(), juce::Rectangle<int> (12, 6, 36, 18));
    EXPECT_EQ (narrow.titleLabel.getWidth(), 0);
    EXPECT_EQ (narrow.messageLabel.getBounds(), juce::Rectangle<int> (14, 36, 32, 0));
}

TEST (DialogContents, BrandWidthIsTheInkWidthRoundedUp)
{
    const auto font = makeMontserratBoldFontPlain (16.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "Ovalyx  |", 0.0f, 0.0f);
    // The ink width is the bounding box of the glyphs actually drawn, with whitespace excluded.
    const float ink = glyphs.getBoundingBox (0, -1, false).getWidth();

    const int width = OzvDialog::measureTextWidth ("Ovalyx  |", font);
    EXPECT_EQ (width, (int) std::ceil (ink));
    EXPECT_GT (width, 40);
    // Trailing spaces add no ink, so they add no width; empty text measures 0.
    EXPECT_EQ (OzvDialog::measureTextWidth ("Ovalyx   ", font), OzvDialog::measureTextWidth ("Ovalyx", font));
    EXPECT_EQ (OzvDialog::measureTextWidth ({}, font), 0);
}

TEST (DialogContents, PresetNamePromptLayoutAndField)
{
    PresetNameContent content ("Save Preset", "Enter a name for the new preset", "My Preset");

    EXPECT_EQ (content.getWidth(), 640);
    EXPECT_EQ (content.getHeight(), 224);
    EXPECT_EQ (content.titleLabel.getText(), "Save Preset");
    EXPECT_EQ (content.messageLabel.getFont().getHeight(), 15.0f);
    EXPECT_EQ (content.primaryButton.getButtonText(), "SAVE");
    EXPECT_EQ (content.cancelButton.getButtonText(), "CANCEL");
    EXPECT_EQ (content.editor.getText(), "My Preset");
    EXPECT_FALSE (content.editor.isMultiLine());

    const int brandWidth = OzvDialog::measureTextWidth ("Ovalyx  |", makeMontserratBoldFontPlain (16.0f));
    EXPECT_EQ (content.brandLabel.getBounds(), juce::Rectangle<int> (12, 6, brandWidth, 36));
    // The same rule as the confirmation at 640 wide: 616 px between the margins, brand first,
    // title the rest.
    EXPECT_EQ (content.titleLabel.getBounds(), juce::Rectangle<int> (12 + brandWidth, 6, 616 - brandWidth, 36));
    EXPECT_EQ (content.messageLabel.getBounds(), juce::Rectangle<int> (12, 65, 616, 16));
    EXPECT_EQ (content.editor.getBounds(), juce::Rectangle<int> (24, 95, 592, 32));
    // The buttons are centred as in the confirmation: (640-276)/2 = 182, then 182+148 = 330.
    EXPECT_EQ (content.primaryButton.getBounds(), juce::Rectangle<int> (182, 170, 128, 32));
    EXPECT_EQ (content.cancelButton.getBounds(), juce::Rectangle<int> (330, 170, 128, 32));

    EXPECT_EQ (content.editor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff2d2d2d));
    EXPECT_EQ (content.editor.findColour (juce::TextEditor::highlightColourId), juce::Colour (0x42d368ac));
    EXPECT_EQ (content.editor.findColour (juce::CaretComponent::caretColourId), juce::Colour (0xffd368ac));
    EXPECT_EQ (content.editor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0x00000000));

    // Return in the field submits; without a submit handler it does what a TextEditor does.
    int submits = 0;
    content.onSubmit = [&] { ++submits; };
    // The submit handler consumes Return at once and the single-line field inserts nothing.
    EXPECT_TRUE (content.editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (submits, 1);
    EXPECT_EQ (content.editor.getText(), "My Preset") << "Return never starts a new line";

    int plainReturns = 0;
    // With the field's onReturnPressed hook cleared, Return goes to the TextEditor's own handling,
    // which reaches onReturnKey only when its posted message is delivered; hence the flush.
    content.editor.onReturnPressed = nullptr;
    content.editor.onReturnKey = [&] { ++plainReturns; };
    content.editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (TestHelpers::flushMessages()) << "the field's posted Return is handled";
    EXPECT_EQ (plainReturns, 1);
}

TEST (DialogHost, CentresItsContentAndPaintsTheScrim)
{
    struct Case { int contentW, contentH; juce::Rectangle<int> expected; };
    const Case cases[] {
        { 480, 180, { 136, 150, 480, 180 } },
        { 640, 224, { 56, 128, 640, 224 } },
        { 0, 0, { 56, 48, 640, 384 } },
        { 801, 3, { -24, 238, 801, 3 } },
    };

    for (const auto& c : cases)
    {
        auto* content = new juce::Component();
        content->setSize (c.contentW, c.contentH);
        auto host = OzvDialog::makeEmbeddedDialogHost (content, {});
        host->setBounds (0, 0, 752, 480);
        EXPECT_EQ (content->getBounds(), c.expected);
        EXPECT_EQ (content->getParentComponent(), host.get());
    }

    auto host = OzvDialog::makeEmbeddedDialogHost (new ConfirmContent ("T", "M", "", ""), {});
    host->setBounds (0, 0, 752, 480);
    // Not opaque, since the scrim lets the editor show through; it wants the keyboard focus, but a
    // click on it does not move the focus.
    EXPECT_FALSE (host->isOpaque());
    EXPECT_TRUE (host->getWantsKeyboardFocus());
    EXPECT_FALSE (host->getMouseClickGrabsKeyboardFocus());

    EXPECT_TRUE (host->isFadingIn());
    // A new host starts fully transparent and fading in; finishFadeIn jumps to the end.
    EXPECT_EQ (host->getAlpha(), 0.0f);
    host->finishFadeIn();
    EXPECT_EQ (host->getAlpha(), 1.0f);

    const auto image = KitTestSupport::render (*host);
    // Both corners lie outside the centred panel and show the scrim alone.
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colour (0x80000000));
    EXPECT_EQ (image.getPixelAt (740, 470), juce::Colour (0x80000000));
    EXPECT_GT (image.getPixelAt (376, 240).getAlpha(), 0xf0) << "the glass panel is drawn over the scrim";
}

TEST (DialogHost, FadesInOverAboutAHundredAndFiftyMilliseconds)
{
    // The fade follows the clock, so a turn of the message loop that stalls for longer than the
    // whole fade (the first turns of a fresh process can, and any turn in a slow build) rightly
    // takes it to the end in one step. The host is therefore looked at after every turn, timed
    // from just before it is made (its fade's clock starts inside), and when a stall left no look
    // in the middle of the fade, a new host is watched again.
    struct Look { juce::uint32 sinceMade; float alpha; };
    bool seenMidway = false;

    // Up to 10 hosts are watched until one is seen part-way through its fade.
    for (int attempt = 0; attempt < 10 && ! seenMidway; ++attempt)
    {
        const auto made = juce::Time::getMillisecondCounter();
        auto host = OzvDialog::makeEmbeddedDialogHost (new juce::Component(), {});
        std::vector<Look> looks;

        ASSERT_TRUE (TestHelpers::pumpUntil ([&]
        {
            // Each turn records the milliseconds since just before the host was made and the
            // opacity at that moment.
            looks.push_back ({ juce::Time::getMillisecondCounter() - made, host->getAlpha() });
            return ! host->isFadingIn();
        })) << "the fade ends";
        ASSERT_EQ (host->getAlpha(), 1.0f);

        for (const auto& look : looks)
        {
            // A component keeps its opacity in 1/255 steps, so the curve's last few milliseconds
            // (from about 147 ms on) already read as fully opaque.
            if (look.sinceMade < 140)
            {
                EXPECT_LT (look.alpha, 1.0f) << "fully opaque " << look.sinceMade << " ms after it was made";
            }

            // A look strictly between 0 and 1 proves the fade went through intermediate opacities.
            seenMidway = seenMidway || (look.alpha > 0.0f && look.alpha < 1.0f);
        }
    }

    EXPECT_TRUE (seenMidway) << "it passes through the opacities between, rather than appearing in one step";
}

TEST (DialogHost, KeysGiveTheirResultAndNeverPassThrough)
{
    struct Case { const char* name; juce::KeyPress key; bool confirmContent; std::vector<int> results; };
    // Escape answers 0 and Return 1 for a confirmation; a plain content answers only Ctrl+Return,
    // not bare Return; letters, Shift+Right and Tab give no result, yet every case is consumed.
    const Case cases[] {
        { "Escape", juce::KeyPress (juce::KeyPress::escapeKey), true, { 0 } },
        { "Return", juce::KeyPress (juce::KeyPress::returnKey), true, { 1 } },
        { "Ctrl+Return, plain content", juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0), false, { 1 } },
        { "Return, plain content", juce::KeyPress (juce::KeyPress::returnKey), false, {} },
        { "letter b", juce::KeyPress ('b', juce::ModifierKeys(), 'b'), true, {} },
        { "Shift+Right", juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0), true, {} },
        { "Tab", juce::KeyPress (juce::KeyPress::tabKey), true, {} },
    };

    for (const auto& c : cases)
    {
        std::vector<int> results;
        juce::Component* content = c.confirmContent ? static_cast<juce::Component*> (new ConfirmContent ("T", "M", "", ""))
                                                    : new juce::Component();
        auto host = OzvDialog::makeEmbeddedDialogHost (content, [&] (int r) { results.push_back (r); });

        EXPECT_TRUE (host->keyPressed (c.key)) << c.name << ": every key stops at the dialog";
        EXPECT_EQ (results, c.results) << c.name;
    }

    // Without a callback (a closing window dropped it) nothing is reported and nothing breaks.
    auto silent = OzvDialog::makeEmbeddedDialogHost (new juce::Component(), {});
    // An empty callback is allowed; the key is still consumed.
    EXPECT_TRUE (silent->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST (DialogHost, ScrimPressDismissesOnlyWhenAskedTo)
{
    struct Case { bool closeOnScrim; juce::Point<float> at; std::vector<int> results; };
    // The content spans x 136 to 615 and y 150 to 329: (135, 240) is one pixel left of it, so the
    // scrim, while (136, 150) is its top-left corner and counts as inside; without the
    // closeOnScrimClick property no press answers.
    const Case cases[] {
        { false, { 20.0f, 20.0f }, {} },
        { true, { 20.0f, 20.0f }, { 0 } },
        { true, { 376.0f, 240.0f }, {} },
        { true, { 135.0f, 240.0f }, { 0 } },
        { true, { 136.0f, 150.0f }, {} },
    };

    for (const auto& c : cases)
    {
        std::vector<int> results;
        auto host = OzvDialog::makeEmbeddedDialogHost (new ConfirmContent ("T", "M", "", ""), [&] (int r) { results.push_back (r); });
        host->setBounds (0, 0, 752, 480);

        if (c.closeOnScrim)
            host->getProperties().set ("closeOnScrimClick", true);

        host->mouseDown (KitTestSupport::mouseEvent (*host, c.at, KitTestSupport::leftButton()));
        EXPECT_EQ (results, c.results) << c.at.toString();
    }
}

TEST (ShowEmbeddedDialog, AParentThatIsNotADialogWindowShowsNothing)
{
    juce::Component plainParent;
    bool created = false, reported = false;

    // A parent that is not a DialogOverlayOwner is refused before the factory runs, so nothing is
    // made, added or reported.
    OzvDialog::showEmbeddedDialog<ConfirmContent> (
        &plainParent,
        [&] { created = true; return new ConfirmContent ("T", "M", "", ""); },
        wireConfirm,
        [&] (ConfirmContent*, int) { reported = true; });

    EXPECT_FALSE (created);
    EXPECT_FALSE (reported);
    EXPECT_EQ (plainParent.getNumChildComponents(), 0);

    FakeWindow window;
    // A null factory with a real window adds nothing.
    OzvDialog::showEmbeddedDialog<ConfirmContent> (&window, nullptr, wireConfirm, nullptr);
    EXPECT_TRUE (window.hosts.empty());
}

TEST (ShowEmbeddedDialog, EachWayOfAnsweringGivesOneResultAndRemovesTheDialog)
{
    struct Case { const char* name; std::function<void (FakeWindow&)> answer; int expected; };
    const Case cases[] {
        { "OK button", [] (FakeWindow& w) { w.topContent<ConfirmContent>()->okButton.triggerClick(); }, 1 },
        { "Cancel button", [] (FakeWindow& w) { w.topContent<ConfirmContent>()->cancelButton.triggerClick(); }, 0 },
        { "Return", [] (FakeWindow& w) { w.topHost()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 1 },
        { "Escape", [] (FakeWindow& w) { w.topHost()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 0 },
    };

    for (const auto& c : cases)
    {
        FakeWindow window;
        Outcome outcome;
        openConfirm (window, outcome);

        ASSERT_EQ (window.hosts.size(), 1u);
        // The SafePointer turns null when the host is deleted, so deletion can be checked after
        // the flush.
        juce::Component::SafePointer<juce::Component> host (window.topHost());
        EXPECT_EQ (host->getBounds(), window.getLocalBounds());
        EXPECT_EQ (window.topContent<ConfirmContent>()->getBounds(), juce::Rectangle<int> (136, 150, 480, 180));
        EXPECT_EQ (&window.topContent<ConfirmContent>()->okButton.getLookAndFeel(),
                   &window.topContent<ConfirmContent>()->dialogLookAndFeel) << "the content wears the dialog look";

        c.answer (window);
        // What an answer posts to the message loop is delivered here, before the checks.
        ASSERT_TRUE (TestHelpers::flushMessages()) << c.name << ": what the answer posted is handled";

        EXPECT_EQ (outcome.results, std::vector<int> { c.expected }) << c.name;
        EXPECT_TRUE (window.hosts.empty()) << c.name;
        EXPECT_EQ (host.getComponent(), nullptr) << c.name << ": host and content are deleted";
        EXPECT_EQ (window.getNumChildComponents(), 0) << c.name;
    }
}

TEST (ShowEmbeddedDialog, ASecondAnswerIsIgnored)
{
    FakeWindow window;
    std::vector<int> results;
    std::function<void (int)> keptFinish;

    OzvDialog::showEmbeddedDialog<ConfirmContent> (
        &window,
        [] { return new ConfirmContent ("T", "M", "", ""); },
        [&] (ConfirmContent* content, juce::Component* host, std::function<void (int)> finish)
        {
            wireConfirm (content, host, finish);
            keptFinish = finish;
        },
        [&] (ConfirmContent*, int r) { results.push_back (r); });

    // Answered twice before the window got round to removing it (it refuses to, here).
    auto* host = window.topHost();
    auto owned = std::move (window.hosts.back());
    window.hosts.clear();

    keptFinish (1);
    keptFinish (0);
    // Three answers in all, by finish twice and by Escape once; only the first is reported and
    // removal is asked for once.
    host->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    EXPECT_EQ (results, std::vector<int> { 1 });
    EXPECT_EQ (window.removals, 1);
    // Detached before owned deletes it at the end of the test, because the window still parents
    // it.
    window.removeChildComponent (owned.get());
}

TEST (ShowEmbeddedDialog, AResultMayOpenTheNextDialog)
{
    FakeWindow window;
    Outcome first, second;

    OzvDialog::showEmbeddedDialog<ConfirmContent> (
        &window,
        [] { return new ConfirmContent ("Overwrite Preset", "\"Kick\" already exists. Overwrite it?", "OVERWRITE", "CANCEL"); },
        wireConfirm,
        [&] (ConfirmContent*, int r)
        {
            first.results.push_back (r);
            // Opening from inside the result callback: after the flush only the new dialog
            // remains, an "OK"-only confirmation.
            openConfirm (window, second, "OK", "");
        });

    window.topContent<ConfirmContent>()->okButton.triggerClick();
    ASSERT_TRUE (TestHelpers::flushMessages()) << "the click is handled";

    ASSERT_EQ (window.hosts.size(), 1u);
    EXPECT_EQ (window.topContent<ConfirmContent>()->okButton.getButtonText(), "OK");
    EXPECT_FALSE (window.topContent<ConfirmContent>()->cancelButton.isVisible());

    // Escape answers the second dialog alone; the first dialog's result stays at a single 1.
    window.topHost()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (first.results, std::vector<int> { 1 });
    EXPECT_EQ (second.results, std::vector<int> { 0 });
    EXPECT_TRUE (window.hosts.empty());
}

TEST (ShowEmbeddedDialog, TheNamePromptAnswersWithTheTextAsTyped)
{
    struct Case { const char* name; juce::String typed; std::function<void (PresetNameContent&)> answer; int expected; };
    // The typed text is reported verbatim: surrounding spaces and path-like text are passed
    // through, not trimmed or checked.
    const Case cases[] {
        { "Return in the field", "  Kick Tight  ",
          [] (PresetNameContent& c) { c.editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 1 },
        { "SAVE", "../../x", [] (PresetNameContent& c) { c.primaryButton.triggerClick(); }, 1 },
        { "CANCEL", "Kick", [] (PresetNameContent& c) { c.cancelButton.triggerClick(); }, 0 },
    };

    for (const auto& c : cases)
    {
        FakeWindow window;
        Outcome outcome;
        openName (window, outcome);

        auto* content = window.topContent<PresetNameContent>();
        ASSERT_NE (content, nullptr);
        // The 640 by 224 prompt is centred in the 752 by 480 window at (56, 128).
        EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (56, 128, 640, 224));
        content->editor.setText (c.typed, true);

        c.answer (*content);
        ASSERT_TRUE (TestHelpers::flushMessages()) << c.name << ": what the answer posted is handled";

        EXPECT_EQ (outcome.results, std::vector<int> { c.expected }) << c.name;
        EXPECT_EQ (outcome.text, c.typed) << c.name << ": spaces kept, nothing cleaned here";
        EXPECT_TRUE (window.hosts.empty());
    }
}

TEST (ShowEmbeddedDialog, KeysTravelAsAUsersDo)
{
    FakeWindow window;
    // Puts the window on the desktop with the focus, so pressKey can go through its peer.
    ASSERT_TRUE (KitTestSupport::showWithKeyboardFocus (window, window));

    // A confirmation has the focus; Return confirms, and a letter never reaches the window.
    {
        Outcome outcome;
        openConfirm (window, outcome);
        // The focus moves to the confirmation's host, as it would when the dialog opens.
        ASSERT_TRUE (KitTestSupport::showWithKeyboardFocus (window, *window.topHost()));

        EXPECT_TRUE (pressKey (window, juce::KeyPress ('b', juce::ModifierKeys(), 'b')));
        EXPECT_TRUE (pressKey (window, juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_TRUE (window.keysReachingWindow.isEmpty()) << "shortcuts stop at the open dialog";
        EXPECT_TRUE (outcome.results.empty());

        EXPECT_TRUE (pressKey (window, juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (outcome.results, std::vector<int> { 1 });
        EXPECT_TRUE (window.hosts.empty());
    }

    // With the window's own focus back, its keys work again.
    ASSERT_TRUE (KitTestSupport::showWithKeyboardFocus (window, window));
    pressKey (window, juce::KeyPress ('b', juce::ModifierKeys(), 'b'));
    EXPECT_EQ (window.keysReachingWindow.size(), 1);

    // The name prompt: letters go into the field, Escape in the field keeps the prompt open,
    // Return in the field confirms with what was typed.
    {
        Outcome outcome;
        openName (window, outcome);
        auto* content = window.topContent<PresetNameContent>();
        ASSERT_TRUE (KitTestSupport::showWithKeyboardFocus (window, content->editor));
        // With the initial "My Preset" selected, the first typed character replaces it.
        content->editor.selectAll();

        for (auto ch : juce::String ("Bass"))
            pressKey (window, juce::KeyPress (0, juce::ModifierKeys(), ch));

        EXPECT_EQ (content->editor.getText(), "Bass") << "typing replaces the selected name";

        // Escape inside the field is taken by the field and neither closes the prompt nor answers
        // it.
        pressKey (window, juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_EQ (window.hosts.size(), 1u);
        EXPECT_TRUE (outcome.results.empty());

        pressKey (window, juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (outcome.results, std::vector<int> { 1 });
        EXPECT_EQ (outcome.text, "Bass");
        EXPECT_TRUE (window.hosts.empty());
        // The count is still the single 'b' sent while no dialog was open.
        EXPECT_EQ (window.keysReachingWindow.size(), 1) << "nothing typed into the prompt reached the window";
    }

    // Taken off the desktop before the window is destroyed at the end of the test.
    window.removeFromDesktop();
}

TEST (ShowEmbeddedDialog, AWindowThatDropsTheCallbackHearsNothing)
{
    Outcome outcome;

    {
        FakeWindow window;
        openConfirm (window, outcome);
        openName (window, outcome);
        // Two dialogs open at once; leaving the scope runs FakeWindow's destructor, which clears
        // both callbacks before the hosts are deleted.
        EXPECT_EQ (window.hosts.size(), 2u);
        // FakeWindow's destructor drops the callbacks before the hosts go, as the editor's does.
    }

    EXPECT_TRUE (outcome.results.empty());

    FakeWindow window;
    openConfirm (window, outcome);
    // Once the callback is cleared, Escape reports nothing and the host stays, since the window is
    // never asked to remove it.
    window.topHost()->setResultCallback ({});
    window.topHost()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (outcome.results.empty());
    EXPECT_EQ (window.hosts.size(), 1u);
}
