// The game's values outside the editor: the high-score file the editor keeps, the About
// panel's lines, and a host state restore that the open editor follows.
#include "EditorGameTestSupport.h"
#include "EngineTestSupport.h"
#include "HighScores.h"
#include "UiTestSupport.h"

namespace
{
    using A = EditorTestAccess;
    using G = EditorGameTestAccess;

    juce::String fileText() { return getHighScoresFile().loadFileAsString(); }

    juce::String aboutScoreText (QuiboltAudioProcessorEditor& e)
    {
        for (auto* child : A::aboutOverlay (e).getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();
        return {};
    }
}

TEST (GameHighScores, TheEditorKeepsTheSharedFile)
{
    getHighScoresFile().deleteFile();

    // A project with a named player: a new editor writes the file with the player merged.
    getModeSettingFile().deleteFile();
    QuiboltAudioProcessor processor;
    enterEdition (processor, TestEdition::torvex);
    auto& state = stateOf (processor);
    state.setProperty (StateKeys::torvexPlayerName, "Ann", nullptr);
    state.setProperty (StateKeys::torvexCurrentScore, 1200, nullptr);
    state.setProperty ("torvexTopScore1", 3000, nullptr);
    state.setProperty ("torvexTopName1", "Zed", nullptr);

    auto editor = std::make_unique<QuiboltAudioProcessorEditor> (processor);
    G::stopTimer (*editor);
    EXPECT_TRUE (fileText().contains ("<ENTRY score=\"3000\" name=\"Zed\"/>"));
    EXPECT_TRUE (fileText().contains ("<ENTRY score=\"1200\" name=\"Ann\"/>"));

    // Every hit rewrites it.
    getHighScoresFile().deleteFile();
    editor->setPage (EditorPage::main);
    juce::Point<float> v;
    ASSERT_TRUE (G::hit (*editor, GameTest::knobPoint (*editor, 0), v, 1));
    EXPECT_TRUE (fileText().contains ("<ENTRY score=\"1201\" name=\"Ann\"/>"));

    // The About panel's lines follow the state.
    editor->showAboutOverlay();
    const auto lines = juce::StringArray::fromLines (aboutScoreText (*editor));
    EXPECT_TRUE (lines.contains ("1. ZED  00003000")) << lines.joinIntoString ("|");
    EXPECT_TRUE (lines.contains ("2. ANN  00001201")) << lines.joinIntoString ("|");
    EXPECT_TRUE (lines.contains ("3. ---  00000000")) << lines.joinIntoString ("|");
    G::addScoreEvent (*editor, 5000, 1);
    EXPECT_TRUE (juce::StringArray::fromLines (aboutScoreText (*editor)).contains ("1. ANN  00006201"));

    // A file from another instance is read when the next editor opens.
    editor.reset();
    auto other = juce::ValueTree ("PARAMETERS");
    other.setProperty ("torvexTopScore1", 90000, nullptr);
    other.setProperty ("torvexTopName1", "Elsewhere", nullptr);
    writeHighScoresFile (other, getHighScoresFile());
    editor = std::make_unique<QuiboltAudioProcessorEditor> (processor);
    G::stopTimer (*editor);
    EXPECT_EQ (state.getProperty ("torvexTopName1").toString(), juce::String ("Elsewhere"));
    EXPECT_EQ (state.getProperty ("torvexTopName2").toString(), juce::String ("Ann"));
    EXPECT_EQ ((int) state.getProperty ("torvexTopScore2"), 6201);
}

TEST (GameHighScores, ATickOfManyHitsWritesTheFileOnceAtItsEnd)
{
    getHighScoresFile().deleteFile();
    EditorFixture f (TestEdition::torvex);
    G::stopTimer (f.e());
    f.e().setPage (EditorPage::filter);
    A::playerName (f.e()) = "Ann";
    A::torvexScore (f.e()) = 500;

    // Another instance's list is on disk when the tick begins.
    auto other = juce::ValueTree ("PARAMETERS");
    other.setProperty ("torvexTopScore1", 800, nullptr);
    other.setProperty ("torvexTopName1", "Elsewhere", nullptr);
    writeHighScoresFile (other, getHighScoresFile());
    const auto before = fileText();

    // Four sparks in the upper halves of the page's four knobs: four hits in one tick, each
    // looking at the file on disk right after it scored.
    std::vector<QuibSparkOverlay::Spark> sparks;
    for (int k = 8; k < 12; ++k)
    {
        QuibSparkOverlay::Spark spark;
        spark.position = spark.origin = GameTest::knobPoint (f.e(), k, 0.0f, -0.3f);
        spark.lifetime = 10.0f;
        spark.bounceLimit = 4;
        spark.groupId = 1;
        sparks.push_back (spark);
    }
    auto& overlay = A::sparkOverlay (f.e());
    juce::StringArray seenDuringTheTick;
    const auto editorsHit = overlay.onSparkHit;
    overlay.onSparkHit = [&] (juce::Point<float> position, juce::Point<float>& velocity, int group)
    {
        const bool struck = editorsHit (position, velocity, group);
        seenDuringTheTick.add (fileText());
        return struck;
    };
    overlay.setSparks (sparks);
    overlay.timerCallback();

    EXPECT_EQ (A::torvexScore (f.e()), 504) << "every hit scored";
    ASSERT_EQ (seenDuringTheTick.size(), 4);
    for (const auto& text : seenDuringTheTick)
        EXPECT_EQ (text, before) << "the file was written during the tick";

    // After it: the list as the last hit left it, merged with the other instance's.
    EXPECT_EQ (fileText(), highScoresFileText (stateOf (*f.processor)));
    EXPECT_TRUE (fileText().contains ("<ENTRY score=\"800\" name=\"Elsewhere\"/>")) << fileText();
    EXPECT_TRUE (fileText().contains ("<ENTRY score=\"504\" name=\"Ann\"/>")) << fileText();
    getHighScoresFile().deleteFile();
}

TEST (GameRestore, AnOpenEditorTakesTheRestoredValues)
{
    getModeSettingFile().deleteFile();
    getHighScoresFile().deleteFile();

    // Project one: saved in the game with a score, a name and an event count.
    juce::MemoryBlock project;
    {
        QuiboltAudioProcessor saved;
        enterEdition (saved, TestEdition::torvex);
        auto& state = stateOf (saved);
        state.setProperty (StateKeys::torvexCurrentScore, 4321, nullptr);
        state.setProperty (StateKeys::torvexPlayerName, "Ann", nullptr);
        state.setProperty (StateKeys::torvexHighScoreEventCount, 7, nullptr);
        state.setProperty (StateKeys::uiScalePercent, 200, nullptr);
        state.setProperty (StateKeys::torvexVoiceoversOn, false, nullptr);
        saved.getStateInformation (project);
    }

    // Project two is open, with its own values and a loaded score waiting for its player.
    EditorFixture f (TestEdition::torvex, 150);
    G::stopTimer (f.e());
    auto& state = stateOf (*f.processor);
    state.setProperty (StateKeys::torvexPendingNameToken, "0123456789abcdef", nullptr);
    state.setProperty (StateKeys::torvexPendingScore, 800, nullptr);
    G::takePendingUnlockKeys (f.e());
    A::torvexScore (f.e()) = 800;
    A::playerName (f.e()) = {};
    A::voiceoversEnabled (f.e()) = false;
    ASSERT_EQ (f.e().getWidth(), 1058);

    f.processor->setStateInformation (project.getData(), (int) project.getSize());
    f.tick();

    // As a new editor would read them: the restored score, name and count; keys the restore
    // does not carry at their defaults.
    EXPECT_EQ (A::torvexScore (f.e()), 4321);
    EXPECT_EQ (A::displayedScore (f.e()), 4321);
    EXPECT_EQ (A::playerName (f.e()), juce::String ("Ann"));
    EXPECT_EQ (A::highScoreEventCount (f.e()), 7);
    EXPECT_TRUE (A::voiceoversEnabled (f.e()));
    EXPECT_EQ (A::uiScalePercent (f.e()), 100);
    EXPECT_EQ (f.e().getWidth(), 705);
    EXPECT_EQ ((int) state.getProperty (StateKeys::uiScalePercent), 100);
    EXPECT_EQ (A::scoreButton (f.e()).getButtonText(), juce::String ("00004321"));

    // The write-back after an apply carries nothing of project two's.
    G::writePendingUnlockKeys (f.e());
    EXPECT_FALSE (state.hasProperty (StateKeys::torvexPendingNameToken));
    EXPECT_FALSE (state.hasProperty (StateKeys::torvexPendingScore));
    EXPECT_EQ (state.getProperty ("torvexTopName1").toString(), juce::String ("Ann"));

    // Only a restore makes the editor read again: a later tick keeps its own copies.
    A::torvexScore (f.e()) = 4400;
    f.tick();
    EXPECT_EQ (A::torvexScore (f.e()), 4400);
}
