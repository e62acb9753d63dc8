#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Opens the information panel's web pages. The plug-in hands each address to the default
// browser; a test installs its own launcher to see which address would open.
class WebAddressOpener
{
public:
    using Launcher = std::function<bool (const juce::URL&)>;

    // The maker's manual page and home page.
    static juce::String manualAddress();
    static juce::String websiteAddress();

    // Launches through juce::URL::launchInDefaultBrowser.
    WebAddressOpener();
    explicit WebAddressOpener (Launcher launcherToUse);

    // Replaces the launcher; an empty one restores the default browser.
    void setLauncher (Launcher launcherToUse);

    // Returns what the launcher reports: true when the page was handed on.
    bool open (const juce::String& address) const;

private:
    Launcher launcher;
};
