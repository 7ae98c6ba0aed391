// Calls the editor already makes into behaviour that later work fills in. Each does nothing
// visible yet and gives the neutral answer where one is due.
#include "QuiboltAudioProcessorEditor.h"

// Edition switching from the editor: the output knob's toggle and the crossfade.
void QuiboltAudioProcessorEditor::handleOutputKnobToggle (bool) {}
void QuiboltAudioProcessorEditor::stepEditionTransition() {}

// The DELAY page's compact and stereo layouts.
void QuiboltAudioProcessorEditor::handleDelayStereoToggle (bool) {}
void QuiboltAudioProcessorEditor::followDelayPairToggle (int, bool) {}
void QuiboltAudioProcessorEditor::stepDelayStereoTransition() {}
void QuiboltAudioProcessorEditor::layoutDelayKnobs() {}

// The MICROMOD indicators on the knobs.
void QuiboltAudioProcessorEditor::updateModulationIndicators (float) {}

// The game: score, knob colours, spark hits, game frame, audition effects, player name.
void QuiboltAudioProcessorEditor::updateScoreDisplay() {}
void QuiboltAudioProcessorEditor::randomiseKnobColours() {}
void QuiboltAudioProcessorEditor::resetKnobColours() {}
bool QuiboltAudioProcessorEditor::handleSparkHit (juce::Point<float>, juce::Point<float>&, int) { return false; }
void QuiboltAudioProcessorEditor::handleSparkGroupFinished (int) {}
void QuiboltAudioProcessorEditor::updateTorvexFrame() {}
void QuiboltAudioProcessorEditor::showAuditionEffects() {}
void QuiboltAudioProcessorEditor::updateOrbFlash() {}
void QuiboltAudioProcessorEditor::promptForTorvexPlayerName() {}

// The display menu and the drag of the rendered drop to the host.
void QuiboltAudioProcessorEditor::showDisplayMenu() {}
void QuiboltAudioProcessorEditor::prepareHostDrag() {}
bool QuiboltAudioProcessorEditor::beginHostDrag() { return false; }
