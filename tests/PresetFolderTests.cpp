/*
 * Installs factory presets and copies legacy ones as real files below getUserDocumentsFolder(),
 * then compares them with the tables built into the program. The editions table drives the tests
 * that treat the three editions alike: one installs each table and compares bytes, another parses
 * each row and checks its values against a processor's parameter ranges. The fixture deletes the
 * company folder, parent of both the current and the legacy presets folder, around each of its
 * tests. That deletion relies on the documents folder lying in the temporary home, which the last
 * test checks.
 */
#include <gtest/gtest.h>

#include "PresetFolders.h"
#include "PresetFiles.h"
#include "ScoreTokens.h"
#include "QuiboltAudioProcessor.h"
#include "UserFolders.h"
#include "tools/soundcheck/TemporaryHome.h"

namespace
{
    juce::File documents()
    {
        return getUserDocumentsFolder();
    }

    juce::File company()      { return documents().getChildFile ("Orrimund Audio"); }
    juce::File presets()      { return company().getChildFile ("Quibolt/Presets"); }
    juce::File legacy()       { return company().getChildFile ("Mewlark/Presets"); }

    juce::MemoryBlock rowBytes (const FactoryPresetRow& row)
    {
        return { row.data, (size_t) row.size };
    }

    juce::MemoryBlock fileBytes (const juce::File& f)
    {
        juce::MemoryBlock m;
        // The result of the load is dropped: a file that cannot be read gives an empty block,
        // which then differs from any row that has bytes.
        f.loadFileAsData (m);
        return m;
    }

    // What the tests expect of one edition. The table and the installer are held as function
    // pointers, so nothing is installed until a test calls them.
    struct Edition
    {
        const char* name;
        const juce::Array<FactoryPresetRow>& (*table)();
        juce::File (*install)();
        const char* extension;
        // Expected number of presets. EachFileHasTheFormOfItsEdition also uses the value 10 to
        // recognise the base edition, so a change to the base count has to be made there too.
        int rows;
    };

    const Edition editions[] = {
        { "base",    getBaseFactoryPresets,    installBaseFactoryPresets,    ".qbolt", 10 },
        { "mewlark", getMewlarkFactoryPresets, installMewlarkFactoryPresets, ".mlark", 34 },
        { "torvex",  getTorvexFactoryPresets,  installTorvexFactoryPresets,  ".torvx", 34 },
    };
}

class PresetFolders : public ::testing::Test
{
protected:
    void SetUp() override    { company().deleteRecursively(); }
    void TearDown() override { company().deleteRecursively(); }
};

TEST_F (PresetFolders, FirstInstallCreatesTheFolderAndEveryFactoryPreset)
{
    for (const auto& edition : editions)
    {
        // All three editions install into the same folder. Without this, the count at the end of
        // the second pass would be 10 + 34 = 44 instead of 34.
        company().deleteRecursively();
        const auto folder = edition.install();
        EXPECT_EQ (folder, presets());
        ASSERT_TRUE (folder.isDirectory());

        const auto& rows = edition.table();
        ASSERT_EQ (rows.size(), edition.rows) << edition.name;

        for (const auto& row : rows)
        {
            ASSERT_NE (row.data, nullptr) << row.fileName;
            EXPECT_TRUE (juce::String (row.fileName).endsWith (edition.extension));
            const auto file = folder.getChildFile (row.fileName);
            ASSERT_TRUE (file.existsAsFile()) << row.fileName;
            EXPECT_EQ (fileBytes (file), rowBytes (row)) << row.fileName;
        }

        // Nothing but the presets may be there. Two rows with the same file name would also show
        // up here, as a count that is too low.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), edition.rows) << edition.name;
    }
}

TEST_F (PresetFolders, ExistingFilesAndFoldersAreLeftAlone)
{
    const auto folder = getPresetsFolder();
    const auto zipper = folder.getChildFile ("Zipper.qbolt");
    ASSERT_TRUE (zipper.replaceWithText ("my own zipper"));
    // A folder that bears a preset's file name: the installer must neither replace it nor give up
    // on the other presets.
    const auto blocked = folder.getChildFile ("Power Up.qbolt");
    ASSERT_TRUE (blocked.createDirectory());

    installBaseFactoryPresets();

    EXPECT_EQ (zipper.loadFileAsString(), "my own zipper");
    EXPECT_TRUE (blocked.isDirectory());
    EXPECT_TRUE (folder.getChildFile ("Game Over Dude.qbolt").existsAsFile());

    // A deleted factory preset comes back at the next install.
    ASSERT_TRUE (folder.getChildFile ("Game Over Dude.qbolt").deleteFile());
    installBaseFactoryPresets();
    EXPECT_TRUE (folder.getChildFile ("Game Over Dude.qbolt").existsAsFile());
}

