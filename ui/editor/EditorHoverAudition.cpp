// The display menu's hover audition: a preset under the pointer plays at once, and every menu
// result (a dismissal included) first puts back the sound and page of the moment it opened.
#include "QuiboltAudioProcessorEditor.h"

#include "StateKeys.h"

void QuiboltAudioProcessorEditor::beginPresetAudition()
{
    // A menu whose result has not arrived yet: its backup goes back first, so that this
    // opening's backup is the sound the user made, not a hovered preset.
    if (auditionActive)
    {
        restoreAuditionedPatch();
        auditionActive = false;
    }

    ++displayMenuOpening;
    auditionBackupPatch = audioProcessor.copyCurrentPatch();
    auditionReturnPage = currentPage;
    auditionActive = true;
    auditionedFile = {};
}

void QuiboltAudioProcessorEditor::auditionPresetFile (const juce::File& file)
{
    if (! auditionActive || ! auditionBackupPatch.isValid())
        return;
    // Paths compare as the file system does ("Kick" and "kick" are two presets here).
    if (juce::File (auditionedFile) == file)
        return;

    requestStopAll();
    applyAuditionBackup();

    if (! audioProcessor.loadPresetFile (file))
        return;

    writeEditorKeysBack();
    auditionedFile = file.getFullPathName();
    setOutputKnobAltMode (audioProcessor.isMewlarkModeEnabled());
    setPage (EditorPage::main);
    audioProcessor.requestPreviewNote();

    if (audioProcessor.isMewlarkModeEnabled())
        showAuditionEffects();
}

void QuiboltAudioProcessorEditor::restoreAuditionedPatch()
{
    if (! auditionActive || ! auditionBackupPatch.isValid())
        return;

    if (auditionedFile.isNotEmpty() && juce::File (auditionedFile).existsAsFile())
        requestStopAll();

    applyAuditionBackup();
    setOutputKnobAltMode (audioProcessor.isMewlarkModeEnabled());
    setPage (auditionReturnPage);
    auditionedFile = {};
}

void QuiboltAudioProcessorEditor::applyAuditionBackup()
{
    audioProcessor.applyAndStorePatch (auditionBackupPatch);

    // A hovered game preset brought its own score, name and count; the editor's copies hold
    // the player's (with whatever the sparks scored meanwhile). The write-back puts back the
    // unlock keys of a loaded score too, which every patch apply drops.
    auto& state = editorState();
    state.setProperty (StateKeys::torvexCurrentScore, torvexScore, nullptr);
    state.setProperty (StateKeys::torvexPlayerName, playerName, nullptr);
    state.setProperty (StateKeys::torvexHighScoreEventCount, highScoreEventCount, nullptr);

    writeEditorKeysBack();
}
