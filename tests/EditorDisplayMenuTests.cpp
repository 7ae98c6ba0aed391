// The display menu of the editor: its items in each edition, and what each result does after
// the opening sound and page are back.
#include "EditorGameTestSupport.h"
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "MenuTestSupport.h"
#include "ParameterTestSupport.h"
#include "PresetFolders.h"

namespace
{
    using A = EditorTestAccess;

    // Turns a row into one line of text: the path of its parent menus, its own text, then marks
    // for the id, a submenu, the tick, a disabled entry and a custom item. An id of 0 is left out,
    // as for submenu titles and separators.
    juce::String describe (const MenuTest::Row& row)
    {
        auto text = (row.path.isEmpty() ? juce::String() : row.path + " > ") + row.text;
        if (row.id != 0)
            text << " #" << row.id;
        if (row.subMenu)
            text << " >";
        if (row.ticked)
            text << " ticked";
        if (! row.enabled)
            text << " off";
        if (row.custom)
            text << " (hover)";
        return text;
    }

    // Joins the rows in menu order, one to a line, so a whole menu can be compared as a single
    // text and a failure shows which line differs.
    juce::String describe (juce::PopupMenu menu)
    {
        juce::StringArray lines;
        for (const auto& row : MenuTest::flatten (menu))
            lines.add (describe (row));
        return lines.joinIntoString ("\n");
    }

    // A plan made from no files, which puts a disabled placeholder in each branch: id 900 under
    // the factory presets and 901 under the user presets.
    PresetMenuPlan noPresets() { return planPresetMenu (GroupedPresetFiles {}); }

    // Translates the preset edition numbers into the fixture's own type. A number that is neither
    // Torvex nor Mewlark counts as Quibolt.
    TestEdition testEditionOf (int edition)
    {
        return edition == PresetEdition::torvex ? TestEdition::torvex
             : edition == PresetEdition::mewlark ? TestEdition::mewlark : TestEdition::quibolt;
    }
}

TEST (DisplayMenu, ItemsPerEdition)
{
    // The expected texts fix ids as well as wording, because the handling of the menu's result
    // works on the ids alone. Quibolt has no entries for the game or the sparks, Mewlark adds
    // those two, and only the game lists voice-overs and the scoreboard.
    const struct { int edition; int percent; bool sparks; bool voiceovers; const char* expected; } cases[] {
        { PresetEdition::quibolt, 100, true, true,
          "Init #1\n"
          "Save Quibolt Preset... #2\n"
          "Load Quibolt Preset >\n"
          "Load Quibolt Preset > Factory Presets >\n"
          "Load Quibolt Preset > Factory Presets > No presets #900 off\n"
          "Load Quibolt Preset > User Presets >\n"
          "Load Quibolt Preset > User Presets > No presets #901 off\n"
          "-\n"
          "UI Size >\n"
          "UI Size > 100% #20 ticked\n"
          "UI Size > 150% #21\n"
          "UI Size > 200% #22\n"
          "-\n"
          "About Quibolt... #3" },
        { PresetEdition::mewlark, 150, true, true,
          "Init #1\n"
          "Save Mewlark Preset... #2\n"
          "Load Mewlark Preset >\n"
          "Load Mewlark Preset > Factory Presets >\n"
          "Load Mewlark Preset > Factory Presets > No presets #900 off\n"
          "Load Mewlark Preset > User Presets >\n"
          "Load Mewlark Preset > User Presets > No presets #901 off\n"
          "-\n"
          "Enter Torvex Mode #5\n"
          "Sparks On #4 ticked (hover)\n"
          "UI Size >\n"
          "UI Size > 100% #20\n"
          "UI Size > 150% #21 ticked\n"
          "UI Size > 200% #22\n"
          "-\n"
          "About Mewlark... #3" },
        { PresetEdition::torvex, 200, false, false,
          "Init #1\n"
          "Save Torvex Preset... #2\n"
          "Load Torvex Preset >\n"
          "Load Torvex Preset > Factory Presets >\n"
          "Load Torvex Preset > Factory Presets > No presets #900 off\n"
          "Load Torvex Preset > User Presets >\n"
          "Load Torvex Preset > User Presets > No presets #901 off\n"
          "-\n"
          "Exit Torvex Mode #5 ticked\n"
          "Sparks On #4 (hover)\n"
          "Voiceovers On #6\n"
          "Scoreboard On #7 ticked\n"
          "UI Size >\n"
          "UI Size > 100% #20\n"
          "UI Size > 150% #21\n"
          "UI Size > 200% #22 ticked\n"
          "-\n"
          "About Torvex Mode #3" },
    };
    for (const auto& c : cases)
    {
        EditorFixture f (testEditionOf (c.edition), c.percent);
        // Set on the editor directly, before the menu is built, since the ticks are taken from
        // these flags at that moment. The scoreboard flag keeps its default, so its entry is
        // ticked in the game.
        A::sparksEnabled (f.e()) = c.sparks;
        A::voiceoversEnabled (f.e()) = c.voiceovers;
        EXPECT_EQ (describe (A::buildDisplayMenu (f.e(), noPresets())), juce::String (c.expected)) << "edition " << c.edition;

        // The sparks item's word on itself.
        for (const auto& row : MenuTest::flatten (A::buildDisplayMenu (f.e(), noPresets())))
            if (row.custom && row.text == "Sparks On")
            {
                // The tooltip depends on the current setting, not on the edition: the row for the
                // game has the sparks off and therefore expects the second text.
                EXPECT_EQ (row.tooltip, juce::String (c.sparks ? "Mewlark audition sparks. Torvex Mode becomes much livelier with this enabled."
                                                               : "Sparks are OFF. Best left ON for Torvex Mode."));
            }
    }
}

