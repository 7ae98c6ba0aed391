// The game's top-three list: merging the player's score, the file shared by every instance,
// and what a damaged or foreign file may not do to the list.
#include <gtest/gtest.h>

#include "HighScores.h"

#include <vector>
#include "tools/soundcheck/TemporaryHome.h"

namespace
{
    struct Place
    {
        int score;
        const char* name;
    };

    using List = std::vector<Place>;

    // Keys count from 1 while the list counts from 0. Places beyond the end of the list get no
    // property at all, and placesOf reads those as score 0 with an empty name.
    juce::ValueTree stateWith (const List& places)
    {
        juce::ValueTree state ("PARAMETERS");
        for (size_t i = 0; i < places.size(); ++i)
        {
            state.setProperty (HighScores::scoreKey ((int) i + 1), places[i].score, nullptr);
            state.setProperty (HighScores::nameKey ((int) i + 1), juce::String::fromUTF8 (places[i].name), nullptr);
        }
        return state;
    }

    /** The three places as "score name" lines, for readable comparisons. */
    std::vector<std::string> placesOf (const juce::ValueTree& state)
    {
        std::vector<std::string> out;
        for (int place = 1; place <= HighScores::places; ++place)
            out.push_back ((juce::String ((int) state.getProperty (HighScores::scoreKey (place))) + " "
                            + state.getProperty (HighScores::nameKey (place)).toString()).toStdString());
        return out;
    }

    // Gives the same lines as placesOf for a list in its final order. Missing places are filled
    // up, so { 7, "top" } alone becomes "7 top", "0 ", "0 ". An expected list therefore also
    // states which places must be empty.
    std::vector<std::string> expected (const List& places)
    {
        std::vector<std::string> out;
        for (int i = 0; i < HighScores::places; ++i)
            out.push_back ((size_t) i < places.size() ? std::to_string (places[(size_t) i].score) + " " + places[(size_t) i].name : "0 ");
        return out;
    }

    juce::File scratchFolder()
    {
        auto folder = TemporaryHome::folder().getChildFile ("high-score-tests");
        folder.createDirectory();
        return folder;
    }

    // Every call overwrites the same file, so a returned file is good only until the next call.
    // The text is written as UTF-8 without a byte order mark.
    juce::File scratchFile (const juce::String& text)
    {
        auto file = scratchFolder().getChildFile ("TorvexHighScores.xml");
        file.replaceWithText (text, false, false, "\r\n");
        return file;
    }

    // Long enough to tell the two limits apart: a display line ends at P (16 characters), the file
    // at X (24).
    const juce::String longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"; // 30 characters
}

