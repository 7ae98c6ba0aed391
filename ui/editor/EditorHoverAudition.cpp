// The display menu's hover audition: a preset under the pointer plays at once, and every menu
// result (a dismissal included) first puts back the sound and page of the moment it opened.
#include "QuiboltAudioProcessorEditor.h"

#include "StateKeys.h"

void QuiboltAudioProcessorEditor::beginPresetAudition()
{
    auditionBackupPatch = audioProcessor.copyCurrentPatch();
    auditionReturnPage = currentPage;
    auditionActive = true;
    auditionedFile = {};

    // Every patch apply drops the unlock keys of a loaded score; the restore puts back these.
    const auto& state = editorState();
    auditionUnlockKeys.hasToken = state.hasProperty (StateKeys::torvexPendingNameToken);
    auditionUnlockKeys.token = state.getProperty (StateKeys::torvexPendingNameToken);
    auditionUnlockKeys.hasScore = state.hasProperty (StateKeys::torvexPendingScore);
    auditionUnlockKeys.score = state.getProperty (StateKeys::torvexPendingScore);
}

void QuiboltAudioProcessorEditor::auditionPresetFile (const juce::File& file)
{
    if (! auditionActive || ! auditionBackupPatch.isValid())
        return;
    if (file.getFullPathName().equalsIgnoreCase (auditionedFile))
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

    auto& state = editorState();
    const auto putBack = [&state] (const char* key, bool present, const juce::var& value)
    {
        if (present)
            state.setProperty (key, value, nullptr);
        else
            state.removeProperty (key, nullptr);
    };
    putBack (StateKeys::torvexPendingNameToken, auditionUnlockKeys.hasToken, auditionUnlockKeys.token);
    putBack (StateKeys::torvexPendingScore, auditionUnlockKeys.hasScore, auditionUnlockKeys.score);

    // A hovered game preset brought its own score, name and count; the editor's copies hold
    // the player's (with whatever the sparks scored meanwhile).
    state.setProperty (StateKeys::torvexCurrentScore, torvexScore, nullptr);
    state.setProperty (StateKeys::torvexPlayerName, playerName, nullptr);
    state.setProperty (StateKeys::torvexHighScoreEventCount, highScoreEventCount, nullptr);

    writeEditorKeysBack();
}
