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

    /** The names of the folders from the presets folder down to the file's own folder; empty
        for a file lying in the presets folder itself. */
    juce::StringArray getFolderParts (const juce::File& presetsFolder, const juce::File& presetFile)
    {
        const auto parent = presetFile.getParentDirectory();
        if (parent == presetsFolder)
            return {};

        const auto relative = parent.getRelativePathFrom (presetsFolder);
        if (relative.isEmpty() || relative == ".")
            return {};

        juce::StringArray parts;
        parts.addTokens (relative, juce::String::charToString (juce::File::getSeparatorChar()), {});
        parts.removeEmptyStrings (false);
        return parts;
    }

    bool sortsBefore (const juce::File& a, const juce::File& b)
    {
        const auto keyA = presetFileSortKey (a);
        const auto keyB = presetFileSortKey (b);
        if (const auto natural = keyA.compareNatural (keyB, false); natural != 0)
            return natural < 0;
        if (const auto exact = keyA.compare (keyB); exact != 0)
            return exact < 0;
        return a.getFullPathName().compare (b.getFullPathName()) < 0;
    }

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

        auto files = node.files;
        sortPresetFiles (files);
        for (const auto& file : files)
            folder.items.push_back (ids.add (file));

        for (const auto& [name, child] : node.folders)
            folder.folders.push_back (planUserFolder (name, child, ids));

        return folder;
    }
}

//==============================================================================
namespace PresetEdition
{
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
    const auto parts = getFolderParts (presetsFolder, presetFile);
    if (parts.isEmpty())
        return {};

    const auto top = parts[0].trim();
    const auto prefixLength = (int) std::strlen (factoryPresetsTitle);
    if (! top.startsWithIgnoreCase (factoryPresetsTitle))
        return {};

    const auto rest = top.substring (prefixLength).trim();
    if (rest.isEmpty())
        return factoryPresetsTitle;
    if (juce::CharacterFunctions::isDigit (rest[0]))
        return top;
    return {};
}

juce::Array<juce::File> findPresetFiles (const juce::File& presetsFolder, int edition)
{
    juce::Array<juce::File> found;
    if (presetsFolder == juce::File() || ! presetsFolder.isDirectory())
        return found;

    const auto extension = PresetEdition::getExtension (edition);
    for (const auto& file : presetsFolder.findChildFiles (juce::File::findFiles, true, "*",
                                                          juce::File::FollowSymlinks::noCycles))
        if (file.getFileName().endsWithIgnoreCase (extension))
            found.add (file);

    return found;
}

void sortPresetFiles (juce::Array<juce::File>& files)
{
    std::stable_sort (files.begin(), files.end(), sortsBefore);
}

GroupedPresetFiles groupPresetFiles (const juce::File& presetsFolder, const juce::Array<juce::File>& files, int edition)
{
    GroupedPresetFiles groups;

    for (const auto& file : files)
    {
        if (file.getParentDirectory() == presetsFolder && isFactoryPresetFile (file, edition))
        {
            groups.factoryFolders[factoryPresetsTitle].add (file);
            continue;
        }

        if (const auto factory = getFactoryFolderName (presetsFolder, file); factory.isNotEmpty())
        {
            groups.factoryFolders[factory].add (file);
            continue;
        }

        auto* node = &groups.user;
        for (const auto& part : getFolderParts (presetsFolder, file))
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
        for (const auto& file : groups.factoryFolders.at (name))
            folder.items.push_back (ids.add (file));
        plan.factory.push_back (std::move (folder));
    }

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
    const auto legal = juce::File::createLegalFileName (typed.trim());
    return legal.isEmpty() ? juce::String ("Quibolt Preset") : legal;
}

juce::File findFileNamedIgnoringCase (const juce::File& folder, const juce::String& fileName)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return {};

    const auto exact = folder.getChildFile (fileName);
    if (exact.existsAsFile())
        return exact;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (entry.getFile().getFileName().equalsIgnoreCase (fileName))
            return entry.getFile();

    return {};
}
