/*
 * Makes a call-out box paint no background and add no border, so only its content draws;
 * getTransparentCalloutLaf hands out one static instance.
 */
#include "TransparentCalloutLaf.h"

namespace OzvDialog
{
    void TransparentCalloutLaf::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&)
    {
    }

    int TransparentCalloutLaf::getCallOutBoxBorderSize (const juce::CallOutBox&)
    {
        return 0;
    }

    TransparentCalloutLaf& getTransparentCalloutLaf()
    {
        static TransparentCalloutLaf instance;
        return instance;
    }
} // namespace OzvDialog
