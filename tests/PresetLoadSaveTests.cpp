/*
 * Saves and loads presets through a processor in each of the three editions and compares the
 * result with file text, live parameters, patch slots and the mode file. makeEdition brings a
 * processor into an edition; the tests then save from it and read the file back, or write a file
 * by hand, mostly with presetText, and load it. Observed records the state around a load, so that
 * a refused file can be shown to have changed nothing. The files lie in one work folder, which the
 * fixture clears around each test; the mode file that a load writes is deleted afterwards.
 */
#include <gtest/gtest.h>

#include "StateTestHelpers.h"
#include "PresetFiles.h"
#include "UntrustedXml.h"
#include "PresetFolders.h"
#include "ScoreTokens.h"
#include "ParameterLayout.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "UserFolders.h"
#include "tools/soundcheck/TemporaryHome.h"

using namespace StateTest;

namespace
{
    enum class Ed { base, mewlark, game };

    // The game starts from a processor made with the same flag as the Mewlark edition, so it needs
    // both steps in this order.
    std::unique_ptr<QuiboltAudioProcessor> makeEdition (Ed e)
    {
        auto p = makeProcessor (e != Ed::base);
        if (e == Ed::game)
            p->enterTorvexMode();
        return p;
    }

    juce::File workFolder()
    {
        return TemporaryHome::folder().getChildFile ("preset-tests");
    }

    juce::String presetText (const juce::String& rootAttributes, const juce::String& params)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS " + rootAttributes + ">\n" + params + "</PARAMETERS>\n";
    }

    // Everything a refused load must leave as it was.
    struct Observed
    {
        // Held as text, because a ValueTree that is merely copied shares its data with the
        // original and would change along with the processor.
        juce::String live, base, mewlark, torvex, mode;
        bool operator== (const Observed& o) const
        {
            return live == o.live && base == o.base && mewlark == o.mewlark && torvex == o.torvex && mode == o.mode;
        }

        static Observed of (QuiboltAudioProcessor& p)
        {
            using S = QuiboltAudioProcessor::PatchSlot;
            return { p.getParameterState().copyState().toXmlString(), p.getPatchSlot (S::base).toXmlString(),
                     p.getPatchSlot (S::mewlark).toXmlString(), p.getPatchSlot (S::torvex).toXmlString(),
                     modeFile().existsAsFile() ? modeFile().loadFileAsString() : juce::String ("<none>") };
        }
    };
}

class PresetFiles : public ::testing::Test
{
protected:
    void SetUp() override    { workFolder().deleteRecursively(); workFolder().createDirectory(); }
    void TearDown() override { workFolder().deleteRecursively(); modeFile().deleteFile(); }
};

TEST_F (PresetFiles, BasePresetTextIsExact)
{
    for (bool withScale : { false, true })
    {
        auto p = makeEdition (Ed::base);
        // An extra property on the live state is saved as the first root attribute and moves the
        // point where the line breaks: after quiboltPresetVersion instead of after product.
        if (withScale)
            p->getParameterState().state.setProperty ("uiScalePercent", 150, nullptr);

        const auto file = workFolder().getChildFile (withScale ? "Scaled" : "Plain");
        ASSERT_TRUE (p->savePresetFile (file));

        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.withFileExtension ("qbolt").loadFileAsData (bytes));
        const auto text = bytes.toString();

        const juce::String head = withScale
            ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
              "<PARAMETERS uiScalePercent=\"150\" mewlarkMode=\"0\" torvexMode=\"0\" quiboltPresetVersion=\"7\"\r\n"
              "            product=\"Quibolt\" presetFormatVersion=\"2\" valuePrecision=\"6\">\r\n"
            : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
              "<PARAMETERS mewlarkMode=\"0\" torvexMode=\"0\" quiboltPresetVersion=\"7\" product=\"Quibolt\"\r\n"
              "            presetFormatVersion=\"2\" valuePrecision=\"6\">\r\n";
        EXPECT_NE ((uint8_t) bytes[0], 0xef); // no byte-order mark

        // The body, rebuilt from the parameter table: one line per parameter in ID order, each
        // default with at most six decimals as the float parameter holds it.
        std::vector<std::string> ids;
        for (const auto& row : parameterDefinitions)
            ids.push_back (row.id);
        std::sort (ids.begin(), ids.end());

        juce::String expected = head;
        for (const auto& id : ids)
        {
            char number[64];
            std::snprintf (number, sizeof (number), "%.6f", (double) getParameterDefinition (id).defaultValue);
            std::string v (number);
            // Strips trailing zeros, then a bare point: 0.250000 becomes 0.25, and 20.000000
            // becomes "20." and then 20. The point stops the search, so the zero of 20 itself
            // survives.
            v.erase (v.find_last_not_of ('0') + 1);
            if (v.back() == '.')
                v.pop_back();
            // A tiny negative default such as -0.0000001 prints as -0.000000 and is stripped to
            // -0, which the file holds as plain 0.
            expected << "  <PARAM id=\"" << id << "\" value=\"" << (v == "-0" ? std::string ("0") : v) << "\"/>\r\n";
        }
        expected << "</PARAMETERS>\r\n";

        EXPECT_EQ (text, expected);
    }
}

