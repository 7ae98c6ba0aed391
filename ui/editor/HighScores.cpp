/*
 * Keeps a top-three score list in step between a property tree and an XML file. Loading replaces
 * the tree's list with the file's, while an update reads the file, merges its entries and the
 * player's score into the tree, then writes the tree's list back. The tree is the working copy:
 * both the merge and the file text start from its properties. Places count from 1 while vector and
 * array indexes count from 0, and an empty place holds score 0 and an empty name.
 */
#include "HighScores.h"

#include "ModeSetting.h"
#include "PresetFiles.h"
#include "UntrustedXml.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace HighScores
{
    juce::Identifier scoreKey (int place) { return "torvexTopScore" + juce::String (place); }
    juce::Identifier nameKey (int place)  { return "torvexTopName" + juce::String (place); }

    namespace
    {
        constexpr const char* rootTag = "TORVEX_HIGH_SCORES";
        constexpr const char* entryTag = "ENTRY";

        /** A score attribute read as the C library reads an integer (leading white space, an
            optional sign, decimal digits; 0 without a number; saturating), then clamped. */
        int parseScore (const juce::String& text)
        {
            // The clamp works on the 64-bit value before the cast, so a long digit string can't
            // wrap into a wrong int: "123456789" gives 99999999, while "-5" and "abc" give 0,
            // which readFileEntries drops.
            const auto value = std::strtoll (text.toRawUTF8(), nullptr, 10);
            return (int) juce::jlimit (0LL, (long long) maxScore, value);
        }

        // Score and name are set as a pair, so a place can't show a new score beside an earlier
        // entry's name. The null undo manager keeps the change out of undo.
        void setPlace (juce::ValueTree& state, int place, int score, const juce::String& name)
        {
            state.setProperty (scoreKey (place), score, nullptr);
            state.setProperty (nameKey (place), name, nullptr);
        }

        // A null entry stands for an empty place. Eight digits are just enough for maxScore: place
        // 1 with Ann and 4200 gives "1. ANN  00004200".
        juce::String displayLine (int place, const Entry* entry)
        {
            if (entry == nullptr)
                return juce::String (place) + ". ---  00000000";

            return juce::String (place) + ". " + entry->name.substring (0, displayNameLength).toUpperCase() + "  "
                 + juce::String (entry->score).paddedLeft ('0', 8);
        }
    }
}

juce::File getHighScoresFile()
{
    return getHighScoresFile (getApplicationDataFolder());
}

juce::File getHighScoresFile (const juce::File& applicationDataFolder)
{
    const auto folder = getQuiboltDataFolder (applicationDataFolder);
    // An empty folder is passed on as an empty file, which writeHighScoresFile skips.
    return folder == juce::File() ? juce::File() : folder.getChildFile ("TorvexHighScores.xml");
}

namespace HighScores
{
    namespace
    {
        /** The first three entries of the file with a score above 0 and a non-empty name
            (scores clamped, names trimmed and cut to 24), read as outside input. False when
            the file is missing, oversized, unparsable or foreign. */
        bool readFileEntries (const juce::File& file, std::vector<Entry>& entries)
        {
            juce::String text;
            if (! readUntrustedTextFile (file, maxFileBytes, text))
                return false;

            const auto root = parseUntrustedXml (text);
            if (root == nullptr || ! root->getTagName().equalsIgnoreCase (rootTag))
                return false;

            for (auto* child : root->getChildIterator())
            {
                // The limit counts accepted entries, not children: of named entries scoring 0, 50,
                // 40, 30 and 20 it takes 50, 40 and 30. File order is kept; nothing is sorted
                // here.
                if ((int) entries.size() >= places)
                    break;

                if (! child->getTagName().equalsIgnoreCase (entryTag))
                    continue;

                const int score = parseScore (child->getStringAttribute ("score"));
                // Trimmed before the cut, so leading spaces don't use up the 24 characters.
                const auto name = child->getStringAttribute ("name").trim().substring (0, fileNameLength);

                if (score != 0 && name.isNotEmpty())
                    entries.push_back ({ score, name });
            }

            return true;
        }
    }
}