TEST (DisplayMenu, PresetItemsAreHoverItemsInThePlansOrder)
{
    MenuTest::ScratchFolder presets ("Presets");
    // The paths decide the branch. A folder whose name starts with "Factory Presets" gets a branch
    // of its own, the rest goes under the user presets, and the Deep folder becomes a submenu
    // there.
    for (auto* path : { "Bass.mlark", "Deep/Wobble.mlark", "Factory Presets 2/Two.mlark" })
        MenuTest::writePreset (presets.folder.getChildFile (path), PresetEdition::mewlark, {});
    const auto plan = planPresetMenu (presets.folder, PresetEdition::mewlark);

    EditorFixture f (TestEdition::mewlark);
    const auto menu = A::buildDisplayMenu (f.e(), plan);
    juce::StringArray presetRows;
    // Ids from 1000 up are presets. The fixed commands and the two placeholders lie below that.
    for (const auto& row : MenuTest::flatten (menu))
        if (row.id >= 1000)
            presetRows.add (describe (row) + " | " + row.tooltip);
    // The ids do not follow the order on screen: Two stands first but has 1002. An id is 1000 plus
    // the file's place in the plan's list, so a menu may be rearranged without changing which file
    // an entry loads.
    EXPECT_EQ (presetRows.joinIntoString ("\n"),
               juce::String ("Load Mewlark Preset > Factory Presets 2 > Two #1002 (hover) | Mouse over to audition; click to load.\n"
                             "Load Mewlark Preset > User Presets > Bass #1000 (hover) | Mouse over to audition; click to load.\n"
                             "Load Mewlark Preset > User Presets > Deep > Wobble #1001 (hover) | Mouse over to audition; click to load."));

    // The test hook lists the hover items of the last menu: the presets, then "Sparks On".
    juce::StringArray hooked;
    for (auto* item : A::hoverItems (f.e()))
        hooked.add (item->getText());
    // Menu order again, not id order. "Sparks On" is listed as well because it is a hover item
    // too, so code that walks this list must not take each entry for a preset.
    EXPECT_EQ (hooked.joinIntoString (", "), juce::String ("Two, Bass, Wobble, Sparks On"));
}

