// Calls the editor already makes into behaviour that later work fills in. Each does nothing
// visible yet and gives the neutral answer where one is due.
#include "QuiboltAudioProcessorEditor.h"

#include "QuibPalette.h"

// The game: score, knob colours, spark hits, game frame, audition effects, player name.
void QuiboltAudioProcessorEditor::updateScoreDisplay() {}
void QuiboltAudioProcessorEditor::randomiseKnobColours() {}
void QuiboltAudioProcessorEditor::resetKnobColours() {}
juce::Colour QuiboltAudioProcessorEditor::getKnobOutlineColour (int) const { return QuibPalette::accentColour; }
void QuiboltAudioProcessorEditor::clearSparkGroups() {}
void QuiboltAudioProcessorEditor::finishTorvexTransition() {}
bool QuiboltAudioProcessorEditor::handleSparkHit (juce::Point<float>, juce::Point<float>&, int) { return false; }
void QuiboltAudioProcessorEditor::handleSparkGroupFinished (int) {}
void QuiboltAudioProcessorEditor::updateTorvexFrame() {}
void QuiboltAudioProcessorEditor::showAuditionEffects() {}
void QuiboltAudioProcessorEditor::updateOrbFlash() {}
void QuiboltAudioProcessorEditor::promptForTorvexPlayerName() {}

