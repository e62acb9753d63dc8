/*
 * A self-owning text-entry capsule. open attaches it to a host, sizes and styles its TextEditor,
 * adds a global mouse listener and starts a 16 ms timer that raises alpha to 1. Return calls
 * commit, while Escape, focus loss and outside presses call cancel. Both go through beginClosing,
 * so once closing has begun, further commits and cancels do nothing. The timer then lowers alpha,
 * calls onClosed and deletes the object, so no owner may touch it after onClosed.
 */
#include "InlineInputCapsule.h"

InlineInputCapsule::InlineInputCapsule()
{
    // The capsule stays hidden and fully transparent until open shows it and the fade raises
    // alpha.
    setVisible (false);
    setAlpha (0.0f);
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
}

InlineInputCapsule::~InlineInputCapsule()
{
    // The field may still hold the focus; losing it while we are torn down must not call back.
    editor.onReturnKey = nullptr;
    editor.onEscapeKey = nullptr;
    editor.onFocusLost = nullptr;

    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    stopTimer();
}

void InlineInputCapsule::open (juce::Component& host, juce::Rectangle<int> captionBounds, juce::Colour textColour,
                               const juce::Font& font)
{
    // Every press anywhere reaches mouseDown, so a click elsewhere cancels the entry.
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    listeningGlobally = true;

    host.addAndMakeVisible (this);
    // Centres the fixed 64 × 32 box on the caption: a caption at (100, 200) sized 80 × 20 gives x
    // = 100 + 40 − 32 = 108 and y = 200 + 10 − 16 = 194.
    setBounds (captionBounds.getX() + captionBounds.getWidth() / 2 - width / 2,
               captionBounds.getY() + captionBounds.getHeight() / 2 - height / 2,
               width, height);

    addAndMakeVisible (editor);
    // The field is one font height plus two pixels tall, centred vertically with 8 pixels on each
    // side; a 14-pixel font gives h = 16, y = 8 and width 48.
    const int h = juce::roundToInt (font.getHeight()) + 2;
    editor.setBounds (8, juce::jmax (0, (height - h) / 2), juce::jmax (0, width - 16), juce::jmax (0, h));

    const auto transparent = juce::Colour (0x00000000);
    editor.setOpaque (false);
    editor.setJustification (juce::Justification::centred);
    editor.setMultiLine (false, true);
    editor.setReturnKeyStartsNewLine (false);
    editor.setScrollbarsShown (false);
    editor.setSelectAllWhenFocused (false);
    editor.setFont (font);
    editor.setColour (juce::TextEditor::backgroundColourId, transparent);
    editor.setColour (juce::TextEditor::outlineColourId, transparent);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, transparent);
    editor.setColour (juce::TextEditor::highlightColourId, transparent);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setColour (juce::TextEditor::highlightedTextColourId, textColour);
    editor.setColour (juce::CaretComponent::caretColourId, textColour);
    editor.setText ({}, false);

    editor.onReturnKey = [this] { commit(); };
    editor.onEscapeKey = [this] { cancel(); };
    editor.onFocusLost = [this] { cancel(); };

    setVisible (true);
    state = fadingIn;
    stateStart = now();
    startTimer (16);
    toFront (true);

    editor.grabKeyboardFocus();
    editor.setCaretVisible (true);
}

bool InlineInputCapsule::beginClosing()
{
    if (state == closing)
        return false;

    // The listener is removed only when open added it, so the desktop is not asked to remove one
    // it never had.
    if (listeningGlobally)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        listeningGlobally = false;
    }

    // Closing before the owner hears of it: its handler may move the focus, which would
    // otherwise cancel as well.
    state = closing;
    stateStart = now();
    startTimer (16);
    return true;
}

void InlineInputCapsule::commit()
{
    // beginClosing runs first, so a focus change made by the handler finds state closing and
    // cannot also trigger cancel.
    if (beginClosing() && onCommitted)
        onCommitted (editor.getText().trim());
}

void InlineInputCapsule::cancel()
{
    if (beginClosing() && onCancelled)
        onCancelled();
}

void InlineInputCapsule::mouseDown (const juce::MouseEvent&)
{
    if (state == closing)
        return;

    // The global listener also reports presses on other components, so the test uses the mouse's
    // screen position rather than the event's local one.
    const auto mouse = juce::Desktop::getMousePosition();

    if (getScreenBounds().contains (mouse))
        return;

    cancel();
}

// Draws nothing; only the TextEditor child shows, over whatever the host paints.
void InlineInputCapsule::paint (juce::Graphics&)
{
}

void InlineInputCapsule::timerCallback()
{
    // Unsigned subtraction of the two counter readings stays correct even if the millisecond
    // counter wraps between them.
    const auto elapsed = (float) (now() - stateStart);

    if (state == fadingIn)
    {
        // jmax (1, …) avoids dividing by zero for a zero duration; 25 ms into the 50 ms fade gives
        // alpha 0.5.
        const float t = juce::jlimit (0.0f, 1.0f, elapsed / (float) juce::jmax (1, fadeInMs));
        setAlpha (t);

        if (t >= 1.0f)
        {
            state = openState;
            stopTimer();
        }
    }
    else if (state == closing)
    {
        const float t = juce::jlimit (0.0f, 1.0f, elapsed / (float) juce::jmax (1, fadeOutMs));
        setAlpha (1.0f - t);

        if (t >= 1.0f)
        {
            stopTimer();

            if (onClosed)
                onClosed();

            // onClosed runs before the delete so the owner can drop its pointer; nothing after
            // this line touches a member.
            delete this;
        }
    }
    else
    {
        // In the open state there is nothing to animate, so a stray tick only stops the timer.
        stopTimer();
    }
}
