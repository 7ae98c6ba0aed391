// The score button as the player's name tag: a dialog that names the player, or claims a
// loaded score for the player who saved it; and the loaded score's pending keys.
#include "QuiboltAudioProcessorEditor.h"

#include "GameRules.h"
#include "ScoreTokens.h"
#include "StateKeys.h"

namespace
{
    constexpr int maxNameLength = 24;
}

void QuiboltAudioProcessorEditor::promptForTorvexPlayerName()
{
    if (! torvexActive || ! scoreboardEnabled || nameDialog != nullptr)
        return;

    const auto pending = pendingUnlockPresent ? pendingNameToken : juce::String();
    const bool unlock = pending.isNotEmpty();

    nameDialog = std::make_unique<juce::AlertWindow> (
        "Torvex Score",
        unlock ? "Enter the original player name to unlock this saved score." : "Add a player name to this score.",
        juce::MessageBoxIconType::NoIcon, &scoreButton);

    auto* dialog = nameDialog.get();
    dialog->addTextEditor ("name", unlock ? juce::String() : playerName, "Player name:", false);
    dialog->addButton (unlock ? "Unlock" : "Set Name", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The field leaves Return to the window too; the modal state ends only once, so the
    // completion runs once whichever of the two ends it. The field takes the keyboard focus
    // when the window opens: the buttons come first in the window's focus order otherwise,
    // and typed text would go nowhere.
    if (auto* field = dialog->getTextEditor ("name"))
    {
        field->onReturnKey = [dialog] { dialog->exitModalState (1); };
        field->setExplicitFocusOrder (1);
    }

    // The completion deletes the window; when the editor has gone, its destructor already did.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create (
        [editor = juce::Component::SafePointer<QuiboltAudioProcessorEditor> (this), pending, unlock] (int result)
        {
            if (editor != nullptr)
                editor->completePlayerNamePrompt (pending, unlock, result);
        }), false);
}

void QuiboltAudioProcessorEditor::completePlayerNamePrompt (const juce::String& pendingToken, bool unlock, int result)
{
    const auto window = std::move (nameDialog);
    if (window == nullptr || result != 1)
        return;

    const auto* field = window->getTextEditor ("name");
    const auto name = (field != nullptr ? field->getText() : juce::String()).trim().substring (0, maxNameLength);
    auto& state = editorState();

    if (unlock)
    {
        if (name.isEmpty() || makePlayerToken (name) != pendingToken)
        {
            incorrectFlashTicks = 120;
            return;
        }

        playerName = name;
        state.setProperty (StateKeys::torvexPlayerName, name, nullptr);
        removePendingUnlockKeys();
        updateHighScores();
        bannerText = "WELCOME BACK " + name.toUpperCase();
        bannerTick = 0;
        bannerTicksLeft = GameRules::bannerDuration (bannerText);
        scoreFlashKind = 1;
        scoreFlashTicks = 90;
        incorrectFlashTicks = 0;
        return;
    }

    if (name.isNotEmpty())
    {
        playerName = name;
        state.setProperty (StateKeys::torvexPlayerName, name, nullptr);
        updateHighScores();
    }
}

//==============================================================================
void QuiboltAudioProcessorEditor::takePendingUnlockKeys()
{
    const auto& state = editorState();
    pendingUnlockPresent = state.hasProperty (StateKeys::torvexPendingNameToken)
                        || state.hasProperty (StateKeys::torvexPendingScore);
    pendingNameToken = state.getProperty (StateKeys::torvexPendingNameToken, juce::String()).toString();
    pendingScore = (int) state.getProperty (StateKeys::torvexPendingScore, 0);
}

void QuiboltAudioProcessorEditor::removePendingUnlockKeys()
{
    pendingUnlockPresent = false;
    pendingNameToken = {};
    pendingScore = 0;
    writePendingUnlockKeys();
}

void QuiboltAudioProcessorEditor::writePendingUnlockKeys()
{
    auto& state = editorState();
    if (pendingUnlockPresent)
    {
        state.setProperty (StateKeys::torvexPendingNameToken, pendingNameToken, nullptr);
        state.setProperty (StateKeys::torvexPendingScore, pendingScore, nullptr);
    }
    else
    {
        state.removeProperty (StateKeys::torvexPendingNameToken, nullptr);
        state.removeProperty (StateKeys::torvexPendingScore, nullptr);
    }
}