// Covers the results that choose nothing. Whatever was heard or shown while the menu was open has
// to be undone, and the settings must not change.
TEST (DisplayMenu, DismissalAndEmptyEntriesOnlyRestore)
{
    for (int edition : { PresetEdition::quibolt, PresetEdition::mewlark, PresetEdition::torvex })
    {
        // JUCE reports 0 when a menu is dismissed. The other two are the ids of the disabled "No
        // presets" entries.
        for (int result : { 0, 900, 901 })
        {
            EditorFixture f (testEditionOf (edition), 150);
            f.e().setPage (EditorPage::output);
            // Set before the audition begins, so this is the opening sound that has to come back.
            setParameter (*f.processor, "endPitch", -30.0f);
            // Stands for the opening of the menu: the editor remembers the current sound and page
            // here, before anything is auditioned.
            A::beginAudition (f.e());
            setParameter (*f.processor, "endPitch", -20.0f); // as a hovered preset would have

            A::displayMenuResult (f.e(), result);
            SCOPED_TRACE ("edition " + juce::String (edition) + ", result " + juce::String (result));
            EXPECT_FLOAT_EQ (f.value ("endPitch"), -30.0f);
            EXPECT_EQ (f.e().getCurrentPage(), EditorPage::output);
            EXPECT_FALSE (A::auditionActive (f.e()));
            // The backup is dropped once it has been used, so a later result cannot bring back a
            // sound from an earlier menu.
            EXPECT_FALSE (A::auditionBackupPatch (f.e()).isValid());
            EXPECT_FALSE (ProcessorTestAccess::takeStopRequest (*f.processor)) << "nothing was auditioned";
            EXPECT_EQ ((int) stateOf (*f.processor).getProperty (StateKeys::uiScalePercent), 150);
        }
    }
}

TEST (DisplayMenu, InitPutsTheEditionsDefaultBackAndStaysInTheGame)
{
    for (int edition : { PresetEdition::quibolt, PresetEdition::mewlark, PresetEdition::torvex })
    {
        SCOPED_TRACE ("edition " + juce::String (edition));

        // The default sound of the edition, as a processor of its own gives it.
        EditorFixture reference (testEditionOf (edition));
        // The game has a reset of its own, so the reference has to take the same route as the
        // edition it is compared with.
        if (edition == PresetEdition::torvex)
            reference.processor->resetTorvexToDefault();
        else
            reference.processor->resetEditionToDefault();
        // Read from a separate processor that was never edited, so the test needs no list of
        // default values and keeps working when a default changes.
        const auto expected = allParameterValues (*reference.processor);

        EditorFixture f (testEditionOf (edition), 150);
        f.e().setPage (EditorPage::output);
        // Moves two parameters first, so that the reset has something to undo.
        setParameter (*f.processor, "endPitch", -30.0f);
        setParameter (*f.processor, "attackTime", 0.2f);
        auto& state = stateOf (*f.processor);
        state.setProperty (StateKeys::torvexPendingNameToken, "0123456789abcdef", nullptr);
        state.setProperty (StateKeys::torvexPendingScore, 700, nullptr);
        // Hands the two pending keys to the editor, which from then on has its own copies. The
        // reset then has to clear both the state and these copies.
        EditorGameTestAccess::takePendingUnlockKeys (f.e());
        // Puts a knob other than the output knob into its alternate mode, to see below whether the
        // reset brings it back.
        A::knob (f.e(), 4).setAltMode (true, false);

        A::beginAudition (f.e());
        // The opening sound is restored first and the default is then laid over it, so the values
        // set above must not show through.
        A::displayMenuResult (f.e(), DisplayMenuCommand::init);

        EXPECT_TRUE (sameParameterValues (expected, allParameterValues (*f.processor)));
        EXPECT_EQ (f.e().getCurrentPage(), EditorPage::main);
        // Init replaces the sound, so the processor is asked to stop what is playing. A dismissed
        // menu makes no such request.
        EXPECT_TRUE (ProcessorTestAccess::takeStopRequest (*f.processor));
        EXPECT_FALSE (state.hasProperty (StateKeys::torvexPendingNameToken));
        EXPECT_FALSE (state.hasProperty (StateKeys::torvexPendingScore));
        // Writes the editor's copies out again. If the reset had cleared only the state, the old
        // token would turn up here.
        EditorGameTestAccess::writePendingUnlockKeys (f.e());
        EXPECT_FALSE (state.hasProperty (StateKeys::torvexPendingNameToken)) << "gone from the editor's copies too";
        // The game counts as Mewlark mode for the processor too, so only Quibolt reads false here,
        // while the next check singles out the game.
        EXPECT_EQ (f.processor->isMewlarkModeEnabled(), edition != PresetEdition::quibolt);
        EXPECT_EQ (f.processor->isTorvexModeActive(), edition == PresetEdition::torvex);
        EXPECT_EQ (A::torvexActive (f.e()), edition == PresetEdition::torvex);
        EXPECT_EQ ((int) state.getProperty (StateKeys::uiScalePercent), 150) << "the editor's keys survive the reset";
        // Outside the game the knobs come back to their main parameters.
        EXPECT_EQ (A::knob (f.e(), 4).altMode, edition == PresetEdition::torvex);
        // The output knob differs from the others: it shows its alternate in Mewlark and in the
        // game, even though knob 4 returns to its main parameter in Mewlark.
        EXPECT_EQ (A::knob (f.e(), EditorKnobs::output).altMode, edition != PresetEdition::quibolt);
    }
}

