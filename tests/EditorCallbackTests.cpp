// The editor's callbacks driven like a user drives them: the text buttons, the icon buttons
// and the logo with synthetic presses, the orb's clicks and hover, and the About panel.
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "ParameterTestSupport.h"
#include "UiTestSupport.h"

namespace
{
    using A = EditorTestAccess;

    using Fixture = EditorFixture;

    /** A click as a user makes it: the button's own press and release (on a showing button). */
    void click (juce::Button& button)
    {
        // Button keeps its mouse handlers protected, while Component declares them public, so the
        // calls go through the base class.
        auto& c = static_cast<juce::Component&> (button);
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown (UiTest::mouseEvent (c, centre, UiTest::leftButton));
        // A button normally fires on release, so the press alone would not click it. The release
        // carries no held mouse button.
        c.mouseUp (UiTest::mouseEvent (c, centre, {}));
    }

    // Sends the press without a release, for the controls that already act on mouse down. The
    // modifier keys choose between the left and the right button.
    void press (juce::Component& c, const juce::ModifierKeys& buttons)
    {
        c.mouseDown (UiTest::mouseEvent (c, c.getLocalBounds().getCentre().toFloat(), buttons));
    }

    /** The topmost child that is not always on top (the tooltip window is). */
    juce::Component* topmostChild (juce::Component& parent)
    {
        // Children are stored from back to front, so the search runs from the last index down. The
        // result is null if each child is always on top or there are none.
        for (int i = parent.getNumChildComponents(); --i >= 0;)
            if (! parent.getChildComponent (i)->isAlwaysOnTop())
                return parent.getChildComponent (i);
        return nullptr;
    }
}

// Switching duality on also switches the sparks on, but switching it off leaves them as they were.
// The four cases cover each starting pair.
TEST (EditorCallbacks, DualityTogglesAndSwitchesSparksOn)
{
    const struct { bool dualityBefore, sparksBefore, dualityAfter, sparksAfter; } cases[] {
        { false, false, true, true }, { false, true, true, true }, { true, false, false, false }, { true, true, false, true },
    };
    for (const auto& c : cases)
    {
        Fixture f (TestEdition::torvex);
        // The click works only on a showing button, so the editor needs a real window, and the
        // page that holds the button has to be open.
        UiTest::ScopedDesktopWindow window (f.e());
        f.e().setPage (EditorPage::sparks);
        setParameter (*f.processor, "torvexSparkDuality", c.dualityBefore ? 1.0f : 0.0f);
        A::sparksEnabled (f.e()) = c.sparksBefore;
        // The sparks setting lives in the editor and in the processor's state. Both start out
        // equal here, and both are checked after the click.
        stateOf (*f.processor).setProperty (StateKeys::sparksOn, c.sparksBefore, nullptr);

        click (A::dualityButton (f.e()));
        SCOPED_TRACE (juce::String ("duality ") + (c.dualityBefore ? "on" : "off") + ", sparks " + (c.sparksBefore ? "on" : "off"));
        EXPECT_EQ (f.value ("torvexSparkDuality") >= 0.5f, c.dualityAfter);
        EXPECT_EQ (A::dualityButton (f.e()).getToggleState(), c.dualityAfter);
        EXPECT_EQ (A::sparksEnabled (f.e()), c.sparksAfter);
        EXPECT_EQ ((bool) stateOf (*f.processor).getProperty (StateKeys::sparksOn), c.sparksAfter);
    }
}

