// The display menu on the mini display's right click: the edition's presets as a tree that
// auditions on hover and loads on click, Init, Save, the game switches, the UI size and About.
#include "QuiboltAudioProcessorEditor.h"

#include "QuibPalette.h"
#include "StateKeys.h"

namespace
{
    const char* const presetItemTooltip = "Mouse over to audition; click to load.";
}

// Worked out afresh on each call from the two mode flags, so the preset folder, the menu texts and
// the item plan follow the mode of the moment.
int QuiboltAudioProcessorEditor::getPresetEdition() const noexcept
{
    return PresetEdition::of (audioProcessor.isMewlarkModeEnabled(), torvexActive);
}

void QuiboltAudioProcessorEditor::showDisplayMenu()
{
    const auto edition = getPresetEdition();
    const auto presetsFolder = PresetEdition::installFactoryPresets (edition);

    // Comes before the menu is built, because the hover items and the result callback both copy
    // displayMenuOpening, and their copies must match the value this opening leaves in place.
    beginPresetAudition();

    // The plan's item IDs are positions in plan.files. The callback gets its own copy of that
    // list, so a click finds the file the menu showed, whatever happens to the folder in the
    // meantime.
    const auto plan = planPresetMenu (presetsFolder, edition);
    auto menu = buildDisplayMenu (plan);

    // The framework places the menu at the mini display; a result after the editor has gone
    // finds no editor (the destructor has put the opening patch back). The framework hands
    // the press that closes a menu to the component beneath, so a right click here can open
    // the next menu before this one's result arrives: that opening has put this one's
    // backup back already and holds its own, and this result leaves it alone.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&miniDisplay),
                        [safe = juce::Component::SafePointer<QuiboltAudioProcessorEditor> (this), files = plan.files,
                         opening = displayMenuOpening] (int result)
                        {
                            if (safe != nullptr && safe->displayMenuOpening == opening)
                                safe->handleDisplayMenuResult (result, files);
                        });
}

// The menu is made anew for each opening, so its ticks, names and the items on offer reflect the
// current state, and switching a mode needs no menu update.
juce::PopupMenu QuiboltAudioProcessorEditor::buildDisplayMenu (const PresetMenuPlan& plan)
{
    const auto edition = getPresetEdition();
    const auto editionName = PresetEdition::getName (edition);
    const bool mewlark = audioProcessor.isMewlarkModeEnabled();

    // The entries belong to the previous menu, whose items may be gone, so they are dropped before
    // this menu's items are noted.
    lastMenuHoverItems.clear();

    juce::PopupMenu load;
    for (const auto& folder : plan.factory)
        addPresetFolder (load, folder, plan.files);
    addPresetFolder (load, plan.user, plan.files);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);
    menu.addItem (DisplayMenuCommand::init, "Init");
    menu.addItem (DisplayMenuCommand::savePreset, "Save " + editionName + " Preset...");
    menu.addSubMenu ("Load " + editionName + " Preset", load);
    menu.addSeparator();

    if (mewlark)
    {
        menu.addItem (DisplayMenuCommand::torvexMode, torvexActive ? "Exit Torvex Mode" : "Enter Torvex Mode",
                      true, torvexActive);

        auto sparks = std::make_unique<QuibHoverMenuItem> (
            "Sparks On", nullptr, sparksEnabled,
            sparksEnabled ? "Mewlark audition sparks. Torvex Mode becomes much livelier with this enabled."
                          : "Sparks are OFF. Best left ON for Torvex Mode.");
        // The pointer is noted before the move, since the unique_ptr is empty afterwards and the
        // menu then owns the item.
        lastMenuHoverItems.emplace_back (sparks.get());
        menu.addCustomItem (DisplayMenuCommand::sparksOn, std::move (sparks), nullptr, {});
    }

    if (torvexActive)
    {
        menu.addItem (DisplayMenuCommand::voiceoversOn, "Voiceovers On", true, voiceoversEnabled);
        menu.addItem (DisplayMenuCommand::scoreboardOn, "Scoreboard On", true, scoreboardEnabled);
    }

    juce::PopupMenu sizes;
    sizes.addItem (DisplayMenuCommand::uiSize100, "100%", true, uiScalePercent == 100);
    sizes.addItem (DisplayMenuCommand::uiSize150, "150%", true, uiScalePercent == 150);
    sizes.addItem (DisplayMenuCommand::uiSize200, "200%", true, uiScalePercent == 200);
    menu.addSubMenu ("UI Size", sizes);

    menu.addSeparator();
    menu.addItem (DisplayMenuCommand::about, torvexActive ? juce::String ("About Torvex Mode") : "About " + editionName + "...");
    return menu;
}

