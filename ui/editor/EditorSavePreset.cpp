// The save dialog of the display menu: a name for the current sound, written as a preset of the
// edition into the presets folder, never over an existing preset.
#include "QuiboltAudioProcessorEditor.h"

/** The dialog's completion: runs once when the dialog ends, and deletes the dialog whatever the
    result. */
struct QuiboltAudioProcessorEditor::SaveDialogCompletion final : juce::ModalComponentManager::Callback
{
    SaveDialogCompletion (QuiboltAudioProcessorEditor& e, juce::AlertWindow& w, int editionToSave, juce::File folder)
        : editor (&e), window (&w), edition (editionToSave), presetsFolder (std::move (folder))
    {
    }

    void modalStateFinished (int result) override
    {
        // The editor deletes the dialog when it closes first.
        const std::unique_ptr<juce::AlertWindow> owned (window.getComponent());
        const auto typed = owned != nullptr ? owned->getTextEditorContents ("name") : juce::String();
        if (editor != nullptr)
            editor->completeSavePreset (result, typed, edition, presetsFolder);
    }

    juce::Component::SafePointer<QuiboltAudioProcessorEditor> editor;
    juce::Component::SafePointer<juce::AlertWindow> window;
    int edition;
    juce::File presetsFolder;
};

void QuiboltAudioProcessorEditor::showSavePresetDialog()
{
    const auto edition = getPresetEdition();
    const auto editionName = PresetEdition::getName (edition);
    const auto presetsFolder = PresetEdition::installFactoryPresets (edition);

    // Where the file goes, as this computer has it.
    const auto where = presetsFolder != juce::File() ? presetsFolder.getFullPathName()
                                                     : juce::String ("Documents/Orrimund Audio/Quibolt/Presets");

    auto window = std::make_unique<juce::AlertWindow> ("Save " + editionName + " Preset",
                                                       "Name the preset. It will be saved to " + where + ".",
                                                       juce::MessageBoxIconType::NoIcon, &miniDisplay);
    window->addTextEditor ("name", editionName + " Preset", "Preset name:");
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The field takes the keyboard focus when the window opens: the buttons come first in the
    // window's focus order otherwise, and typed text would go nowhere.
    auto* dialog = window.release();
    if (auto* field = dialog->getTextEditor ("name"))
    {
        field->onReturnKey = [dialog] { dialog->exitModalState (1); };
        field->setExplicitFocusOrder (1);
    }

    saveDialog = dialog;
    dialog->enterModalState (true, new SaveDialogCompletion (*this, *dialog, edition, presetsFolder), false);
}

void QuiboltAudioProcessorEditor::completeSavePreset (int result, const juce::String& typedName, int edition,
                                                      const juce::File& presetsFolder)
{
    saveDialog = nullptr;
    if (result != 1)
        return;

    const auto editionName = PresetEdition::getName (edition);
    const auto fileName = cleanPresetName (typedName) + PresetEdition::getExtension (edition);

    if (presetsFolder == juce::File())
    {
        showPresetWarning (editionName + " Preset", "The preset could not be saved.");
        return;
    }

   #if JUCE_WINDOWS
    if (! windowsCanHoldFileName (fileName))
    {
        showPresetWarning (editionName + " Preset", "Windows does not allow that name for a file. Choose a different name.");
        return;
    }
   #endif

    const auto showExists = [&]
    {
        showPresetWarning (editionName + " Preset Exists", "A preset with that name already exists. Choose a different name.");
    };

    if (findFileNamedIgnoringCase (presetsFolder, fileName) != juce::File())
    {
        showExists();
        return;
    }

    // The save never replaces a file; one that another program saved under this name since
    // the check above is refused as taken.
    if (! audioProcessor.savePresetFile (presetsFolder.getChildFile (fileName)))
    {
        if (findFileNamedIgnoringCase (presetsFolder, fileName) != juce::File())
            showExists();
        else
            showPresetWarning (editionName + " Preset", "The preset could not be saved.");
    }
}

void QuiboltAudioProcessorEditor::showPresetWarning (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "OK", &miniDisplay);
}