TEST_F (PresetFolders, LegacyPresetsAreCopiedOncePerProcess)
{
    // create() also makes the parent folders, which lets the writes further down go straight into
    // the legacy folder.
    ASSERT_TRUE (legacy().getChildFile ("Bass/Deep.mlark").create());
    ASSERT_TRUE (legacy().getChildFile ("Bass/Deep.mlark").replaceWithText ("deep"));
    ASSERT_TRUE (legacy().getChildFile ("Lead.QBOLT").replaceWithText ("lead"));
    ASSERT_TRUE (legacy().getChildFile ("Kept.mlark").replaceWithText ("legacy version"));
    ASSERT_TRUE (legacy().getChildFile ("readme.txt").replaceWithText ("not a preset"));
    ASSERT_TRUE (presets().getChildFile ("Kept.mlark").create());
    ASSERT_TRUE (presets().getChildFile ("Kept.mlark").replaceWithText ("user version"));

    // A link loop in the legacy folder must not hang the walk.
    legacy().createSymbolicLink (legacy().getChildFile ("Bass/loop"), true);

    // The copy runs once per process and an earlier call may have used it up. The reset has to
    // come after the legacy files are written and before getPresetsFolder(), whose call does the
    // copying.
    allowLegacyPresetCopyAgainForTesting();
    EXPECT_EQ (getPresetsFolder(), presets());

    EXPECT_EQ (presets().getChildFile ("Bass/Deep.mlark").loadFileAsString(), "deep");
    EXPECT_EQ (presets().getChildFile ("Lead.QBOLT").loadFileAsString(), "lead");
    EXPECT_EQ (presets().getChildFile ("Kept.mlark").loadFileAsString(), "user version");
    EXPECT_FALSE (presets().getChildFile ("readme.txt").exists());
    EXPECT_EQ (legacy().getChildFile ("Bass/Deep.mlark").loadFileAsString(), "deep"); // copied, not moved

    // Later calls in the same process copy nothing more.
    ASSERT_TRUE (legacy().getChildFile ("Late.mlark").replaceWithText ("late"));
    // Called for its side effect: without a new reset it must not pick up Late.mlark.
    getPresetsFolder();
    EXPECT_FALSE (presets().getChildFile ("Late.mlark").exists());
}

TEST (FactoryPresets, EachFileHasTheFormOfItsEdition)
{
    QuiboltAudioProcessor processor;
    auto& state = processor.getParameterState();

    for (const auto& edition : editions)
    {
        for (const auto& row : edition.table())
        {
            const juce::String name (row.fileName);
            const auto text = juce::String::fromUTF8 (row.data, row.size);
            const auto tree = parsePresetText (text);
            ASSERT_TRUE (tree.isValid()) << name;
            EXPECT_TRUE (tree.hasType ("PARAMETERS"));

            // The one preset with a score token and CRLF line ends; the checks below expect both
            // there and neither in any other preset.
            const bool clean = name == "Torvex Preset Clean.torvx";
            const bool ninety = name == "Get to the Floppa.mlark" || name == "Billowing in the Breeze.mlark"
                             || name == "Squobbling.mlark";
            // Number of parameters a preset names: 23 in the base edition, 132 in .mlark files
            // except for the three with 90, and 137 in .torvx files. For example, Squobbling.mlark
            // sets ninety and must have 90 children.
            const int expectedCount = edition.rows == 10 ? 23 : (juce::String (edition.extension) == ".mlark" ? (ninety ? 90 : 132) : 137);
            EXPECT_EQ (tree.getNumChildren(), expectedCount) << name;

            const char* product = edition.rows == 10 ? "Quibolt" : (juce::String (edition.extension) == ".mlark" ? "Mewlark" : "Torvex");
            EXPECT_EQ (tree.getProperty ("product").toString(), product) << name;
            EXPECT_EQ (tree.hasProperty ("torvexScoreToken"), clean) << name;
            EXPECT_EQ (text.contains ("\r\n"), clean) << name;

            // Every value is one the parameter can take.
            juce::StringArray ids;
            for (const auto& child : tree)
            {
                const auto id = child.getProperty ("id").toString();
                ids.add (id);
                auto* parameter = state.getParameter (id);
                ASSERT_NE (parameter, nullptr) << name << " " << id;
                const auto value = (float) (double) child.getProperty ("value");
                const auto& range = parameter->getNormalisableRange();
                EXPECT_GE (value, range.start) << name << " " << id;
                EXPECT_LE (value, range.end) << name << " " << id;
                // Snapping must hardly move the value. The tolerance grows with it: 1e-5 up to a
                // magnitude of 1, and 0.01 for a value of 1000.
                EXPECT_NEAR (range.snapToLegalValue (value), value, 1e-5f * std::max (1.0f, std::abs (value))) << name << " " << id;
            }

            auto sorted = ids;
            sorted.sort (false);
            EXPECT_EQ (ids, sorted) << name;
        }
    }
}

