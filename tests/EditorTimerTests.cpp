// The editor's timer: knob modes following their flags, and the editor following edition,
// sparks and game-mode changes made outside it.
#include "EditorGameTestSupport.h"
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "QuibPalette.h"
#include "UiTestSupport.h"

namespace
{
    using A = EditorTestAccess;
    using G = EditorGameTestAccess;

    using Fixture = EditorFixture;
}

// Calls the sync helper directly with a local atomic standing for the flag, so the processor's own
// flag parameter can change only if the helper writes it.
TEST (EditorTimer, SyncKnobAltModeFollowsTheFlag)
{
    Fixture f (TestEdition::mewlark);
    // In five rows the starting mode is the opposite of the expected one, so a helper that did
    // nothing would fail them. The threshold includes 0.5: a flag of 0.5 turns the alternate mode
    // on, 0.4999 turns it off. The knob 39 row starts and stays in main mode, to show that even a
    // flag of 1 can't switch a knob with no alternate parameter.
    const struct { const char* what; int knob; bool before; bool hasFlag; float flag; bool after; } cases[] {
        { "flag 0", 4, true, true, 0.0f, false },
        { "flag 0.5", 4, false, true, 0.5f, true },
        { "flag 1", 4, false, true, 1.0f, true },
        { "flag just under 0.5", 4, true, true, 0.4999f, false },
        { "no alternate parameter", 39, false, true, 1.0f, false },
        { "missing flag reads 0", 4, true, false, 1.0f, false },
    };
    for (const auto& c : cases)
    {
        auto& knob = A::knob (f.e(), c.knob);
        knob.setAltMode (c.before, false);
        // Read after setAltMode, so that the comparison below covers the sync alone. If the knob's
        // flag id names no parameter, both reads give -1 and the comparison still holds.
        const float flagBefore = getParameterValueById (*f.processor, knob.altFlagParameterId, -1.0f);

        std::atomic<float> flag { c.flag };
        // A null pointer is a legal argument and counts as a flag of 0: the last row starts in
        // alternate mode and must come back to main.
        A::syncKnobAltMode (knob, c.hasFlag ? &flag : nullptr);
        EXPECT_EQ (knob.altMode, c.after) << c.what;
        EXPECT_EQ (knob.getDisplayedParameterId(), c.after ? knob.altParameterId : knob.mainParameterId) << c.what;
        EXPECT_EQ (getParameterValueById (*f.processor, knob.altFlagParameterId, -1.0f), flagBefore) << c.what << ": wrote the flag";
    }
}

TEST (EditorTimer, KnobTwoFollowsDropSyncEverywhereTheRestOnlyInMewlark)
{
    for (auto edition : { TestEdition::quibolt, TestEdition::mewlark })
    {
        Fixture f (edition);
        const bool mewlark = edition == TestEdition::mewlark;
        // The same four flags are raised in both passes, so the edition is the only thing that can
        // make knobs 12, 4 and 14 differ.
        setParameter (*f.processor, "dropSync", 1.0f);
        setParameter (*f.processor, "delaySync", 1.0f);
        setParameter (*f.processor, "grainAttackAlt", 1.0f);
        setParameter (*f.processor, "delayStereoMode", 1.0f);
        f.tick();
        EXPECT_TRUE (A::knob (f.e(), 2).altMode) << mewlark;
        EXPECT_EQ (A::knob (f.e(), 12).altMode, mewlark);
        EXPECT_EQ (A::knob (f.e(), 4).altMode, mewlark);
        EXPECT_EQ (A::knob (f.e(), 14).altMode, mewlark);

        // The other three flags stay at 1, so knob 2 has to leave its alternate mode because of
        // dropSync alone.
        setParameter (*f.processor, "dropSync", 0.0f);
        f.tick();
        EXPECT_FALSE (A::knob (f.e(), 2).altMode);
    }
}