TEST_F (PresetFiles, SavingNeverOverwrites)
{
    auto p = makeEdition (Ed::mewlark);
    // The Sounds folder does not exist yet, so saving has to create it, and the name has no
    // extension, so saving has to add it.
    const auto file = workFolder().getChildFile ("Sounds/My Sound");
    ASSERT_TRUE (p->savePresetFile (file));

    const auto written = workFolder().getChildFile ("Sounds/My Sound.mlark");
    ASSERT_TRUE (written.existsAsFile());
    const auto first = written.loadFileAsString();
    EXPECT_TRUE (first.contains ("mewlarkMode=\"1\" torvexMode=\"0\" mewlarkPresetVersion=\"7\" product=\"Mewlark\""));

    // Changes the sound, so that a file written over by mistake would no longer match the first
    // text.
    set (*p, "startPitch", 20.0f);
    // Given with or without the extension, the name leads to the same existing file, and both
    // calls must refuse.
    EXPECT_FALSE (p->savePresetFile (file));
    EXPECT_FALSE (p->savePresetFile (written));
    EXPECT_EQ (written.loadFileAsString(), first);

    // The whole given name is kept: only a preset extension is replaced.
    ASSERT_TRUE (p->savePresetFile (workFolder().getChildFile ("Kick v1.2")));
    EXPECT_TRUE (workFolder().getChildFile ("Kick v1.2.mlark").existsAsFile());

    // A folder in the way is not a place to save to.
    ASSERT_TRUE (workFolder().getChildFile ("Taken.mlark").createDirectory());
    EXPECT_FALSE (p->savePresetFile (workFolder().getChildFile ("Taken")));
}

TEST_F (PresetFiles, GameModeSavesTheBestScoreAndThePlayer)
{
    auto p = makeEdition (Ed::game);
    auto& live = p->getParameterState().state;
    live.setProperty ("torvexCurrentScore", 100, nullptr);
    live.setProperty ("torvexPlayerName", "Ann", nullptr);
    // Names are compared without regard to case, so ANN and ann are both entries of Ann. The best
    // score is the largest of 100, 5000 and 3000, which is 5000; the 9000 under another name does
    // not count.
    live.setProperty ("torvexTopName1", "Bob", nullptr);   live.setProperty ("torvexTopScore1", 9000, nullptr);
    live.setProperty ("torvexTopName2", "ANN", nullptr);   live.setProperty ("torvexTopScore2", 5000, nullptr);
    live.setProperty ("torvexTopName3", "ann", nullptr);   live.setProperty ("torvexTopScore3", 3000, nullptr);
    live.setProperty ("torvexHighScoreEventCount", 7, nullptr);

    ASSERT_TRUE (p->savePresetFile (workFolder().getChildFile ("Kick.qbolt")));
    const auto file = workFolder().getChildFile ("Kick.torvx");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (workFolder().getChildFile ("Kick.qbolt").exists());

    const auto saved = readPresetFileTree (file);
    EXPECT_EQ (saved.getProperty ("product").toString(), "Torvex");
    EXPECT_EQ (saved.getProperty ("torvexPresetVersion").toString(), "2");
    EXPECT_EQ (saved.getProperty ("torvexMode").toString(), "1");
    uint32_t score = 0;
    ASSERT_TRUE (decodeScoreToken (saved.getProperty ("torvexScoreToken").toString(), score));
    EXPECT_EQ (score, 5000u);
    EXPECT_EQ (saved.getProperty ("torvexPlayerToken").toString(), makePlayerToken ("Ann"));
    EXPECT_EQ (saved.getProperty ("torvexHighScoreEventCount").toString(), "7");

    // Without a name, the pending token travels on; the current score is the score.
    live.setProperty ("torvexPlayerName", "", nullptr);
    // The top list is still filled in, but with an empty name none of its entries matches, which
    // leaves 100.
    live.setProperty ("torvexPendingNameToken", "0123456789abcdef", nullptr);
    ASSERT_TRUE (p->savePresetFile (workFolder().getChildFile ("Anon")));
    const auto anon = readPresetFileTree (workFolder().getChildFile ("Anon.torvx"));
    EXPECT_EQ (anon.getProperty ("torvexPlayerToken").toString(), "0123456789abcdef");
    ASSERT_TRUE (decodeScoreToken (anon.getProperty ("torvexScoreToken").toString(), score));
    EXPECT_EQ (score, 100u);
}

