/*
 * Turns a folder of preset files into a menu plan and checks the names presets are saved under.
 * The plan is made in stages: find the files of an edition, split them into factory groups and a
 * user tree, then sort and number them. Item ids and the plan's file array grow together, so a
 * chosen id leads back to its file by subtraction. Factory groups are sorted while grouping, user
 * files only while planning.
 */
#include "PresetMenuModel.h"

#include "PresetFolders.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr const char* factoryPresetsTitle = "Factory Presets";

    /** The factory preset file names of an edition, built once from the installers' tables. */
    const juce::StringArray& getFactoryNames (int edition)
    {
        // The three lists are function-local statics, all filled on the first call whatever the
        // edition, and not rebuilt afterwards.
        const auto names = [] (const juce::Array<FactoryPresetRow>& rows)
        {
            juce::StringArray result;
            for (const auto& row : rows)
                result.add (row.fileName);
            return result;
        };

        static const juce::StringArray base = names (getBaseFactoryPresets());
        static const juce::StringArray mewlark = names (getMewlarkFactoryPresets());
        static const juce::StringArray torvex = names (getTorvexFactoryPresets());
        return edition == PresetEdition::torvex ? torvex : edition == PresetEdition::mewlark ? mewlark : base;
    }

    /** The names of the folders from the presets folder down to the file's own folder: empty
        for a file lying in the presets folder itself, ".." for one outside it. Worked out on
        the paths alone (the framework's relative path asks the file system about the folder
        for every file). */
    juce::StringArray getFolderParts (const juce::File& presetsFolder, const juce::File& presetFile)
    {
        const auto parent = presetFile.getParentDirectory();
        if (parent == presetsFolder)
            return {};
        // This one part matches no factory title, so groupPresetFiles puts such a file in a user
        // folder named "..".
        if (! parent.isAChildOf (presetsFolder))
            return { ".." };

        // The trailing separator belongs to the prefix, so the remainder starts with a folder
        // name: with presets in /p, the file /p/A/B/x.qbolt gives "A" and "B". The empty quote set
        // makes quotation marks in folder names ordinary characters.
        const auto prefix = juce::File::addTrailingSeparator (presetsFolder.getFullPathName());
        juce::StringArray parts;
        parts.addTokens (parent.getFullPathName().substring (prefix.length()),
                         juce::String::charToString (juce::File::getSeparatorChar()), {});
        // With false, a folder name made only of spaces is kept as a part.
        parts.removeEmptyStrings (false);
        return parts;
    }

    /** The factory group of a file below these folders, or empty. */
    juce::String getFactoryGroup (const juce::StringArray& parts)
    {
        // Only the topmost folder decides, so files deeper inside a factory folder belong to the
        // same group.
        if (parts.isEmpty())
            return {};

        const auto top = parts[0].trim();
        if (! top.startsWithIgnoreCase (factoryPresetsTitle))
            return {};

        // The title is plain ASCII, so its byte count from strlen is also its character count.
        // "factory presets" leaves nothing and gets the standard title, "Factory Presets 2" leaves
        // "2" and keeps its own name, and "Factory Presets Old" leaves "Old" and is a user folder.
        const auto rest = top.substring ((int) std::strlen (factoryPresetsTitle)).trim();
        if (rest.isEmpty())
            return factoryPresetsTitle;
        if (juce::CharacterFunctions::isDigit (rest[0]))
            return top;
        return {};
    }

    struct SortEntry
    {
        juce::String key;
        juce::File file;
    };

    // The path decides last because a factory group gathers files from several sub-folders, where
    // two can share a name. Without it their order would depend on how the file system lists them.
    bool sortsBefore (const SortEntry& a, const SortEntry& b)
    {
        if (const auto natural = a.key.compareNatural (b.key, false); natural != 0)
            return natural < 0;
        if (const auto exact = a.key.compare (b.key); exact != 0)
            return exact < 0;
        return a.file.getFullPathName().compare (b.file.getFullPathName()) < 0;
    }

    // Hands out ids in step with the file array: the third file added sits at files[2] and gets id
    // 1002. This holds only while the array starts empty and grows through add alone. The array is
    // held by reference and must outlive the counter.
    struct IdCounter
    {
        int next = DisplayMenuCommand::firstPreset;
        juce::Array<juce::File>& files;

        PresetMenuItem add (const juce::File& file)
        {
            files.add (file);
            return { presetFileSortKey (file), next++ };
        }
    };

    PresetMenuFolder planUserFolder (const juce::String& title, const PresetFolderNode& node, IdCounter& ids)
    {
        PresetMenuFolder folder;
        folder.title = title;

        // The node is const, so a copy is sorted.
        auto files = node.files;
        sortPresetFiles (files);
        for (const auto& file : files)
            folder.items.push_back (ids.add (file));

        // The counter is shared by reference, so numbering runs on through the recursion: two
        // files at the top and one in a sub-folder get 1000, 1001 and 1002.
        for (const auto& [name, child] : node.folders)
            folder.folders.push_back (planUserFolder (name, child, ids));

        return folder;
    }
}

