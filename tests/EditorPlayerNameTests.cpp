// The score button's name dialog, the real AlertWindow driven through the modal manager: a
// player name for the score, or the unlock of a loaded score by its player's name.
#include "EditorGameTestSupport.h"
#include "EngineTestSupport.h"
#include "HighScores.h"
#include "ScoreTokens.h"
#include "UiTestSupport.h"

namespace
{
    using A = EditorTestAccess;
    using G = EditorGameTestAccess;

    // Presses and releases at the component's centre by calling its mouse handlers directly, so no
    // pointer moves and no hit test is made. The release carries empty modifiers because the
    // button is no longer held by then.
    void click (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown (UiTest::mouseEvent (c, centre, UiTest::leftButton));
        c.mouseUp (UiTest::mouseEvent (c, centre, {}));
    }

    // Null stands for more than a missing dialog: two modal components at once, or a single one
    // that is not an AlertWindow, also give null. A test that gets a pointer therefore knows that
    // nothing else is modal.
    juce::AlertWindow* openDialog()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        return modal.getNumModalComponents() == 1 ? dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (0)) : nullptr;
    }

    // Looks at direct children only and compares the whole text, case included. Without a match it
    // returns null, so callers check the result before they click it.
    juce::TextButton* buttonNamed (juce::AlertWindow& window, const juce::String& text)
    {
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }

    // Asks both sides, the editor's own pointer and the modal manager, because a dialog that ends
    // is dismissed through the message loop and not within the click. Tests poll this with
    // pumpUntil instead of asking once.
    bool dialogClosed (QuiboltAudioProcessorEditor& e)
    {
        return G::nameDialog (e) == nullptr && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
    }

    // Two ways to accept and two to dismiss, each pair by mouse and by key.
    enum class Ending { button, returnInField, cancel, escape };

    /** Ends the dialog as a user does: its first button, Return in the field, Cancel, Escape. */
    void endDialog (juce::AlertWindow& window, const juce::String& firstButton, Ending ending)
    {
        // Only the two key endings use the field; the click endings rely on the caller having
        // found both buttons, since their pointers are dereferenced unchecked.
        auto* field = window.getTextEditor ("name");
        switch (ending)
        {
            case Ending::button: click (*buttonNamed (window, firstButton)); break;
            case Ending::cancel: click (*buttonNamed (window, "Cancel")); break;
            case Ending::returnInField:
            case Ending::escape:
                // Through the window's peer, as the system delivers keys: to the focused field first,
                // then (the field leaves them unconsumed) to the window and its shortcuts.
                ASSERT_TRUE (field->hasKeyboardFocus (false));
                window.getPeer()->handleKeyPress (juce::KeyPress (ending == Ending::escape ? juce::KeyPress::escapeKey
                                                                                            : juce::KeyPress::returnKey));
                break;
        }
    }

    // A Torvex editor whose timer is stopped, so time passes for the game only through tick(). A
    // running timer would count down the flash and banner ticks that the tests compare with exact
    // values such as 120 and 90.
    struct Game : EditorFixture
    {
        Game() : EditorFixture (TestEdition::torvex) { G::stopTimer (e()); }

        /** A loaded score of `score` saved by `player`, as the preset loader leaves it. */
        void loadedScore (const juce::String& player, int score)
        {
            auto& state = stateOf (*processor);
            state.setProperty (StateKeys::torvexPlayerName, juce::String(), nullptr);
            state.setProperty (StateKeys::torvexPendingNameToken, makePlayerToken (player), nullptr);
            state.setProperty (StateKeys::torvexPendingScore, score, nullptr);
            state.setProperty (StateKeys::torvexCurrentScore, score, nullptr);
            A::torvexScore (e()) = score;
            A::playerName (e()) = {};
            // Comes last, because the editor takes its pending keys from the state, which must
            // hold the token and the score by then.
            G::takePendingUnlockKeys (e());
        }
    };

    // 26 letters and 4 digits. The first 24 characters end at "x", which gives the name and the
    // banner that the cutting rows expect.
    const juce::String thirtyCharacters ("Abcdefghijklmnopqrstuvwxyz1234");
}

