/*
 * Exercises the life of a patch, a ValueTree whose children each pair an "id" with a "value":
 * applying it to a processor, capturing it from the live state and storing it in a slot. A test
 * that needs a processor builds its own with makeProcessor, so no state passes between tests. The
 * flag picks the edition: after an apply, mewlarkMode is on for true and off for false. Tests that
 * look for a reset first move the live state away from the expected result, since an apply that
 * did nothing would otherwise pass too.
 */
#include <gtest/gtest.h>

#include "StateTestHelpers.h"

using namespace StateTest;

namespace
{
    // Walks the patch's own children, so a parameter the patch lacks is not counted and a tree
    // without children gives 0. The embedded-patch test therefore checks the number of children
    // separately.
    int countDifferencesFromDefaults (const juce::ValueTree& patch, QuiboltAudioProcessor& p)
    {
        int n = 0;
        for (const auto& child : patch)
        {
            const auto id = child.getProperty ("id").toString();
            // The tolerance below is relative for defaults above 1 in size and absolute under
            // that: a default of 500 allows 0.0005 either way, a default of 0 allows 0.000001.
            const auto given = (double) child.getProperty ("value");
            const auto byDefault = (double) defaultValue (p, id.toRawUTF8());
            // Skewed defaults come back from the normalised range a few ulps off.
            if (std::abs (given - byDefault) > 1.0e-6 * std::max (1.0, std::abs (byDefault)))
                ++n;
        }
        return n;
    }
}

TEST (Patch, NamingOneParameterResetsEveryOtherToItsDefault)
{
    auto p = makeProcessor (false);
    // These edits give the apply something to undo; each of them has to be gone afterwards
    // although the patch mentions only startPitch.
    set (*p, "endPitch", 3.0f);
    set (*p, "filterCutoff", 500.0f);
    set (*p, "lfo2Target", 5.0f);
    set (*p, "torvexSparkAmount", 2.0f);

    p->applyPatch (patchWith ({ { "startPitch", 5.0 } }));

    for (auto& [id, v] : snapshot (*p))
        EXPECT_EQ (v, id == "startPitch" ? 5.0f : defaultValue (*p, id.toRawUTF8())) << id;
}

// The {} is an invalid ValueTree, with no type and no children. applyPatch treats it as a patch
// that names nothing and resets everything, whereas applyAndStorePatch ignores such a tree, as
// ApplyAndStoreFillsTheActiveSlot checks.
TEST (Patch, AnEmptyPatchGivesEveryDefault)
{
    auto p = makeProcessor (false);
    set (*p, "endPitch", 3.0f);
    p->applyPatch ({});
    for (auto& [id, v] : snapshot (*p))
        EXPECT_EQ (v, defaultValue (*p, id.toRawUTF8())) << id;
}

struct LfoTargetCase
{
    const char* id;
    // A var, so that the table can pass whole numbers, fractions and text through the same path.
    juce::var given;
    float expected;
};

class PatchLfoTargets : public ::testing::TestWithParam<LfoTargetCase> {};

// The value is rounded to a whole target before it is compared with the LFO's own rate: "11.6"
// becomes 12, which is LFO 1's rate, and ends as 0, while 11.4 becomes 11 and stays. Checking
// before rounding would let 11.6 through and land on the forbidden target.
TEST_P (PatchLfoTargets, AnLfoNeverModulatesItsOwnRate)
{
    auto& c = GetParam();
    auto p = makeProcessor (true);
    p->applyPatch (patchWith ({ { c.id, c.given } }));
    EXPECT_EQ (value (*p, c.id), c.expected);
}

