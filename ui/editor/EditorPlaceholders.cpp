// Calls the editor already makes into behaviour that later work fills in. Each does nothing
// visible yet and gives the neutral answer where one is due.
#include "QuiboltAudioProcessorEditor.h"

// The display menu and the drag of the rendered drop to the host.
void QuiboltAudioProcessorEditor::showDisplayMenu() {}
void QuiboltAudioProcessorEditor::prepareHostDrag() {}
bool QuiboltAudioProcessorEditor::beginHostDrag() { return false; }