TEST (FactoryPresets, TorvexPresetCleanIsTheGameInitWithoutSparkDamage)
{
    const FactoryPresetRow* clean = nullptr;
    for (const auto& row : getTorvexFactoryPresets())
        if (juce::String (row.fileName) == "Torvex Preset Clean.torvx")
            clean = &row;
    ASSERT_NE (clean, nullptr);

    const auto text = juce::String::fromUTF8 (clean->data, clean->size);
    const auto tree = parsePresetText (text);
    ASSERT_TRUE (tree.isValid());

    // Written exactly as the instrument writes a preset.
    EXPECT_EQ (patchToPresetXmlText (tree), text);

    // Starts at 1, so that the 0 expected below can only come from the decoder.
    uint32_t score = 1;
    EXPECT_TRUE (decodeScoreToken (tree.getProperty ("torvexScoreToken").toString(), score));
    EXPECT_EQ (score, 0u);
    // An absent property also reads as an empty string, so its presence is checked on its own.
    EXPECT_TRUE (tree.hasProperty ("torvexPlayerToken"));
    EXPECT_TRUE (tree.getProperty ("torvexPlayerToken").toString().isEmpty());
    EXPECT_EQ ((int) tree.getProperty ("torvexHighScoreEventCount"), 0);

    const auto damage = tree.getChildWithProperty ("id", "torvexSparkDamage");
    // Without this check a parameter that is not in the preset would pass as well, since its value
    // would read as 0.
    ASSERT_TRUE (damage.isValid());
    EXPECT_EQ ((double) damage.getProperty ("value"), 0.0);

    const struct { const char* id; double value; } init[] = {
        { "startPitch", -3 }, { "waveform", 24 }, { "endPitch", -1 }, { "octave", 1 }, { "dropTime", 1.875665 },
        { "dropSync", 1 }, { "dropDivision", 8 }, { "curve", -0.128 }, { "attackTime", 0.005736 },
        { "releaseTime", 0.034974 }, { "grainAttack", 0.007874 }, { "grainSpacing", 73 }, { "delayPingPong", 1 },
        { "delayTimeR", 0.25 }, { "delayPanL", -0.657 }, { "delayPanR", -0.812 }, { "delaySmoothingR", 1 },
        { "delayWarbleR", 0.07 }, { "lfo1Sync", 1 }, { "lfo2Sync", 1 }, { "stepDivision", 8 }, { "stepTarget", 14 },
        { "delayDivisionL", 10 }, { "torvexSparkAmount", 2 },
    };
    // An ID that is not in the preset reads as 0. None of the expected values is 0 or within 1e-6
    // of it, so such an ID fails too.
    for (const auto& p : init)
        EXPECT_NEAR ((double) tree.getChildWithProperty ("id", p.id).getProperty ("value"), p.value, 1e-6) << p.id;
}

TEST (UserFolders, LieInsideTheTestProcessesOwnHome)
{
    // Every test's presets, exports, mode file and high scores land in the temporary home,
    // never in a real profile: on Windows the shell's own folders are elsewhere.
    const auto home = TemporaryHome::folder();
    ASSERT_TRUE (home.isDirectory());
    EXPECT_TRUE (getUserDocumentsFolder().isAChildOf (home)) << getUserDocumentsFolder().getFullPathName();
    EXPECT_TRUE (getUserApplicationDataFolder().isAChildOf (home)) << getUserApplicationDataFolder().getFullPathName();
    EXPECT_TRUE (getPresetsFolder().isAChildOf (home));
   #if JUCE_WINDOWS
    EXPECT_FALSE (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).isAChildOf (home));
   #endif
}
