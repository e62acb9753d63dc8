#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// One instance of the built BRISKOTANE.vst3, loaded through JUCE's VST3 host the way a DAW
// loads it, prepared and ready for a window. Message thread only, except processBlock calls
// that an AudioPump makes from its own thread.
class HostedPlugin
{
public:
    // Values that travel through the plug-in's own message thread arrive within this time even
    // on a loaded machine; every poll ends as soon as its value arrives.
    static constexpr int defaultTimeoutMs = 15000;

    // Loads and prepares a stereo instance and returns once the default preset, which the first
    // prepare loads, has landed.
    explicit HostedPlugin (double sampleRate = 48000.0, int blockSize = 512);
    ~HostedPlugin();

    juce::AudioPluginInstance& instance() noexcept { return *plugin; }
    double getSampleRate() const noexcept { return rate; }
    int getBlockSize() const noexcept { return block; }

    // The host-side parameter with this name ("Bypass", "Drive", "Ceiling", "Oversampling" ...);
    // fails the test and returns null when there is none.
    juce::AudioProcessorParameter* parameter (const juce::String& name) const;

    // The host's normalised value and its text ("-6.00 dB", "HQ").
    float value (const juce::String& name) const;
    juce::String text (const juce::String& name) const;

    // The plug-in's own state as the host saves it with the project (JUCE's VST3 host wraps the
    // plug-in's block in an XML of its own); null when there is none.
    std::unique_ptr<juce::XmlElement> savedState() const;

    // Every parameter's normalised value, in the host's order.
    std::vector<float> allValues() const;

    // Sets a value as host automation does.
    void setValue (const juce::String& name, float normalisedValue);

    // Pumps the message loop until the host reads a value (or text, or latency) that satisfies
    // the condition; false when the timeout passes first.
    bool waitForValue (const juce::String& name, const std::function<bool (float)>& condition,
                       int timeoutMs = defaultTimeoutMs) const;
    bool waitForText (const juce::String& name, const juce::String& expected, int timeoutMs = defaultTimeoutMs) const;
    bool waitForLatency (int expectedSamples, int timeoutMs = defaultTimeoutMs) const;

    // The bundle the build made.
    static juce::File bundle();

private:
    double rate;
    int block;
    std::unique_ptr<juce::AudioPluginInstance> plugin;

    JUCE_DECLARE_NON_COPYABLE (HostedPlugin)
};