// Runs each row on a fresh fixture: puts the game in unlock or naming mode, opens the dialog by a
// click, types, ends it, then compares editor and state. For example "  mIRA kAT  " against a
// score saved by "Mira Kat" loses its outer blanks, matches despite the letter case, stays "mIRA
// kAT" as the name and shows in capitals in the banner.
TEST (PlayerName, Dialog)
{
    const struct Case
    {
        const char* name;
        bool unlockMode;
        const char* typed;
        Ending ending;
        // The name afterwards in both the editor and the state. A failed or dismissed unlock
        // leaves it empty, as the loaded score had it; a dismissed naming leaves "Old".
        juce::String expectedName;
        // Whether the token and the pending score are still in the state; they stay or go
        // together.
        bool pendingAfter;
        // Only a wrong or blank name sets the flash. Cancel and Escape leave it at 0, although
        // they also leave the score locked.
        int incorrectTicks;
        const char* banner;
    } cases[] {
        { "unlock in other case with blanks", true, "  mIRA kAT  ", Ending::button, "mIRA kAT", false, 0, "WELCOME BACK MIRA KAT" },
        { "unlock by Return in the field", true, "Mira Kat", Ending::returnInField, "Mira Kat", false, 0, "WELCOME BACK MIRA KAT" },
        { "unlock with the wrong name", true, "Mira", Ending::button, "", true, 120, "" },
        { "unlock with nothing typed", true, "   ", Ending::button, "", true, 120, "" },
        { "unlock by the first 24 of 30 characters", true, thirtyCharacters.toRawUTF8(), Ending::button,
          thirtyCharacters.substring (0, 24), false, 0, "WELCOME BACK ABCDEFGHIJKLMNOPQRSTUVWX" },
        { "unlock cancelled", true, "Mira Kat", Ending::cancel, "", true, 0, "" },
        { "unlock escaped", true, "Mira Kat", Ending::escape, "", true, 0, "" },
        { "set a name with blanks", false, "  New Name ", Ending::button, "New Name", false, 0, "" },
        { "set a name by Return", false, "New", Ending::returnInField, "New", false, 0, "" },
        { "set an empty name keeps the old", false, "  ", Ending::button, "Old", false, 0, "" },
        { "set 30 characters keeps 24", false, thirtyCharacters.toRawUTF8(), Ending::button, thirtyCharacters.substring (0, 24), false, 0, "" },
        { "set a name cancelled", false, "New", Ending::cancel, "Old", false, 0, "" },
        { "set a name escaped", false, "New", Ending::escape, "Old", false, 0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The top score entries are checked below, so scores left by an earlier row must not be
        // there to outrank or imitate this one's.
        getHighScoresFile().deleteFile();
        Game g;
        // The editor has to be on the desktop for isShowing() to hold.
        UiTest::ScopedDesktopWindow window (g.e());
        // For the long row the token is made from all 30 characters while the expected name has
        // 24, so the row passes only if the two still match after the cut. The comparison is by
        // content, not by pointer.
        const auto saver = juce::String (c.typed) == thirtyCharacters ? thirtyCharacters : juce::String ("Mira Kat");
        if (c.unlockMode)
        {
            g.loadedScore (saver, 5000);
        }
        else
        {
            // "Old" goes into the editor and the state alike, since both are compared afterwards
            // and a dismissed dialog must change neither.
            A::playerName (g.e()) = "Old";
            stateOf (*g.processor).setProperty (StateKeys::torvexPlayerName, "Old", nullptr);
            A::torvexScore (g.e()) = 700;
        }
        // The timer is stopped, so the editor gets its update by hand before the button is looked
        // at.
        g.tick();
        ASSERT_TRUE (A::scoreButton (g.e()).isShowing());

        click (A::scoreButton (g.e()));
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), juce::String ("Torvex Score"));
        // The label of the first button tells the modes apart: a pending token asks for an unlock,
        // otherwise the dialog sets a name.
        const juce::String firstButton (c.unlockMode ? "Unlock" : "Set Name");
        ASSERT_NE (buttonNamed (*dialog, firstButton), nullptr);
        ASSERT_NE (buttonNamed (*dialog, "Cancel"), nullptr);
        auto* field = dialog->getTextEditor ("name");
        ASSERT_NE (field, nullptr);
        // An unlock starts blank and so does not give the saved name away; naming starts from the
        // current name.
        EXPECT_EQ (field->getText(), c.unlockMode ? juce::String() : juce::String ("Old"));
        EXPECT_FALSE (field->getPasswordCharacter() != 0);
        // The field has the keyboard focus, so typing goes into it.
        EXPECT_TRUE (g.pumpUntil ([field] { return field->hasKeyboardFocus (false); }));

        // A second click while the dialog is open opens nothing more.
        A::scoreButton (g.e()).triggerClick();
        // The condition is never true, so the loop is pumped for the full wait. triggerClick()
        // only posts its click, and a second dialog would appear during this time.
        g.pumpUntil ([] { return false; }, 30);
        ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

        field->setText (juce::String::fromUTF8 (c.typed));
        endDialog (*dialog, firstButton, c.ending);
        ASSERT_TRUE (g.pumpUntil ([&g] { return dialogClosed (g.e()); }));

        auto& state = stateOf (*g.processor);
        EXPECT_EQ (A::playerName (g.e()), c.expectedName);
        EXPECT_EQ (state.getProperty (StateKeys::torvexPlayerName).toString(), c.expectedName);
        EXPECT_EQ (state.hasProperty (StateKeys::torvexPendingNameToken), c.pendingAfter);
        EXPECT_EQ (state.hasProperty (StateKeys::torvexPendingScore), c.pendingAfter);
        EXPECT_EQ (G::incorrectFlashTicks (g.e()), c.incorrectTicks);
        EXPECT_EQ (G::bannerText (g.e()), juce::String (c.banner));
        // In the table a banner goes with the accepted unlocks and with no other row, so it
        // selects them here.
        if (juce::String (c.banner).isNotEmpty())
        {
            // The full duration is still left, because no tick has run since the unlock.
            EXPECT_EQ (G::bannerTicksLeft (g.e()), GameRules::bannerDuration (c.banner));
            EXPECT_EQ (G::scoreFlashKind (g.e()), 1);
            EXPECT_EQ (G::scoreFlashTicks (g.e()), 90);
            // The claimed score now stands under its player's name.
            EXPECT_EQ ((int) state.getProperty ("torvexTopScore1"), 5000);
            EXPECT_EQ (state.getProperty ("torvexTopName1").toString(), c.expectedName);
        }
        // Picks the naming rows that changed the name; the blank, cancelled and escaped ones keep
        // "Old" and are left out.
        if (! c.unlockMode && c.expectedName != "Old")
        {
            EXPECT_EQ (state.getProperty ("torvexTopName1").toString(), c.expectedName);
        }

        // The completion ran once: nothing arrives later to write the name again.
        A::playerName (g.e()) = "Later";
        g.pumpUntil ([] { return false; }, 100);
        EXPECT_EQ (A::playerName (g.e()), juce::String ("Later"));
    }
}

