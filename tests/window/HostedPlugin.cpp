/*
 * Loads the built VST3 bundle through JUCE's VST3 host and prepares it. Tests can then reach its
 * parameters by name, its saved state and its latency. The bundle's description is scanned once
 * per process, and one static format object serves every instance. Each wait method pumps the
 * message loop until the host-side reading matches, so these calls belong on the message thread. A
 * lookup by a name that matches no parameter fails the test without stopping it.
 */
#include "window/HostedPlugin.h"

#include "window/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    juce::VST3PluginFormat& vst3Format()
    {
        // A function-local static, built on first use and shared by the description scan and every
        // instance created.
        static juce::VST3PluginFormat format;
        return format;
    }

    juce::PluginDescription describeBundle()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        vst3Format().findAllTypesForFile (found, HostedPlugin::bundle().getFullPathName());
        // Only the first type found is used; an empty description, whose name is empty, tells the
        // constructor nothing was found.
        return found.isEmpty() ? juce::PluginDescription() : *found[0];
    }
} // namespace

juce::File HostedPlugin::bundle()
{
    // The module's folder is BRISKOTANE.vst3/Contents/<arch>.
    return juce::File (BRISKOTANE_VST3_MODULE_DIR).getParentDirectory().getParentDirectory();
}

HostedPlugin::HostedPlugin (double sampleRate, int blockSize) : rate (sampleRate), block (blockSize)
{
    // Scanned once per process: later instances reuse this description, an empty one too when the
    // first scan found nothing.
    static const auto description = describeBundle();

    if (description.name.isEmpty())
    {
        ADD_FAILURE() << "no VST3 in " << bundle().getFullPathName();
        return;
    }

    juce::String error;
    plugin = vst3Format().createInstanceFromDescription (description, rate, block, error);

    if (plugin == nullptr)
    {
        ADD_FAILURE() << "loading the VST3 failed: " << error;
        return;
    }

    plugin->prepareToPlay (rate, block);

    // The first prepare loads the default preset on the plug-in's own message thread (opening
    // the window would load it at once too); it has landed once the saved state names it for
    // slot A. No host value is touched first: a host's change would cancel it.
    const auto landed = MessageLoop::pumpUntil ([this]
    {
        const auto state = savedState();
        return state != nullptr && state->getStringAttribute ("presetKeyA") == "Factory/Default";
    }, defaultTimeoutMs);

    if (! landed)
        ADD_FAILURE() << "the default preset never landed";
}

HostedPlugin::~HostedPlugin()
{
    if (plugin != nullptr)
        plugin->releaseResources();
}

juce::AudioProcessorParameter* HostedPlugin::parameter (const juce::String& name) const
{
    // Names are compared as getName returns them, cut to at most 100 characters.
    if (plugin != nullptr)
        for (auto* p : plugin->getParameters())
            if (p->getName (100) == name)
                return p;

    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

float HostedPlugin::value (const juce::String& name) const
{
    auto* p = parameter (name);
    // -1 lies outside the normalised range 0..1, so a missing parameter cannot pass for a real
    // value.
    return p != nullptr ? p->getValue() : -1.0f;
}

juce::String HostedPlugin::text (const juce::String& name) const
{
    auto* p = parameter (name);
    return p != nullptr ? p->getCurrentValueAsText() : juce::String();
}

std::unique_ptr<juce::XmlElement> HostedPlugin::savedState() const
{
    if (plugin == nullptr)
        return {};

    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    // Two layers: the host's XML holds the plug-in's own binary state as base64 text in its
    // IComponent child, which is decoded and parsed again.
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;

    juce::MemoryBlock pluginState;

    if (component == nullptr || ! pluginState.fromBase64Encoding (component->getAllSubText()))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), (int) pluginState.getSize());
}

std::vector<float> HostedPlugin::allValues() const
{
    std::vector<float> values;

    if (plugin != nullptr)
        for (auto* p : plugin->getParameters())
            values.push_back (p->getValue());

    return values;
}

void HostedPlugin::setValue (const juce::String& name, float normalisedValue)
{
    if (auto* p = parameter (name))
        p->setValueNotifyingHost (normalisedValue);
}

bool HostedPlugin::waitForValue (const juce::String& name, const std::function<bool (float)>& condition, int timeoutMs) const
{
    auto* p = parameter (name);
    return p != nullptr && MessageLoop::pumpUntil ([&] { return condition (p->getValue()); }, timeoutMs);
}

bool HostedPlugin::waitForText (const juce::String& name, const juce::String& expected, int timeoutMs) const
{
    auto* p = parameter (name);
    return p != nullptr && MessageLoop::pumpUntil ([&] { return p->getCurrentValueAsText() == expected; }, timeoutMs);
}

bool HostedPlugin::waitForLatency (int expectedSamples, int timeoutMs) const
{
    return plugin != nullptr
        && MessageLoop::pumpUntil ([&] { return plugin->getLatencySamples() == expectedSamples; }, timeoutMs);
}
