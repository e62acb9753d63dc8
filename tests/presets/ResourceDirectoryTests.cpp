// The embedded resource directory: identifiers, order, sizes and the factory preset texts.

#include <gtest/gtest.h>

#include <BinaryData.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

namespace
{
    // One row per embedded resource, in the order BinaryData lists them.
    struct Resource
    {
        // The generated symbol name; lookups by any other spelling must fail.
        const char* identifier;
        // The source file's name, also used to find that file under the resource folder.
        const char* fileName;
        int bytes; // 0 for the images, whose pictures (and so sizes) are free to change
        // Selects the images folder and turns off the size check.
        bool isImage;
    };

    // The first 16 rows are the factory presets, and FactoryPresetTextsHaveTheFixedLayout relies
    // on them taking indices 0 to 15 of namedResourceList. A new resource needs a row in its
    // listed position, with its byte size unless it is an image.
    const std::vector<Resource> resourceTable {
        { "_808__Bass_Smasher_ozv", "808 & Bass Smasher.ozv", 637, false },
        { "_808_Juice_ozv", "808 Juice.ozv", 637, false },
        { "A_Taste_Of_Diode_ozv", "A Taste Of Diode.ozv", 637, false },
        { "A_Taste_Of_Tube_ozv", "A Taste Of Tube.ozv", 637, false },
        { "Default_ozv", "Default.ozv", 608, false },
        { "Dirty_Sides_ozv", "Dirty Sides.ozv", 650, false },
        { "Get_That_Loop_Singing_ozv", "Get That Loop Singing.ozv", 652, false },
        { "Kick_Clip_ozv", "Kick Clip.ozv", 651, false },
        { "Master_Push_ozv", "Master Push.ozv", 653, false },
        { "Mix_Bus_Centre_Focus_ozv", "Mix Bus Centre Focus.ozv", 652, false },
        { "Sample_Revitalised_ozv", "Sample Revitalised.ozv", 652, false },
        { "Smashed_Rooms_ozv", "Smashed Rooms.ozv", 637, false },
        { "Snare_Crack_ozv", "Snare Crack.ozv", 652, false },
        { "Subtle_Tube_Colour_ozv", "Subtle Tube Colour.ozv", 637, false },
        { "Tracking_Drums_ozv", "Tracking Drums.ozv", 638, false },
        { "Very_Excited_Bass_ozv", "Very Excited Bass.ozv", 650, false },
        { "BRISKOTANE_GRID_png", "BRISKOTANE GRID.png", 0, true },
        { "BRISKOTANE_SLIDER_BLUE_png", "BRISKOTANE_SLIDER_BLUE.png", 0, true },
        { "BRISKOTANE_SLIDER_WHITE_png", "BRISKOTANE_SLIDER_WHITE.png", 0, true },
        { "BRISKOTANE_BG_png", "BRISKOTANE_BG.png", 0, true },
        { "BRISKOTANE_BG_MONO_png", "BRISKOTANE_BG_MONO.png", 0, true },
        { "BRISKOTANE_KNOB_BLACK_png", "BRISKOTANE_KNOB_BLACK.png", 0, true },
        { "briskotane_KNOB_ORANGE_png", "briskotane_KNOB_ORANGE.png", 0, true },
        { "BRISKOTANE_KNOB_RED_png", "BRISKOTANE_KNOB_RED.png", 0, true },
        { "BRISKOTANE_KNOB_WHITE_png", "BRISKOTANE_KNOB_WHITE.png", 0, true },
        { "briskotane_SLIDER_png", "briskotane_SLIDER.png", 0, true },
        { "JostBlack_ttf", "JostBlack.ttf", 61692, false },
        { "MontserratBold_ttf", "MontserratBold.ttf", 335788, false },
        { "MontserratLight_ttf", "MontserratLight.ttf", 330888, false },
        { "MontserratMedium_ttf", "MontserratMedium.ttf", 330872, false },
    };

    const char* const flattenedParameterOrder[] = {
        "Bypass", "Input", "Output", "MidVolume", "SideVolume", "MSPostClip", "SafeLimiterMode",
        "Oversampling", "Ceiling", "Drive", "ClipMode", "DualMono", "OutputHPF", "OutputLPF"
    };

    // The values that differ between the factory presets; every preset also has Bypass, Input,
    // Output and MSPostClip at "0.0", SafeLimiterMode at "1.0" and OutputLPF at "20000.0".
    struct PresetValues
    {
        // All values are compared as exact text, so "2.0" and "2" count as different.
        const char* identifier;
        const char* midVolume;
        const char* sideVolume;
        const char* oversampling;
        const char* ceiling;
        const char* drive;
        const char* clipMode;
        const char* dualMono;
        const char* outputHpf;
    };

