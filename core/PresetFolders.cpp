/*
 * Locates the presets folder, fills it with the embedded factory presets and keeps the hidden
 * attribute of each edition's files in line. The install functions pass their table, wildcard and
 * hidden flag to installFactoryPresets, which asks getPresetsFolder for the folder. The first such
 * request in a process also copies presets from the older folder, so those copies are in place
 * before factory files are written. All editions share one folder and are told apart by extension
 * alone. Files that already exist keep their contents throughout.
 */
#include "PresetFolders.h"

#include "PresetFiles.h"
#include "UserFolders.h"
#include "BinaryData.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#endif

namespace
{
    // Shared by the whole process, not kept per processor instance.
    bool legacyCopyDone = false;

    // The factory preset files, by the exact names they are written under. Each is embedded
    // from resources/presets/ under its own file name; the resource is found by that name
    // because the generated identifiers mangle blanks and apostrophes.
    constexpr const char* baseFactoryNames[] = {
        "Ailing Machine.qbolt", "Game Over Dude.qbolt", "I'm Fungry.qbolt", "Kick - Hardstyle.qbolt",
        "Kickstart My Arse.qbolt", "Power Up.qbolt", "Son of Darksoy.qbolt", "Spore Sonic State.qbolt",
        "Wheel of Misfortune.qbolt", "Zipper.qbolt"
    };

    // A name changed here must change in the embedded file too, or makeRow finds no data for it.
    // Where the old name is already installed, a renamed preset is written as a second file beside
    // it.
    constexpr const char* mewlarkFactoryNames[] = {
        "Macrodose.mlark", "Lodged Hairball.mlark", "Catnip Overdose.mlark", "Clowns Applauding.mlark",
        "They're Coming to Take me Away.mlark", "Bathtime.mlark", "Flciked With Dishwater.mlark",
        "Touch the Foots.mlark", "Dingus.mlark", "Get to the Floppa.mlark", "Billowing in the Breeze.mlark",
        "Squobbling.mlark", "Fancy Feist.mlark", "Silvervine Stick Shaman.mlark", "Space Cats.mlark",
        "Standard Operating Malfunction.mlark", "Garden Intriuder Detected.mlark", "Infinite Weirdness.mlark",
        "Catnip Breakthrough.mlark", "Squeaky Toy Down.mlark", "Trampled Tail.mlark",
        "Necrosquid Nightmares.mlark", "A Cat's Best Friend.mlark", "Tactical Cat.mlark",
        "Catastrophic Purrito.mlark", "Forbidden Toe Beans.mlark", "Litter Tray Hadron Collider.mlark",
        "Meowtallica Soundcheck.mlark", "Nine Lives No Refunds.mlark", "Purrassic Park After Dark.mlark",
        "Midnight Laser Pointer.mlark", "Zoomies at 3AM.mlark", "Cat Vs Squid.mlark",
        "Forgotten Dinnertime.mlark"
    };

    constexpr const char* torvexFactoryNames[] = {
        "A Prankster's Paradise.torvx", "Batshit Crazy Eyes.torvx", "Bejesus.torvx", "Big Thunda Rollin.torvx",
        "BooHiss.torvx", "Cat Golem.torvx", "Cats Scrap.torvx", "Cattle Call.torvx", "Dart Frog Daydream.torvx",
        "Decoding Cat.torvx", "Delay TIme Blaster.torvx", "Don't Squabble at me Like That.torvx",
        "Factory Derp Out.torvx", "Fed To The Lions.torvx", "Formula 1 Cats.torvx", "Game Overr Dude.torvx",
        "Grass Stuck in the Throat.torvx", "If I Could Eh.torvx", "Is This The Default.torvx",
        "It Just Keeps Going and Going.torvx", "Laughing Buddha Cat.torvx", "Mau.torvx", "Maybe Duplicate.torvx",
        "Mewlark Preset.torvx", "Purrvana.torvx", "Sandbox Supremacy II.torvx", "Sandbox Supremacy.torvx",
        "Sharticles.torvx", "Shuffle in the Gloom.torvx", "Torvx Out Space Cat.torvx", "Torvexs Ahoy.torvx",
        "Torvex Preset Clean.torvx", "Wookie Sports Match.torvx", "Zucchini Freakout.torvx"
    };

