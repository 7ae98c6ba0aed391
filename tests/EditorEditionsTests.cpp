// Switching the edition from the editor: the output knob's toggle, the crossfade and its
// sounds, entering and leaving the game, the return pages and patches, and the editor's own
// keys, which every patch apply drops.
#include "EditorGameTestSupport.h"
#include "EditorKnobLook.h"
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"
#include "Patches.h"
#include "UiTestSupport.h"

#include <functional>

namespace
{
    using A = EditorTestAccess;
    using P = ProcessorTestAccess;
    using Fixture = EditorFixture;
    using Editor = QuiboltAudioProcessorEditor;

    // One past the last page, so it can't be mistaken for a real one. Passed when leaving the
    // game, it asks for the page kept at entry instead of a page named by the caller.
    constexpr int leaveToReturnPage = EditorPage::count;

    /** A user toggle of the output knob's alternate mode. */
    void toggleOutputKnob (Fixture& f)
    {
        // Goes through the knob itself, so what follows is the editor's answer to the knob. Tests
        // that want the switch without it call setMewlarkMode.
        A::knob (f.e(), EditorKnobs::output).toggleAltMode();
    }

    /** The switch sounds heard over some ticks, taken as the audio thread takes them. */
    struct Heard
    {
        // Counts and not flags, so that a sound raised twice is noticed.
        int on = 0, off = 0;
        int lastTick = -1; // the tick that raised the last one, counted from 1
    };

    Heard tickAndListen (Fixture& f, int ticks)
    {
        Heard heard;
        for (int i = 1; i <= ticks; ++i)
        {
            // The editor ticks first and the sounds are taken straight after, so a sound belongs
            // to the tick that raised it. Both are taken on each tick, whichever of them was
            // raised.
            f.tick();
            const bool on = P::takeMewlarkOnSound (*f.processor), off = P::takeMewlarkOffSound (*f.processor);
            heard.on += on ? 1 : 0;
            heard.off += off ? 1 : 0;
            if (on || off)
                heard.lastTick = i;
        }
        return heard;
    }

    float plainValue (QuiboltAudioProcessor& p, const char* id) { return getParameterValueById (p, id, -1.0f); }

    // A missing parameter gives an invalid child tree, whose property falls back to -1. Expected
    // values should therefore differ from -1.
    float patchValue (const juce::ValueTree& patch, const char* id)
    {
        return (float) patch.getChildWithProperty (StateKeys::paramId, juce::String (id)).getProperty (StateKeys::paramValue, -1.0f);
    }

    juce::ValueTree& state (Fixture& f) { return stateOf (*f.processor); }
}