TEST (DisplayMenu, SwitchesAndSizes)
{
    // Sparks toggle in Mewlark and the game; voice-overs and scoreboard only in the game.
    for (auto edition : { TestEdition::mewlark, TestEdition::torvex })
    {
        EditorFixture f (edition);
        const bool game = edition == TestEdition::torvex;
        auto& state = stateOf (*f.processor);
        // These settings start on, so the first pass switches them off and the second switches
        // them on again.
        for (bool expected : { false, true })
        {
            // Handling a result ends the audition, so each result needs a beginning of its own,
            // just as each one comes from a newly opened menu.
            A::beginAudition (f.e());
            A::displayMenuResult (f.e(), DisplayMenuCommand::sparksOn);
            EXPECT_EQ (A::sparksEnabled (f.e()), expected);
            EXPECT_EQ ((bool) state.getProperty (StateKeys::sparksOn), expected);

            A::beginAudition (f.e());
            A::displayMenuResult (f.e(), DisplayMenuCommand::voiceoversOn);
            // In Mewlark the voice-over and scoreboard commands have no effect, even when their
            // ids arrive: the flag and the stored key both stay true.
            EXPECT_EQ (A::voiceoversEnabled (f.e()), game ? expected : true);
            EXPECT_EQ ((bool) state.getProperty (StateKeys::torvexVoiceoversOn), game ? expected : true);

            A::beginAudition (f.e());
            A::displayMenuResult (f.e(), DisplayMenuCommand::scoreboardOn);
            EXPECT_EQ (A::scoreboardEnabled (f.e()), game ? expected : true);
            EXPECT_EQ ((bool) state.getProperty (StateKeys::torvexScoreboardOn), game ? expected : true);
        }
    }

    EditorFixture f (TestEdition::quibolt);
    // The editor opens at 100 %, so this order makes each step a real change, with the return to
    // 100 last.
    const struct { int result; int percent; int width; } sizes[] {
        { DisplayMenuCommand::uiSize150, 150, 1058 }, { DisplayMenuCommand::uiSize200, 200, 1410 }, { DisplayMenuCommand::uiSize100, 100, 705 },
    };
    for (const auto& s : sizes)
    {
        A::beginAudition (f.e());
        A::displayMenuResult (f.e(), s.result);
        // A new size has to reach three places: the editor's own value, the window and the stored
        // key, from which the next editor takes its scale.
        EXPECT_EQ (A::uiScalePercent (f.e()), s.percent);
        EXPECT_EQ (f.e().getWidth(), s.width);
        EXPECT_EQ ((int) stateOf (*f.processor).getProperty (StateKeys::uiScalePercent), s.percent);
    }

    // About shows the overlay in front.
    A::beginAudition (f.e());
    A::displayMenuResult (f.e(), DisplayMenuCommand::about);
    EXPECT_TRUE (A::aboutOverlay (f.e()).isVisible());
}