TEST (HighScoreMerge, FollowsTheRulesOfTheList)
{
    // The player's name and score are merged into the stored list, and result is the whole list
    // afterwards. Cases with an empty player and score 0 show what merging does to the stored
    // entries alone.
    struct Case
    {
        const char* label;
        List stored;
        const char* player;
        int score;
        List result;
    };

    // Names match without regard to case or outer spaces. A better score brings its own spelling
    // along: Beta with 6000 replaces "beta" with 3000 and moves to first place. An equal or lower
    // score changes neither spelling nor position, so "ann" with 50 stays second behind Cy. Among
    // different names a tie goes to the stored ones, which is why Z with 7000 comes third after X
    // and Y.
    const Case cases[] = {
        { "same name in other case keeps its best", { { 5000, "ALPHA" }, { 3000, "beta" } }, "Beta", 1000, { { 5000, "ALPHA" }, { 3000, "beta" } } },
        { "same name in other case with a better score", { { 5000, "ALPHA" }, { 3000, "beta" } }, "Beta", 6000, { { 6000, "Beta" }, { 5000, "ALPHA" } } },
        { "trimmed name matches", { { 5000, "ALPHA" } }, "ALPHA ", 5000, { { 5000, "ALPHA" } } },
        { "ties keep stored places first", { { 7000, "X" }, { 7000, "Y" } }, "Z", 7000, { { 7000, "X" }, { 7000, "Y" }, { 7000, "Z" } } },
        { "a lower score keeps the player's best", { { 9000, "Ann" }, { 10, "Bob" } }, "ann", 20, { { 9000, "Ann" }, { 10, "Bob" } } },
        { "an equal score keeps the stored entry in its place", { { 50, "Cy" }, { 50, "ann" } }, "Ann", 50, { { 50, "Cy" }, { 50, "ann" } } },
        { "the best score goes first, the fourth falls off", { { 30, "A" }, { 20, "B" }, { 10, "C" } }, "D", 40, { { 40, "D" }, { 30, "A" }, { 20, "B" } } },
        { "a score below all three does not enter", { { 30, "A" }, { 20, "B" }, { 10, "C" } }, "D", 5, { { 30, "A" }, { 20, "B" }, { 10, "C" } } },
        { "score 0 is not merged", { { 30, "A" } }, "D", 0, { { 30, "A" } } },
        { "an unnamed player is not merged", { { 30, "A" } }, "  ", 900, { { 30, "A" } } },
        { "stored duplicates keep the best", { { 10, "kit" }, { 50, "KIT" } }, "", 0, { { 50, "KIT" } } },
        { "empty and negative places are dropped", { { 0, "A" }, { -3, "B" }, { 7, "  " } }, "C", 1, { { 1, "C" } } },
        { "stored names are trimmed", { { 8, "  Pad  " } }, "", 0, { { 8, "Pad" } } },
    };

    for (const auto& c : cases)
    {
        auto state = stateWith (c.stored);
        // The merge works on the state in place, so each case needs a fresh one. The returned
        // display lines are covered by the next test.
        mergeHighScores (state, c.player, c.score);
        EXPECT_EQ (placesOf (state), expected (c.result)) << c.label;
    }
}