//==============================================================================
namespace PresetEdition
{
    // Here and in the two functions below, a value other than torvex or mewlark counts as Quibolt.
    juce::String getName (int edition)
    {
        return edition == torvex ? "Torvex" : edition == mewlark ? "Mewlark" : "Quibolt";
    }

    juce::String getExtension (int edition)
    {
        return edition == torvex ? ".torvx" : edition == mewlark ? ".mlark" : ".qbolt";
    }

    juce::File installFactoryPresets (int edition)
    {
        return edition == torvex ? installTorvexFactoryPresets()
             : edition == mewlark ? installMewlarkFactoryPresets()
                                  : installBaseFactoryPresets();
    }
}

//==============================================================================
juce::String presetFileSortKey (const juce::File& presetFile)
{
    // Only the last extension goes, so "Lead 1.5.qbolt" becomes "Lead 1.5".
    return presetFile.getFileNameWithoutExtension();
}

bool isFactoryPresetFile (const juce::File& presetFile, int edition)
{
    const auto name = presetFile.getFileName();
    for (const auto& factoryName : getFactoryNames (edition))
        if (name.equalsIgnoreCase (factoryName))
            return true;
    return false;
}

juce::String getFactoryFolderName (const juce::File& presetsFolder, const juce::File& presetFile)
{
    return getFactoryGroup (getFolderParts (presetsFolder, presetFile));
}

juce::Array<juce::File> findPresetFiles (const juce::File& presetsFolder, int edition)
{
    juce::Array<juce::File> found;
    if (presetsFolder == juce::File() || ! presetsFolder.isDirectory())
        return found;

    // The search takes all names and the extension is tested here ignoring case, so "A.QBOLT" is
    // found too. The result has no set order until it is sorted.
    const auto extension = PresetEdition::getExtension (edition);
    for (const auto& file : presetsFolder.findChildFiles (juce::File::findFiles, true, "*",
                                                          juce::File::FollowSymlinks::noCycles))
        if (file.getFileName().endsWithIgnoreCase (extension))
            found.add (file);

    return found;
}

void sortPresetFiles (juce::Array<juce::File>& files)
{
    // Each key made once, not at every comparison.
    std::vector<SortEntry> entries;
    entries.reserve ((size_t) files.size());
    for (const auto& file : files)
        entries.push_back ({ presetFileSortKey (file), file });

    std::stable_sort (entries.begin(), entries.end(), sortsBefore);

    for (int i = 0; i < files.size(); ++i)
        files.getReference (i) = entries[(size_t) i].file;
}

GroupedPresetFiles groupPresetFiles (const juce::File& presetsFolder, const juce::Array<juce::File>& files, int edition)
{
    GroupedPresetFiles groups;

    for (const auto& file : files)
    {
        // Tested first because a file directly in the presets folder has no folder parts and
        // getFactoryGroup would give nothing for it. The same name inside a user sub-folder stays
        // a user preset.
        if (file.getParentDirectory() == presetsFolder && isFactoryPresetFile (file, edition))
        {
            groups.factoryFolders[factoryPresetsTitle].add (file);
            continue;
        }

        const auto parts = getFolderParts (presetsFolder, file);
        if (const auto factory = getFactoryGroup (parts); factory.isNotEmpty())
        {
            groups.factoryFolders[factory].add (file);
            continue;
        }

        // Walks down from the root, and the map's [] creates folders on the way. With no parts the
        // loop doesn't run and the file lands in the root.
        auto* node = &groups.user;
        for (const auto& part : parts)
            node = &node->folders[part];
        node->files.add (file);
    }

    for (auto& [name, folderFiles] : groups.factoryFolders)
        sortPresetFiles (folderFiles);

    return groups;
}