    // The same 16 identifiers as the preset rows of resourceTable; each row fills the per-preset
    // slots of the expected list in FactoryPresetsCarryTheirValues.
    const PresetValues factoryValues[] = {
        { "_808__Bass_Smasher_ozv", "0.0", "0.0", "0.0", "-2.265186309814453", "49.95999908447266", "6.0", "0.0", "0.0" },
        { "_808_Juice_ozv", "0.0", "0.0", "0.0", "-2.265186309814453", "9.739999771118164", "2.0", "0.0", "0.0" },
        { "A_Taste_Of_Diode_ozv", "0.0", "0.0", "0.0", "-2.265186309814453", "14.65999984741211", "4.0", "0.0", "0.0" },
        { "A_Taste_Of_Tube_ozv", "0.0", "0.0", "0.0", "-2.265186309814453", "14.65999984741211", "2.0", "0.0", "0.0" },
        { "Default_ozv", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0" },
        { "Dirty_Sides_ozv", "0.0", "2.045436859130859", "0.0", "-1.03593635559082", "14.67999935150146", "4.0", "0.0", "0.0" },
        { "Get_That_Loop_Singing_ozv", "0.0", "1.229062557220459", "2.0", "-0.5235013961791992", "50.36999893188477", "4.0", "1.0", "0.0" },
        { "Kick_Clip_ozv", "0.0", "0.0", "0.0", "-0.9907464981079102", "25.1299991607666", "3.0", "0.0", "99.61915588378906" },
        { "Master_Push_ozv", "0.0", "0.9631862640380859", "2.0", "-0.9909353256225586", "9.949999809265137", "6.0", "0.0", "0.0" },
        { "Mix_Bus_Centre_Focus_ozv", "1.986937522888184", "0.0", "2.0", "-0.9909353256225586", "9.949999809265137", "1.0", "0.0", "0.0" },
        { "Sample_Revitalised_ozv", "0.0", "1.229062557220459", "2.0", "-0.9903745651245117", "20.02000045776367", "2.0", "1.0", "0.0" },
        { "Smashed_Rooms_ozv", "0.0", "0.0", "2.0", "-4.016439914703369", "89.63999938964844", "9.0", "1.0", "0.0" },
        { "Snare_Crack_ozv", "0.0", "0.0", "0.0", "-0.9761209487915039", "49.62999725341797", "5.0", "0.0", "99.61915588378906" },
        { "Subtle_Tube_Colour_ozv", "0.0", "0.0", "0.0", "-1.038376808166504", "5.119999885559082", "2.0", "0.0", "0.0" },
        { "Tracking_Drums_ozv", "0.0", "0.0", "2.0", "-0.9890642166137695", "20.43999862670898", "2.0", "0.0", "0.0" },
        { "Very_Excited_Bass_ozv", "0.0", "0.0", "0.0", "-2.97824764251709", "69.83000183105469", "8.0", "0.0", "99.61915588378906" },
    };
} // namespace

TEST (ResourceDirectory, ListsTheResourcesInTableOrder)
{
    // ASSERT rather than EXPECT, so the loop below never indexes past the shorter list.
    ASSERT_EQ (BinaryData::namedResourceListSize, static_cast<int> (resourceTable.size()));

    for (size_t i = 0; i < resourceTable.size(); ++i)
    {
        SCOPED_TRACE (resourceTable[i].identifier);
        // Checks position as well as presence: a resource that moves within the list fails here.
        EXPECT_STREQ (BinaryData::namedResourceList[i], resourceTable[i].identifier);
        EXPECT_STREQ (BinaryData::originalFilenames[i], resourceTable[i].fileName);
    }
}

TEST (ResourceDirectory, EveryIdentifierResolvesToItsBytesAndSize)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* identifier = BinaryData::namedResourceList[i];
        SCOPED_TRACE (identifier);

        // Starts at -1, so a lookup that leaves size untouched fails the greater-than-zero check.
        int size = -1;
        const auto* data = BinaryData::getNamedResource (identifier, size);
        ASSERT_NE (data, nullptr);
        EXPECT_GT (size, 0);

        // Image rows carry 0 and are skipped; every other row must match the size exactly.
        for (const auto& r : resourceTable)
        {
            if (std::strcmp (r.identifier, identifier) == 0 && r.bytes > 0)
            {
                EXPECT_EQ (size, r.bytes);
            }
        }
    }

    int size = 0;
    // A lookup by name must return the very array behind the generated symbol, not just equal
    // bytes.
    EXPECT_EQ (BinaryData::getNamedResource ("Default_ozv", size), BinaryData::Default_ozv);
    EXPECT_EQ (size, BinaryData::Default_ozvSize);
    EXPECT_EQ (BinaryData::getNamedResource ("_808__Bass_Smasher_ozv", size), BinaryData::_808__Bass_Smasher_ozv);
    EXPECT_EQ (size, 637);
    EXPECT_EQ (BinaryData::getNamedResource ("MontserratMedium_ttf", size), BinaryData::MontserratMedium_ttf);
    EXPECT_EQ (size, 330872);
}