TEST (EditorEditions, OutputKnobAndSetMewlarkModeLandWhereTheySay)
{
    // Each action runs from its start page; the sounds of all its ticks are counted.
    using Action = std::function<void (Fixture&, Heard&)>;
    // Adds to the running totals, so an action that ticks in the middle and the loop that ticks
    // after it are counted together.
    const auto listen = [] (Fixture& f, Heard& heard, int ticks)
    {
        const auto h = tickAndListen (f, ticks);
        heard.on += h.on;
        heard.off += h.off;
    };
    const Action toggle = [] (Fixture& f, Heard&) { toggleOutputKnob (f); };
    const Action onThenOff = [listen] (Fixture& f, Heard& heard)
    {
        toggleOutputKnob (f);
        // The crossfade takes 30 ticks, so 40 let the first sound play before the way back begins.
        // With fewer than 30 only the second direction would be heard.
        listen (f, heard, 40);
        toggleOutputKnob (f);
    };
    const Action onOutsidePatchOff = [listen] (Fixture& f, Heard& heard)
    {
        toggleOutputKnob (f);
        listen (f, heard, 40);
        // The return page is gone from the state after this, yet the table still expects OUTPUT,
        // so the editor has to remember the page apart from its key.
        f.processor->applyPatch (f.processor->copyCurrentPatch()); // a preset or the host: drops the editor's keys
        toggleOutputKnob (f);
    };
    const Action onStaleReturnPageOff = [listen] (Fixture& f, Heard& heard)
    {
        toggleOutputKnob (f);
        listen (f, heard, 40);
        // Here the key is present but names a page the base edition lacks. MAIN is expected, not
        // the OUTPUT the switch started from, so a key that exists wins over what the editor
        // remembers.
        state (f).setProperty (StateKeys::mewlarkReturnPage, EditorPage::delay, nullptr);
        toggleOutputKnob (f);
    };
    const Action offInTheGame = [] (Fixture& f, Heard&)
    {
        // Compare this with the next action: setMewlarkMode leaves both the game and Mewlark and
        // plays the off sound, while the knob leaves the game alone and stays in Mewlark without a
        // switch sound.
        f.e().setTorvexMode (true, true, leaveToReturnPage);
        f.e().setMewlarkMode (false);
    };
    const Action knobOffInTheGame = [] (Fixture& f, Heard&)
    {
        f.e().setTorvexMode (true, true, leaveToReturnPage);
        toggleOutputKnob (f);
    };

    // The expected values fall into two groups: edition and page hold as soon as the action
    // returns, while sounds and interval are checked after 40 more ticks.
    const struct
    {
        const char* what;
        TestEdition start;
        int startPage;
        Action action;
        bool mewlark;
        int page;
        int on, off;     // switch sounds over the whole run
        int interval;    // once the crossfade has settled
    } cases[] {
        { "on from OUTPUT", TestEdition::quibolt, EditorPage::output, toggle, true, EditorPage::main, 1, 0, 16 },
        { "on from OUTPUT, then off", TestEdition::quibolt, EditorPage::output, onThenOff, false, EditorPage::output, 1, 1, 100 },
        { "a patch from outside between", TestEdition::quibolt, EditorPage::output, onOutsidePatchOff, false, EditorPage::output, 1, 1, 100 },
        { "return page DELAY in the state", TestEdition::quibolt, EditorPage::output, onStaleReturnPageOff, false, EditorPage::main, 1, 1, 100 },
        { "off inside the game", TestEdition::mewlark, EditorPage::filter, offInTheGame, false, EditorPage::main, 0, 1, 100 },
        { "the knob off inside the game", TestEdition::mewlark, EditorPage::filter, knobOffInTheGame, true, EditorPage::output, 0, 0, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Fixture f (c.start);
        // Set before the action, because the page showing at the switch is the one kept for the
        // way back.
        f.e().setPage (c.startPage);
        Heard heard;
        c.action (f, heard);

        // No tick has run since the last switch, so these checks show what changes at once: the
        // edition, the page and the crossfade's target, but not yet its position.
        EXPECT_EQ (f.processor->isMewlarkModeEnabled(), c.mewlark);
        EXPECT_FALSE (A::torvexActive (f.e()));
        EXPECT_EQ (f.e().getCurrentPage(), c.page);
        EXPECT_FLOAT_EQ (A::editionCrossfadeTarget (f.e()), c.mewlark ? 1.0f : 0.0f);
        EXPECT_EQ (A::knob (f.e(), EditorKnobs::output).altMode, c.mewlark) << "the output knob stands for the edition";
        EXPECT_EQ (A::timerInterval (f.e()), 16) << "a switch from the editor runs at 16 ms";
        // The return page key exists just while the edition is Mewlark, also when the fixture
        // started there.
        EXPECT_EQ (state (f).hasProperty (StateKeys::mewlarkReturnPage), c.mewlark);

        // Ten ticks more than the crossfade needs, so the interval is read after it has dropped
        // back to 100 in the base edition or stayed at 16 in Mewlark.
        listen (f, heard, 40);
        EXPECT_EQ (heard.on, c.on);
        EXPECT_EQ (heard.off, c.off);
        EXPECT_EQ (A::timerInterval (f.e()), c.interval);
        EXPECT_FALSE (A::editionCrossfadeRunning (f.e()));
        EXPECT_FLOAT_EQ (A::orbPositionMix (f.e()), c.mewlark ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (A::knobMewlarkMix (f.e()), c.mewlark ? 1.0f : 0.0f);
    }
}

TEST (EditorEditions, SwitchSoundsComeWhenTheOrbArrives)
{
    // The sound once, on the 30th tick after the switch.
    {
        Fixture f (TestEdition::quibolt);
        toggleOutputKnob (f);
        // The mix moves by 1/30 a tick, so after 29 ticks the orb is just short of its target and
        // nothing may have sounded.
        auto heard = tickAndListen (f, 29);
        EXPECT_EQ (heard.on + heard.off, 0);
        EXPECT_EQ (A::timerInterval (f.e()), 16);
        heard = tickAndListen (f, 1);
        EXPECT_EQ (heard.on, 1);
        EXPECT_EQ (heard.off, 0);
        // Two further crossfade lengths: the sound must not come again once the orb rests.
        heard = tickAndListen (f, 60);
        EXPECT_EQ (heard.on + heard.off, 0) << "played twice";
    }

    // Reversed after ten ticks: only the final direction plays, when the orb is back.
    {
        Fixture f (TestEdition::quibolt);
        toggleOutputKnob (f);
        auto heard = tickAndListen (f, 10);
        toggleOutputKnob (f);
        heard = tickAndListen (f, 60);
        EXPECT_EQ (heard.on, 0);
        EXPECT_EQ (heard.off, 1);
        // Ten ticks carried the orb to 10/30, so ten ticks back bring it to 0. The way back takes
        // as long as the way already gone, not a full 30 ticks.
        EXPECT_EQ (heard.lastTick, 10);
        EXPECT_EQ (A::timerInterval (f.e()), 100);
        EXPECT_FALSE (f.processor->isMewlarkModeEnabled());
    }

    // A switch from outside (a host restore) crossfades silently at the editor's 16 ms, then
    // runs at the interval of the edition it reached.
    for (auto edition : { TestEdition::quibolt, TestEdition::mewlark })
    {
        Fixture f (edition);
        const bool toMewlark = edition == TestEdition::quibolt;
        // Called on the processor and not on the editor, which has to notice the new edition by
        // itself on its ticks.
        f.processor->switchMewlarkMode (toMewlark);
        auto heard = tickAndListen (f, 29);
        EXPECT_EQ (A::timerInterval (f.e()), 16) << "during the crossfade";
        // Together with the 29 before, 40 ticks have run and the crossfade is over. This count
        // covers just the last eleven, among them the one in which the orb arrives and a sound
        // would be due.
        heard = tickAndListen (f, 11);
        EXPECT_EQ (heard.on + heard.off, 0);
        EXPECT_EQ (A::timerInterval (f.e()), toMewlark ? 16 : 100);
        EXPECT_FLOAT_EQ (A::orbPositionMix (f.e()), toMewlark ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (A::knobMewlarkMix (f.e()), toMewlark ? 1.0f : 0.0f);
    }
}

TEST (EditorEditions, CrossfadeMovesTheOrbAndTheKnobsLook)
{
    for (int percent : { 100, 150, 200 })
    {
        Fixture f (TestEdition::quibolt, percent);
        const auto w = f.e().getWidth(), h = f.e().getHeight();
        EXPECT_EQ (A::orb (f.e()).getBounds(), getOrbBounds (w, h, 0.0f)) << percent;

        toggleOutputKnob (f);
        // Half of the 30 ticks, so the mix is 15/30 = 0.5. Fifteen additions of 1/30 leave a
        // rounding error, hence the tolerance below.
        tickAndListen (f, 15);
        EXPECT_NEAR (A::orbPositionMix (f.e()), 0.5f, 1.0e-5f);
        EXPECT_EQ (A::orb (f.e()).getBounds(), getOrbBounds (w, h, 0.5f)) << percent;
        EXPECT_NEAR (knobLook (A::knob (f.e(), 20), KnobProperties::mewlarkMix), 0.5, 1.0e-5);

        tickAndListen (f, 15);
        EXPECT_EQ (A::orb (f.e()).getBounds(), getOrbBounds (w, h, 1.0f)) << percent;
    }

    // The MAIN and OUTPUT knobs rest at 77 % in the base edition, at full strength in Mewlark;
    // every knob takes the Mewlark look.
    Fixture f (TestEdition::quibolt);
    const auto look = [&f] (int k) { return knobLook (A::knob (f.e(), k), KnobProperties::mewlarkMix); };
    const auto opacity = [&f] (int k) { return A::knob (f.e(), k).slider.getCurrentOpacity(); };
    for (int k : { 0, 3, 32, 35 })
        EXPECT_FLOAT_EQ (opacity (k), 0.77f) << k;
    // Knob 4 is neither on MAIN nor on OUTPUT and shows that the dimming is not applied to the
    // whole set.
    EXPECT_FLOAT_EQ (opacity (4), 1.0f);
    EXPECT_DOUBLE_EQ (knobLook (A::knob (f.e(), 0), KnobProperties::mewlarkMix, 0.0), 0.0);

    toggleOutputKnob (f);
    tickAndListen (f, 30);
    // The last step is held to the target, so after 30 ticks the mix is exactly 1 and needs no
    // tolerance.
    for (int k = 0; k < EditorKnobs::count; ++k)
        EXPECT_DOUBLE_EQ (look (k), 1.0) << k;
    for (int k : { 0, 3, 32, 35 })
        EXPECT_FLOAT_EQ (opacity (k), 1.0f) << k;
}

TEST (EditorEditions, LeavingMewlarkInTheGameLeavesTheGameSilentlyFirst)
{
    Fixture f (TestEdition::mewlark);
    // Two values mark the two sounds: 7 is the Mewlark sound before entry, and the -9 set later is
    // the game's. Each check below tells by the number which sound it found.
    setParameter (*f.processor, "startPitch", 7.0f);
    f.e().setPage (EditorPage::reverb);
    f.e().setTorvexMode (true, true, leaveToReturnPage);
    // Read after the entry, whose own sound has already moved it. If it is unchanged later, no
    // further transition sound was asked for.
    const auto entrySequence = P::transitionSoundSequence (*f.processor);
    ASSERT_EQ (P::transitionSoundKind (*f.processor), 1);
    setParameter (*f.processor, "startPitch", -9.0f); // the game's own sound

    f.e().setMewlarkMode (false);
    EXPECT_EQ (P::transitionSoundSequence (*f.processor), entrySequence) << "no exiting sound";
    EXPECT_FALSE (A::torvexExitTransitionActive (f.e()));
    EXPECT_FALSE (A::torvexActive (f.e()));
    // The fallback is true, so a missing key fails as well: the state has to say false outright.
    EXPECT_FALSE ((bool) state (f).getProperty (StateKeys::torvexMode, true));
    EXPECT_FALSE (A::knob (f.e(), EditorKnobs::output).altMode);
    // Leaving sorts the sounds into their slots: the one from before the entry goes to Mewlark and
    // the one played in the game to the game. Mixed up, the next switch to Mewlark would bring the
    // game's sound.
    EXPECT_FLOAT_EQ (patchValue (f.processor->getPatchSlot (QuiboltAudioProcessor::PatchSlot::mewlark), "startPitch"), 7.0f);
    EXPECT_FLOAT_EQ (patchValue (f.processor->getPatchSlot (QuiboltAudioProcessor::PatchSlot::torvex), "startPitch"), -9.0f);
    EXPECT_FALSE (state (f).hasProperty (StateKeys::torvexReturnPatchXml));

    // Mewlark again: the sound of the entry, not the game's.
    toggleOutputKnob (f);
    // Shows that the slot is really used: switching back loads the 7 stored there, although the
    // game last played -9.
    EXPECT_FLOAT_EQ (plainValue (*f.processor, "startPitch"), 7.0f);
}

TEST (EditorEditions, OutputKnobOffInTheGameLeavesOnlyTheGame)
{
    Fixture f (TestEdition::mewlark);
    setParameter (*f.processor, "startPitch", 5.0f);
    f.e().setTorvexMode (true, true, leaveToReturnPage);
    f.e().setPage (EditorPage::sparks);

    toggleOutputKnob (f);
    EXPECT_TRUE (A::knob (f.e(), EditorKnobs::output).altMode) << "the knob keeps its Mewlark look";
    // Kind 1 is the entry sound and kind 2 the exit sound, so here the game is left audibly,
    // unlike through setMewlarkMode.
    EXPECT_EQ (P::transitionSoundKind (*f.processor), 2);
    EXPECT_EQ (f.e().getCurrentPage(), EditorPage::output);
    EXPECT_TRUE (f.processor->isMewlarkModeEnabled());
    EXPECT_FALSE (A::torvexActive (f.e()));
    EXPECT_TRUE (A::torvexExitTransitionActive (f.e()));
    // The exit transition starts from this small level and not from 0, the level that an entry
    // sets.
    EXPECT_FLOAT_EQ (A::torvexOverlay (f.e()).getTransitionLevel(), 0.001f);
    EXPECT_FLOAT_EQ (plainValue (*f.processor, "startPitch"), 5.0f) << "the Mewlark sound of the entry is back";
}

TEST (EditorEditions, EnteringTwiceAndDuringTheExitTransition)
{
    Fixture f (TestEdition::mewlark);
    f.e().setPage (EditorPage::granular);
    f.e().setTorvexMode (true, true, leaveToReturnPage);
    const auto sequence = P::transitionSoundSequence (*f.processor);
    const auto number = A::torvexEntryNumber (f.e());
    // Marks the running frame. A new entry would start again at intensity 0.58, so finding 0.2
    // later proves that the second call did not restart the game.
    A::setGlitch (f.e(), 0.9f, 3.0f, 0.2f, 4, 1, 2, true);
    // A page other than the one at entry, so that a return page written again would show as DELAY
    // instead of GRANULAR.
    f.e().setPage (EditorPage::delay);

    // Already in: nothing changes but the timer.
    f.e().setTorvexMode (true, true, leaveToReturnPage);
    EXPECT_EQ (P::transitionSoundSequence (*f.processor), sequence);
    EXPECT_EQ (A::torvexEntryNumber (f.e()), number);
    EXPECT_FLOAT_EQ (A::glitchIntensity (f.e()), 0.2f);
    EXPECT_EQ ((int) state (f).getProperty (StateKeys::torvexReturnPage), EditorPage::granular);
    EXPECT_EQ (A::timerInterval (f.e()), 16);

    // Leaving with sound starts the exit transition; entering during it enters at once.
    f.e().setTorvexMode (false, true, EditorPage::output);
    ASSERT_TRUE (A::torvexExitTransitionActive (f.e()));
    f.e().setTorvexMode (true, true, leaveToReturnPage);
    EXPECT_TRUE (A::torvexActive (f.e()));
    EXPECT_FALSE (A::torvexExitTransitionActive (f.e()));
    EXPECT_FLOAT_EQ (A::torvexOverlay (f.e()).getTransitionLevel(), 0.0f);
    EXPECT_EQ (P::transitionSoundKind (*f.processor), 1);
    // The first exit landed on OUTPUT, so that is the page showing at the new entry, and it
    // replaces the GRANULAR of the first one.
    EXPECT_EQ ((int) state (f).getProperty (StateKeys::torvexReturnPage), EditorPage::output);

    // Outside Mewlark there is no game to enter.
    Fixture base (TestEdition::quibolt);
    base.e().setTorvexMode (true, true, leaveToReturnPage);
    EXPECT_FALSE (A::torvexActive (base.e()));
    // The refused entry must not leave a return patch behind, since that key stands for a running
    // game.
    EXPECT_FALSE (state (base).hasProperty (StateKeys::torvexReturnPatchXml));
}

TEST (EditorEditions, LeavingTheGameRestartsTheTimerAt16Ms)
{
    // However the timer ran before: an editor opened on a project in the game, whose timer
    // has been stopped here to show the restart.
    for (const bool withSound : { true, false })
    {
        SCOPED_TRACE (withSound ? "with sound" : "silently");
        Fixture f (TestEdition::torvex);
        EditorGameTestAccess::stopTimer (f.e());
        // An interval of 0 means the timer is stopped, so the 16 below can only come from leaving
        // the game.
        ASSERT_EQ (A::timerInterval (f.e()), 0);
        f.e().setTorvexMode (false, withSound, EditorPage::output);
        EXPECT_FALSE (A::torvexActive (f.e()));
        EXPECT_EQ (A::timerInterval (f.e()), 16);
    }
}

TEST (EditorEditions, EntriesWithSoundAreNumberedOverTheProcessorsLife)
{
    Fixture f (TestEdition::mewlark);
    // The silent second entry keeps the number at 1, and the next one with sound gets 2: silent
    // entries are not counted.
    const struct { bool withSound; int number; } entries[] { { true, 1 }, { false, 1 }, { true, 2 }, { true, 3 } };
    for (const auto& entry : entries)
    {
        f.e().setTorvexMode (true, entry.withSound, leaveToReturnPage);
        EXPECT_EQ (A::torvexEntryNumber (f.e()), entry.number);
        EXPECT_EQ (A::torvexEntrySoundPending (f.e()), entry.withSound);
        // A sequence of 0 means that no sound is awaited, so a silent entry must not keep the
        // number of an earlier one.
        EXPECT_EQ (A::torvexEntrySoundSequence (f.e()) != 0, entry.withSound);
        if (entry.withSound)
        {
            EXPECT_EQ (A::torvexEntrySoundSequence (f.e()), P::transitionSoundSequence (*f.processor));
        }
        // The game has to be left between the entries, because entering while already in it
        // changes nothing but the timer.
        f.e().setTorvexMode (false, false, leaveToReturnPage);
    }

    // A new editor on the same processor goes on counting.
    f.editor = std::make_unique<QuiboltAudioProcessorEditor> (*f.processor);
    f.e().setTorvexMode (true, true, leaveToReturnPage);
    // Three entries with sound came before, so the fourth gets 4. A count kept in the editor alone
    // would begin again at 1.
    EXPECT_EQ (A::torvexEntryNumber (f.e()), 4);
}

TEST (EditorEditions, ReturnKeysExistExactlyWhileTheGameRuns)
{
    Fixture f (TestEdition::mewlark);
    setParameter (*f.processor, "dropTime", 0.8f);
    f.e().setPage (EditorPage::filter);
    A::sparksEnabled (f.e()) = false;
    // The switch lives both in the editor and in the state. Setting the member doesn't write the
    // key, so the test sets the two together.
    state (f).setProperty (StateKeys::sparksOn, false, nullptr);

    f.e().setTorvexMode (true, false, leaveToReturnPage);
    const auto xml = state (f).getProperty (StateKeys::torvexReturnPatchXml).toString();
    EXPECT_TRUE (xml.startsWith ("<?xml")) << xml.substring (0, 40);
    EXPECT_TRUE (xml.contains ("\r\n"));
    // The text in the state and the tree the editor holds must describe the same patch, since a
    // reopened project has just the text to restore from.
    EXPECT_TRUE (parsePatchXml (xml).isEquivalentTo (A::torvexReturnPatch (f.e())));
    EXPECT_FLOAT_EQ (patchValue (parsePatchXml (xml), "dropTime"), 0.8f);
    EXPECT_EQ ((int) state (f).getProperty (StateKeys::torvexReturnPage), EditorPage::filter);
    EXPECT_FALSE ((bool) state (f).getProperty (StateKeys::torvexReturnSparksOn));
    EXPECT_TRUE (A::sparksEnabled (f.e())) << "the game has its sparks";
    EXPECT_TRUE ((bool) state (f).getProperty (StateKeys::sparksOn));

    f.e().setTorvexMode (false, false, leaveToReturnPage);
    // The three keys go together. One left behind would describe a game that no longer runs.
    for (auto* key : { StateKeys::torvexReturnPatchXml, StateKeys::torvexReturnPage, StateKeys::torvexReturnSparksOn })
        EXPECT_FALSE (state (f).hasProperty (key)) << key;
    EXPECT_FALSE (A::torvexReturnPatch (f.e()).isValid());
    EXPECT_EQ (f.e().getCurrentPage(), EditorPage::filter);
    EXPECT_FALSE (A::sparksEnabled (f.e()));
    // With true as the fallback, this fails unless the key is there and says false, so the choice
    // from before the entry has been written back.
    EXPECT_FALSE ((bool) state (f).getProperty (StateKeys::sparksOn, true));
    EXPECT_FLOAT_EQ (plainValue (*f.processor, "dropTime"), 0.8f);
}

TEST (EditorEditions, EntryStartsTheGameFrameFromTheEditorsRandom)
{
    Fixture f (TestEdition::mewlark);
    auto& random = A::editorRandom (f.e());

    // Whatever the knob colours draw comes first, then the two hues.
    random.setSeed (77);
    A::randomiseKnobColours (f.e());
    // A generator's current seed is its whole state, so this copy goes on exactly where the knob
    // colours stopped. The editor's own is then set back to 77, and entry has to make the same
    // draws in the same order to match: the colours once, then the hue, then the target hue.
    juce::Random expected (random.getSeed());
    random.setSeed (77);

    f.e().setTorvexMode (true, true, leaveToReturnPage);
    const auto g = A::gameStart (f.e());
    EXPECT_FLOAT_EQ (g.glitchHue, expected.nextFloat());
    EXPECT_FLOAT_EQ (g.glitchTargetHue, expected.nextFloat());
    EXPECT_EQ (g.glitchModeTicks, 1);
    EXPECT_FALSE (g.glitchFastMode);
    EXPECT_EQ (g.glitchFlashTicks + g.glitchBurstTicks + g.glitchHueJumps, 0);
    EXPECT_FLOAT_EQ (g.glitchPhase, 0.0f);
    EXPECT_FLOAT_EQ (g.glitchIntensity, 0.58f);
    EXPECT_EQ (g.frameTicks + g.damageGraceTicks, 0);
    EXPECT_FALSE (A::torvexOverlay (f.e()).isGlitchActive());
}

TEST (EditorEditions, TheGamesSparkAmountSetsTheThirdBackgroundAtOnce)
{
    // The mix is the amount less 1, held at 0 from below: 0.5 gives 0, 1.5 gives 0.5 and 2.0 gives
    // 1. The latch is set in the two rows with a mix above 0, and arming is off just at the full
    // amount.
    const struct { float amount; float mix; bool latched, armed; } cases[] {
        { 0.5f, 0.0f, false, true }, { 1.5f, 0.5f, true, true }, { 2.0f, 1.0f, true, false },
    };
    for (const auto& c : cases)
    {
        Fixture f (TestEdition::mewlark);
        // The amount of the game's own sound, which entry applies before reading it.
        f.e().setTorvexMode (true, false, leaveToReturnPage);
        // Set inside the game, so that leaving stores it with the game's sound and the next entry
        // brings it back.
        setParameter (*f.processor, "torvexSparkAmount", c.amount);
        f.e().setTorvexMode (false, true, leaveToReturnPage);
        f.e().setTorvexMode (true, false, leaveToReturnPage);

        const auto g = A::gameStart (f.e());
        SCOPED_TRACE (c.amount);
        // Mix and target are equal without a tick having run, so the background stands at its
        // level from the first frame and doesn't fade in.
        EXPECT_FLOAT_EQ (g.altBackgroundMix, c.mix);
        EXPECT_FLOAT_EQ (g.altBackgroundTarget, c.mix);
        EXPECT_FLOAT_EQ (g.lastSparkAmount, c.amount);
        EXPECT_EQ (g.altBackgroundLatched, c.latched);
        EXPECT_EQ ((bool) state (f).getProperty (StateKeys::torvexAltBackgroundLatched), c.latched);
        EXPECT_EQ (g.reallyWinningArmed, c.armed);

        // Leaving aims the level at 0; the exit transition fades it.
        f.e().setTorvexMode (false, true, leaveToReturnPage);
        EXPECT_FLOAT_EQ (A::gameStart (f.e()).altBackgroundTarget, 0.0f);
        // No tick has followed the exit, so only the target has changed and the level is still the
        // old one.
        EXPECT_FLOAT_EQ (A::gameStart (f.e()).altBackgroundMix, c.mix);
    }
}

TEST (EditorEditions, AProjectSavedInTheGameLeavesItAfterReopening)
{
    // With a broken return patch there is nothing to restore, so the game's -6 stays. The pair
    // shows that leaving still works then, with the sound as the only loss.
    const struct { const char* what; bool brokenXml; float startPitchAfter; } cases[] {
        { "return patch kept", false, 4.0f }, { "broken return patch", true, -6.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Lives outside the inner block, so the saved bytes are all that passes from the first
        // processor to the second.
        juce::MemoryBlock project;
        {
            Fixture f (TestEdition::mewlark);
            setParameter (*f.processor, "startPitch", 4.0f);
            f.e().setPage (EditorPage::reverb);
            A::sparksEnabled (f.e()) = false;
            state (f).setProperty (StateKeys::sparksOn, false, nullptr);
            f.e().setTorvexMode (true, true, leaveToReturnPage);
            setParameter (*f.processor, "startPitch", -6.0f);
            // Damages the state's text alone. The first editor still holds an intact patch, but it
            // is destroyed before saving, so the reopened project meets the broken one.
            if (c.brokenXml)
                state (f).setProperty (StateKeys::torvexReturnPatchXml, "<PARAMETERS><PARAM id=", nullptr);
            f.editor.reset();
            f.processor->getStateInformation (project);
        }

        // Deleted so that nothing the first processor may have left there reaches the second,
        // which has to find the game in the project.
        getModeSettingFile().deleteFile();
        QuiboltAudioProcessor processor;
        processor.setStateInformation (project.getData(), (int) project.getSize());
        QuiboltAudioProcessorEditor editor (processor);
        // The new editor has to take up the game in its constructor, as no entry is made here.
        // Without it the exit below would test nothing.
        ASSERT_TRUE (A::torvexActive (editor));

        editor.setTorvexMode (false, false, leaveToReturnPage);
        EXPECT_FALSE (A::torvexActive (editor));
        EXPECT_FLOAT_EQ (getParameterValueById (processor, "startPitch", 0.0f), c.startPitchAfter);
        // Page and sparks have keys of their own, so they come back in both cases, also when the
        // patch can't be read.
        EXPECT_EQ (editor.getCurrentPage(), EditorPage::reverb);
        EXPECT_FALSE (A::sparksEnabled (editor));
        EXPECT_FALSE ((bool) stateOf (processor).getProperty (StateKeys::sparksOn, true));
        EXPECT_FALSE (stateOf (processor).hasProperty (StateKeys::torvexReturnPatchXml));
    }
}

TEST (EditorEditions, PagesAfterLeavingAMode)
{
    // A page named by the caller wins over the kept one: OUTPUT with FILTER kept shows OUTPUT. The
    // count value falls back to the kept page. SPARKS, which belongs to the game, turns into MAIN
    // whichever way it came.
    const struct { int page, returnPage, shown; } game[] {
        { EditorPage::output, EditorPage::filter, EditorPage::output },
        { leaveToReturnPage, EditorPage::delay, EditorPage::delay },
        { leaveToReturnPage, EditorPage::sparks, EditorPage::main },
        { leaveToReturnPage, leaveToReturnPage, EditorPage::main },
        { EditorPage::sparks, EditorPage::output, EditorPage::main },
    };
    for (const auto& c : game)
        EXPECT_EQ (pageAfterLeavingGame (c.page, c.returnPage), c.shown) << c.page << " " << c.returnPage;

    // The base edition has MAIN and OUTPUT only.
    const struct { int returnPage, shown; } mewlark[] {
        { EditorPage::main, EditorPage::main }, { EditorPage::output, EditorPage::output }, { EditorPage::delay, EditorPage::main },
        { EditorPage::sparks, EditorPage::main }, { leaveToReturnPage, EditorPage::main }, { -1, EditorPage::main },
    };
    // Values outside the page range, -1 and the count, end on MAIN just as DELAY does, so a bad
    // number in a project can't select a page that doesn't exist.
    for (const auto& c : mewlark)
        EXPECT_EQ (pageAfterLeavingMewlark (c.returnPage), c.shown) << c.returnPage;

    // A return page of SPARKS saved in a project lands on MAIN.
    Fixture f (TestEdition::torvex);
    state (f).setProperty (StateKeys::torvexReturnPage, EditorPage::sparks, nullptr);
    // The key has to be written before this, because the new editor takes the return page from the
    // state. The new editor is built before the assignment destroys the old one, so both exist for
    // a moment.
    f.editor = std::make_unique<QuiboltAudioProcessorEditor> (*f.processor);
    f.e().setTorvexMode (false, false, leaveToReturnPage);
    EXPECT_EQ (f.e().getCurrentPage(), EditorPage::main);
}

TEST (EditorEditions, EditorKeysSurviveEverySwitch)
{
    // Not the usual 100, so a scale key that was lost and written again with a default would be
    // noticed.
    Fixture f (TestEdition::quibolt, 150);
    // The members are set along with their keys because the editor writes its own values back
    // after a patch is applied. With the key alone changed, the old member would overwrite it.
    A::voiceoversEnabled (f.e()) = false;
    state (f).setProperty (StateKeys::torvexVoiceoversOn, false, nullptr);
    A::altBackgroundLatched (f.e()) = true;
    state (f).setProperty (StateKeys::torvexAltBackgroundLatched, true, nullptr);
    f.e().setPage (EditorPage::output);

    const auto expectKeys = [&f] (const char* after, bool returnPage)
    {
        SCOPED_TRACE (after);
        EXPECT_EQ ((int) state (f).getProperty (StateKeys::uiScalePercent, -1), 150);
        EXPECT_FALSE ((bool) state (f).getProperty (StateKeys::torvexVoiceoversOn, true));
        // Compared with the editor's member and not with a fixed value, since entering the game
        // may itself change the latch. What counts is that state and editor agree.
        EXPECT_EQ (state (f).getProperty (StateKeys::torvexAltBackgroundLatched, juce::var()),
                   juce::var (A::altBackgroundLatched (f.e())));
        EXPECT_EQ (state (f).hasProperty (StateKeys::mewlarkReturnPage), returnPage);
        if (returnPage)
        {
            EXPECT_EQ ((int) state (f).getProperty (StateKeys::mewlarkReturnPage), EditorPage::output);
        }
    };

    toggleOutputKnob (f);
    expectKeys ("Mewlark on", true);
    f.e().setTorvexMode (true, true, leaveToReturnPage);
    expectKeys ("into the game", true);
    f.e().setTorvexMode (false, true, leaveToReturnPage);
    expectKeys ("out of the game", true);
    f.e().setTorvexMode (true, false, leaveToReturnPage);
    // Leaves the game and Mewlark in one call, so the edition's return page is used up here and
    // its key has to go, while the other keys stay.
    f.e().setMewlarkMode (false);
    expectKeys ("Mewlark off from the game", false);
    EXPECT_EQ (f.e().getCurrentPage(), EditorPage::output);

    // A new editor in Mewlark keeps the return page through its own applies.
    toggleOutputKnob (f);
    // The new editor knows the return page only from the state. It has to read it before its first
    // patch apply drops the key, or it could not write it back.
    f.editor = std::make_unique<QuiboltAudioProcessorEditor> (*f.processor);
    f.e().setTorvexMode (true, false, leaveToReturnPage);
    expectKeys ("a new editor into the game", true);
}

TEST (EditorEditions, StopAllDropsTheWaitingEntryFlash)
{
    Fixture f (TestEdition::mewlark);
    f.e().setTorvexMode (true, true, leaveToReturnPage);
    // Both are checked first, since the checks at the end would also pass if no flash had ever
    // been waiting.
    ASSERT_TRUE (A::torvexEntrySoundPending (f.e()));
    ASSERT_NE (A::torvexEntrySoundSequence (f.e()), 0);

    auto& panic = A::panicButton (f.e());
    // A press without a release is enough, because the button acts on mouse down.
    panic.mouseDown (UiTest::mouseEvent (panic, panic.getLocalBounds().getCentre().toFloat(), UiTest::leftButton));
    EXPECT_TRUE (P::stopRequested (*f.processor));
    EXPECT_FALSE (A::torvexEntrySoundPending (f.e()));
    EXPECT_EQ (A::torvexEntrySoundSequence (f.e()), 0);
}

TEST (EditorEditions, CrossfadeStepMovesBothMixesWithoutOvershoot)
{
    // In the second row 0.98 + 1/30 would be 1.013, so the step ends at 1 and reports the arrival.
    // The last row shows that a running crossfade already at its target arrives without moving,
    // and the third that a resting one never reports it.
    const struct { float orb, target, knob; bool mewlark, running; float orbAfter, knobAfter; bool orbMoved, knobsMoved, arrived; } cases[] {
        { 0.0f, 1.0f, 0.0f, true, true, 1.0f / 30.0f, 1.0f / 30.0f, true, true, false },
        { 0.98f, 1.0f, 0.99f, true, true, 1.0f, 1.0f, true, true, true },
        { 1.0f, 1.0f, 1.0f, true, false, 1.0f, 1.0f, false, false, false },
        { 0.5f, 0.0f, 0.5f, false, true, 0.5f - 1.0f / 30.0f, 0.5f - 1.0f / 30.0f, true, true, false },
        // The knobs follow the processor's edition, whatever the orb is aiming at.
        { 0.5f, 1.0f, 0.5f, false, true, 0.5f + 1.0f / 30.0f, 0.5f - 1.0f / 30.0f, true, true, false },
        { 0.0f, 0.0f, 0.0f, false, true, 0.0f, 0.0f, false, false, true },
    };
    for (const auto& c : cases)
    {
        // A pure step from the given values to the next, so it is tested without an editor, and
        // the two mixes can be given opposite directions.
        const auto t = stepEditionCrossfade (c.orb, c.target, c.knob, c.mewlark, c.running);
        SCOPED_TRACE (juce::String (c.orb) + " -> " + juce::String (c.target));
        EXPECT_FLOAT_EQ (t.orbPositionMix, c.orbAfter);
        EXPECT_FLOAT_EQ (t.knobMewlarkMix, c.knobAfter);
        EXPECT_EQ (t.orbMoved, c.orbMoved);
        EXPECT_EQ (t.knobsMoved, c.knobsMoved);
        EXPECT_EQ (t.arrived, c.arrived);
    }
}