TEST (EditorTimer, DuringADelayTransitionTheStereoKnobsKeepTheirModes)
{
    Fixture f (TestEdition::mewlark);
    setParameter (*f.processor, "delayTimeStereoAlt", 1.0f);
    setParameter (*f.processor, "delayStereoMode", 1.0f);
    // This first tick puts the knobs into alternate mode while no transition runs; without it the
    // checks after the transition would have no mode to see kept.
    f.tick();
    EXPECT_TRUE (A::knob (f.e(), 16).altMode);
    EXPECT_TRUE (A::knob (f.e(), 14).altMode);

    // Set before the flags drop and before the next tick, because a tick outside a transition
    // would follow both flags down to 0. Only the marker is set here; no real transition is
    // started.
    A::delayStereoTransitionActive (f.e()) = true;
    setParameter (*f.processor, "delayTimeStereoAlt", 0.0f);
    setParameter (*f.processor, "delayStereoMode", 0.0f);
    f.tick();
    EXPECT_TRUE (A::knob (f.e(), 16).altMode);
    EXPECT_TRUE (A::knob (f.e(), 17).altMode);
    EXPECT_TRUE (A::knob (f.e(), 14).altMode);
}

TEST (EditorTimer, EditionChangedOutsideKeepsOutputAndLeavesOtherPages)
{
    // Into Mewlark from outside on OUTPUT: the target moves in one tick, the page stays, and
    // the timer runs at Mewlark's 16 ms.
    {
        Fixture f (TestEdition::quibolt);
        f.e().setPage (EditorPage::output);
        // Switches the processor and not the editor, so the editor can learn of the new edition
        // only from its own tick.
        f.processor->switchMewlarkMode (true);
        f.tick();
        EXPECT_FLOAT_EQ (A::editionCrossfadeTarget (f.e()), 1.0f);
        EXPECT_EQ (f.e().getCurrentPage(), EditorPage::output);
        EXPECT_TRUE (A::knob (f.e(), EditorKnobs::output).altMode);
        EXPECT_TRUE (A::previousPageButton (f.e()).isVisible());
        EXPECT_EQ (A::timerInterval (f.e()), 16);
    }

    // Out of Mewlark from outside on FILTER: MAIN on the next tick.
    {
        Fixture f (TestEdition::mewlark);
        f.e().setPage (EditorPage::filter);
        f.processor->switchMewlarkMode (false);
        f.tick();
        EXPECT_FLOAT_EQ (A::editionCrossfadeTarget (f.e()), 0.0f);
        EXPECT_EQ (f.e().getCurrentPage(), EditorPage::main);
        EXPECT_FALSE (A::knob (f.e(), EditorKnobs::output).altMode);
        // The page value alone would not show that the components were laid out again, so a knob
        // that MAIN shows and one that it hides are checked too.
        EXPECT_TRUE (A::knob (f.e(), 0).isVisible());
        EXPECT_FALSE (A::knob (f.e(), 8).isVisible());
        EXPECT_TRUE (A::navLeftButton (f.e()).isVisible());

        // Only the tick of the change lays the page out again.
        A::knob (f.e(), 0).setVisible (false);
        // Knob 0 was hidden by hand although MAIN shows it. A second layout pass would make it
        // visible again, so finding it still hidden proves that this tick ran none.
        f.tick();
        EXPECT_FALSE (A::knob (f.e(), 0).isVisible()) << "a later tick ran the layout pass again";
    }
}

TEST (EditorTimer, SparksSwitchedOffOutsideClearTheSparks)
{
    Fixture f (TestEdition::mewlark);
    auto& sparks = A::sparkOverlay (f.e());
    sparks.emitSparks ({ 100.0f, 100.0f }, { 200.0f, 100.0f }, juce::Colours::white, 20, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f);
    // Without live sparks here, the empty list after the tick would prove nothing.
    ASSERT_FALSE (sparks.getSparks().empty());

    stateOf (*f.processor).setProperty (StateKeys::sparksOn, false, nullptr);
    f.tick();
    EXPECT_FALSE (A::sparksEnabled (f.e()));
    EXPECT_TRUE (sparks.getSparks().empty());

    stateOf (*f.processor).setProperty (StateKeys::sparksOn, true, nullptr);
    f.tick();
    EXPECT_TRUE (A::sparksEnabled (f.e()));
    EXPECT_TRUE (sparks.getSparks().empty()) << "switching sparks on launches none";
}

