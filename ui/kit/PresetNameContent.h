#pragma once

#include "TextInputContent.h"

namespace OzvDialog
{
    // The prompt for a preset's name: title, message, the name field and SAVE / CANCEL. 640 x 224.
    class PresetNameContent : public TextInputContent
    {
    public:
        PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText);
        ~PresetNameContent() override;

        void resized() override;

        static constexpr int defaultWidth = 640;
        static constexpr int defaultHeight = 224;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
    };
} // namespace OzvDialog