// The refused targets are 12 for LFO 1, 13 for LFO 2, 20 for LFO 3 and 21 for LFO 4. Another LFO's
// rate is allowed, as are 12 for the mod envelope and 20 for the step target, because neither of
// those is an LFO driving itself.
INSTANTIATE_TEST_SUITE_P (Table, PatchLfoTargets, ::testing::Values (
    LfoTargetCase { "lfo1Target", 12, 0.0f },
    LfoTargetCase { "lfo1Target", 13, 13.0f },
    LfoTargetCase { "lfo1Target", "11.6", 0.0f },
    LfoTargetCase { "lfo1Target", 11.4, 11.0f },
    LfoTargetCase { "lfo2Target", 13, 0.0f },
    LfoTargetCase { "lfo2Target", 12, 12.0f },
    LfoTargetCase { "lfo3Target", 20, 0.0f },
    LfoTargetCase { "lfo3Target", 12, 12.0f },
    LfoTargetCase { "lfo4Target", "21", 0.0f },
    LfoTargetCase { "lfo4Target", 20, 20.0f },
    LfoTargetCase { "modEnvTarget", 12, 12.0f },
    LfoTargetCase { "stepTarget", 20, 20.0f }));

// Covers untidy patches: startPitch given twice ends at the later 2.0, and an id that no parameter
// has is skipped.
TEST (Patch, ChildrenAreMatchedByIdWhateverTheirNameAndTheLastOneWins)
{
    auto p = makeProcessor (false);
    auto patch = patchWith ({ { "startPitch", 1.0 }, { "startPitch", 2.0 }, { "noSuchParameter", 4.0 },
                              { "", 5.0 } });
    // The child's type name differs from the usual one on purpose; only its "id" property decides
    // which parameter it sets.
    juce::ValueTree other ("SOMETHING");
    other.setProperty ("id", "endPitch", nullptr).setProperty ("value", -20.0, nullptr);
    patch.appendChild (other, nullptr);
    // A child with an id but no value counts as not naming the parameter, so octave is expected at
    // its default.
    juce::ValueTree withoutValue ("PARAM");
    withoutValue.setProperty ("id", "octave", nullptr);
    patch.appendChild (withoutValue, nullptr);

    p->applyPatch (patch);

    EXPECT_EQ (value (*p, "startPitch"), 2.0f);
    EXPECT_EQ (value (*p, "endPitch"), -20.0f);
    EXPECT_EQ (value (*p, "octave"), defaultValue (*p, "octave"));
    // The live tree keeps one child per parameter: neither the duplicate nor the unknown id may
    // add to the 137.
    EXPECT_EQ (p->getParameterState().state.getNumChildren(), 137);
}

struct NonFiniteCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    juce::var given;
    bool applied; // true: the parameter takes 5
};

class PatchValues : public ::testing::TestWithParam<NonFiniteCase> {};

// A refused value acts like a missing one: the parameter goes to its default, and the other
// children of the patch still apply.
TEST_P (PatchValues, OnlyFiniteNumbersReachAParameter)
{
    auto& c = GetParam();
    auto p = makeProcessor (false);
    // Starting from -30 separates the possible outcomes: a refused value must give the default,
    // not leave the old setting in place.
    set (*p, "startPitch", -30.0f);

    p->applyPatch (patchWith ({ { "startPitch", c.given }, { "endPitch", -10.0 } }));

    EXPECT_EQ (value (*p, "startPitch"), c.applied ? 5.0f : defaultValue (*p, "startPitch"));
    EXPECT_EQ (value (*p, "endPitch"), -10.0f);
    // Looks at the normalised value as well, because that is what the parameter holds and a NaN
    // there would spread into whatever reads it.
    EXPECT_TRUE (std::isfinite ((float) p->getParameterState().getParameter ("startPitch")->getValue()));
}

// Text has to be one complete decimal number, blanks around it aside. "5abc" and "0x5" are refused
// whole rather than read up to the first odd character, and "1e999" is refused because it exceeds
// the range of a double. ".5e1" is 0.5 x 10, so it passes as 5.
INSTANTIATE_TEST_SUITE_P (Table, PatchValues, ::testing::Values (
    NonFiniteCase { "nanText", "nan", false },
    NonFiniteCase { "nanCapitals", "NaN", false },
    NonFiniteCase { "infText", "inf", false },
    NonFiniteCase { "minusInfinity", "-infinity", false },
    NonFiniteCase { "letters", "abc", false },
    NonFiniteCase { "emptyText", "", false },
    NonFiniteCase { "overflow", "1e999", false },
    NonFiniteCase { "trailingGarbage", "5abc", false },
    NonFiniteCase { "hex", "0x5", false },
    NonFiniteCase { "nanNumber", std::numeric_limits<double>::quiet_NaN(), false },
    NonFiniteCase { "infNumber", std::numeric_limits<double>::infinity(), false },
    NonFiniteCase { "plainText", "5", true },
    NonFiniteCase { "blanks", " 5 ", true },
    NonFiniteCase { "signed", "+5.0", true },
    NonFiniteCase { "exponent", ".5e1", true },
    NonFiniteCase { "number", 5.0, true },
    NonFiniteCase { "integer", 5, true }),
    [] (const auto& info) { return std::string (info.param.name); });