bool loadHighScoresFile (juce::ValueTree& state, const juce::File& file)
{
    using namespace HighScores;

    std::vector<Entry> entries;
    // Returns before the first property is touched, so a refused file leaves the tree's list
    // intact.
    if (! readFileEntries (file, entries))
        return false;

    for (int place = 1; place <= places; ++place)
    {
        if ((size_t) place <= entries.size())
            setPlace (state, place, entries[(size_t) place - 1].score, entries[(size_t) place - 1].name);
        else
            setPlace (state, place, 0, {});
    }

    return true;
}

std::vector<HighScores::Entry> readHighScoresFileEntries (const juce::File& file)
{
    std::vector<HighScores::Entry> entries;
    if (! HighScores::readFileEntries (file, entries))
        entries.clear();
    return entries;
}

HighScores::DisplayLines mergeHighScores (juce::ValueTree& state, const juce::String& playerName, int playerScore,
                                          const std::vector<HighScores::Entry>& others)
{
    using namespace HighScores;

    std::vector<Entry> entries;
    for (int place = 1; place <= places; ++place)
    {
        // Trimmed like the player's and the others' names, so that stray spaces don't make one
        // name look like two in the comparison below. A missing property reads as 0 or an empty
        // name, and the place is skipped.
        Entry entry { (int) state.getProperty (scoreKey (place), 0), state.getProperty (nameKey (place)).toString().trim() };
        if (entry.score > 0 && entry.name.isNotEmpty())
            entries.push_back (entry);
    }

    const auto player = playerName.trim();
    if (playerScore > 0 && player.isNotEmpty())
        entries.push_back ({ playerScore, player });

    for (const auto& other : others)
        if (other.score > 0 && other.name.trim().isNotEmpty())
            entries.push_back ({ juce::jmin (other.score, maxScore), other.name.trim() });

    // Ties keep the collection order, so a new score has to beat a stored one to pass it, and
    // of one name (the player's among them) only its highest score stays.
    std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.score > b.score; });

    // With the scores now falling, a name first turns up with its best score: from Ann 900, Bob
    // 700, ann 400 the last is dropped. Before the sort, this pass could keep the lower one.
    std::vector<Entry> unique;
    for (auto& entry : entries)
        if (std::none_of (unique.begin(), unique.end(), [&] (const Entry& u) { return u.name.equalsIgnoreCase (entry.name); }))
            unique.push_back (entry);

    DisplayLines lines;
    for (int place = 1; place <= places; ++place)
    {
        // The list is cut to three only after duplicates are gone, so a repeated name can't push
        // another player off it. The pointer stays valid because unique no longer grows.
        const auto* entry = (size_t) place <= unique.size() ? &unique[(size_t) place - 1] : nullptr;
        if (entry != nullptr)
            setPlace (state, place, entry->score, entry->name);
        else
            setPlace (state, place, 0, {});

        lines[(size_t) place - 1] = displayLine (place, entry);
    }

    return lines;
}

juce::String highScoresFileText (const juce::ValueTree& state)
{
    using namespace HighScores;

    juce::XmlElement root (rootTag);
    // readFileEntries checks the root's tag name but not this version.
    root.setAttribute ("version", "1");

    for (int place = 1; place <= places; ++place)
    {
        const int score = state.getProperty (scoreKey (place), 0);
        const auto name = state.getProperty (nameKey (place)).toString();
        // Empty places are left out, so an entry's position in the file, not a stored number,
        // gives its place on reading.
        if (score > 0 && name.isNotEmpty())
        {
            auto* entry = root.createNewChildElement (entryTag);
            entry->setAttribute ("score", score);
            entry->setAttribute ("name", name.substring (0, fileNameLength));
        }
    }

    return root.toString();
}

void writeHighScoresFile (const juce::ValueTree& state, const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return;

    // Only a completely written file replaces the old one; a failure is not reported.
    writeTextThroughTemporary (file, highScoresFileText (state));
}

HighScores::DisplayLines updateHighScores (juce::ValueTree& state, const juce::String& playerName, int playerScore,
                                           const juce::File& file)
{
    // Another instance may have written the file since: its entries are merged, not lost.
    const auto lines = mergeHighScores (state, playerName, playerScore, readHighScoresFileEntries (file));
    // Has to follow the merge, because the file text is built from the properties the merge has
    // just rewritten. Writing before the read would lose what another instance had saved.
    writeHighScoresFile (state, file);
    return lines;
}
