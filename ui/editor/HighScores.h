#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

/** The game's top-three list. It lives in six properties of the parameter-state tree
    (torvexTopScore1..3 and torvexTopName1..3, so it travels with the project) and is mirrored
    in TorvexHighScores.xml in the user's application-data folder, shared by every instance on
    the computer. Everything here runs on the message thread. */
namespace HighScores
{
    constexpr int places = 3;
    constexpr int maxScore = 99999999;

    /** Names are written to (and read from) the file cut to this many characters. */
    constexpr int fileNameLength = 24;

    /** The display lines show at most this many characters of a name. */
    constexpr int displayNameLength = 16;

    /** The file holds a few hundred bytes; anything larger is not ours and is not read. */
    constexpr juce::int64 maxFileBytes = 64 * 1024;

    struct Entry
    {
        int score = 0;
        juce::String name;
    };

    using DisplayLines = std::array<juce::String, places>;

    juce::Identifier scoreKey (int place);
    juce::Identifier nameKey (int place);
}

/** Orrimund Audio/Quibolt/TorvexHighScores.xml in the application-data folder; creates the
    folder when it is missing. Empty when the system gives no application-data folder. */
juce::File getHighScoresFile();
juce::File getHighScoresFile (const juce::File& applicationDataFolder);

/** Fills the six properties from the file. A missing, oversized, unparsable or foreign file
    (root other than TORVEX_HIGH_SCORES) changes nothing and returns false. Otherwise the
    first three ENTRY children with a score above 0 and a non-empty name take the places in
    order (scores clamped to 1..99,999,999, names trimmed and cut to 24 characters), the
    remaining places are emptied, and it returns true. */
bool loadHighScoresFile (juce::ValueTree& state, const juce::File& file);

/** The entries loadHighScoresFile would take from the file, in file order; none when it
    would refuse the file. */
std::vector<HighScores::Entry> readHighScoresFileEntries (const juce::File& file);

/** Merges the player's score (when score > 0 and the trimmed name is not empty) and the
    `others` (another instance's list) into the stored list and rewrites the six properties.
    The list holds one entry per name, ignoring case, with that name's highest score, so a
    player's smaller score never replaces their best; it is sorted by score, and equal
    scores keep the order stored places, player, others. Returns the About overlay's three
    display lines. */
HighScores::DisplayLines mergeHighScores (juce::ValueTree& state, const juce::String& playerName, int playerScore,
                                          const std::vector<HighScores::Entry>& others = {});

/** The file text of the list held by the properties: the XML declaration, root
    TORVEX_HIGH_SCORES version="1", one ENTRY (score, name cut to 24) per filled place, CR LF
    line ends. */
juce::String highScoresFileText (const juce::ValueTree& state);

/** Replaces the file with the list held by the properties, in one step. A failed write leaves
    the old file (and the properties) as they were and reports nothing. */
void writeHighScoresFile (const juce::ValueTree& state, const juce::File& file);

/** mergeHighScores with the entries the file holds on disk now (another instance may have
    written it since it was loaded), then writeHighScoresFile; returns the display lines. */
HighScores::DisplayLines updateHighScores (juce::ValueTree& state, const juce::String& playerName, int playerScore,
                                           const juce::File& file);