// Each pair lacks one of the two conditions: Torvex with the scoreboard off, then Mewlark with it
// on. The prompt is called directly, so its own check is tested and not whether the button can be
// clicked.
TEST (PlayerName, NoDialogWithoutTheGameOrTheScoreboard)
{
    for (const auto& [game, scoreboard] : { std::pair { true, false }, { false, true } })
    {
        EditorFixture f (game ? TestEdition::torvex : TestEdition::mewlark);
        A::scoreboardEnabled (f.e()) = scoreboard;
        G::promptForPlayerName (f.e());
        EXPECT_EQ (G::nameDialog (f.e()), nullptr);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}

TEST (PlayerName, TheEditorClosesItsDialogAsCancel)
{
    // Taken here because the editor gets no ScopedDesktopWindow in this test, yet the dialog still
    // goes on the desktop. Declared first, it is released after the fixture is gone.
    UiTest::DisplayLock lock;
    Game g;
    A::playerName (g.e()) = "Old";
    stateOf (*g.processor).setProperty (StateKeys::torvexPlayerName, "Old", nullptr);
    // Must be counted before the prompt, as the baseline that the count has to return to.
    const int windowsWithoutDialog = juce::Desktop::getInstance().getNumComponents();
    G::promptForPlayerName (g.e());
    // A SafePointer turns null when its component is deleted, so the check after the editor's end
    // never touches a dead window.
    juce::Component::SafePointer<juce::AlertWindow> dialog (openDialog());
    ASSERT_NE (dialog, nullptr);
    // Differs from "Old", so a dialog that ended as accepted would show up in the state.
    dialog->getTextEditor ("name")->setText ("New");
    EXPECT_GT (juce::Desktop::getInstance().getNumComponents(), windowsWithoutDialog);

    g.editor.reset();

    // Gone with the editor, not later from the message loop, with every window it brought
    // (on Windows its drop shadow is four windows more); the completion that follows finds
    // no editor and writes nothing.
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsWithoutDialog);
    g.pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
    // Gives a late completion time to run before the state is read, which would otherwise pass too
    // early.
    g.pumpUntil ([] { return false; }, 50);
    EXPECT_EQ (stateOf (*g.processor).getProperty (StateKeys::torvexPlayerName).toString(), juce::String ("Old"));
}