// Calls itself for nested folders, so the menu goes as deep as the plan. Within a folder the
// presets come first and the subfolders after them.
void QuiboltAudioProcessorEditor::addPresetFolder (juce::PopupMenu& parent, const PresetMenuFolder& folder,
                                                   const juce::Array<juce::File>& files)
{
    juce::PopupMenu menu;
    // The ID minus firstPreset is the position in the list: firstPreset + 3 stands for files[3].
    // handleDisplayMenuResult undoes the numbering in the same way, so the two must change
    // together.
    for (const auto& item : folder.items)
        addHoverPresetItem (menu, item, files[item.id - DisplayMenuCommand::firstPreset]);
    for (const auto& child : folder.folders)
        addPresetFolder (menu, child, files);
    // A nonzero ID asks for a greyed-out line, so a folder without presets does not open as an
    // empty submenu.
    if (folder.noPresetsId != 0)
        menu.addItem (folder.noPresetsId, "No presets", false, false);

    // The parent takes the submenu as it is at this point, so it must be filled before this call.
    parent.addSubMenu (folder.title, menu);
}

void QuiboltAudioProcessorEditor::addHoverPresetItem (juce::PopupMenu& menu, const PresetMenuItem& item, const juce::File& file)
{
    // The file is held by value, as the item outlives this call. The two checks make a late hover
    // harmless: one for an editor that has gone, one for an item of an earlier opening, which must
    // not change the sound under a newer menu.
    auto hover = [safe = juce::Component::SafePointer<QuiboltAudioProcessorEditor> (this), file,
                  opening = displayMenuOpening]
    {
        if (safe != nullptr && safe->displayMenuOpening == opening)
            safe->auditionPresetFile (file);
    };

    auto component = std::make_unique<QuibHoverMenuItem> (item.text, std::move (hover), false, presetItemTooltip);
    lastMenuHoverItems.emplace_back (component.get());
    menu.addCustomItem (item.id, std::move (component), nullptr, {});
}