TEST (DisplayMenu, LoadsAChosenPresetOverTheOpeningSound)
{
    MenuTest::ScratchFolder presets ("Presets");
    for (int edition : { PresetEdition::quibolt, PresetEdition::mewlark, PresetEdition::torvex })
    {
        SCOPED_TRACE ("edition " + juce::String (edition));
        const auto extension = PresetEdition::getExtension (edition);
        // The position in this list gives the menu result: Good is 1000 and Foreign is 1001.
        // Foreign differs in its last argument, and the editor must not load it.
        const juce::Array<juce::File> files {
            MenuTest::writePreset (presets.folder.getChildFile ("Good" + extension), edition,
                                   { { "endPitch", -12.0f }, { "attackTime", 0.5f } }, 4321, "RITA"),
            MenuTest::writePreset (presets.folder.getChildFile ("Foreign" + extension), edition,
                                   { { "endPitch", -6.0f } }, 0, {}, "Somebody Else"),
        };

        // With two files, 1002 is the first result past the end of the list and 5000 lies far
        // beyond it. Both must be handled like a dismissal, without reading outside the array.
        const struct { int result; bool loads; } cases[] { { 1000, true }, { 1001, false }, { 1002, false }, { 5000, false } };
        for (const auto& c : cases)
        {
            EditorFixture f (testEditionOf (edition), 150);
            f.e().setPage (EditorPage::output);
            setParameter (*f.processor, "endPitch", -30.0f);
            // A score that a successful load replaces with 4321 and a refused one leaves alone.
            A::torvexScore (f.e()) = 99;
            A::beginAudition (f.e());

            // The opening sound is back before the file is tried, so a refused preset leaves
            // endPitch at -30 and not at a half-loaded value.
            A::displayMenuResult (f.e(), c.result, files);
            SCOPED_TRACE ("result " + juce::String (c.result));
            EXPECT_FLOAT_EQ (f.value ("endPitch"), c.loads ? -12.0f : -30.0f);
            // The page follows the outcome: a loaded preset goes to the main page, a failed one
            // returns to where the menu was opened.
            EXPECT_EQ (f.e().getCurrentPage(), c.loads ? EditorPage::main : EditorPage::output);
            // The limit here is 1000 + 2 = 1002. Foreign, with 1001, still causes a stop request
            // although it is not loaded, while results beyond the list cause none.
            EXPECT_EQ (ProcessorTestAccess::takeStopRequest (*f.processor), c.result < 1000 + files.size());
            // The size belongs to the editor and not to the sound, so loading a preset keeps it.
            EXPECT_EQ ((int) stateOf (*f.processor).getProperty (StateKeys::uiScalePercent), 150);
            EXPECT_EQ (A::knob (f.e(), EditorKnobs::output).altMode, edition != PresetEdition::quibolt);

            if (edition == PresetEdition::torvex)
            {
                // The loaded score, waiting for its player.
                EXPECT_EQ (A::torvexScore (f.e()), c.loads ? 4321 : 99);
                EXPECT_EQ (A::highScoreEventCount (f.e()), c.loads ? 4 : 0);
                // What waits in the state is the token made from the player's name, not the name
                // itself.
                EXPECT_EQ (stateOf (*f.processor).getProperty (StateKeys::torvexPendingNameToken).toString(),
                           c.loads ? makePlayerToken ("RITA") : juce::String());
            }
        }
    }
}
