// Preset key normalisation, shipped-path validity, temporary-file names and preset name cleaning.

#include <gtest/gtest.h>

#include "presets/PresetKeys.h"

namespace
{
    // One table row: the input text and the text expected from it. Both the key-normalisation
    // table and the name-cleaning table use it.
    struct TextCase
    {
        const char* input;
        const char* expected;
    };
} // namespace

TEST (PresetKeys, NormalisationTable)
{
    // Normalisation trims spaces, turns backslashes into slashes, collapses and drops leading
    // slashes, and removes one ".ozv" in any letter case. So "  \\User\\My Preset.OZV  " becomes
    // "User/My Preset". A trailing slash stays. "User/...ozv" loses only its extension and becomes
    // "User/..". The space left before a removed extension is trimmed, so "User/x .ozv" becomes
    // "User/x".
    const TextCase cases[] = {
        { "  \\User\\My Preset.OZV  ", "User/My Preset" },
        { "///Factory//Default", "Factory/Default" },
        { ".ozv", "" },
        { "a.ozv.ozv", "a.ozv" },
        { "Factory/Kick Clip.ozv", "Factory/Kick Clip" },
        { "  User/x .ozv", "User/x" },
        { "User////Drums//Tight", "User/Drums/Tight" },
        { "", "" },
        { "   ", "" },
        { "Factory/Default/", "Factory/Default/" },
        { " \\User\\Wait.. what.ozv", "User/Wait.. what" },
        { "User\\..\\Factory\\x", "User/../Factory/x" }, // the step stays for the folder check to refuse
        { "User/...ozv", "User/.." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (normalisePresetKey (c.input), juce::String (c.expected)) << "key [" << c.input << "]";
}

TEST (PresetKeys, OnlyAWholeDotDotSegmentClimbs)
{
    // Only a segment that is exactly "..", between slashes or backslashes, climbs. ".." inside a
    // name, "...", ". ." and "." do not.
    const std::pair<const char*, bool> cases[] = {
        { "..", true },
        { "../x", true },
        { "User/..", true },
        { "User/../x", true },
        { "Factory/a/../../User/x", true },
        { "User\\..\\x", true },
        { "User/..\\x", true },
        { "User/Wait.. what", false },
        { "User/a..b", false },
        { "User/...", false },
        { "User/.../x", false },
        { "User/..x/y", false },
        { "User/x../y", false },
        { "User/. ./x", false },
        { "./User/x", false },
        { "", false },
    };

    for (const auto& [path, climbs] : cases)
        EXPECT_EQ (hasParentFolderSegment (path), climbs) << path;
}

TEST (PresetKeys, ShippedRelativePathValidity)
{
    struct Case
    {
        const char* line;
        const char* normalised;
        bool valid;
    };

    // normaliseRelativePath cleans slashes and spaces but keeps the extension. Validity is judged
    // on the cleaned text, so a line with backslashes or doubled slashes is judged like its clean
    // form. A missing folder, a bare "Factory/", any ".." segment or a colon makes a line invalid.
    // So do "User/Mine.ozv" and "user/Mine.ozv".
    const Case cases[] = {
        { "Factory/Default.ozv", "Factory/Default.ozv", true },
        { " \\Factory\\\\Kick Clip.ozv ", "Factory/Kick Clip.ozv", true },
        { "//Factory/Old Preset.ozv", "Factory/Old Preset.ozv", true },
        { "", "", false },
        { "Default.ozv", "Default.ozv", false },
        { "Factory/", "Factory/", false },
        { "../x.ozv", "../x.ozv", false },
        { "Factory/../User/x.ozv", "Factory/../User/x.ozv", false },
        { "Factory\\..\\User\\x.ozv", "Factory/../User/x.ozv", false },
        { "Factory/..", "Factory/..", false },
        { "Factory/Sub/../../x.ozv", "Factory/Sub/../../x.ozv", false },
        { "Factory/Wait.. what.ozv", "Factory/Wait.. what.ozv", true },
        { "Factory/a..b/c...ozv", "Factory/a..b/c...ozv", true },
        { "./User/x.ozv", "./User/x.ozv", true }, // a valid line, but the sync deletes only inside Factory
        { "Factory/a:b.ozv", "Factory/a:b.ozv", false },
        { "User/Mine.ozv", "User/Mine.ozv", false },
        { "user/Mine.ozv", "user/Mine.ozv", false },
    };

    for (const auto& c : cases)
    {
        const auto normalised = normaliseRelativePath (c.line);
        EXPECT_EQ (normalised, juce::String (c.normalised)) << c.line;
        EXPECT_EQ (isValidShippedRelativePath (normalised), c.valid) << c.line;
    }
}

TEST (PresetKeys, TemporaryFileNamesAreRecognised)
{
    // A temporary name is the stem, then "_temp", then one or more lower-case hex digits, then
    // ".ozv". "_temp" with no digits, upper-case hex, letters outside hex, or another extension do
    // not match.
    const std::pair<const char*, bool> cases[] = {
        { "My Preset_temp1a2b3c4d.ozv", true },
        { ".Default_tempffffffff.ozv", true },
        { "X_temp0.ozv", true },
        { "My Preset.ozv", false },
        { "My Preset_temp.ozv", false },
        { "Tempo_templar.ozv", false },
        { "X_temp1a2b.txt", false },
        { "X_tempABCD.ozv", false },
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (isTemporaryPresetFileName (name), expected) << name;
}

TEST (PresetNames, CleaningTable)
{
    // Cleaning drops the extension and trailing dots and spaces. It turns slashes and tabs into
    // spaces, removes ?, <, >, | and quotes, and collapses runs of spaces. So "a/.." becomes "a
    // ..", then "a". ".." inside a name stays, and names that only resemble device names, such as
    // COM0 and CONSOLE, are kept.
    const TextCase cases[] = {
        { "  My Preset.ozv ", "My Preset" },
        { "What?", "What" },
        { "a/b", "a b" },
        { "Name...", "Name" },
        { "a..b", "a..b" },
        { "Wait.. what", "Wait.. what" },
        { "Loud.. louder", "Loud.. louder" },
        { ".. what", ".. what" },
        { "a/../b", "a .. b" },
        { "a/..", "a" },
        { "Tab\there", "Tab here" },
        { "<Loud>  |  \"Punch\"", "Loud Punch" },
        { "COM0", "COM0" },
        { "COM10", "COM10" },
        { "CONSOLE", "CONSOLE" },
        { "Crème brûlée", "Crème brûlée" },
    };

    for (const auto& c : cases)
    {
        // Filled in beforehand, so the check below shows that a successful clean empties the
        // error.
        juce::String error ("left over");
        EXPECT_EQ (sanitisePresetName (juce::String::fromUTF8 (c.input), error), juce::String::fromUTF8 (c.expected)) << c.input;
        EXPECT_TRUE (error.isEmpty()) << c.input;
    }
}

TEST (PresetNames, RejectedNames)
{
    const char* const rejected[] = { "...", "", "     ", ".", "con", "Con.txt", "COM1", "lpt9.x", "NUL", "aux.ozv",
                                     "??", " . . ", "..", "/..", "../..", "..ozv", "...ozv" };

    for (const auto* name : rejected)
    {
        juce::String error;
        EXPECT_TRUE (sanitisePresetName (name, error).isEmpty()) << "[" << name << "]";
        EXPECT_EQ (error, "Preset name is invalid.") << "[" << name << "]";
    }
}

TEST (PresetNames, LongNamesAreCutToSixtyFourCharacters)
{
    juce::String error;
    const auto seventy = juce::String::repeatedString ("a", 70);
    EXPECT_EQ (sanitisePresetName (seventy, error), juce::String::repeatedString ("a", 64));

    // The cut lands on trailing dots and spaces, which go as well.
    const auto dotted = juce::String::repeatedString ("b", 60) + ". .." + juce::String::repeatedString ("c", 10);
    // Sixty "b"s plus ". .." make 64 characters. Trimming the trailing dots and spaces then leaves
    // the sixty "b"s.
    EXPECT_EQ (sanitisePresetName (dotted, error), juce::String::repeatedString ("b", 60));

    // Code points, not bytes, are counted.
    const auto wide = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 70);
    // Each repetition is a two-byte sequence, so counting bytes would cut the name at 32.
    EXPECT_EQ (sanitisePresetName (wide, error).length(), 64);
}