void QuiboltAudioProcessorEditor::handleDisplayMenuResult (int result, const juce::Array<juce::File>& files)
{
    // Runs first whatever was chosen, also on a dismissal, so that Save and the other commands
    // work on the patch the menu opened on and not on the last preset hovered.
    restoreAuditionedPatch();
    auditionActive = false;

    if (result >= DisplayMenuCommand::firstPreset)
    {
        const auto index = result - DisplayMenuCommand::firstPreset;
        // An ID past the end of the list loads nothing; the last valid ID is firstPreset +
        // files.size() - 1.
        if (index >= files.size())
            return;

        requestStopAll();
        // If the file does not load, the output knob, the scores and the page stay as they are.
        if (! audioProcessor.loadPresetFile (files.getReference (index)))
            return;

        setOutputKnobAltMode (audioProcessor.isMewlarkModeEnabled());

        if (torvexActive)
        {
            // The loaded preset's score, name, event count and unlock keys, for a player still
            // to be named; the editor keeps them from now on.
            readScoreCopies();
            updateHighScores();
            updateScoreDisplay();
        }

        // Must follow readScoreCopies: in Torvex Mode the members then already hold the preset's
        // score data, and older values do not go back over it.
        writeEditorKeysBack();
        setPage (EditorPage::main);
        return;
    }

    // The opening patch was put back above, so the backup has done its work and is let go.
    auditionBackupPatch = {};
    auditionedFile = {};

    auto& state = editorState();
    switch (result)
    {
        case DisplayMenuCommand::init:
            requestStopAll();
            removePendingUnlockKeys();
            // Torvex Mode has its own default patch and skips refreshAfterPatchChange, which would
            // clear the sparks and return knobs 16 to 23 to the plain accent colour.
            if (torvexActive)
            {
                audioProcessor.resetTorvexToDefault();
                writeEditorKeysBack();
            }
            else
            {
                audioProcessor.resetEditionToDefault();
                writeEditorKeysBack();
                refreshAfterPatchChange();
            }
            setPage (EditorPage::main);
            break;

        case DisplayMenuCommand::savePreset:
            showSavePresetDialog();
            break;

        case DisplayMenuCommand::about:
            showAboutOverlay();
            break;

        case DisplayMenuCommand::sparksOn:
            sparksEnabled = ! sparksEnabled;
            state.setProperty (StateKeys::sparksOn, sparksEnabled, nullptr);
            // Sparks already in flight go at once when the switch is turned off; turning it on
            // starts none here.
            if (! sparksEnabled)
            {
                clearSparks();
            }
            break;

        case DisplayMenuCommand::torvexMode:
            // The edition is checked again because the result arrives later than the menu was
            // built. EditorPage::count lies one past the last page, so the call names no page of
            // its own.
            if (audioProcessor.isMewlarkModeEnabled())
                setTorvexMode (! torvexActive, true, EditorPage::count);
            break;

        case DisplayMenuCommand::voiceoversOn:
            if (torvexActive)
            {
                voiceoversEnabled = ! voiceoversEnabled;
                state.setProperty (StateKeys::torvexVoiceoversOn, voiceoversEnabled, nullptr);
            }
            break;

        case DisplayMenuCommand::scoreboardOn:
            if (torvexActive)
            {
                scoreboardEnabled = ! scoreboardEnabled;
                state.setProperty (StateKeys::torvexScoreboardOn, scoreboardEnabled, nullptr);
                updateScoreDisplay();
            }
            break;

        case DisplayMenuCommand::uiSize100: setUiScale (100); break;
        case DisplayMenuCommand::uiSize150: setUiScale (150); break;
        case DisplayMenuCommand::uiSize200: setUiScale (200); break;

        default: // 0 (dismissed), 900, 901
            break;
    }
}

// Puts the knobs, the delay transition and the effects into their plain state after an edition
// reset, without animating the way there.
void QuiboltAudioProcessorEditor::refreshAfterPatchChange()
{
    // Both ends of a pair are included, so { 0, 15 } is sixteen knobs and { 56, 56 } is one.
    // Numbers in the gaps, such as 28 to 31, are not touched by this loop; 16 to 23 have their own
    // loop below.
    constexpr std::pair<int, int> plainKnobs[] = { { 0, 15 }, { 24, 27 }, { 32, 34 }, { 36, 38 }, { 40, 42 },
                                                   { 44, 46 }, { 48, 50 }, { 52, 54 }, { 56, 56 } };
    for (const auto& [first, last] : plainKnobs)
        for (int k = first; k <= last; ++k)
            knobs[(size_t) k]->setAltMode (false, false);

    // These knobs can also carry an eye colour and an outline of their own, so both are reset
    // along with the alt side.
    for (int k = 16; k <= 23; ++k)
    {
        auto& knob = *knobs[(size_t) k];
        knob.setAltMode (false, false);
        knob.clearEyeColour();
        knob.setOutlineColour (QuibPalette::accentColour);
    }

    // The five delay values are reset together: mono, with no ticks left and no transition
    // running. A leftover tick count or flag could carry an old transition on into the new patch.
    delayStereoMix = 0.0f;
    delayStereoState = 0.0f;
    delayTransitionTicks = 0;
    delayStereoTransitionActive = false;
    delayTransitionToStereo = false;
    orbFlashActive = false;
    orb.setEyeGlow (juce::Colour (0x00000000), false);
    clearSparks();

    // Set after the loops have switched knobs to their main side, so the output knob ends on the
    // side that matches the edition.
    setOutputKnobAltMode (audioProcessor.isMewlarkModeEnabled());
    updateDelayButtons();
    updatePageLayout();
}