juce::StringArray getFactoryFolderOrder (const GroupedPresetFiles& groups)
{
    juce::StringArray names;
    for (const auto& [name, files] : groups.factoryFolders)
        if (! files.isEmpty())
            names.add (name);

    // The map's own order would put "Factory Presets 10" before "Factory Presets 2"; natural order
    // reverses that. Comparing the title with itself yields false, as a sort predicate must.
    std::stable_sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b)
    {
        if (a == factoryPresetsTitle || b == factoryPresetsTitle)
            return a == factoryPresetsTitle && b != factoryPresetsTitle;
        return a.compareNatural (b, false) < 0;
    });
    return names;
}

PresetMenuPlan planPresetMenu (const GroupedPresetFiles& groups)
{
    PresetMenuPlan plan;
    IdCounter ids { DisplayMenuCommand::firstPreset, plan.files };

    // The user tree first, so that its presets take the first ids.
    plan.user = planUserFolder ("User Presets", groups.user, ids);
    if (groups.user.isEmpty())
        plan.user.noPresetsId = DisplayMenuCommand::noUserPresets;

    for (const auto& name : getFactoryFolderOrder (groups))
    {
        PresetMenuFolder folder;
        folder.title = name;
        // The files were sorted by groupPresetFiles, and at() finds the name because it came from
        // this same map.
        for (const auto& file : groups.factoryFolders.at (name))
            folder.items.push_back (ids.add (file));
        plan.factory.push_back (std::move (folder));
    }

    // Keeps a factory entry in the menu even when no group holds a file.
    if (plan.factory.empty())
    {
        PresetMenuFolder none;
        none.title = factoryPresetsTitle;
        none.noPresetsId = DisplayMenuCommand::noFactoryPresets;
        plan.factory.push_back (std::move (none));
    }

    return plan;
}

PresetMenuPlan planPresetMenu (const juce::File& presetsFolder, int edition)
{
    return planPresetMenu (groupPresetFiles (presetsFolder, findPresetFiles (presetsFolder, edition), edition));
}

//==============================================================================
juce::String cleanPresetName (const juce::String& typed)
{
    auto legal = juce::File::createLegalFileName (typed.trim());

    int dots = 0;
    // The loop ends at the string's terminating null, so a name of dots alone becomes empty and
    // takes the default name below.
    while (legal[dots] == '.')
        ++dots;
    legal = legal.substring (dots);

    // Whole characters up to the byte limit.
    int bytes = 0, characters = 0;
    for (auto p = legal.getCharPointer(); ! p.isEmpty(); ++p, ++characters)
    {
        // Counts bytes but cuts at a character: with the limit of 231, 115 two-byte letters make
        // 230, the next would make 232, so 115 stay. The loop must stop after the cut, since p
        // walks the text that was just replaced.
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (*p);
        if (bytes > maxPresetNameBytes)
        {
            legal = legal.substring (0, characters);
            break;
        }
    }

    return legal.isEmpty() ? juce::String ("Quibolt Preset") : legal;
}

bool windowsCanHoldFileName (const juce::String& fileName)
{
    if (fileName.isEmpty() || fileName.endsWithChar ('.') || fileName.endsWithChar (' '))
        return false;

    for (auto p = fileName.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 32 || juce::String ("<>:\"/\\|?*").containsChar (*p))
            return false;

    // Device names count even with an extension, so "con.qbolt" is refused, while "COM0" and
    // "COM10" pass the test below.
    const auto base = fileName.upToFirstOccurrenceOf (".", false, false).toUpperCase();
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return false;

    return ! (base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT"))
              && base.getLastCharacter() >= '1' && base.getLastCharacter() <= '9');
}

juce::File findFileNamedIgnoringCase (const juce::File& folder, const juce::String& fileName)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return {};

    // The exact name goes first, so where "a" and "A" can both exist, the file asked for is the
    // one returned. The scan then looks for another spelling, in this folder only, and returns the
    // name as the disk has it.
    const auto exact = folder.getChildFile (fileName);
    if (exact.existsAsFile())
        return exact;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (entry.getFile().getFileName().equalsIgnoreCase (fileName))
            return entry.getFile();

    return {};
}