TEST (PlayerName, APresetSavedByOnePlayerLoadsLockedUntilTheirName)
{
    const auto preset = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quibolt-unlock-test.torvx");
    preset.deleteFile();
    getHighScoresFile().deleteFile();

    // Mira saves her game at 5,000.
    {
        getModeSettingFile().deleteFile();
        // Lives only in this block, so the preset file is what carries Mira's score over to the
        // second processor.
        QuiboltAudioProcessor saver;
        enterEdition (saver, TestEdition::torvex);
        stateOf (saver).setProperty (StateKeys::torvexPlayerName, "Mira", nullptr);
        stateOf (saver).setProperty (StateKeys::torvexCurrentScore, 5000, nullptr);
        ASSERT_TRUE (saver.savePresetFile (preset));
    }

    Game g;
    UiTest::ScopedDesktopWindow window (g.e());
    // Bob is playing when the preset arrives; the load must replace his name, and typing it must
    // not unlock her score.
    A::playerName (g.e()) = "Bob";

    // The display menu's load: the file, then the editor takes the score, name and pending keys.
    ASSERT_TRUE (g.processor->loadPresetFile (preset));
    A::torvexScore (g.e()) = (int) stateOf (*g.processor).getProperty (StateKeys::torvexCurrentScore);
    A::playerName (g.e()) = stateOf (*g.processor).getProperty (StateKeys::torvexPlayerName).toString();
    G::takePendingUnlockKeys (g.e());
    EXPECT_EQ (A::torvexScore (g.e()), 5000);

    // A patch apply that follows (the menu puts its opening patch back) drops the pending keys
    // from the state; the write-back restores them. Then the roll on the orb's right click.
    g.processor->applyPatch (g.processor->copyCurrentPatch());
    // Shows that the state has really lost the token, so the checks after the write-back prove
    // that the editor kept its own copy.
    EXPECT_FALSE (stateOf (*g.processor).hasProperty (StateKeys::torvexPendingNameToken));
    G::writePendingUnlockKeys (g.e());
    A::orb (g.e()).mouseDown (UiTest::mouseEvent (A::orb (g.e()), A::orb (g.e()).getLocalBounds().getCentre().toFloat(),
                                                  UiTest::rightButton));
    g.tick();
    EXPECT_EQ (stateOf (*g.processor).getProperty (StateKeys::torvexPendingNameToken).toString(), makePlayerToken ("Mira"));
    EXPECT_EQ ((int) stateOf (*g.processor).getProperty (StateKeys::torvexPendingScore), 5000);

    // The order matters: the wrong name comes first and must leave the score locked, so that the
    // second click offers "Unlock" again. "mira" then matches "Mira" in spite of the letter case.
    for (const auto* attempt : { "Bob", "mira" })
    {
        click (A::scoreButton (g.e()));
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        ASSERT_NE (buttonNamed (*dialog, "Unlock"), nullptr) << attempt;
        dialog->getTextEditor ("name")->setText (attempt);
        click (*buttonNamed (*dialog, "Unlock"));
        ASSERT_TRUE (g.pumpUntil ([&g] { return dialogClosed (g.e()); }));

        // The button's text is read only after a tick, as the editor's timer is stopped.
        g.tick();
        EXPECT_EQ (A::scoreButton (g.e()).getButtonText(), juce::String (juce::String (attempt) == "Bob" ? "INCORRECT" : "        "));
    }

    // The name is kept as typed, not as it was saved.
    EXPECT_EQ (A::playerName (g.e()), juce::String ("mira"));
    EXPECT_FALSE (stateOf (*g.processor).hasProperty (StateKeys::torvexPendingNameToken));
    EXPECT_EQ ((int) stateOf (*g.processor).getProperty ("torvexTopScore1"), 5000);
    EXPECT_EQ (stateOf (*g.processor).getProperty ("torvexTopName1").toString(), juce::String ("mira"));

    // Now a plain name tag: the next click sets a name.
    click (A::scoreButton (g.e()));
    ASSERT_NE (openDialog(), nullptr);
    EXPECT_NE (buttonNamed (*openDialog(), "Set Name"), nullptr);
    // Ends the dialog, so that no modal component is left for the tests that follow.
    click (*buttonNamed (*openDialog(), "Cancel"));
    ASSERT_TRUE (g.pumpUntil ([&g] { return dialogClosed (g.e()); }));
    preset.deleteFile();
}

TEST (PlayerName, PendingKeysAcrossInitAndReopening)
{
    Game g;
    g.loadedScore ("Mira", 3000);

    // A new editor on the same state reads them.
    g.editor = std::make_unique<QuiboltAudioProcessorEditor> (*g.processor);
    // The fixture stopped the timer of the first editor only; this one is new.
    G::stopTimer (g.e());
    G::writePendingUnlockKeys (g.e());
    EXPECT_EQ (stateOf (*g.processor).getProperty (StateKeys::torvexPendingNameToken).toString(), makePlayerToken ("Mira"));

    // Init removes them from the editor and the state; a write-back then adds nothing.
    G::removePendingUnlockKeys (g.e());
    // The state alone would not show whether the editor still held a copy; a write-back would
    // bring such a copy back.
    G::writePendingUnlockKeys (g.e());
    EXPECT_FALSE (stateOf (*g.processor).hasProperty (StateKeys::torvexPendingNameToken));
    EXPECT_FALSE (stateOf (*g.processor).hasProperty (StateKeys::torvexPendingScore));
}
