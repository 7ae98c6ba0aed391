// The MICROMOD indicators: the summed depth per target, which sum each knob shows, and the
// editor handing them to its knobs on its ticks.
#include "EditorKnobLook.h"
#include "EditorTestSupport.h"
#include "EngineTestSupport.h"

#include <map>

namespace
{
    using A = EditorTestAccess;
    using Fixture = EditorFixture;

    // Targets left out of the list stay at 0, so the result can be compared with a computed array
    // over its full length. The index is used as given, without clamping, so a target must lie
    // within the array.
    ModulationSums sumsOf (std::initializer_list<std::pair<int, float>> targetSums)
    {
        ModulationSums sums {};
        for (const auto& [target, value] : targetSums)
            sums[(size_t) target] = value;
        return sums;
    }

    /** Every source's depth 0: Mewlark's own sound aims two LFOs at Pitch. */
    void silenceModulation (QuiboltAudioProcessor& p)
    {
        // Only the depths change: a source at depth 0 adds nothing wherever it points. Its target
        // stays as the edition set it, so a test that raises a depth afterwards has to set the
        // target as well.
        for (auto* id : { "lfo1Depth", "lfo2Depth", "lfo3Depth", "lfo4Depth", "modEnvAmount", "stepDepth" })
            setParameter (p, id, 0.0f);
    }
}

TEST (ModulationIndicators, SumsAddMagnitudesPerTargetAndCapAtOne)
{
    // Pitch gets 0.6 + 0.6 = 1.2, which the cap turns into 1. In the clamp row, -3 lands on target
    // 0 with 0.2, while 40 clamps to 26 and 26.4 rounds to 26, so that target gets 0.3 + 0.1 =
    // 0.4.
    const struct { const char* what; ModulationSourceReadings sources; ModulationSums sums; } cases[] {
        { "nothing aimed", {}, sumsOf ({ { 0, 0.0f } }) },
        { "two LFOs at 0.6 on Pitch", { { { 0, 0.6f }, { 0, 0.6f } } }, sumsOf ({ { 0, 1.0f } }) },
        { "a negative depth by its magnitude", { { { 5, -0.4f }, { 5, 0.3f } } }, sumsOf ({ { 5, 0.7f } }) },
        { "targets outside the list clamp", { { { -3, 0.2f }, { 40, 0.3f }, { 26.4f, 0.1f } } }, sumsOf ({ { 0, 0.2f }, { 26, 0.4f } }) },
        { "a target rounds to the nearest", { { { 3.6f, 0.25f }, { 3.4f, 0.25f } } }, sumsOf ({ { 4, 0.25f }, { 3, 0.25f } }) },
        { "every source counts", { { { 1, 0.1f }, { 2, 0.2f }, { 3, 0.3f }, { 4, 0.4f }, { 6, 0.5f }, { 7, -0.6f } } },
          sumsOf ({ { 1, 0.1f }, { 2, 0.2f }, { 3, 0.3f }, { 4, 0.4f }, { 6, 0.5f }, { 7, 0.6f } }) },
    };
    for (const auto& c : cases)
    {
        const auto sums = computeModulationSums (c.sources);
        // Comparing the whole array also catches a depth that reaches a target nobody aimed at.
        for (size_t t = 0; t < sums.size(); ++t)
            EXPECT_NEAR (sums[t], c.sums[t], 1.0e-6f) << c.what << ", target " << t;
    }
}