TEST (HighScoreMerge, DisplayLinesShowUpperCaseNamesAndEightDigitScores)
{
    auto state = stateWith ({ { 5000, "ALPHA" }, { 3000, "beta" } });
    const auto lines = mergeHighScores (state, "Beta", 4000);
    EXPECT_EQ (lines[0], "1. ALPHA  00005000");
    EXPECT_EQ (lines[1], "2. BETA  00004000");
    // A place without an entry still gives a line, so a caller can read all three without asking
    // how many are filled.
    EXPECT_EQ (lines[2], "3. ---  00000000");

    // A long name stays whole in the properties; the line shows 16 characters of it.
    state = stateWith ({ { 99999999, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd" } });
    // With no name and score 0 nothing is merged, and the call just formats the stored list.
    const auto longLines = mergeHighScores (state, {}, 0);
    // 99999999 fills the eight digits exactly; it is also the value that loading clamps larger
    // scores to.
    EXPECT_EQ (longLines[0], "1. ABCDEFGHIJKLMNOP  99999999");
    EXPECT_EQ (state.getProperty (HighScores::nameKey (1)).toString(), longName);
}

TEST (HighScoreFile, IsWrittenInTheDocumentedFormat)
{
    // The entry with score 0 sits in the middle on purpose. It must be skipped without ending the
    // list, so the third place becomes the second entry in the file.
    auto state = stateWith ({ { 5000, "ALPHA" }, { 0, "ghost" }, { 12, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd" } });
    const auto file = scratchFolder().getChildFile ("Format.xml");
    // Removing any older file first makes sure that the text read below was written by this call.
    file.deleteFile();
    writeHighScoresFile (state, file);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TORVEX_HIGH_SCORES version=\"1\">\r\n")) << text;
    // One string covers both entries and the break between them, so it also proves that nothing
    // was written in place of the skipped one. The second name ends at X, its 24th character.
    EXPECT_TRUE (text.contains ("<ENTRY score=\"5000\" name=\"ALPHA\"/>\r\n  <ENTRY score=\"12\" name=\"ABCDEFGHIJKLMNOPQRSTUVWX\"/>")) << text;
    EXPECT_FALSE (text.contains ("ghost"));
    EXPECT_TRUE (text.endsWith ("</TORVEX_HIGH_SCORES>\r\n")) << text;
    // Every line feed must follow a carriage return. The test for i > 0 keeps a line feed at the
    // very start from looking at the character before the text.
    for (int i = 0; i < text.length(); ++i)
        ASSERT_TRUE (text[i] != '\n' || (i > 0 && text[i - 1] == '\r')) << "bare line feed at " << i;

    // The property keeps the whole name; the file has 24 characters of it.
    EXPECT_EQ (state.getProperty (HighScores::nameKey (3)).toString(), longName);
    file.deleteFile();
}

TEST (HighScoreFile, NamesOfAnyCharactersSurviveTheRoundTrip)
{
    // Markup characters, both kinds of quote, UTF-8 bytes beyond ASCII, a tab and a line feed. An
    // XML parser turns a raw tab or line feed inside an attribute into a space, so those two
    // survive only if they are written as character references.
    const char* names[] = { "<Tom & \"Jerry\">", "Zo\xc3\xab \xe7\x8c\xab", "tab\there", "two\nlines", "it's" };
    for (auto* name : names)
    {
        auto state = stateWith ({ { 77, name } });
        const auto file = scratchFolder().getChildFile ("RoundTrip.xml");
        writeHighScoresFile (state, file);

        // The target starts empty, so whatever is compared below came from the file.
        auto loaded = stateWith ({});
        ASSERT_TRUE (loadHighScoresFile (loaded, file)) << name;
        // Comparing with the written state works because these names are shorter than the 24
        // characters the file keeps.
        EXPECT_EQ (placesOf (loaded), placesOf (state)) << name;
        file.deleteFile();
    }
}

TEST (HighScoreFile, LoadTakesTheFirstThreeValidEntries)
{
    struct Case
    {
        const char* label;
        const char* text;
        List result;
    };

    // Numbers are read from the front as far as they go: "  +42xyz" gives 42 and "1e9" gives 1,
    // while "0x10" gives 0 and is dropped, so "007" moves up to third place as 7. Names are
    // trimmed before they are cut: cutting the padded name first would spend two of the 24
    // characters on spaces and end at V instead of X. A root without entries is a valid, empty
    // list whatever its version.
    const Case cases[] = {
        { "four entries", "<TORVEX_HIGH_SCORES version=\"1\"><ENTRY score=\"4\" name=\"a\"/><ENTRY score=\"3\" name=\"b\"/>"
                          "<ENTRY score=\"2\" name=\"c\"/><ENTRY score=\"1\" name=\"d\"/></TORVEX_HIGH_SCORES>",
          { { 4, "a" }, { 3, "b" }, { 2, "c" } } },
        { "root and entries in other case", "<torvex_high_scores><Entry score=\"9\" name=\"Low\"/></torvex_high_scores>", { { 9, "Low" } } },
        { "invalid entries use no place", "<TORVEX_HIGH_SCORES><ENTRY score=\"abc\" name=\"a\"/><ENTRY score=\"0\" name=\"b\"/>"
                                          "<ENTRY score=\"-5\" name=\"c\"/><ENTRY name=\"d\"/><ENTRY score=\"6\"/><ENTRY score=\"6\" name=\"  \"/>"
                                          "<ENTRY score=\"8\" name=\"e\"/></TORVEX_HIGH_SCORES>",
          { { 8, "e" } } },
        { "scores read as the C library reads them", "<TORVEX_HIGH_SCORES><ENTRY score=\"  +42xyz\" name=\"a\"/><ENTRY score=\"1e9\" name=\"b\"/>"
                                                     "<ENTRY score=\"0x10\" name=\"c\"/><ENTRY score=\"007\" name=\"d\"/></TORVEX_HIGH_SCORES>",
          { { 42, "a" }, { 1, "b" }, { 7, "d" } } },
        { "large scores clamp", "<TORVEX_HIGH_SCORES><ENTRY score=\"123456789\" name=\"a\"/>"
                                "<ENTRY score=\"99999999999999999999999999\" name=\"b\"/></TORVEX_HIGH_SCORES>",
          { { 99999999, "a" }, { 99999999, "b" } } },
        { "names trimmed and cut to 24", "<TORVEX_HIGH_SCORES><ENTRY score=\"5\" name=\"  ABCDEFGHIJKLMNOPQRSTUVWXYZabcd  \"/></TORVEX_HIGH_SCORES>",
          { { 5, "ABCDEFGHIJKLMNOPQRSTUVWX" } } },
        { "only direct children count", "<TORVEX_HIGH_SCORES><GROUP><ENTRY score=\"5\" name=\"deep\"/></GROUP>text"
                                        "<OTHER score=\"6\" name=\"other\"/><ENTRY score=\"7\" name=\"top\"/></TORVEX_HIGH_SCORES>",
          { { 7, "top" } } },
        { "an empty list empties every place", "<TORVEX_HIGH_SCORES version=\"99\"/>", {} },
    };

    for (const auto& c : cases)
    {
        // All three places are filled beforehand, so an old entry that a shorter list fails to
        // clear shows up in the comparison.
        auto state = stateWith ({ { 111, "old1" }, { 222, "old2" }, { 333, "old3" } });
        EXPECT_TRUE (loadHighScoresFile (state, scratchFile (c.text))) << c.label;
        EXPECT_EQ (placesOf (state), expected (c.result)) << c.label;
    }
}

TEST (HighScoreFile, AMissingOrForeignFileLeavesTheListAlone)
{
    const List stored { { 111, "old1" }, { 222, "old2" } };
    // Three of these hold an entry that would be valid elsewhere: one under a foreign root, one in
    // a root that is never closed, one in a document with a DOCTYPE. None of them may be taken
    // over, not even in part.
    const char* texts[] = {
        "", "not xml at all", "<PARAMETERS><ENTRY score=\"5\" name=\"x\"/></PARAMETERS>",
        "<TORVEX_HIGH_SCORES><ENTRY score=\"5\" name=\"x\"/>",
        "<?xml version=\"1.0\"?><!DOCTYPE TORVEX_HIGH_SCORES [<!ENTITY e \"x\">]><TORVEX_HIGH_SCORES><ENTRY score=\"5\" name=\"&e;\"/></TORVEX_HIGH_SCORES>",
    };

    for (auto* text : texts)
    {
        auto state = stateWith (stored);
        EXPECT_FALSE (loadHighScoresFile (state, scratchFile (text))) << text;
        // A false result promises an untouched list, so loading must settle whether the file is
        // acceptable before it changes the state.
        EXPECT_EQ (placesOf (state), expected (stored)) << text;
    }

    auto state = stateWith (stored);
    const auto folder = scratchFolder().getChildFile ("AFolder.xml");
    folder.createDirectory();
    EXPECT_FALSE (loadHighScoresFile (state, folder));
    EXPECT_FALSE (loadHighScoresFile (state, scratchFolder().getChildFile ("Missing.xml")));
    EXPECT_FALSE (loadHighScoresFile (state, juce::File()));
    // One comparison serves all three calls above, since they share the state and a change by any
    // of them would still show.
    EXPECT_EQ (placesOf (state), expected (stored));
}

TEST (HighScoreFile, IsSharedBetweenInstances)
{
    const auto appData = scratchFolder().getChildFile ("appdata");
    const auto file = getHighScoresFile (appData);
    EXPECT_EQ (file, appData.getChildFile ("Orrimund Audio").getChildFile ("Quibolt").getChildFile ("TorvexHighScores.xml"));
    // Nothing in this test made the folder, so asking for the file's path is what creates it.
    EXPECT_TRUE (file.getParentDirectory().isDirectory());

    // One instance scores, another opens later with its own project's list and merges its player.
    auto first = stateWith ({});
    updateHighScores (first, "Ann", 500, file);

    // FromProject has the highest score of all, so it would come first if loading merged the
    // lists. Loading replaces the list instead, and the entry is gone before Bob is merged.
    auto second = stateWith ({ { 9999, "FromProject" } });
    ASSERT_TRUE (loadHighScoresFile (second, file));
    const auto lines = updateHighScores (second, "Bob", 300, file);
    EXPECT_EQ (placesOf (second), expected ({ { 500, "Ann" }, { 300, "Bob" } }));
    EXPECT_EQ (lines[1], "2. BOB  00000300");

    auto third = stateWith ({});
    ASSERT_TRUE (loadHighScoresFile (third, file));
    EXPECT_EQ (placesOf (third), placesOf (second));

    // No temporary file is left beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // The count above leaves hidden files out and this one takes them in, so a hidden leftover
    // would be noticed as well.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    appData.deleteRecursively();
}

TEST (HighScoreFile, TwoInstancesKeepEachOthersEntries)
{
    // Two instances opened on the same list; each then writes from its own, older copy.
    const auto appData = scratchFolder().getChildFile ("two-instances");
    const auto file = getHighScoresFile (appData);
    auto first = stateWith ({ { 41172, "Old" } });
    auto second = stateWith ({ { 41172, "Old" } });

    updateHighScores (first, "Ann", 59552, file);
    // The second state has never seen Ann. Her entry survives only if updateHighScores reads the
    // file again and merges it with its own list and the player before writing.
    updateHighScores (second, "Bea", 30000, file);
    auto onDisk = stateWith ({});
    ASSERT_TRUE (loadHighScoresFile (onDisk, file));
    EXPECT_EQ (placesOf (onDisk), expected ({ { 59552, "Ann" }, { 41172, "Old" }, { 30000, "Bea" } })) << "the first instance's entry stays";
    EXPECT_EQ (placesOf (second), placesOf (onDisk)) << "the writer's list is the merged one";

    // A name once, with its higher score, whichever copy holds it; the fourth falls off.
    updateHighScores (first, "ann", 100, file);
    EXPECT_EQ (placesOf (first), expected ({ { 59552, "Ann" }, { 41172, "Old" }, { 30000, "Bea" } }));
    auto third = stateWith ({ { 60000, "bea" }, { 5, "Low" } });
    // Without a player the instance's own list still goes into the file: bea with 60000 beats the
    // 30000 on disk and takes first place. That leaves four names, and Low with 5 is the one that
    // drops out.
    updateHighScores (third, {}, 0, file);
    ASSERT_TRUE (loadHighScoresFile (onDisk, file));
    EXPECT_EQ (placesOf (onDisk), expected ({ { 60000, "bea" }, { 59552, "Ann" }, { 41172, "Old" } }));

    // Still a replacement in one step: one file, no temporary beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    appData.deleteRecursively();
}

TEST (HighScoreFile, AFailedWriteIsSilentAndKeepsTheList)
{
    // A file stands where the Quibolt folder should be, so the list cannot be written.
    const auto appData = scratchFolder().getChildFile ("blocked");
    appData.getChildFile ("Orrimund Audio").createDirectory();
    appData.getChildFile ("Orrimund Audio/Quibolt").replaceWithText ("in the way");

    const auto file = getHighScoresFile (appData);
    auto state = stateWith ({ { 40, "Ann" } });
    // The merge and the display lines must not depend on the write: Bob is in the list and on the
    // first line although no file can be created.
    const auto lines = updateHighScores (state, "Bob", 50, file);
    EXPECT_EQ (lines[0], "1. BOB  00000050");
    EXPECT_EQ (placesOf (state), expected ({ { 50, "Bob" }, { 40, "Ann" } }));
    EXPECT_FALSE (file.exists());

    // A folder in the file's place stays as it is.
    const auto other = scratchFolder().getChildFile ("folderInPlace");
    const auto target = getHighScoresFile (other);
    // getHighScoresFile comes first because it makes the parent folders; the folder then takes the
    // very path the list would be written to.
    target.createDirectory();
    updateHighScores (state, "Cat", 60, target);
    EXPECT_TRUE (target.isDirectory());
    // The state carries over from the blocked write above, so Cat joins Bob and Ann.
    EXPECT_EQ (placesOf (state), expected ({ { 60, "Cat" }, { 50, "Bob" }, { 40, "Ann" } }));

    // Without an application-data folder there is no file and nothing is written anywhere.
    EXPECT_EQ (getHighScoresFile (juce::File()), juce::File());
    // An empty file must be accepted like any other target that cannot be written.
    updateHighScores (state, "Dee", 70, juce::File());
    appData.deleteRecursively();
    other.deleteRecursively();
}