// An apply rebuilds the state's properties: a fixed set of game keys is carried over from the live
// tree, those it lacks get defaults, and other properties vanish. A new key that must outlive an
// apply has to join the carried set.
TEST (Patch, ApplyCarriesTheGameKeysAndDropsTheRest)
{
    auto p = makeProcessor (true);
    auto& live = p->getParameterState().state;
    live.setProperty ("torvexMode", true, nullptr);
    live.setProperty ("torvexCurrentScore", 42, nullptr);
    live.setProperty ("torvexTopName2", "Ada", nullptr);
    live.setProperty ("torvexReturnPatchXml", "<x/>", nullptr);
    live.setProperty ("uiScalePercent", 150, nullptr);
    live.setProperty ("torvexPendingNameToken", "abc", nullptr);
    live.setProperty ("mewlarkReturnPage", 3, nullptr);

    p->applyPatch ({});
    auto& after = p->getParameterState().state;

    // The test never sets this one; it is on because the processor was made with true.
    EXPECT_TRUE ((bool) after.getProperty ("mewlarkMode"));
    EXPECT_TRUE ((bool) after.getProperty ("torvexMode"));
    EXPECT_EQ ((int) after.getProperty ("torvexCurrentScore"), 42);
    EXPECT_EQ (after.getProperty ("torvexTopName2").toString(), "Ada");
    EXPECT_EQ (after.getProperty ("torvexReturnPatchXml").toString(), "<x/>");
    for (auto* gone : { "uiScalePercent", "torvexPendingNameToken", "mewlarkReturnPage" })
        EXPECT_FALSE (after.hasProperty (gone)) << gone;

    // Defaults for the carried keys that the live tree lacked.
    EXPECT_TRUE ((bool) after.getProperty ("sparksOn"));
    // The live tree had no such key, so this is the fallback and not a carried value.
    EXPECT_EQ ((double) after.getProperty ("torvexPreviousOutput"), -7.5);
    EXPECT_TRUE ((bool) after.getProperty ("torvexScoreboardOn"));
    EXPECT_TRUE ((bool) after.getProperty ("torvexReturnSparksOn"));
    EXPECT_EQ ((int) after.getProperty ("torvexReturnPage"), 0);

    after.setProperty ("torvexReturnPatchXml", "", nullptr);
    p->applyPatch ({});
    EXPECT_FALSE (p->getParameterState().state.hasProperty ("torvexReturnPatchXml"));
}

// The counterpart of the carry test: the same torvexMode flag that survives there is forced off
// when the processor was made with false.
TEST (Patch, TheGameModeIsOffAfterAnApplyInTheBaseEdition)
{
    auto p = makeProcessor (false);
    p->getParameterState().state.setProperty ("torvexMode", true, nullptr);
    p->applyPatch ({});
    EXPECT_FALSE ((bool) p->getParameterState().state.getProperty ("torvexMode"));
    EXPECT_FALSE ((bool) p->getParameterState().state.getProperty ("mewlarkMode"));
}

