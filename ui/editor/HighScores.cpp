/*
 * Carries a short ranked list between a ValueTree and an XML file. Loading overwrites the places
 * from the file, merging reads the places back, ranks them with the player's entry and rewrites
 * them, and writing serialises whatever the tree then holds. The tree's properties are the state
 * these steps share, so a merge has to come before the write that should save it. An empty place
 * is a score of 0 with an empty name, and such a place is skipped on the way in and on the way
 * out.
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
            // The clamp runs on the 64-bit value because narrowing to int first could wrap.
            // "12abc" gives 12, "-5" gives 0 and a number too long for 64 bits ends at 99,999,999.
            const auto value = std::strtoll (text.toRawUTF8(), nullptr, 10);
            return (int) juce::jlimit (0LL, (long long) maxScore, value);
        }

        void setPlace (juce::ValueTree& state, int place, int score, const juce::String& name)
        {
            // The null undo manager keeps these changes out of any undo history.
            state.setProperty (scoreKey (place), score, nullptr);
            state.setProperty (nameKey (place), name, nullptr);
        }

        juce::String displayLine (int place, const Entry* entry)
        {
            if (entry == nullptr)
                return juce::String (place) + ". ---  00000000";

            // Place 1 with "ada" and 1250 reads "1. ADA  00001250". Only the line is upper-cased
            // and cut; the stored name keeps its spelling.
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
    // An empty file is passed on as it is, and writeHighScoresFile recognises it by its empty path
    // and writes nothing.
    return folder == juce::File() ? juce::File() : folder.getChildFile ("TorvexHighScores.xml");
}

bool loadHighScoresFile (juce::ValueTree& state, const juce::File& file)
{
    using namespace HighScores;

    juce::String text;
    if (! readUntrustedTextFile (file, maxFileBytes, text))
        return false;

    const auto root = parseUntrustedXml (text);
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (rootTag))
        return false;

    // The next free place, advanced only by an accepted entry, so skipped children leave no gap:
    // scores 500, 0 and 300 fill places 1 and 2. File order is kept here; sorting and removing
    // duplicate names is left to mergeHighScores.
    int place = 1;
    for (auto* child : root->getChildIterator())
    {
        if (place > places)
            break;

        if (! child->getTagName().equalsIgnoreCase (entryTag))
            continue;

        const int score = parseScore (child->getStringAttribute ("score"));
        // Trimming first keeps leading blanks from using up the 24 characters.
        const auto name = child->getStringAttribute ("name").trim().substring (0, fileNameLength);

        if (score != 0 && name.isNotEmpty())
            setPlace (state, place++, score, name);
    }

    // Clears what an earlier, longer list left in the remaining places.
    for (; place <= places; ++place)
        setPlace (state, place, 0, {});

    return true;
}

HighScores::DisplayLines mergeHighScores (juce::ValueTree& state, const juce::String& playerName, int playerScore)
{
    using namespace HighScores;

    std::vector<Entry> entries;
    for (int place = 1; place <= places; ++place)
    {
        // A property that was never set reads as 0 or an empty name, so a fresh tree yields no
        // entries.
        Entry entry { (int) state.getProperty (scoreKey (place), 0), state.getProperty (nameKey (place)).toString().trim() };
        if (entry.score > 0 && entry.name.isNotEmpty())
            entries.push_back (entry);
    }

    const auto player = playerName.trim();
    if (playerScore > 0 && player.isNotEmpty())
    {
        // The scores are not compared: a stored 900 under the player's name gives way to a new
        // 200.
        entries.erase (std::remove_if (entries.begin(), entries.end(),
                                       [&] (const Entry& e) { return e.name.equalsIgnoreCase (player); }),
                       entries.end());
        entries.push_back ({ playerScore, player });
    }

    // Ties keep the collection order, so a new score has to beat a stored one to pass it.
    std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.score > b.score; });

    // The list is already sorted, so the first entry of a name is its highest and later ones can
    // be dropped.
    std::vector<Entry> unique;
    for (auto& entry : entries)
        if (std::none_of (unique.begin(), unique.end(), [&] (const Entry& u) { return u.name.equalsIgnoreCase (entry.name); }))
            unique.push_back (entry);

    DisplayLines lines;
    for (int place = 1; place <= places; ++place)
    {
        // Three stored entries plus the player make at most four, and the fourth falls off here.
        // Null marks a place with no entry.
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
    root.setAttribute ("version", "1");

    for (int place = 1; place <= places; ++place)
    {
        const int score = state.getProperty (scoreKey (place), 0);
        const auto name = state.getProperty (nameKey (place)).toString();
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
    // The merge comes first because the write takes its text from the properties. The lines are
    // returned whether or not the write succeeds.
    const auto lines = mergeHighScores (state, playerName, playerScore);
    writeHighScoresFile (state, file);
    return lines;
}