TEST (EditorCallbacks, PingPongAndSyncToggleTheirParameters)
{
    Fixture f (TestEdition::mewlark);
    UiTest::ScopedDesktopWindow window (f.e());
    f.e().setPage (EditorPage::delay);

    // Starting from 0 makes the first click of each button a switch to on, whatever the
    // parameters' defaults are.
    for (auto* id : { "delayPingPong", "delaySync", "delayTimeStereoAlt" })
        setParameter (*f.processor, id, 0.0f);
    click (A::pingPongButton (f.e()));
    EXPECT_FLOAT_EQ (f.value ("delayPingPong"), 1.0f);
    // The button's text reports the state, so it has to change with the parameter in both
    // directions.
    EXPECT_EQ (A::pingPongButton (f.e()).getButtonText(), juce::String ("PING ON"));
    click (A::pingPongButton (f.e()));
    EXPECT_FLOAT_EQ (f.value ("delayPingPong"), 0.0f);
    EXPECT_EQ (A::pingPongButton (f.e()).getButtonText(), juce::String ("PING PONG"));

    // SYNC sets both sync parameters and turns the three delay time knobs together.
    for (bool synced : { true, false })
    {
        // Each pass clicks once: the first turns sync on from 0, the second turns it off again.
        click (A::delaySyncButton (f.e()));
        const float expected = synced ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ (f.value ("delaySync"), expected);
        EXPECT_FLOAT_EQ (f.value ("delayTimeStereoAlt"), expected);
        for (int k : { 12, 16, 17 })
            EXPECT_EQ (A::knob (f.e(), k).altMode, synced) << "knob " << k;
        EXPECT_EQ (A::delaySyncButton (f.e()).getButtonText(), juce::String (synced ? "SYNC" : "FREE"));
    }
}

// Panic and the orb's right click must have the same result here: a stop is requested and no
// preview remains requested.
TEST (EditorCallbacks, PanicAndTheOrbsRightClickOutsideTheGameStopAll)
{
    for (auto* which : { "panic", "orb" })
    {
        // Each control gets its own processor, since a stop requested by the first would hide a
        // second control that does nothing.
        Fixture f (TestEdition::mewlark);
        ASSERT_FALSE (ProcessorTestAccess::stopRequested (*f.processor));
        if (juce::String (which) == "panic")
            press (A::panicButton (f.e()), UiTest::leftButton);
        else
            press (A::orb (f.e()), UiTest::rightButton);
        EXPECT_TRUE (ProcessorTestAccess::stopRequested (*f.processor)) << which;
        EXPECT_FALSE (f.processor->isPreviewRequested()) << which;
    }
}

// The whole roll must form a single undo step, so one right click brings back the full set of
// values, and one redo returns the same patch instead of rolling a new one.
TEST (EditorCallbacks, OrbRightClickInTheGameRollsAPatchThatOneUndoTakesBack)
{
    Fixture f (TestEdition::torvex);
    // Starting on another page shows that the roll itself leads back to MAIN.
    f.e().setPage (EditorPage::output);
    // An empty history leaves the roll as the only step that undo can take back.
    f.processor->getUndoManager().clearUndoHistory();
    const auto before = allParameterValues (*f.processor);

    press (A::orb (f.e()), UiTest::rightButton);
    const auto rolled = allParameterValues (*f.processor);
    EXPECT_FALSE (sameParameterValues (before, rolled));
    EXPECT_EQ (f.e().getCurrentPage(), EditorPage::main);
    // In the game the same click starts a preview instead of requesting a stop.
    EXPECT_TRUE (f.processor->isPreviewRequested());
    EXPECT_FALSE (ProcessorTestAccess::stopRequested (*f.processor));

    // Right click on the left paw undoes, on the right paw redoes.
    press (A::previousPageButton (f.e()), UiTest::rightButton);
    EXPECT_TRUE (sameParameterValues (before, allParameterValues (*f.processor)));
    press (A::nextPageButton (f.e()), UiTest::rightButton);
    EXPECT_TRUE (sameParameterValues (rolled, allParameterValues (*f.processor)));
}

// The base edition undoes and redoes with its own pair of arrows, not the paws, so the patch is
// changed directly through the processor here.
TEST (EditorCallbacks, NavigationArrowsUndoAndRedoInTheBaseEdition)
{
    Fixture f (TestEdition::quibolt);
    f.processor->getUndoManager().clearUndoHistory();
    const auto before = allParameterValues (*f.processor);
    juce::Random random (5);
    f.processor->randomiseTorvexPatch (random);
    const auto changed = allParameterValues (*f.processor);
    // If the random patch equalled the old one, the undo check below would pass without proving
    // anything.
    ASSERT_FALSE (sameParameterValues (before, changed));

    press (A::navLeftButton (f.e()), UiTest::rightButton);
    EXPECT_TRUE (sameParameterValues (before, allParameterValues (*f.processor)));
    press (A::navRightButton (f.e()), UiTest::rightButton);
    EXPECT_TRUE (sameParameterValues (changed, allParameterValues (*f.processor)));
    EXPECT_EQ (f.e().getCurrentPage(), EditorPage::main) << "right clicks do not navigate";
}