// Capturing filters differently from applying: uiScalePercent and torvexPendingNameToken stay in a
// captured patch, although an apply drops both from the live state.
TEST (Patch, CaptureLeavesOutTheEditionAndGameKeys)
{
    auto p = makeProcessor (true);
    auto& live = p->getParameterState().state;
    for (auto* key : { "quiboltPatchXml", "mewlarkPatchXml", "torvexPatchXml", "quibStateVersion",
                       "quiboltPresetVersion", "mewlarkPresetVersion", "product", "sparksOn", "torvexMode",
                       "torvexPreviousOutput", "torvexReturnPatchXml", "torvexReturnPage", "torvexReturnSparksOn",
                       "mewlarkReturnPage", "torvexCurrentScore", "torvexPlayerName", "torvexHighScoreEventCount",
                       "torvexScoreboardOn", "torvexTopScore1", "torvexTopScore2", "torvexTopScore3",
                       "torvexTopName1", "torvexTopName2", "torvexTopName3" })
        live.setProperty (key, "1", nullptr);
    live.setProperty ("torvexPendingNameToken", "0123456789abcdef", nullptr);
    live.setProperty ("uiScalePercent", 150, nullptr);

    auto patch = p->captureCurrentPatch();

    // The exact count also catches properties that the list above does not name, such as any that
    // makeProcessor itself left in the live state.
    EXPECT_EQ (patch.getNumProperties(), 2);
    EXPECT_EQ (patch.getProperty ("torvexPendingNameToken").toString(), "0123456789abcdef");
    EXPECT_EQ ((int) patch.getProperty ("uiScalePercent"), 150);
    EXPECT_EQ (patch.getNumChildren(), 137);

    // The capture is a copy: editing it leaves the live state alone.
    setPatchParameterValue (patch, "startPitch", 9.0f);
    EXPECT_EQ (patchValue (patch, "startPitch"), 9.0f);
    // 7 is startPitch in the Mewlark default sound, which a processor made with true starts from.
    EXPECT_EQ (value (*p, "startPitch"), 7.0f);
}

// Undo steps recorded before an apply refer to the state it replaced, so each route that loads a
// patch must leave the history empty.
TEST (Patch, EveryApplyClearsTheUndoHistory)
{
    auto p = makeProcessor (true);
    auto& undo = p->getUndoManager();
    // A random value makes the property really change each time, since ValueTree records no undo
    // step when the new value equals the old. Starting a new transaction closes the step.
    auto edit = [&] { p->getParameterState().state.setProperty ("x", juce::Random().nextInt(), &undo);
                      undo.beginNewTransaction(); };

    // The order matters, because one processor runs through the whole list: Torvex mode is entered
    // before it is reset, and the switch to the base edition comes after both.
    const std::pair<const char*, std::function<void()>> applies[] = {
        { "applyPatch", [&] { p->applyPatch (patchWith ({ { "startPitch", 1.0 } })); } },
        { "applyAndStorePatch", [&] { p->applyAndStorePatch (patchWith ({ { "startPitch", 1.0 } })); } },
        { "enterTorvexMode", [&] { p->enterTorvexMode(); } },
        { "resetTorvexToDefault", [&] { p->resetTorvexToDefault(); } },
        { "switchToBase", [&] { p->switchMewlarkMode (false); } },
        { "resetEditionToDefault", [&] { p->resetEditionToDefault(); } }
    };

    for (auto& [name, apply] : applies)
    {
        edit();
        // Confirms that there was something to clear; without it the checks below could pass on an
        // empty history.
        ASSERT_TRUE (undo.canUndo()) << name;
        apply();
        EXPECT_FALSE (undo.canUndo()) << name;
        EXPECT_FALSE (p->undoPatchEdit()) << name;
    }
}