TEST (EditorTimer, GameSwitchedOffOutsideOnSparksShowsMain)
{
    Fixture f (TestEdition::torvex);
    ASSERT_TRUE (A::torvexActive (f.e()));
    f.e().setPage (EditorPage::sparks);
    ASSERT_EQ (f.e().getCurrentPage(), EditorPage::sparks);
    // Gives the glitch a known intensity of 0.7, so that the 0 expected after the tick must come
    // from a reset.
    A::setGlitch (f.e(), 0.3f, 12.0f, 0.7f, 5, 2, 3, true);
    A::sparkOverlay (f.e()).emitSparks ({ 100.0f, 100.0f }, { 200.0f, 100.0f }, juce::Colours::white, 5, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f);

    // Only the state's property changes. The processor stays in Mewlark, which the fixture
    // switched on before it entered the game.
    stateOf (*f.processor).setProperty (StateKeys::torvexMode, false, nullptr);
    f.tick();
    EXPECT_FALSE (A::torvexActive (f.e()));
    EXPECT_EQ (f.e().getCurrentPage(), EditorPage::main);
    EXPECT_FALSE (A::orb (f.e()).isTorvexMode());
    EXPECT_TRUE (A::sparkOverlay (f.e()).getSparks().empty());
    EXPECT_FLOAT_EQ (A::glitchIntensity (f.e()), 0.0f);
    EXPECT_FALSE (A::scoreButton (f.e()).isVisible());
    EXPECT_TRUE (A::knob (f.e(), 0).isVisible());
    EXPECT_EQ (A::panicButton (f.e()).getIconColour(), QuibPalette::accentColour) << "the page's game colour stayed";
    EXPECT_EQ (A::nextPageButton (f.e()).getIconColour(), QuibPalette::accentColour);

    // And back on from outside: the game's look returns on the next tick.
    stateOf (*f.processor).setProperty (StateKeys::torvexMode, true, nullptr);
    f.tick();
    EXPECT_TRUE (A::torvexActive (f.e()));
    EXPECT_TRUE (A::orb (f.e()).isTorvexMode());
}

TEST (EditorTimer, GameChangedOutsideIsLaidOutAtOnce)
{
    // A host restore into the game and out of it again, on FILTER.
    Fixture f (TestEdition::mewlark);
    f.e().setPage (EditorPage::filter);
    // Counts the knobs whose outline is not the accent colour. Each knob adds 0 or 1, so
    // EditorKnobs::count means that all of them wear game colours and 0 that none does.
    const auto outlines = [&f]
    {
        int coloured = 0;
        for (int k = 0; k < EditorKnobs::count; ++k)
            coloured += GameTest::outline (A::knob (f.e(), k)) != QuibPalette::accentColour ? 1 : 0;
        return coloured;
    };

    stateOf (*f.processor).setProperty (StateKeys::torvexMode, true, nullptr);
    f.tick();
    ASSERT_TRUE (A::torvexActive (f.e()));
    EXPECT_EQ (A::panicButton (f.e()).getIconColour(), juce::Colour (0xffffd83d)) << "FILTER's game colour";
    EXPECT_EQ (A::nextPageButton (f.e()).getIconColour(), juce::Colour (0xffffd83d));
    // The first flag stays true through both halves of the test, as the edition remains Mewlark;
    // only the second follows the game.
    EXPECT_EQ (A::miniDisplay (f.e()).getTooltip(), getMiniDisplayTooltip ({ true, true }));
    EXPECT_TRUE (A::scoreButton (f.e()).isVisible());
    EXPECT_EQ (outlines(), EditorKnobs::count) << "the knobs take their game colours";
    EXPECT_EQ (A::timerInterval (f.e()), 16);

    stateOf (*f.processor).setProperty (StateKeys::torvexMode, false, nullptr);
    f.tick();
    ASSERT_FALSE (A::torvexActive (f.e()));
    // FILTER survives the end of the game, whereas the SPARKS page gives way to MAIN.
    EXPECT_EQ (f.e().getCurrentPage(), EditorPage::filter);
    EXPECT_EQ (A::panicButton (f.e()).getIconColour(), QuibPalette::accentColour);
    EXPECT_EQ (A::nextPageButton (f.e()).getIconColour(), QuibPalette::accentColour);
    EXPECT_EQ (A::miniDisplay (f.e()).getTooltip(), getMiniDisplayTooltip ({ true, false }));
    EXPECT_FALSE (A::scoreButton (f.e()).isVisible());
    EXPECT_EQ (outlines(), 0);
    // Leaving the game does not slow the timer, because Mewlark runs at 16 ms as well.
    EXPECT_EQ (A::timerInterval (f.e()), 16);
}