namespace
{
    struct LoadCase { const char* extension; Ed edition; const char* product; bool loads; };
}

// Tries 3 editions with 4 extensions and 4 forms of the product, 48 files in all. A file loads
// when its extension belongs to the edition and its product is not that of another edition, which
// holds for 3 x 3 = 9 of them; the other 39 must leave everything as it was.
TEST_F (PresetFiles, LoadMatrix)
{
    // The four arrays share one order, so an index stands for the same edition in each; .xml at
    // index 3 belongs to none.
    const char* extensions[] = { ".qbolt", ".MLARK", ".torvx", ".xml" };
    const Ed editions[] = { Ed::base, Ed::mewlark, Ed::game };
    const char* editionNames[] = { "base", "mewlark", "game" };
    const char* matching[] = { "Quibolt", "Mewlark", "Torvex" };

    for (int e = 0; e < 3; ++e)
    {
        for (int x = 0; x < 4; ++x)
        {
            for (int kind = 0; kind < 4; ++kind) // product: match, lower case, other, missing
            {
                const bool extensionFits = x == e;
                // x % 3 gives .xml a product too, Quibolt, so that in the base edition it is
                // refused for its extension alone. For .MLARK the four forms are Mewlark, mewlark,
                // Torvex and none.
                juce::String product = kind == 0 ? juce::String (matching[x % 3])
                                     : kind == 1 ? juce::String (matching[x % 3]).toLowerCase()
                                     : kind == 2 ? juce::String (matching[(x + 1) % 3]) : juce::String();
                const bool expected = extensionFits && kind != 2;
                SCOPED_TRACE (juce::String (editionNames[e]) + " " + extensions[x] + " product '" + product + "'");

                auto p = makeEdition (editions[e]);
                // Deleted before the snapshot, so that a mode file written by a refused load would
                // show as a difference.
                modeFile().deleteFile();
                const auto before = Observed::of (*p);

                const auto file = workFolder().getChildFile (juce::String ("Bass") + extensions[x]);
                const auto attributes = product.isEmpty() ? juce::String ("presetFormatVersion=\"2\"")
                                                          : "product=\"" + product + "\"";
                ASSERT_TRUE (file.replaceWithText (presetText (attributes, "<PARAM id=\"startPitch\" value=\"5\" />\n")));

                EXPECT_EQ (p->loadPresetFile (file), expected);

                if (! expected)
                {
                    EXPECT_TRUE (Observed::of (*p) == before);
                    continue;
                }

                EXPECT_EQ (value (*p, "startPitch"), 5.0f);
                EXPECT_EQ (value (*p, "waveform"), 0.0f); // not named: back to its default
                EXPECT_EQ (p->isMewlarkModeEnabled(), editions[e] != Ed::base);
                EXPECT_EQ (p->isTorvexModeActive(), editions[e] == Ed::game);
                // A successful load writes the mode file even though the edition has not changed.
                // The game has no entry of its own there and is stored as Mewlark.
                EXPECT_EQ (modeFile().loadFileAsString(), editions[e] == Ed::base ? "Quibolt" : "Mewlark");

                using S = QuiboltAudioProcessor::PatchSlot;
                const auto slot = editions[e] == Ed::base ? S::base : S::mewlark;
                // In the base and Mewlark editions the loaded sound also goes into the edition's
                // slot. In the game it stays out of the Mewlark slot, which must read the same as
                // before the load.
                if (editions[e] != Ed::game)
                    EXPECT_EQ (patchValue (p->getPatchSlot (slot), "startPitch"), 5.0f);
                else
                    EXPECT_EQ (p->getPatchSlot (S::mewlark).toXmlString(), before.mewlark);
            }
        }
    }
}