    // The two BinaryData lists run in parallel: the index where the original file name matches
    // gives the identifier that getNamedResource needs. The comparison is case-sensitive. The row
    // holds pointers to static data, so nobody frees them.
    FactoryPresetRow makeRow (const char* fileName)
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            if (std::strcmp (BinaryData::originalFilenames[i], fileName) == 0)
            {
                int size = 0;
                auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
                return { fileName, data, size };
            }
        }

        // A name without a resource still gets a row, which keeps the table's length and order;
        // installFactoryPresets writes nothing for it.
        return { fileName, nullptr, 0 };
    }

    // N is deduced from the array, so adding a name to a table needs no separate count.
    template <size_t N>
    juce::Array<FactoryPresetRow> makeTable (const char* const (&names)[N])
    {
        juce::Array<FactoryPresetRow> rows;
        for (auto* name : names)
            rows.add (makeRow (name));
        return rows;
    }

    juce::File installFactoryPresets (const juce::Array<FactoryPresetRow>& rows, const char* wildcard, bool hidden)
    {
        // This call may run the legacy copy. A legacy preset that lands on a factory name is
        // therefore found by the loop below and kept instead of the embedded one.
        const auto folder = getPresetsFolder();
        if (folder == juce::File())
            return folder;

        for (const auto& row : rows)
        {
            const auto target = folder.getChildFile (row.fileName);

            // An existing file is the user's, whatever it holds; a folder in the way is left alone.
            if (! target.exists() && row.data != nullptr && row.size > 0)
                writeFileThroughTemporary (target, row.data, (size_t) row.size);

            // Checked again after the write, so a failed write or a folder of that name is
            // skipped, while a file from an earlier run still gets its attribute.
            if (target.existsAsFile())
                setFileHidden (target, hidden);
        }

        // Covers what the table does not: the user's own presets of this edition, in sub-folders
        // too.
        setHiddenForMatchingFiles (folder, wildcard, hidden);
        return folder;
    }

    void copyLegacyPresets (const juce::File& legacyFolder, const juce::File& presetsFolder)
    {
        if (! legacyFolder.isDirectory())
            return;

        // A file name can end in only one of the two extensions, so no file is listed twice.
        // Letter case is ignored, so "KICK.MLARK" is found as well.
        juce::Array<juce::File> found;
        for (auto* wildcard : { "*.qbolt", "*.mlark" })
            for (const auto& f : legacyFolder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles))
                if (f.getFileName().matchesWildcard (wildcard, true))
                    found.add (f);

        for (const auto& source : found)
        {
            // The relative path keeps sub-folders: Cats/A.mlark below the old folder becomes
            // Cats/A.mlark below the new one.
            const auto destination = presetsFolder.getChildFile (source.getRelativePathFrom (legacyFolder));
            // Skips a path that would lead out of the presets folder, for example through "..".
            if (! destination.isAChildOf (presetsFolder))
                continue;

            destination.getParentDirectory().createDirectory();

            // Files are copied, not moved, so the old folder stays complete, and a preset already
            // in the new folder wins.
            if (! destination.exists())
                source.copyFileTo (destination);

            if (destination.existsAsFile() && destination.hasFileExtension ("mlark"))
                setFileHidden (destination, true);
        }
    }
}

const juce::Array<FactoryPresetRow>& getBaseFactoryPresets()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const auto rows = makeTable (baseFactoryNames);
    return rows;
}

const juce::Array<FactoryPresetRow>& getMewlarkFactoryPresets()
{
    static const auto rows = makeTable (mewlarkFactoryNames);
    return rows;
}

const juce::Array<FactoryPresetRow>& getTorvexFactoryPresets()
{
    static const auto rows = makeTable (torvexFactoryNames);
    return rows;
}

juce::File getPresetsFolder()
{
    // With an empty path or a drive root nothing is created, and callers get an empty File to test
    // for.
    const auto documents = getUserDocumentsFolder();
    if (documents.getFullPathName().isEmpty() || documents.isRoot())
        return {};

    const auto company = documents.getChildFile ("Orrimund Audio");
    const auto folder = company.getChildFile ("Quibolt").getChildFile ("Presets");
    if (! folder.isDirectory())
        folder.createDirectory();

    if (! legacyCopyDone)
    {
        // Set before the copy starts, so files that fail to copy are not tried again in this
        // process.
        legacyCopyDone = true;
        copyLegacyPresets (company.getChildFile ("Mewlark").getChildFile ("Presets"), folder);
    }

    return folder;
}

void setFileHidden (const juce::File& file, bool hidden)
{
   #if JUCE_WINDOWS
    const auto path = file.getFullPathName();
    // The current attributes are read first so that only the hidden bit changes and others, such
    // as read-only, survive. A file that cannot be queried is left alone.
    const auto attributes = GetFileAttributesW (path.toWideCharPointer());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;

    // With the hidden bit already as wanted, the two values are equal and the write is skipped.
    const auto wanted = hidden ? (attributes | FILE_ATTRIBUTE_HIDDEN) : (attributes & ~(DWORD) FILE_ATTRIBUTE_HIDDEN);
    if (wanted != attributes)
        SetFileAttributesW (path.toWideCharPointer(), wanted);
   #else
    juce::ignoreUnused (file, hidden); // no hidden attribute on this platform
   #endif
}

void setHiddenForMatchingFiles (const juce::File& folder, const juce::String& wildcard, bool hidden)
{
    if (! folder.isDirectory())
        return;

    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles))
        if (f.getFileName().matchesWildcard (wildcard, true))
            setFileHidden (f, hidden);
}

// Base presets are made visible, while those of the other two editions are hidden. Each wildcard
// matches one extension, so installing one edition leaves the others' files untouched.
juce::File installBaseFactoryPresets()    { return installFactoryPresets (getBaseFactoryPresets(), "*.qbolt", false); }
juce::File installMewlarkFactoryPresets() { return installFactoryPresets (getMewlarkFactoryPresets(), "*.mlark", true); }
juce::File installTorvexFactoryPresets()  { return installFactoryPresets (getTorvexFactoryPresets(), "*.torvx", true); }

void allowLegacyPresetCopyAgainForTesting() noexcept
{
    legacyCopyDone = false;
}
