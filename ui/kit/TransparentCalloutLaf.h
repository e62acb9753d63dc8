#pragma once

#include "OzvGlobalLNF.h"

namespace OzvDialog
{
    // Makes a call-out box draw nothing of its own: no background, arrow or shadow, and no
    // border, so its content fills it edge to edge and paints the whole look itself.
    class TransparentCalloutLaf : public OzvGlobalLNF
    {
    public:
        TransparentCalloutLaf() = default;
        ~TransparentCalloutLaf() override = default;

        void drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                       juce::Image& cachedImage) override;
        int getCallOutBoxBorderSize (const juce::CallOutBox& box) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentCalloutLaf)
    };

    // The one instance the editor's call-out boxes share. Built on first use rather than during
    // static initialisation: a look-and-feel made while a host is still loading the module,
    // before JUCE is initialised, can bring the host down.
    TransparentCalloutLaf& getTransparentCalloutLaf();
} // namespace OzvDialog
