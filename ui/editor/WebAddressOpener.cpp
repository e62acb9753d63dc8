/*
 * Builds the site and manual addresses from the website the plug-in declares, and opens an address
 * through a launcher that can be replaced and defaults to the system browser.
 */
#include "WebAddressOpener.h"

namespace
{
    bool launchInDefaultBrowser (const juce::URL& url)
    {
        return url.launchInDefaultBrowser();
    }
} // namespace

// The maker's site is the one the plug-in declares to hosts.
juce::String WebAddressOpener::websiteAddress() { return juce::String (JucePlugin_ManufacturerWebsite).trimCharactersAtEnd ("/") + "/"; }
// websiteAddress trims any trailing slashes and then adds exactly one, so this never produces a
// doubled slash before "manuals".
juce::String WebAddressOpener::manualAddress()  { return websiteAddress() + "manuals"; }

WebAddressOpener::WebAddressOpener()
    : launcher (launchInDefaultBrowser)
{
}

WebAddressOpener::WebAddressOpener (Launcher launcherToUse)
{
    setLauncher (std::move (launcherToUse));
}

void WebAddressOpener::setLauncher (Launcher launcherToUse)
{
    // Passing an empty launcher falls back to the default browser, so open always has something to
    // call.
    launcher = launcherToUse != nullptr ? std::move (launcherToUse) : Launcher (launchInDefaultBrowser);
}

bool WebAddressOpener::open (const juce::String& address) const
{
    return launcher (juce::URL (address));
}
