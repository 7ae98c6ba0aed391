// The game's top three as the editor keeps them: read from the shared file when the editor
// opens, merged with the player's score, written back and shown in the About panel.
#include "QuiboltAudioProcessorEditor.h"

#include "HighScores.h"

void QuiboltAudioProcessorEditor::loadHighScoresFile()
{
    ::loadHighScoresFile (editorState(), getHighScoresFile());
}

void QuiboltAudioProcessorEditor::updateHighScores()
{
    const auto lines = ::updateHighScores (editorState(), playerName, torvexScore, getHighScoresFile());
    aboutOverlay.setHighScoreLines (lines);
}
