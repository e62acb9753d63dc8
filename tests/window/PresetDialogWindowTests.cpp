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

    // The browser's top five rows are always there; at its full eleven rows it reaches down to
    // y = 371, and folding the factory folder shrinks it to five.
    const juce::Rectangle<int> browserTop { 172, 55, 344, 140 };
    const juce::Rectangle<int> browserFull { 172, 55, 344, 316 };

    // The confirmation (480 x 180 at (136, 150)) has its confirming button at (102, 126) inside
    // it, 128 x 32. The name prompt (640 x 224 at (56, 128)) has its field at (24, 95, 592, 30)
    // and SAVE and CANCEL at y 170, x 182 and 330.
    const juce::Rectangle<int> confirmArea { 136, 150, 480, 180 };
    const juce::Rectangle<int> promptArea { 56, 128, 640, 224 };
    const juce::Rectangle<int> promptField { 56 + 24, 128 + 95, 592, 30 };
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

    // Opens the browser from the preset display, and returns the picture once the browser has
    // faded in and stands still in its place: a row clicked before that lands on whatever was
    // there. Invalid, with a test failure, when it never opened.
    juce::Image openBrowser (const HostWindow& window, XInput& input)
    {
        const auto under = window.settledPluginArea (browserTop);
        input.click (presetDisplay);
        const auto open = window.waitForChange (under, browserTop, 0.5f);
        EXPECT_TRUE (open.isValid()) << "the browser did not open";
        return open;
    }

    // The picture once a dialog has come over `before` in its area, faded in and standing still.
    // A browser row opens its dialog after the click has been handled, so typing, a key or a
    // click meant for the dialog is sent only once this has returned. Invalid, with a test
    // failure, when none came.
    juce::Image waitForDialog (const HostWindow& window, const juce::Image& before, juce::Rectangle<int> area)
    {
        const auto shown = window.waitForChange (before, area, 0.4f);
        EXPECT_TRUE (shown.isValid()) << "no dialog came in " << area.toString();
        return shown;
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
    auto browser = openBrowser (window, input);
    ASSERT_TRUE (browser.isValid());
    window.screenshot ("presets-browser-open");
    input.click (browserRow (0));
    browser = window.waitForChange (browser, browserFull, 0.3f);
    ASSERT_TRUE (browser.isValid()) << "the factory folder did not fold";
    window.screenshot ("presets-browser-folded");

    // "Save Preset", a typed name over the offered one, Return.
    input.click (browserRow (3));
    auto prompt = waitForDialog (window, browser, promptArea);
    ASSERT_TRUE (prompt.isValid());
    ASSERT_TRUE (window.waitForKeyboardFocus()) << "the window does not have the keys";
    window.screenshot ("presets-save-prompt");
    input.type ("Bass Glue");
    const auto typed = window.waitForChange (prompt, promptField, 0.03f);
    EXPECT_TRUE (typed.isValid()) << "the typed name never showed";
    window.screenshot ("presets-save-prompt-typed");
    input.key ("Return");

    ASSERT_TRUE (waitForFile (preset, true)) << userPresetFiles().joinIntoString (", ");
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass Glue.ozv"));
    EXPECT_NEAR (storedValue (preset, "Drive"), 63.0f, 0.01f) << "the live value went into the file";
    EXPECT_TRUE (window.waitForChange (typed, promptArea, 0.5f).isValid()) << "the prompt did not go";
    window.screenshot ("presets-saved");

    // The browser lists it: picking it after a change brings the saved value back.
    plugin.setValue ("Drive", 0.10f);
    ASSERT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return std::abs (v - 0.10f) < 1.0e-4f; }));
    ASSERT_TRUE (openBrowser (window, input).isValid());
    window.screenshot ("presets-browser-lists-it");
    input.click (browserRow (2));
    EXPECT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return std::abs (v - 0.63f) < 1.0e-4f; }));

    // Saving the same name again asks first; OVERWRITE writes the new value.
    plugin.setValue ("Drive", 0.81f);
    ASSERT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return std::abs (v - 0.81f) < 1.0e-4f; }));
    browser = openBrowser (window, input);
    ASSERT_TRUE (browser.isValid());
    input.click (browserRow (4));
    prompt = waitForDialog (window, browser, promptArea);
    ASSERT_TRUE (prompt.isValid());
    input.key ("Return"); // the prompt offers the active preset's own name
    const auto overwriteQuestion = window.waitForChange (prompt, confirmArea, 0.1f);
    ASSERT_TRUE (overwriteQuestion.isValid()) << "no overwrite question";
    window.screenshot ("presets-overwrite-question");
    input.click (confirmFirstButton);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return std::abs (storedValue (preset, "Drive") - 81.0f) < 0.01f; },
                                         HostedPlugin::defaultTimeoutMs));
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass Glue.ozv"));

    // Escape on the delete confirmation changes nothing: checked once the confirmation has gone,
    // and a moment after, for a deletion on its way.
    browser = openBrowser (window, input);
    ASSERT_TRUE (browser.isValid());
    input.click (browserRow (5));
    const auto deleteQuestion = waitForDialog (window, browser, confirmArea);
    ASSERT_TRUE (deleteQuestion.isValid());
    window.screenshot ("presets-delete-question");
    input.key ("Escape");
    ASSERT_TRUE (window.waitForChange (deleteQuestion, confirmArea, 0.5f).isValid()) << "Escape did not close the question";
    ASSERT_TRUE (MessageLoop::pumpPast (300));
    EXPECT_TRUE (preset.existsAsFile());

    // Escape in the name prompt's field changes nothing either; CANCEL closes it, and nothing is
    // saved by then, nor a moment after.
    browser = openBrowser (window, input);
    ASSERT_TRUE (browser.isValid());
    input.click (browserRow (4));
    prompt = waitForDialog (window, browser, promptArea);
    ASSERT_TRUE (prompt.isValid());
    input.type ("Never");
    input.key ("Escape");
    const auto afterEscape = window.waitForChange (prompt, promptField, 0.03f);
    EXPECT_TRUE (afterEscape.isValid()) << "the typed name never showed";
    window.screenshot ("presets-prompt-after-escape");
    input.click (promptCancelButton);
    ASSERT_TRUE (window.waitForChange (afterEscape, promptArea, 0.5f).isValid()) << "CANCEL did not close the prompt";
    ASSERT_TRUE (MessageLoop::pumpPast (300));
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass Glue.ozv"));
    EXPECT_NEAR (storedValue (preset, "Drive"), 81.0f, 0.01f);

    // "Delete" removes it, and the window falls back to the default preset.
    browser = openBrowser (window, input);
    ASSERT_TRUE (browser.isValid());
    input.click (browserRow (5));
    const auto confirmDelete = waitForDialog (window, browser, confirmArea);
    ASSERT_TRUE (confirmDelete.isValid());
    input.click (confirmFirstButton);
    EXPECT_TRUE (waitForFile (preset, false));
    EXPECT_TRUE (userPresetFiles().isEmpty());
    EXPECT_TRUE (plugin.waitForValue ("Drive", [] (float v) { return std::abs (v - 0.81f) > 1.0e-3f; }))
        << "the default preset replaced the deleted one";
    EXPECT_TRUE (window.waitForChange (confirmDelete, confirmArea, 0.5f).isValid()) << "the confirmation did not go";
    window.screenshot ("presets-deleted");
}
