// Saving, overwriting and deleting a preset from the browser in the real window, with real X
// input: the dialogs open inside the plug-in's window and answer the keyboard and the mouse.

#include "window/WindowHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Where things are, in the editor's own coordinates. The browser hangs under the header at
    // (172, 55), 344 wide, rows of 28 px inside a 4 px inset; with the factory folder folded its
    // rows are: FACTORY, USER, the user presets, a separator, "Save Preset", "Delete Current Preset".
    const juce::Point<int> presetDisplay { 344, 32 };

    juce::Point<int> browserRow (int index)
    {
        return { 172 + 172, 55 + 4 + 28 * index + 14 };
    }

    // The confirmation (480 x 180 at (136, 150)) has its confirming button at (102, 126) inside
    // it, 128 x 32. The name prompt (640 x 224 at (56, 128)) has
    // SAVE and CANCEL at y 170, x 182 and 330.
    const juce::Point<int> confirmFirstButton { 136 + 102 + 64, 150 + 126 + 16 };
    const juce::Point<int> promptCancelButton { 56 + 330 + 64, 128 + 170 + 16 };

    juce::File userFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Ovalyx/BRISKOTANE/Presets/User");
    }

    juce::StringArray userPresetFiles()
    {
        juce::StringArray names;

        for (const auto& f : userFolder().findChildFiles (juce::File::findFiles, false, "*.ozv", juce::File::FollowSymlinks::no))
            names.add (f.getFileName());

        names.sort (true);
        return names;
    }

    // A parameter's value as a preset file stores it.
    float storedValue (const juce::File& preset, const juce::String& id)
    {
        if (auto xml = juce::parseXML (preset))
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == id)
                    return (float) param->getDoubleAttribute ("value");

        return -1000.0f;
    }

    bool waitForFile (const juce::File& file, bool shouldExist)
    {
        return MessageLoop::pumpUntil ([&] { return file.existsAsFile() == shouldExist; }, HostedPlugin::defaultTimeoutMs);
    }

    // Opens the browser from the preset display; the browser's own fade and the loop settle first.
    void openBrowser (XInput& input)
    {
        input.click (presetDisplay);
        MessageLoop::pump (400);
    }
} // namespace

TEST (PresetDialogWindow, SaveOverwriteAndDeleteFromTheBrowser)
{
    // Cleared first: the folder belongs to this test program's private home.
    userFolder().deleteRecursively();

    HostedPlugin plugin;
    HostWindow window (plugin);
    XInput input (window);
    const auto preset = userFolder().getChildFile ("Bass Glue.ozv");

    plugin.setValue ("Drive", 0.63f);
    ASSERT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return std::abs (v - 0.63f) < 1.0e-4f; }));

    // Fold the factory folder, so the two actions sit right under the folders.
    openBrowser (input);
    window.screenshot ("presets-browser-open");
    input.click (browserRow (0));
    MessageLoop::pump (300);
    window.screenshot ("presets-browser-folded");

    // "Save Preset", a typed name over the offered one, Return.
    input.click (browserRow (3));
    MessageLoop::pump (400);
    window.screenshot ("presets-save-prompt");
    input.type ("Bass Glue");
    window.screenshot ("presets-save-prompt-typed");
    input.key ("Return");

    ASSERT_TRUE (waitForFile (preset, true)) << userPresetFiles().joinIntoString (", ");
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass Glue.ozv"));
    EXPECT_NEAR (storedValue (preset, "Drive"), 63.0f, 0.01f) << "the live value went into the file";
    MessageLoop::pump (300); // the prompt's fade-out
    window.screenshot ("presets-saved");

    // The browser lists it: picking it after a change brings the saved value back.
    plugin.setValue ("Drive", 0.10f);
    ASSERT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return std::abs (v - 0.10f) < 1.0e-4f; }));
    openBrowser (input);
    window.screenshot ("presets-browser-lists-it");
    input.click (browserRow (2));
    EXPECT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return std::abs (v - 0.63f) < 1.0e-4f; }));

    // Saving the same name again asks first; OVERWRITE writes the new value.
    plugin.setValue ("Drive", 0.81f);
    ASSERT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return std::abs (v - 0.81f) < 1.0e-4f; }));
    openBrowser (input);
    input.click (browserRow (4));
    MessageLoop::pump (400);
    input.key ("Return"); // the prompt offers the active preset's own name
    MessageLoop::pump (300);
    window.screenshot ("presets-overwrite-question");
    input.click (confirmFirstButton);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return std::abs (storedValue (preset, "Drive") - 81.0f) < 0.01f; },
                                         HostedPlugin::defaultTimeoutMs));
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass Glue.ozv"));

    // Escape on the delete confirmation changes nothing.
    openBrowser (input);
    input.click (browserRow (5));
    MessageLoop::pump (400);
    window.screenshot ("presets-delete-question");
    input.key ("Escape");
    MessageLoop::pump (300);
    EXPECT_TRUE (preset.existsAsFile());

    // Escape in the name prompt's field changes nothing either; CANCEL closes it.
    openBrowser (input);
    input.click (browserRow (4));
    MessageLoop::pump (400);
    input.type ("Never");
    input.key ("Escape");
    MessageLoop::pump (300);
    window.screenshot ("presets-prompt-after-escape");
    input.click (promptCancelButton);
    MessageLoop::pump (300);
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass Glue.ozv"));
    EXPECT_NEAR (storedValue (preset, "Drive"), 81.0f, 0.01f);

    // "Delete" removes it, and the window falls back to the default preset.
    openBrowser (input);
    input.click (browserRow (5));
    MessageLoop::pump (400);
    input.click (confirmFirstButton);
    EXPECT_TRUE (waitForFile (preset, false));
    EXPECT_TRUE (userPresetFiles().isEmpty());
    EXPECT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return std::abs (v - 0.81f) > 1.0e-3f; }))
        << "the default preset replaced the deleted one";
    MessageLoop::pump (300);
    window.screenshot ("presets-deleted");
}
