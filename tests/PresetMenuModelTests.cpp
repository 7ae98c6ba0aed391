// The display menu's presets without a window: which files a menu lists, their factory and user
// groups, their order and ids; the save dialog's names.
#include "MenuTestSupport.h"
#include "PresetMenuModel.h"

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

namespace
{
    /** The plan as rows "title > ... > text = id", depth first, with the "No presets" rows. */
    void flattenPlan (const PresetMenuFolder& folder, const juce::String& path, juce::StringArray& rows)
    {
        const auto here = path.isEmpty() ? folder.title : path + " > " + folder.title;
        for (const auto& item : folder.items)
            rows.add (here + " > " + item.text + " = " + juce::String (item.id));
        for (const auto& child : folder.folders)
            flattenPlan (child, here, rows);
        if (folder.noPresetsId != 0)
            rows.add (here + " > No presets = " + juce::String (folder.noPresetsId));
    }

    juce::StringArray rowsOf (const PresetMenuPlan& plan)
    {
        juce::StringArray rows;
        for (const auto& folder : plan.factory)
            flattenPlan (folder, {}, rows);
        flattenPlan (plan.user, {}, rows);
        return rows;
    }
}

TEST (PresetMenuModel, GroupsSortsAndNumbersOneFolderTree)
{
    MenuTest::ScratchFolder presets ("Presets");
    // Each file of the tree, with the row it shows as (empty: not listed in Mewlark).
    const struct { const char* path; const char* row; } tree[] {
        // Factory names in the presets folder itself, in any case; in a sub-folder they are the user's.
        { "Macrodose.mlark",                   "Factory Presets > Macrodose" },
        { "catnip overdose.MLARK",             "Factory Presets > catnip overdose" },
        { "Sub/Macrodose.mlark",               "User Presets > Sub > Macrodose" },
        // Factory folders: the plain one in any case, numbered ones by their own names.
        { "FACTORY PRESETS/Deep/Bass 10.mlark", "Factory Presets > Bass 10" },
        { "Factory Presets/Bass 2.mlark",      "Factory Presets > Bass 2" },
        { "factory presets 2/One.mlark",       "factory presets 2 > One" },
        { "Factory Presets 10/Ten.mlark",      "Factory Presets 10 > Ten" },
        { "Factory Presets X/Ex.mlark",        "User Presets > Factory Presets X > Ex" },
        // User files: natural order ignoring case.
        { "Preset 10.mlark",                   "User Presets > Preset 10" },
        { "preset 9.mlark",                    "User Presets > preset 9" },
        { "Kick.mlark",                        "User Presets > Kick" },
        { ".Hidden Thing.mlark",               "User Presets > .Hidden Thing" },
        // Folders in code-point order: upper case first.
        { "b/In b.mlark",                      "User Presets > b > In b" },
        { "A/In A.mlark",                      "User Presets > A > In A" },
       #if ! JUCE_WINDOWS
        // Names Windows' file system cannot hold apart or at all: two names differing in case
        // are two presets, or two folders; a factory folder name with blanks around it.
        { "kick.mlark",                        "User Presets > kick" },
        { "a/In a.mlark",                      "User Presets > a > In a" },
        { "B/Deeper/In B.mlark",               "User Presets > B > Deeper > In B" },
        { " Factory Presets 3 /Three.mlark",   "Factory Presets 3 > Three" },
       #endif
        // Other editions and other files.
        { "Zipper.qbolt",                      nullptr },
        { "Mau.torvx",                         nullptr },
        { "notes.txt",                         nullptr },
        { "mlark",                             nullptr },
    };
    for (const auto& f : tree)
        presets.write (f.path);

   #if ! JUCE_WINDOWS
    // A folder linked back to the presets folder is walked once. (Windows lets only
    // privileged users make symbolic links.)
    ASSERT_EQ (::symlink (presets.folder.getFullPathName().toRawUTF8(),
                          presets.folder.getChildFile ("Loop").getFullPathName().toRawUTF8()), 0);
   #endif

    const auto plan = planPresetMenu (presets.folder, PresetEdition::mewlark);

    // User presets first from 1000, depth first with files before folders; then the factory
    // groups in their order ("Factory Presets" first, then natural order ignoring case).
    const juce::StringArray expected {
       #if JUCE_WINDOWS
        "Factory Presets > Bass 2 = 1008",
        "Factory Presets > Bass 10 = 1009",
        "Factory Presets > catnip overdose = 1010",
        "Factory Presets > Macrodose = 1011",
        "factory presets 2 > One = 1012",
        "Factory Presets 10 > Ten = 1013",
        "User Presets > .Hidden Thing = 1000",
        "User Presets > Kick = 1001",
        "User Presets > preset 9 = 1002",
        "User Presets > Preset 10 = 1003",
        "User Presets > A > In A = 1004",
        "User Presets > Factory Presets X > Ex = 1005",
        "User Presets > Sub > Macrodose = 1006",
        "User Presets > b > In b = 1007",
       #else
        "Factory Presets > Bass 2 = 1011",
        "Factory Presets > Bass 10 = 1012",
        "Factory Presets > catnip overdose = 1013",
        "Factory Presets > Macrodose = 1014",
        "factory presets 2 > One = 1015",
        "Factory Presets 3 > Three = 1016",
        "Factory Presets 10 > Ten = 1017",
        "User Presets > .Hidden Thing = 1000",
        "User Presets > Kick = 1001",
        "User Presets > kick = 1002",
        "User Presets > preset 9 = 1003",
        "User Presets > Preset 10 = 1004",
        "User Presets > A > In A = 1005",
        "User Presets > B > Deeper > In B = 1006",
        "User Presets > Factory Presets X > Ex = 1007",
        "User Presets > Sub > Macrodose = 1008",
        "User Presets > a > In a = 1009",
        "User Presets > b > In b = 1010",
       #endif
    };
    EXPECT_EQ (rowsOf (plan).joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // Every id's file is the one the row names, and every listed file is in the table.
    for (const auto& f : tree)
    {
        if (f.row == nullptr)
            continue;
        const auto file = presets.folder.getChildFile (f.path);
        const auto index = plan.files.indexOf (file);
        ASSERT_GE (index, 0) << f.path;
        EXPECT_TRUE (rowsOf (plan).contains (juce::String (f.row) + " = " + juce::String (1000 + index))) << f.path;
    }
    EXPECT_EQ (plan.files.size(), expected.size());
}

TEST (PresetMenuModel, NoFilesOrNoFolderShowNoPresets)
{
    MenuTest::ScratchFolder presets ("Presets");
    presets.write ("Only.qbolt");
    for (const auto& folder : { presets.folder, juce::File(), presets.folder.getChildFile ("missing") })
    {
        const auto plan = planPresetMenu (folder, PresetEdition::torvex);
        EXPECT_EQ (rowsOf (plan).joinIntoString ("\n"),
                   juce::String ("Factory Presets > No presets = 900\nUser Presets > No presets = 901"));
        EXPECT_TRUE (plan.files.isEmpty());
    }

    // Files only in the user tree: the factory side still says so.
    presets.write ("Mine.torvx");
    EXPECT_EQ (rowsOf (planPresetMenu (presets.folder, PresetEdition::torvex)).joinIntoString ("\n"),
               juce::String ("Factory Presets > No presets = 900\nUser Presets > Mine = 1000"));
}

TEST (PresetMenuModel, FactoryFolderNames)
{
    const juce::File presets ("/home/user/Presets");
    const struct { const char* path; const char* group; } cases[] {
        { "/home/user/Presets/x.mlark",                          "" },
        { "/home/user/Presets/Factory Presets/x.mlark",          "Factory Presets" },
        { "/home/user/Presets/factory PRESETS/deep/x.mlark",     "Factory Presets" },
        { "/home/user/Presets/Factory Presets 2/x.mlark",        "Factory Presets 2" },
        { "/home/user/Presets/Factory Presets2/x.mlark",         "Factory Presets2" },
        { "/home/user/Presets/  factory presets 7  /x.mlark",    "factory presets 7" },
        { "/home/user/Presets/Factory Presets X/x.mlark",        "" },
        { "/home/user/Presets/Factory Preset/x.mlark",           "" },
        { "/home/user/Presets/User/Factory Presets/x.mlark",     "" },
        { "/home/user/Other/Factory Presets/x.mlark",            "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getFactoryFolderName (presets, juce::File (c.path)), juce::String (c.group)) << c.path;
}

TEST (PresetMenuModel, FactoryFileNamesPerEdition)
{
    const struct { const char* name; int edition; bool factory; } cases[] {
        { "Zipper.qbolt", PresetEdition::quibolt, true },
        { "zipper.QBOLT", PresetEdition::quibolt, true },
        { "Zipper.mlark", PresetEdition::mewlark, false },
        { "Zipper", PresetEdition::quibolt, false },
        { "Macrodose.mlark", PresetEdition::mewlark, true },
        { "Macrodose.mlark", PresetEdition::torvex, false },
        { "Midnight Laser Pointer.mlark", PresetEdition::mewlark, true },
        { "Mau.torvx", PresetEdition::torvex, true },
        { "Torvex Preset Clean.torvx", PresetEdition::torvex, true },
        { "Mau.torvx", PresetEdition::quibolt, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isFactoryPresetFile (juce::File ("/p").getChildFile (c.name), c.edition), c.factory)
            << c.name << " in edition " << c.edition;
}

TEST (PresetMenuModel, EditionOfACommand)
{
    const struct { bool mewlark, game; int edition; const char* name; const char* extension; } cases[] {
        { false, false, PresetEdition::quibolt, "Quibolt", ".qbolt" },
        { false, true,  PresetEdition::quibolt, "Quibolt", ".qbolt" }, // the game exists only in Mewlark
        { true,  false, PresetEdition::mewlark, "Mewlark", ".mlark" },
        { true,  true,  PresetEdition::torvex,  "Torvex",  ".torvx" },
    };
    for (const auto& c : cases)
    {
        const auto edition = PresetEdition::of (c.mewlark, c.game);
        EXPECT_EQ (edition, c.edition);
        EXPECT_EQ (PresetEdition::getName (edition), juce::String (c.name));
        EXPECT_EQ (PresetEdition::getExtension (edition), juce::String (c.extension));
    }
}

namespace
{
    juce::String repeated (const char* utf8, int times)
    {
        return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times);
    }
}

TEST (PresetMenuModel, CleanedPresetNames)
{
    const struct { juce::String typed, stem; } cases[] {
        { "", "Quibolt Preset" },
        { "   ", "Quibolt Preset" },
        { "//", "Quibolt Preset" },
        { "x ;", "x " },
        { " Kick ", "Kick" },
        { "a/b\\c:d", "abcd" },
        { "Kick v1.2", "Kick v1.2" },
        { juce::String::repeatedString ("n", 200), juce::String::repeatedString ("n", 128) },
        // A leading dot would make a hidden file: the dots go like the other refused characters.
        { "..x", "x" },
        { "...", "Quibolt Preset" },
        { ".. Pad", " Pad" },
        { "x..", "x.." },
        // Cut between characters to what a file name and its temporary can hold.
        { repeated ("\xc3\xbc", 120), repeated ("\xc3\xbc", 115) },
        { repeated ("\xe7\x8c\xab", 100), repeated ("\xe7\x8c\xab", 77) },
        { "a" + repeated ("\xf0\x9f\x98\xba", 70), "a" + repeated ("\xf0\x9f\x98\xba", 57) },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (cleanPresetName (c.typed), c.stem) << "typed \"" << c.typed << "\"";
        EXPECT_LE ((int) cleanPresetName (c.typed).getNumBytesAsUTF8(), maxPresetNameBytes);
    }
}

TEST (PresetMenuModel, FileNamesWindowsCanHold)
{
    const struct { const char* name; bool holds; } cases[] {
        { "Kick.mlark", true },
        { "CONSOLE.mlark", true },
        { "COM10.mlark", true },
        { "x..mlark", true },
        { "Ni\xc3\xb1o \xe7\x8c\xab.torvx", true },
        { "CON", false },
        { "con.mlark", false },
        { "Nul.tar.gz", false },
        { "PRN.qbolt", false },
        { "aux.torvx", false },
        { "com1.mlark", false },
        { "LPT9.qbolt", false },
        { "Kick.", false },
        { "Kick ", false },
        { "", false },
        { "a<b.mlark", false },
        { "a>b.mlark", false },
        { "a:b.mlark", false },
        { "a\"b.mlark", false },
        { "a/b.mlark", false },
        { "a\\b.mlark", false },
        { "a|b.mlark", false },
        { "a?b.mlark", false },
        { "a*b.mlark", false },
        { "tab\there.mlark", false },
        { "bell\x07.mlark", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (windowsCanHoldFileName (juce::String::fromUTF8 (c.name)), c.holds) << "\"" << c.name << "\"";
}

TEST (PresetMenuModel, NamesTakenIgnoringCase)
{
    MenuTest::ScratchFolder presets ("Presets");
    const auto zipper = presets.write ("Zipper.qbolt");
    presets.folder.getChildFile ("Folder.qbolt").createDirectory();

    EXPECT_EQ (findFileNamedIgnoringCase (presets.folder, "Zipper.qbolt"), zipper);
    EXPECT_EQ (findFileNamedIgnoringCase (presets.folder, "zipper.QBOLT"), zipper);
    EXPECT_EQ (findFileNamedIgnoringCase (presets.folder, "Zipper.mlark"), juce::File());
    EXPECT_EQ (findFileNamedIgnoringCase (presets.folder, "folder.qbolt"), juce::File()) << "a folder is no preset";
    EXPECT_EQ (findFileNamedIgnoringCase (juce::File(), "Zipper.qbolt"), juce::File());
}