TEST_F (PresetFiles, TorvexTokensOnLoading)
{
    const auto validToken = makeScoreToken (4242);
    const auto annToken = makePlayerToken ("Ann");
    struct Case
    {
        const char* name;
        juce::String attributes;
        uint32_t score;
        juce::String pendingToken;
        int events;
    };
    // The upper-case player token comes back in the form makePlayerToken gives, and the name "ann
    // " yields the same token as "Ann". The name is used when the token is absent or too short. In
    // the case with a blank, one character is dropped and one added, so the length is right and
    // only the blank is wrong. Unusable scores and event counts become 0.
    const Case cases[] = {
        { "valid tokens", "torvexScoreToken=\"" + validToken + "\" torvexPlayerToken=\"" + annToken.toUpperCase() + "\" torvexHighScoreEventCount=\"12\"", 4242, annToken, 12 },
        { "altered score", "torvexScoreToken=\"" + validToken.replaceSection (11, 1, validToken.getLastCharacter() == '0' ? "1" : "0") + "\"", 0, {}, 0 },
        { "no tokens, a name", "torvexPlayerName=\"ann \"", 0, annToken, 0 },
        { "short token, a name", "torvexPlayerToken=\"" + annToken.dropLastCharacters (1) + "\" torvexPlayerName=\"Ann\"", 0, annToken, 0 },
        { "token with a blank", "torvexPlayerToken=\" " + annToken.dropLastCharacters (1) + "\"", 0, {}, 0 },
        { "non-hex token", "torvexPlayerToken=\"zzzzzzzzzzzzzzzz\"", 0, {}, 0 },
        { "negative event count", "torvexHighScoreEventCount=\"-5\"", 0, {}, 0 },
        { "event count not a number", "torvexHighScoreEventCount=\"lots\"", 0, {}, 0 },
        { "nothing", "", 0, {}, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makeEdition (Ed::game);
        // A reference to the member and not a copy of the tree, so the checks below still read the
        // current state if loading assigns a new tree to it.
        auto& live = p->getParameterState().state;
        // Left-over values that each load has to replace, even when the file has no score or name
        // at all.
        live.setProperty ("torvexPlayerName", "Someone", nullptr);
        live.setProperty ("torvexCurrentScore", 77, nullptr);

        const auto file = workFolder().getChildFile ("Game.torvx");
        ASSERT_TRUE (file.replaceWithText (presetText ("product=\"Torvex\" " + c.attributes, "<PARAM id=\"endPitch\" value=\"-3\"/>\n")));
        // Every case must load: a bad token costs the score or the name but not the sound.
        ASSERT_TRUE (p->loadPresetFile (file));

        EXPECT_EQ ((int) live.getProperty ("torvexCurrentScore"), (int) c.score);
        EXPECT_EQ ((int) live.getProperty ("torvexPendingScore"), (int) c.score);
        EXPECT_EQ (live.getProperty ("torvexPendingNameToken").toString(), c.pendingToken);
        EXPECT_EQ (live.getProperty ("torvexPlayerName").toString(), "");
        EXPECT_EQ ((int) live.getProperty ("torvexHighScoreEventCount"), c.events);
        EXPECT_EQ (value (*p, "endPitch"), -3.0f);
    }
}

TEST_F (PresetFiles, AnXxePresetLoadsNothing)
{
    const auto secret = workFolder().getChildFile ("secret.txt");
    // The text is the product that fits this edition. If the entity were expanded, the file would
    // match, the load would succeed and startPitch would become 9.
    ASSERT_TRUE (secret.replaceWithText ("Mewlark"));

    auto p = makeEdition (Ed::mewlark);
    const auto before = Observed::of (*p);
    const auto file = workFolder().getChildFile ("Evil.mlark");
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMETERS [ <!ENTITY x SYSTEM \"file://"
                                       + secret.getFullPathName() + "\"> ]>\n<PARAMETERS product=\"&x;\">"
                                       "<PARAM id=\"startPitch\" value=\"9\"/></PARAMETERS>\n"));
    EXPECT_FALSE (p->loadPresetFile (file));
    EXPECT_TRUE (Observed::of (*p) == before);
}

