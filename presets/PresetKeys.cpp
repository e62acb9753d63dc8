/*
 * Normalises preset keys and relative paths, recognises temporary writer files by name, and cleans
 * typed preset names, all as text rules with no file access. Keys and paths share one slash rule:
 * backslashes become "/", leading "/" go, and runs of "/" shrink to one. sanitisePresetName blanks
 * forbidden characters, squeezes spaces, drops trailing dots and spaces, caps the length at 64 and
 * rejects Windows device names.
 */
#include "PresetKeys.h"

namespace
{
    const juce::String presetExtension (".ozv");

    juce::String stripLeadingSlashesAndCollapse (juce::String text)
    {
        while (text.startsWithChar ('/'))
            text = text.substring (1);

        // One replace pass leaves "///" as "//", so it loops until no pair is left.
        while (text.contains ("//"))
            text = text.replace ("//", "/");

        return text;
    }

    bool endsWithPresetExtension (const juce::String& text)
    {
        return text.endsWithIgnoreCase (presetExtension);
    }

    juce::String dropTrailingSpacesAndDots (juce::String text)
    {
        // The loop handles mixed runs such as "Mix. ." becoming "Mix"; the final trim also clears
        // leading whitespace.
        while (text.isNotEmpty() && (text.endsWithChar (' ') || text.endsWithChar ('.')))
            text = text.dropLastCharacters (1);

        return text.trim();
    }

    bool isRejectedName (const juce::String& text)
    {
        return text.isEmpty() || text == "." || text == "..";
    }

    // Windows refuses these device names as file names, with or without an extension.
    bool isReservedDeviceName (const juce::String& text)
    {
        // Only the part before the first dot counts, so "con.txt" and "Con.Draft" both give "CON".
        const auto stem = text.toUpperCase().upToFirstOccurrenceOf (".", false, false);

        if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
            return true;

        // "COM1" and "LPT9" are reserved; "COM0" (digit 0) and "COM10" (five characters) are not.
        if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
        {
            const auto digit = stem[3];
            return digit >= '1' && digit <= '9';
        }

        return false;
    }

    bool isLowerHexDigit (juce::juce_wchar c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    }
} // namespace

juce::String normalisePresetKey (const juce::String& key)
{
    auto text = key.trim().replaceCharacter ('\\', '/');

    // Only one extension is cut, so "A.ozv.ozv" becomes "A.ozv".
    if (endsWithPresetExtension (text))
        text = text.dropLastCharacters (presetExtension.length()).trim();

    return stripLeadingSlashesAndCollapse (text);
}

juce::String normaliseRelativePath (const juce::String& path)
{
    return stripLeadingSlashesAndCollapse (path.trim().replaceCharacter ('\\', '/'));
}

bool hasParentFolderSegment (const juce::String& path)
{
    // Windows reads a backslash as a separator too, so it splits here whatever the platform.
    for (const auto& segment : juce::StringArray::fromTokens (path, "/\\", {}))
        if (segment == "..")
            return true;

    return false;
}

bool isValidShippedRelativePath (const juce::String& normalisedPath)
{
    return normalisedPath.isNotEmpty()
        && normalisedPath.containsChar ('/')
        && ! normalisedPath.endsWithChar ('/')
        && ! hasParentFolderSegment (normalisedPath)
        && ! normalisedPath.containsChar (':')
        && ! normalisedPath.startsWithIgnoreCase ("User/");
}

bool isTemporaryPresetFileName (const juce::String& fileName)
{
    // juce::TemporaryFile names its file <target name>_temp<random hex><target extension>, and
    // adds a counting number when that name is taken.
    if (! endsWithPresetExtension (fileName))
        return false;

    const auto stem = fileName.dropLastCharacters (presetExtension.length());
    const auto marker = stem.lastIndexOf ("_temp");

    if (marker < 0)
        return false;

    // 5 is the length of "_temp". For "X_temp1a2b.ozv", marker is 1 and the tail "1a2b" is all
    // lower-case hex, so it matches; "X_tempAB.ozv" does not.
    const auto tail = stem.substring (marker + 5);

    if (tail.isEmpty())
        return false;

    for (auto c : tail)
        if (! isLowerHexDigit (c))
            return false;

    return true;
}

juce::String sanitisePresetName (const juce::String& name, juce::String& error)
{
    error.clear();

    const auto reject = [&error]
    {
        error = "Preset name is invalid.";
        return juce::String();
    };

    auto text = name.trim();

    if (endsWithPresetExtension (text))
        text = text.dropLastCharacters (presetExtension.length()).trim();

    juce::String cleaned;

    for (auto c : text)
    {
        // Forbidden characters become spaces rather than vanishing, so "A/B" reads "A B".
        const bool forbidden = c < 0x20 || juce::String ("\"*/:<>?\\|").containsChar (c);
        cleaned += forbidden ? juce::juce_wchar (' ') : c;
    }

    text = cleaned.trim();

    while (text.contains ("  "))
        text = text.replace ("  ", " ");

    text = dropTrailingSpacesAndDots (text.trim());

    if (isRejectedName (text))
        return reject();

    if (text.length() > 64)
    {
        // The cut can end on spaces or dots, so they are stripped again, and a name made only of
        // them is rejected.
        text = dropTrailingSpacesAndDots (text.substring (0, 64).trimEnd());

        if (isRejectedName (text))
            return reject();
    }

    // Checked last, on the final text, so a name that only becomes "NUL" after cleaning is still
    // refused.
    if (isReservedDeviceName (text))
        return reject();

    return text;
}
