#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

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

/** Merges the player's score into the stored list and rewrites the six properties: the
    player's entry (when score > 0 and the trimmed name is not empty) replaces every entry of
    the same name, ignoring case; the list is sorted by score (ties keep stored places first)
    and holds one entry per name. Returns the About overlay's three display lines. */
HighScores::DisplayLines mergeHighScores (juce::ValueTree& state, const juce::String& playerName, int playerScore);

/** The file text of the list held by the properties: the XML declaration, root
    TORVEX_HIGH_SCORES version="1", one ENTRY (score, name cut to 24) per filled place, CR LF
    line ends. */
juce::String highScoresFileText (const juce::ValueTree& state);

/** Replaces the file with the list held by the properties, in one step. A failed write leaves
    the old file (and the properties) as they were and reports nothing. */
void writeHighScoresFile (const juce::ValueTree& state, const juce::File& file);

/** mergeHighScores, then writeHighScoresFile; returns the display lines. */
HighScores::DisplayLines updateHighScores (juce::ValueTree& state, const juce::String& playerName, int playerScore,
                                           const juce::File& file);