TEST_F (PresetFiles, AFullBasePresetWithABareDocumentTypeLoads)
{
    // A saved base preset names every parameter: the text after the declaration runs far
    // beyond the declaration's length limit, and an escaped character adds a reference.
    auto saver = makeEdition (Ed::base);
    set (*saver, "startPitch", 7.0f);
    set (*saver, "releaseCurve", 0.5f);
    ASSERT_TRUE (saver->savePresetFile (workFolder().getChildFile ("Saved")));
    const auto saved = workFolder().getChildFile ("Saved.qbolt").loadFileAsString();
    // Makes sure the saved text is long enough for the test to mean something: a length limit
    // applied to the whole text would refuse it.
    ASSERT_GT (saved.length(), 4 * maxUntrustedDocumentTypeLength);

    const auto declarationEnd = saved.indexOf ("?>") + 2;
    const auto withProlog = [&] (const juce::String& doctype)
    {
        return saved.substring (0, declarationEnd) + "\r\n" + doctype + saved.substring (declarationEnd);
    };

    // Three forms that must load: the plain one, one with an escaped character in an added
    // attribute, and one with a blank before the closing bracket and bare LF line ends.
    const juce::String texts[] = {
        withProlog ("<!DOCTYPE PARAMETERS>"),
        withProlog ("<!DOCTYPE PARAMETERS>").replace ("product=\"Quibolt\"", "product=\"Quibolt\" note=\"R&amp;B\""),
        withProlog ("<!DOCTYPE PARAMETERS >").replace ("\r\n", "\n"),
    };

    for (const auto& text : texts)
    {
        auto p = makeEdition (Ed::base);
        const auto file = workFolder().getChildFile ("Bare.qbolt");
        // The null line-feed argument writes the text as it is; the default would turn the bare LF
        // line ends of the third text into CRLF.
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
        ASSERT_TRUE (p->loadPresetFile (file)) << text.substring (0, 120);
        EXPECT_EQ (value (*p, "startPitch"), 7.0f);
        EXPECT_NEAR (value (*p, "releaseCurve"), 0.5f, 1e-6f);
    }
}

TEST_F (PresetFiles, SavedPresetsLoadBackInTheirEdition)
{
    for (auto e : { Ed::base, Ed::mewlark, Ed::game })
    {
        auto p = makeEdition (e);
        set (*p, "startPitch", 11.0f);
        set (*p, "curve", 0.125f);
        ASSERT_TRUE (p->savePresetFile (workFolder().getChildFile ("RoundTrip")));

        set (*p, "startPitch", 0.0f);
        set (*p, "curve", 0.0f);
        const auto ext = e == Ed::base ? ".qbolt" : e == Ed::mewlark ? ".mlark" : ".torvx";
        ASSERT_TRUE (p->loadPresetFile (workFolder().getChildFile (juce::String ("RoundTrip") + ext)));
        EXPECT_EQ (value (*p, "startPitch"), 11.0f);
        EXPECT_NEAR (value (*p, "curve"), 0.125f, 1e-6f);
        workFolder().getChildFile (juce::String ("RoundTrip") + ext).deleteFile();
    }
}

TEST_F (PresetFiles, EveryFactoryPresetLoadsInItsEdition)
{
    struct Row { Ed edition; const juce::Array<FactoryPresetRow>& (*table)(); juce::File (*install)(); };
    const Row rows[] = {
        { Ed::base,    getBaseFactoryPresets,    installBaseFactoryPresets },
        { Ed::mewlark, getMewlarkFactoryPresets, installMewlarkFactoryPresets },
        { Ed::game,    getTorvexFactoryPresets,  installTorvexFactoryPresets },
    };

    for (const auto& r : rows)
    {
        // One processor takes all presets of an edition in turn, so each load also has to replace
        // the sound of the one before.
        auto p = makeEdition (r.edition);
        const auto folder = r.install();
        for (const auto& preset : r.table())
        {
            SCOPED_TRACE (preset.fileName);
            EXPECT_TRUE (p->loadPresetFile (folder.getChildFile (preset.fileName)));

            // Each factory preset is a sound of its own, not the edition's default.
            using S = QuiboltAudioProcessor::PatchSlot;
            const auto defaults = p->getPatchSlot (r.edition == Ed::base ? S::parameterDefault : S::mewlarkDefault);
            int differing = 0;
            for (const auto& child : p->captureCurrentPatch())
            {
                const auto id = child.getProperty ("id").toString();
                differing += std::abs ((double) child.getProperty ("value")
                                       - (double) defaults.getChildWithProperty ("id", id).getProperty ("value")) > 1e-6 ? 1 : 0;
            }
            EXPECT_GE (differing, 4);
        }
    }

    // A 23-parameter base preset leaves every other parameter at its default.
    auto p = makeEdition (Ed::base);
    set (*p, "reverbMix", 0.7f);
    ASSERT_TRUE (p->loadPresetFile (installBaseFactoryPresets().getChildFile ("Zipper.qbolt")));
    EXPECT_EQ (value (*p, "reverbMix"), 0.0f);
    EXPECT_EQ (value (*p, "startPitch"), 24.0f);
    // The fixture clears only its work folder and the mode file, so the installed presets are
    // removed here.
    getUserDocumentsFolder().getChildFile ("Orrimund Audio").deleteRecursively();
}
