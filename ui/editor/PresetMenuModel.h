#pragma once

// The display menu's presets and the save dialog's names as data: the edition a menu or a save
// works in, which preset files a menu lists, how they group into factory and user folders, how
// they sort, and the item ids they get. Free functions of files and plain values, testable
// without a window; the editor only turns what they return into a menu.

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** The edition of a preset command: 0 Quibolt, 1 Mewlark, 2 Torvex (the game mode). */
namespace PresetEdition
{
    enum : int
    {
        quibolt = 0,
        mewlark = 1,
        torvex = 2
    };

    /** Torvex when Mewlark is on and the game runs, else Mewlark or Quibolt. */
    constexpr int of (bool mewlarkEnabled, bool torvexActive) noexcept
    {
        return mewlarkEnabled ? (torvexActive ? torvex : mewlark) : quibolt;
    }

    /** "Quibolt", "Mewlark" or "Torvex". */
    juce::String getName (int edition);
    /** ".qbolt", ".mlark" or ".torvx". */
    juce::String getExtension (int edition);
    /** Writes the edition's missing factory presets and returns the presets folder (an
        invalid File when there is none). */
    juce::File installFactoryPresets (int edition);
}

/** The display menu's item ids; 0 is a dismissed menu. */
namespace DisplayMenuCommand
{
    enum : int
    {
        init = 1,
        savePreset = 2,
        about = 3,
        sparksOn = 4,
        torvexMode = 5,
        voiceoversOn = 6,
        scoreboardOn = 7,
        uiSize100 = 20,
        uiSize150 = 21,
        uiSize200 = 22,
        noFactoryPresets = 900,
        noUserPresets = 901,
        firstPreset = 1000
    };
}

//==============================================================================
/** The text of a preset's menu item and the key it sorts by: its name without the extension. */
juce::String presetFileSortKey (const juce::File& presetFile);

/** True when the file's name equals, ignoring case, one of the edition's factory preset names. */
bool isFactoryPresetFile (const juce::File& presetFile, int edition);

/** The factory group a file belongs to by the first folder below the presets folder that holds
    it: "Factory Presets" for a folder named so in any case, the folder's own name for
    "Factory Presets" followed by a number ("Factory Presets 2"), else empty. */
juce::String getFactoryFolderName (const juce::File& presetsFolder, const juce::File& presetFile);

/** Every file of the edition's extension (in any case) below the folder, sub-folders and dot
    files included; a folder linked back into itself is walked once. Nothing for an invalid or
    missing folder. */
juce::Array<juce::File> findPresetFiles (const juce::File& presetsFolder, int edition);

/** Natural order of the sort keys ignoring case ("Kick 2" before "Kick 10"); keys equal in
    that order fall back to the case-sensitive key, then the full path, so a menu always
    lists the same files in the same order. */
void sortPresetFiles (juce::Array<juce::File>& files);

/** The user presets as a tree: the files lying in one folder and its sub-folders by name, in
    case-sensitive code-point order ("B" before "a"). The root stands for the presets folder. */
struct PresetFolderNode
{
    juce::Array<juce::File> files;
    std::map<juce::String, PresetFolderNode> folders;

    bool isEmpty() const noexcept { return files.isEmpty() && folders.empty(); }
};

struct GroupedPresetFiles
{
    std::map<juce::String, juce::Array<juce::File>> factoryFolders;
    PresetFolderNode user;
};

/** Sorts each file into a factory group or the user tree. A factory preset's name lying
    directly in the presets folder is under "Factory Presets"; a file below a factory folder
    is in that folder's group; every other file is the user's, at its folder's place. */
GroupedPresetFiles groupPresetFiles (const juce::File& presetsFolder, const juce::Array<juce::File>& files, int edition);

/** The factory groups that hold files, "Factory Presets" first, the others in natural order
    ignoring case. */
juce::StringArray getFactoryFolderOrder (const GroupedPresetFiles& groups);

//==============================================================================
/** One preset item: its text and id; the id's file is files[id - 1000] of its plan. */
struct PresetMenuItem
{
    juce::String text;
    int id = 0;
};

/** A sub-menu of presets: its items, then its sub-folders; a folder without either shows one
    disabled "No presets" item with `noPresetsId`. */
struct PresetMenuFolder
{
    juce::String title;
    std::vector<PresetMenuItem> items;
    std::vector<PresetMenuFolder> folders;
    int noPresetsId = 0; // 900 or 901 when the folder shows "No presets"
};

/** The Load sub-menu: the factory folders in order, then "User Presets". The user presets take
    the ids from 1000 depth first (files before sub-folders at each level), the factory presets
    the ids after them. */
struct PresetMenuPlan
{
    std::vector<PresetMenuFolder> factory;
    PresetMenuFolder user;
    juce::Array<juce::File> files;
};

PresetMenuPlan planPresetMenu (const GroupedPresetFiles& groups);

/** findPresetFiles, groupPresetFiles and planPresetMenu for the presets folder; an invalid
    folder gives the two "No presets" folders. */
PresetMenuPlan planPresetMenu (const juce::File& presetsFolder, int edition);

//==============================================================================
/** The longest file-name stem a save uses, in UTF-8 bytes. A file name may have 255 bytes,
    and the save writes a hidden temporary file beside the preset first, named "." + stem +
    "_temp" + up to eight hexadecimal digits (and up to four characters more should that name
    be taken) + the six-byte extension: both names fit. */
constexpr int maxPresetNameBytes = 255 - 6 - 14 - 4;

/** The file-name stem a typed preset name saves as: trimmed, made a legal file name, its
    leading dots removed (a name starting with a dot is a hidden file), cut to
    maxPresetNameBytes of UTF-8 between two characters, and "Quibolt Preset" when nothing is
    left. */
juce::String cleanPresetName (const juce::String& typed);

/** True when Windows can hold a file of this name: not empty, none of the characters
    < > : " / \ | ? * nor a control character, not ending in a dot or a space, and no
    reserved device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any letter
    case) before its first dot. The Windows build refuses other names in the save dialog;
    other systems hold them. */
bool windowsCanHoldFileName (const juce::String& fileName);

/** A file in the folder whose name equals the given one ignoring case, or an invalid File.
    A save refuses such a name: on a file system that ignores case it is the same file. */
juce::File findFileNamedIgnoringCase (const juce::File& folder, const juce::String& fileName);