TEST (ModulationIndicators, EachKnobShowsItsTargetsSum)
{
    // Every target's sum distinct, so a knob showing the wrong one shows the wrong number.
    ModulationSums sums {};
    // Target 0 gets 0.01 and target 26 gets 0.27.
    for (size_t t = 0; t < sums.size(); ++t)
        sums[t] = 0.01f * (float) (t + 1);
    const auto sum = [&sums] (int t) { return sums[(size_t) t]; };

    // Knobs 4 and 5 have an alternate target only, so their main amount is 0. Knobs 12 to 23 come
    // in threes, a compact delay knob and its two stereo ones, each three on the same targets.
    const struct { int knob; float main, alt; } shown[] {
        { 0, sum (0), sum (0) }, { 1, sum (0), sum (0) }, { 2, sum (3), sum (3) }, { 3, sum (7), sum (7) },
        { 4, 0.0f, sum (16) }, { 5, 0.0f, sum (18) }, { 6, sum (8), sum (17) }, { 7, sum (9), sum (19) },
        { 8, sum (24), sum (24) }, { 9, sum (23), sum (23) }, { 10, sum (2), sum (2) }, { 11, sum (26), sum (26) },
        { 12, sum (14), sum (14) }, { 16, sum (14), sum (14) }, { 17, sum (14), sum (14) },
        { 13, sum (10), sum (15) }, { 20, sum (10), sum (15) }, { 21, sum (10), sum (15) },
        { 14, sum (4), sum (4) }, { 18, sum (4), sum (4) }, { 19, sum (4), sum (4) },
        { 15, sum (22), sum (22) }, { 22, sum (22), sum (22) }, { 23, sum (22), sum (22) },
        { 24, sum (11), sum (11) }, { 27, sum (5), sum (5) }, { 35, sum (6), sum (6) },
        { 36, sum (12), sum (12) }, { 40, sum (13), sum (13) }, { 44, sum (20), sum (20) }, { 48, sum (21), sum (21) },
    };
    std::map<int, bool> indicated;
    for (const auto& s : shown)
    {
        indicated[s.knob] = true;
        for (bool alt : { false, true })
        {
            // An empty optional must not be dereferenced, hence the ASSERT before the value is
            // read.
            const auto amount = getModulationIndicatorAmount (s.knob, alt, sums);
            ASSERT_TRUE (amount.has_value()) << "knob " << s.knob;
            EXPECT_FLOAT_EQ (*amount, alt ? s.alt : s.main) << "knob " << s.knob << (alt ? " alternate" : "");
        }
    }
    // A knob missing from the table must return no value at all, which is different from the 0
    // that knob 4 returns in main mode.
    for (int k = 0; k < EditorKnobs::count; ++k)
        if (! indicated.count (k))
        {
            EXPECT_FALSE (getModulationIndicatorAmount (k, false, sums).has_value()) << "knob " << k;
        }

    // The filter's cutoff and mix show the larger of their two targets.
    EXPECT_FLOAT_EQ (*getModulationIndicatorAmount (8, false, sumsOf ({ { 1, 0.7f }, { 24, 0.2f } })), 0.7f);
    // In the table above the sums rise with the target number, so 26 beats 25 there. Here 25 holds
    // the larger sum, which a knob reading only 26 would miss.
    EXPECT_FLOAT_EQ (*getModulationIndicatorAmount (11, false, sumsOf ({ { 25, 0.6f }, { 26, 0.1f } })), 0.6f);
}

TEST (ModulationIndicators, TheEditorsTickHandsThemToTheKnobs)
{
    Fixture f (TestEdition::mewlark);
    silenceModulation (*f.processor);
    setParameter (*f.processor, "lfo1Target", 0.0f);
    setParameter (*f.processor, "lfo1Depth", 0.6f);
    setParameter (*f.processor, "lfo3Target", 0.0f);
    // The opposite sign matters: added as signed values the two LFOs would cancel to 0, while
    // their magnitudes make 1.2, capped at 1.
    setParameter (*f.processor, "lfo3Depth", -0.6f);
    setParameter (*f.processor, "stepTarget", 16.0f);
    setParameter (*f.processor, "stepDepth", 0.5f);

    // Calling the update directly lets the test choose the pulse value, so the knob's property can
    // be compared with an exact number.
    A::updateModulationIndicators (f.e(), 0.75f);
    const auto amount = [&f] (int k) { return knobLook (A::knob (f.e(), k), KnobProperties::modAmount, 0.0); };
    const auto pulse = [&f] (int k) { return knobLook (A::knob (f.e(), k), KnobProperties::modPulse, 0.0); };
    EXPECT_DOUBLE_EQ (amount (0), 1.0);
    EXPECT_DOUBLE_EQ (amount (1), 1.0);
    EXPECT_DOUBLE_EQ (pulse (0), 0.75);
    EXPECT_DOUBLE_EQ (amount (4), 0.0) << "pitch jitter is the grain attack knob's alternate";
    // Starts at 2 because knobs 0 and 1 both show target 0.
    for (int k = 2; k < EditorKnobs::count; ++k)
        EXPECT_DOUBLE_EQ (amount (k), 0.0) << k;

    // The indicator follows the knob's mode at that moment.
    A::knob (f.e(), 4).setAltMode (true, false);
    // The same step depth of 0.5 on target 16 now shows on knob 4, because its alternate mode
    // reads that target.
    A::updateModulationIndicators (f.e(), 0.25f);
    EXPECT_NEAR (amount (4), 0.5, 1.0e-6);

    // The base edition's tick leaves them alone.
    Fixture base (TestEdition::quibolt);
    setParameter (*base.processor, "lfo1Depth", 1.0f);
    base.tick();
    EXPECT_DOUBLE_EQ (knobLook (A::knob (base.e(), 0), KnobProperties::modAmount, 0.0), 0.0);
}