TEST (EditorCallbacks, LogoAndArrowsSwitchMainAndOutput)
{
    using Getter = juce::Component& (*) (QuiboltAudioProcessorEditor&);
    // Lambdas without captures convert to plain function pointers. Returning Component& lets the
    // logo, arrows and paws share one table, and each is looked up only once its case's editor
    // exists.
    const Getter logo = [] (QuiboltAudioProcessorEditor& e) -> juce::Component& { return A::logo (e); };
    const Getter left = [] (QuiboltAudioProcessorEditor& e) -> juce::Component& { return A::navLeftButton (e); };
    const Getter right = [] (QuiboltAudioProcessorEditor& e) -> juce::Component& { return A::navRightButton (e); };
    const Getter previous = [] (QuiboltAudioProcessorEditor& e) -> juce::Component& { return A::previousPageButton (e); };
    const Getter next = [] (QuiboltAudioProcessorEditor& e) -> juce::Component& { return A::nextPageButton (e); };

    // On MAIN the logo opens OUTPUT, and from the other pages tried it returns to MAIN. Both base
    // edition arrows lead from MAIN to OUTPUT, so two pages form a ring. The paw after MICROMOD
    // reaches OUTPUT in Mewlark, but SPARKS in the game.
    const struct { const char* what; TestEdition edition; Getter target; int from, to; } cases[] {
        { "logo on MAIN", TestEdition::quibolt, logo, EditorPage::main, EditorPage::output },
        { "logo on OUTPUT", TestEdition::quibolt, logo, EditorPage::output, EditorPage::main },
        { "logo on FILTER", TestEdition::mewlark, logo, EditorPage::filter, EditorPage::main },
        { "left arrow on MAIN", TestEdition::quibolt, left, EditorPage::main, EditorPage::output },
        { "right arrow on OUTPUT", TestEdition::quibolt, right, EditorPage::output, EditorPage::main },
        { "right arrow on MAIN", TestEdition::quibolt, right, EditorPage::main, EditorPage::output },
        { "previous paw on MAIN", TestEdition::mewlark, previous, EditorPage::main, EditorPage::output },
        { "next paw on MICROMOD", TestEdition::mewlark, next, EditorPage::micromod, EditorPage::output },
        { "next paw on MICROMOD in the game", TestEdition::torvex, next, EditorPage::micromod, EditorPage::sparks },
    };
    for (const auto& c : cases)
    {
        Fixture f (c.edition);
        // The starting page is set directly, so each case tests a single step and does not depend
        // on the one before.
        f.e().setPage (c.from);
        press (c.target (f.e()), UiTest::leftButton);
        EXPECT_EQ (f.e().getCurrentPage(), c.to) << c.what;
    }
}

// Entering the orb raises the delay to 2000 and leaving it must put back 1000, or the longer wait
// would stay on for the other controls.
TEST (EditorCallbacks, OrbHoverLengthensTheTooltipDelay)
{
    Fixture f (TestEdition::mewlark);
    auto& orb = A::orb (f.e());
    const auto centre = orb.getLocalBounds().getCentre().toFloat();
    orb.mouseEnter (UiTest::mouseEvent (orb, centre));
    EXPECT_EQ (A::tooltipDelay (f.e()), 2000);
    orb.mouseExit (UiTest::mouseEvent (orb, centre));
    EXPECT_EQ (A::tooltipDelay (f.e()), 1000);
}

TEST (EditorCallbacks, AboutOverlayShowsOnTopInTheEditionsMode)
{
    // Two editions are enough to see both values of the panel's mode: on in the game, off in
    // Mewlark.
    for (auto edition : { TestEdition::mewlark, TestEdition::torvex })
    {
        Fixture f (edition);
        auto& about = A::aboutOverlay (f.e());
        f.e().showAboutOverlay();
        EXPECT_TRUE (about.isVisible());
        EXPECT_EQ (about.isTorvexMode(), edition == TestEdition::torvex);
        // Always-on-top children are left out of the comparison, because the tooltip window may
        // lie above the panel.
        EXPECT_EQ (topmostChild (f.e()), &about);

        // A later page change keeps it on top.
        f.e().setPage (EditorPage::output);
        // Switching pages with the panel open must not bring any of the page's controls in front
        // of it.
        EXPECT_EQ (topmostChild (f.e()), &about);
    }
}