TEST (ResourceDirectory, UnknownIdentifiersGiveNothing)
{
    // Near misses: other letter case, the original file name instead of the identifier, an extra
    // underscore, a trailing space, the empty string and null. Each must give nullptr.
    const char* const unknown[] = { "default_ozv", "DEFAULT_OZV", "Default.ozv", "_808___Bass_Smasher_ozv",
                                    "808 & Bass Smasher.ozv", "Default_ozv ", "", nullptr };

    for (const auto* identifier : unknown)
    {
        SCOPED_TRACE (identifier == nullptr ? "(null)" : identifier);
        // Starts at 123, so the check shows that a miss resets size to 0.
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (identifier, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (ResourceDirectory, FactoryPresetTextsHaveTheFixedLayout)
{
    // 16 is the number of .ozv rows at the top of resourceTable.
    for (int i = 0; i < 16; ++i)
    {
        const auto* identifier = BinaryData::namedResourceList[i];
        SCOPED_TRACE (identifier);

        int size = 0;
        const auto* data = BinaryData::getNamedResource (identifier, size);
        ASSERT_NE (data, nullptr);

        const auto text = juce::String::fromUTF8 (data, size);
        // The embedded texts use LF only and end with exactly one newline.
        EXPECT_FALSE (text.containsChar ('\r'));
        EXPECT_TRUE (text.endsWithChar ('\n'));
        EXPECT_FALSE (text.endsWith ("\n\n"));

        juce::StringArray lines;
        // The final newline is dropped first so the split yields no trailing empty token, while
        // the blank line after the header still appears as lines[1]. The 18 lines are the header,
        // the blank line, the open tag, 14 PARAM lines and the close tag.
        lines.addTokens (text.dropLastCharacters (1), "\n", {});
        ASSERT_EQ (lines.size(), 18);
        EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        EXPECT_EQ (lines[1], "");
        EXPECT_EQ (lines[2], "<BRISKOTANEParams>");
        EXPECT_EQ (lines[17], "</BRISKOTANEParams>");

        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("BRISKOTANEParams"));
        EXPECT_EQ (xml->getNumAttributes(), 0);
        // 14 matches the length of flattenedParameterOrder.
        ASSERT_EQ (xml->getNumChildElements(), 14);

        for (int p = 0; p < 14; ++p)
        {
            const auto* param = xml->getChildElement (p);
            EXPECT_TRUE (param->hasTagName ("PARAM"));
            // Exactly id and value, with no other attributes.
            EXPECT_EQ (param->getNumAttributes(), 2);
            EXPECT_EQ (param->getStringAttribute ("id"), flattenedParameterOrder[p]);
            EXPECT_EQ (lines[3 + p], "  <PARAM id=\"" + juce::String (flattenedParameterOrder[p]) + "\" value=\""
                                         + param->getStringAttribute ("value") + "\"/>");
        }
    }
}

TEST (ResourceDirectory, EmbeddedFilesMatchTheSourceFiles)
{
    // BRISKOTANE_RESOURCE_DIR is a macro supplied to this test from outside the file and names the
    // source resource folder.
    const juce::File resources (BRISKOTANE_RESOURCE_DIR);

    for (const auto& r : resourceTable)
    {
        // Images go to images, .ttf names to fonts and everything else to presets. For example,
        // JostBlack.ttf resolves to fonts/JostBlack.ttf and Default.ozv to presets/Default.ozv.
        const auto folder = r.isImage ? "images" : juce::String (r.fileName).endsWith (".ttf") ? "fonts" : "presets";
        const auto file = resources.getChildFile (folder).getChildFile (r.fileName);

        SCOPED_TRACE (r.fileName);
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (file.loadFileAsData (onDisk));

        int size = 0;
        const auto* data = BinaryData::getNamedResource (r.identifier, size);
        ASSERT_NE (data, nullptr);
        // Sizes must match before memcmp, which then reads the same number of bytes from both.
        ASSERT_EQ (onDisk.getSize(), static_cast<size_t> (size));
        EXPECT_EQ (std::memcmp (onDisk.getData(), data, onDisk.getSize()), 0);
    }
}

TEST (ResourceDirectory, FactoryPresetsCarryTheirValues)
{
    for (const auto& preset : factoryValues)
    {
        SCOPED_TRACE (preset.identifier);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (preset.identifier, size);
        ASSERT_NE (data, nullptr);

        const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        ASSERT_NE (xml, nullptr);

        // Six values are shared by every preset; the rest come from the row. The lookup below is
        // by id, so the order of these pairs is not checked here.
        const std::pair<const char*, const char*> expected[] = {
            { "Bypass", "0.0" }, { "Input", "0.0" }, { "Output", "0.0" },
            { "MidVolume", preset.midVolume }, { "SideVolume", preset.sideVolume }, { "MSPostClip", "0.0" },
            { "SafeLimiterMode", "1.0" }, { "Oversampling", preset.oversampling }, { "Ceiling", preset.ceiling },
            { "Drive", preset.drive }, { "ClipMode", preset.clipMode }, { "DualMono", preset.dualMono },
            { "OutputHPF", preset.outputHpf }, { "OutputLPF", "20000.0" },
        };

        for (const auto& [id, value] : expected)
        {
            const auto* param = xml->getChildByAttribute ("id", id);
            ASSERT_NE (param, nullptr) << id;
            // Compared as strings, so the full float digits and the trailing ".0" must match too.
            EXPECT_EQ (param->getStringAttribute ("value"), juce::String (value)) << id;
        }
    }
}
