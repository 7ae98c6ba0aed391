// The game's top three as the editor keeps them: read from the shared file when the editor
// opens, merged with the player's score, written back and shown in the About panel.
#include "QuiboltAudioProcessorEditor.h"

#include "HighScores.h"

#include <utility>

void QuiboltAudioProcessorEditor::loadHighScoresFile()
{
    ::loadHighScoresFile (editorState(), getHighScoresFile());
}

void QuiboltAudioProcessorEditor::updateHighScores()
{
    if (highScoreWritesDeferred)
    {
        // The list and the About lines follow at once; the file at the end of the tick.
        aboutOverlay.setHighScoreLines (mergeHighScores (editorState(), playerName, torvexScore));
        highScoreWritePending = true;
        return;
    }

    const auto lines = ::updateHighScores (editorState(), playerName, torvexScore, getHighScoresFile());
    aboutOverlay.setHighScoreLines (lines);
}

void QuiboltAudioProcessorEditor::writeDeferredHighScores()
{
    highScoreWritesDeferred = false;
    if (std::exchange (highScoreWritePending, false))
        updateHighScores();
}
