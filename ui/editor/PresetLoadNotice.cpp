/*
 * Shows one line of text on the red overlay: show fades the overlay in and schedules its fade-out,
 * and paint draws the text over the overlay's own fill.
 */
#include "PresetLoadNotice.h"

#include "ui/kit/BarButton.h"
#include "ui/kit/EmbeddedTypefaces.h"

PresetLoadNotice::PresetLoadNotice()
{
    setFillColour (juce::Colour (0xff8e232f));
}

PresetLoadNotice::~PresetLoadNotice() = default;

void PresetLoadNotice::show (const juce::String& newText)
{
    text = newText;
    repaint();
    fadeInAndHold (1.0f, fadeInMs);

    // Pending fade-outs are dropped first, so a new notice gets its full time: its fade-out starts
    // 80 + 1800 = 1880 ms after this call.
    takeDown.dropAll();
    takeDown.callAfterDelay (fadeInMs + holdMs, [this] { fadeOutAndHide (fadeOutMs); });
}

void PresetLoadNotice::paint (juce::Graphics& g)
{
    EphemeralOverlay::paint (g);

    const auto font = makeMontserratMediumFont (15.0f);
    g.setFont (font);
    g.setColour (juce::Colours::white);
    g.drawText (BarButton::fitTextWithEllipsis (text, font, juce::jmax (0, getWidth() - 16)), getLocalBounds().reduced (8, 0),
                juce::Justification::centred, false);
}
