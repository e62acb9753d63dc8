#pragma once

#include "ui/kit/DelayedCalls.h"
#include "ui/kit/EphemeralOverlay.h"

// A short notice over the preset display, for a preset that could not be loaded: the kit's
// overlay in the accent red with one line of text. It fades in, stays long enough to be read,
// fades out and hides; like every overlay it never takes a click. Message thread only.
class PresetLoadNotice : public EphemeralOverlay
{
public:
    PresetLoadNotice();
    ~PresetLoadNotice() override;

    // Shows the text; a notice shown while another is up replaces it and starts its time again.
    void show (const juce::String& text);

    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics& g) override;

    static constexpr int fadeInMs = 80;
    static constexpr int holdMs = 1800;
    static constexpr int fadeOutMs = 350;

private:
    juce::String text;

    // The fade-out once the notice has been read; a newer notice drops the older one's.
    DelayedCalls takeDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLoadNotice)
};