TEST (EditorTimer, GameEndedOutsideGivesEveryKnobItsAccentBack)
{
    // An editor opened in the game has its knobs in the game's colours; the game ends in a
    // host restore, on a page that stays.
    Fixture f (TestEdition::torvex);
    f.e().setPage (EditorPage::reverb);
    // The stored colours must exist first, since the test ends by expecting them to be gone.
    ASSERT_FALSE (G::knobColours (f.e()).empty());
    for (int k = 0; k < EditorKnobs::count; ++k)
        ASSERT_NE (GameTest::outline (A::knob (f.e(), k)), QuibPalette::accentColour) << "knob " << k;

    stateOf (*f.processor).setProperty (StateKeys::torvexMode, false, nullptr);
    f.tick();
    ASSERT_FALSE (A::torvexActive (f.e()));
    // Goes through every knob, not just those of the REVERB page, so a restore limited to the
    // visible knobs would fail.
    for (int k = 0; k < EditorKnobs::count; ++k)
        EXPECT_EQ (GameTest::outline (A::knob (f.e(), k)), QuibPalette::accentColour) << "knob " << k;
    EXPECT_TRUE (G::knobColours (f.e()).empty());
}

TEST (EditorTimer, ButtonsShowTheirParameters)
{
    Fixture f (TestEdition::torvex);
    // Each parameter goes on and then off in the same editor, so the off row also checks that the
    // caption and toggle left by the on row are undone. The button is given as an accessor
    // function, which lets one loop serve all three.
    const struct { const char* id; float value; juce::TextButton& (*button) (QuiboltAudioProcessorEditor&); const char* text; bool on; } cases[] {
        { "torvexSparkDuality", 1.0f, &A::dualityButton, "DUALITY ON", true },
        { "torvexSparkDuality", 0.0f, &A::dualityButton, "DUALITY", false },
        { "delayPingPong", 1.0f, &A::pingPongButton, "PING ON", true },
        { "delayPingPong", 0.0f, &A::pingPongButton, "PING PONG", false },
        { "delaySync", 1.0f, &A::delaySyncButton, "SYNC", true },
        { "delaySync", 0.0f, &A::delaySyncButton, "FREE", false },
    };
    for (const auto& c : cases)
    {
        setParameter (*f.processor, c.id, c.value);
        f.tick();
        EXPECT_EQ (c.button (f.e()).getButtonText(), juce::String (c.text)) << c.id << " " << c.value;
        EXPECT_EQ (c.button (f.e()).getToggleState(), c.on) << c.id << " " << c.value;
    }

    // The base edition's tick leaves the DELAY buttons alone.
    Fixture base (TestEdition::quibolt);
    // The parameter is 1, yet the caption must remain the off text, "PING PONG". In the game the
    // same value gives "PING ON" after one tick.
    setParameter (*base.processor, "delayPingPong", 1.0f);
    base.tick();
    EXPECT_EQ (A::pingPongButton (base.e()).getButtonText(), juce::String ("PING PONG"));
}