TEST (Patch, ApplyAndStoreFillsTheActiveSlot)
{
    auto p = makeProcessor (true);
    // Makes torvex the active slot, which is where the stores below must land.
    p->enterTorvexMode();
    // Kept as text because a ValueTree is a shared handle and could change along with the slot.
    const auto mewlarkBefore = p->getPatchSlot (QuiboltAudioProcessor::PatchSlot::mewlark).toXmlString();

    p->applyAndStorePatch (patchWith ({ { "startPitch", 3.0 } }));
    EXPECT_EQ (patchValue (p->getPatchSlot (QuiboltAudioProcessor::PatchSlot::torvex), "startPitch"), 3.0f);
    EXPECT_EQ (p->getPatchSlot (QuiboltAudioProcessor::PatchSlot::mewlark).toXmlString(), mewlarkBefore);

    const auto liveBefore = p->getParameterState().copyState().toXmlString();
    // An invalid tree must change neither the live state nor the slot, so the 3.0 stored above is
    // still there.
    p->applyAndStorePatch ({});
    EXPECT_EQ (p->getParameterState().copyState().toXmlString(), liveBefore);
    EXPECT_EQ (patchValue (p->getPatchSlot (QuiboltAudioProcessor::PatchSlot::torvex), "startPitch"), 3.0f);

    set (*p, "endPitch", -2.0f);
    p->storeCurrentPatch();
    EXPECT_EQ (patchValue (p->getPatchSlot (QuiboltAudioProcessor::PatchSlot::torvex), "endPitch"), -2.0f);
}

TEST (Patch, SetPatchParameterValueTouchesOnlyTheNamedChild)
{
    auto patch = patchWith ({ { "startPitch", 1.0 }, { "endPitch", 2.0 } });
    setPatchParameterValue (patch, "endPitch", 0.25f);
    // The patch has no octave child, and setting a value must not create one: the count below
    // stays 2.
    setPatchParameterValue (patch, "octave", 3.0f);
    EXPECT_EQ (patchValue (patch, "startPitch"), 1.0f);
    EXPECT_EQ (patchValue (patch, "endPitch"), 0.25f);
    EXPECT_EQ (patch.getNumChildren(), 2);
}

// The embedded init sounds: complete patches that differ from the defaults in the stated
// number of parameters.
TEST (Patch, EmbeddedInitPatchesHoldEveryParameter)
{
    auto p = makeProcessor (false);
    using Slot = QuiboltAudioProcessor::PatchSlot;

    // The last number is how many of the 137 parameters differ from their defaults. It must be
    // updated whenever an embedded sound or a parameter's default changes.
    const std::tuple<const char*, Slot, int> cases[] = {
        { "mewlarkDefault", Slot::mewlarkDefault, 47 },
        { "torvexInit", Slot::torvexInit, 110 },
        { "torvexDefault", Slot::torvexDefault, 24 }
    };

    for (auto& [name, slot, differences] : cases)
    {
        auto patch = p->getPatchSlot (slot);
        EXPECT_TRUE (patch.hasType ("PARAMETERS")) << name;
        EXPECT_EQ (patch.getNumChildren(), 137) << name;
        EXPECT_EQ (countDifferencesFromDefaults (patch, *p), differences) << name;
    }

    EXPECT_EQ (countDifferencesFromDefaults (p->getPatchSlot (Slot::parameterDefault), *p), 0);
    // The product label does not follow the slot's name: the Torvex init patch is marked as
    // Mewlark.
    EXPECT_EQ (p->getPatchSlot (Slot::torvexInit).getProperty ("product").toString(), "Mewlark");
    EXPECT_EQ (p->getPatchSlot (Slot::torvexDefault).getProperty ("product").toString(), "Torvex");
}

// No patch is applied here, so these values show what construction alone loads. Whole numbers are
// compared exactly; 81.7 and the drop time have no exact float form and get EXPECT_FLOAT_EQ's few
// units of rounding.
TEST (Patch, TheMewlarkDefaultSoundReachesTheParameters)
{
    auto p = makeProcessor (true);
    EXPECT_EQ (value (*p, "startPitch"), 7.0f);
    EXPECT_EQ (value (*p, "waveform"), 10.0f);
    EXPECT_FLOAT_EQ (value (*p, "grainSpacing"), 81.7f);
    EXPECT_FLOAT_EQ (value (*p, "dropTime"), 3.195639f);
    EXPECT_EQ (value (*p, "reverbRoom"), 5.0f);
    EXPECT_EQ (value (*p, "stepSync"), 0.0f);
    // lfo3Target 12 is LFO 1's rate: allowed for LFO 3.
    EXPECT_EQ (value (*p, "lfo3Target"), 12.0f);
    EXPECT_EQ (value (*p, "limiterMode"), 2.0f);
}
