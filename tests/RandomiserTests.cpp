/*
 * Rolls random patches on a real processor with seeded generators and reads the parameters back.
 * One test checks many rolls against the ranges and exclusions a patch must respect. Another runs
 * a second generator with the same seed beside the first and recomputes the opening values, which
 * fixes the order of the draws. The last takes a roll back and brings it forward again through the
 * undo history.
 */
#include <gtest/gtest.h>

#include "QuiboltAudioProcessor.h"
#include "Randomiser.h"

#include <cmath>
#include <map>

namespace
{
    // Gives the value in the parameter's own units, not 0 to 1. The id must exist, because the
    // pointer is dereferenced unchecked.
    float value (QuiboltAudioProcessor& p, const char* id)
    {
        return p.getParameterState().getRawParameterValue (id)->load();
    }

    // A snapshot by parameter id in plain units, used to compare whole patches. Parameters that
    // are not ranged are left out.
    std::map<juce::String, float> allValues (QuiboltAudioProcessor& p)
    {
        std::map<juce::String, float> values;
        for (auto* parameter : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
        return values;
    }

    void setPlain (QuiboltAudioProcessor& p, const char* id, float plain)
    {
        auto* parameter = p.getParameterState().getParameter (id);
        // The setter takes a normalised value, so the plain one is converted first. Values such as
        // 0.8 may come back with a small rounding error, hence the tolerances in the tests.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
}

TEST (Randomiser, RollsStayPlayable)
{
    QuiboltAudioProcessor processor;
    // These three are set before the first roll because each roll has to leave them as they are.
    setPlain (processor, "outputGain", -3.0f);
    setPlain (processor, "limiterAmount", 0.8f);
    setPlain (processor, "limiterMode", 1.0f);

    // The two arrays are parallel: entry i of each belongs to the same source. The LFOs must stay
    // first, since the loop below treats indexes 0 to 3 as LFOs.
    static constexpr const char* sourceTargets[] = { "lfo1Target", "lfo2Target", "lfo3Target", "lfo4Target", "modEnvTarget", "stepTarget" };
    static constexpr const char* sourceDepths[]  = { "lfo1Depth", "lfo2Depth", "lfo3Depth", "lfo4Depth", "modEnvAmount", "stepDepth" };
    // The only division indexes a roll may pick here. They are also compared as a whole set after
    // the loop, so each one has to turn up at least once.
    const std::set<int> divisionsAt120 { 5, 6, 7, 8, 9, 13, 14, 15 };
    std::set<int> divisionsSeen, filterTypesSeen;

    // The fixed seed makes the 400 rolls repeatable, so the coverage checks at the end do not pass
    // or fail by chance.
    juce::Random random (12345);
    for (int roll = 0; roll < 400; ++roll)
    {
        processor.randomiseTorvexPatch (random);
        SCOPED_TRACE (roll);

        EXPECT_EQ (value (processor, "outputGain"), -3.0f);
        EXPECT_NEAR (value (processor, "limiterAmount"), 0.8f, 1e-6f);
        EXPECT_EQ (value (processor, "limiterMode"), 1.0f);

        const auto start = value (processor, "startPitch");
        const auto end = value (processor, "endPitch");
        EXPECT_GE (start, -12.0f);
        EXPECT_LE (start, 24.0f);
        // Both pitches are rounded to whole numbers, so the gap of at least 12 can be compared
        // without a tolerance.
        EXPECT_LE (end, start - 12.0f);
        EXPECT_GE (end, -84.0f);
        EXPECT_GE (value (processor, "octave"), -1.0f);
        EXPECT_LE (value (processor, "octave"), 1.0f);
        EXPECT_GE (value (processor, "curve"), -0.92f - 1e-3f);
        EXPECT_LE (value (processor, "curve"), 0.48f + 1e-3f);
        EXPECT_GE (value (processor, "dropTime"), 0.3f - 1e-5f);
        EXPECT_LE (value (processor, "dropTime"), 5.0f + 1e-5f);
        EXPECT_GE (value (processor, "attackTime"), 0.001f - 1e-6f);
        EXPECT_LE (value (processor, "attackTime"), 0.098f + 1e-6f);
        EXPECT_GE (value (processor, "releaseTime"), 0.02f - 1e-6f);
        EXPECT_LE (value (processor, "releaseTime"), 0.95f + 1e-6f);

        const auto division = (int) value (processor, "dropDivision");
        EXPECT_EQ (divisionsAt120.count (division), 1u) << division;
        divisionsSeen.insert (division);

        const auto type = (int) value (processor, "filterType");
        filterTypesSeen.insert (type);
        const auto cutoff = value (processor, "filterCutoff");
        // Indexed by filter type, so both arrays need an entry for each of the eight types. The
        // tolerance is a factor because the limits run from 35 to 16000, where a fixed margin
        // would be too wide or too tight.
        const float lows[]  = { 1200, 220, 35, 1200, 220, 35, 55, 120 };
        const float highs[] = { 16000, 6200, 1500, 16000, 6200, 1500, 3200, 3200 };
        EXPECT_GE (cutoff, lows[type] * 0.9999f) << type;
        EXPECT_LE (cutoff, highs[type] * 1.0001f) << type;
        const auto mix = value (processor, "filterMix");
        EXPECT_GE (mix, 0.1f - 1e-3f);
        EXPECT_LE (mix, (type >= 6 ? 0.52f : 0.58f) + 1e-3f);
        for (auto* id : { "filterResonance", "filterDrive", "filterContext" })
            EXPECT_LE (value (processor, id), 0.24f + 1e-3f) << id;
        EXPECT_LE (value (processor, "filterAutoModAmount"), 0.14f + 1e-3f);

        for (auto* id : { "delayFeedback", "delayFeedbackL", "delayFeedbackR" })
        {
            EXPECT_GE (value (processor, id), 0.04f - 1e-3f) << id;
            EXPECT_LE (value (processor, id), 0.38f + 1e-3f) << id;
        }
        for (auto* id : { "delayMix", "delayMixL", "delayMixR" })
            EXPECT_LE (value (processor, id), 0.58f + 1e-3f) << id;
        EXPECT_LE (value (processor, "reverbMix"), 0.52f + 1e-3f);
        EXPECT_GE (value (processor, "grainDensity"), 45.0f - 0.05f);
        EXPECT_LE (value (processor, "grainDensity"), 250.0f + 0.05f);

        int onFilter = 0;
        for (int i = 0; i < 6; ++i)
        {
            const auto target = (int) value (processor, sourceTargets[i]);
            // The sign of a depth is free; only its size is limited.
            const auto depth = std::abs (value (processor, sourceDepths[i]));
            EXPECT_NE (target, 6) << sourceTargets[i];
            if (i < 4)
            {
                // An LFO must not be aimed at its own rate. The table is read only for the four
                // LFOs, hence the guard on i.
                EXPECT_NE (target, TorvexRandomiser::lfoOwnRateTargets[(size_t) i]) << sourceTargets[i];
            }

            // The largest depth depends on the target: 0.16 for target 1, 0.34 for target 10 and
            // 0.62 for the others.
            const auto cap = target == 1 ? 0.16f : target == 10 ? 0.34f : 0.62f;
            EXPECT_GE (depth, 0.04f - 1e-3f) << sourceDepths[i];
            EXPECT_LE (depth, cap + 1e-3f) << sourceDepths[i];
            onFilter += target == 1 ? 1 : 0;
        }
        // Across all six sources, at most one may be aimed at target 1.
        EXPECT_LE (onFilter, 1);
    }

    EXPECT_EQ (divisionsSeen, divisionsAt120);
    EXPECT_EQ (filterTypesSeen.size(), 8u);
}

TEST (Randomiser, DrawsInTheDocumentedOrder)
{
    QuiboltAudioProcessor processor;
    // Both generators start from the same seed, so replay yields the numbers the roll consumed.
    // One draw added, dropped or moved in the randomiser puts the two out of step.
    juce::Random roll (777), replay (777);
    processor.randomiseTorvexPatch (roll);

    // The uniform pass draws once for each parameter outside the exclusion list.
    const auto uniformDraws = processor.getParameters().size() - (int) TorvexRandomiser::excludedFromUniformPass.size();
    // Adding a parameter to the uniform pass changes this count and shifts every later draw, so an
    // old seed would then give a different patch.
    ASSERT_EQ (uniformDraws, 97);

    // All 97 draws are taken although only the first is checked, because replay has to reach the
    // pitch draws that follow.
    std::vector<float> uniform;
    for (int i = 0; i < uniformDraws; ++i)
        uniform.push_back (replay.nextFloat());

    // The first uniform parameter in host order is the waveform.
    auto* waveform = processor.getParameterState().getParameter ("waveform");
    // The trip to plain units and back applies the parameter's own snapping, so the raw draw is
    // compared as the value it is stored as.
    EXPECT_NEAR (waveform->getValue(), waveform->convertTo0to1 (waveform->convertFrom0to1 (uniform[0])), 1e-6f);

    const auto u1 = replay.nextFloat();
    const auto u2 = replay.nextFloat();
    const auto start = 36.0f * u1 - 12.0f;
    // The end is worked out from the unrounded start, and both are rounded only when compared.
    // With u1 and u2 at 0.5, start is 6, the drop is 12 + 54 * 0.607 = 44.8, and the end of -38.8
    // rounds to -39. The exponent below 1 favours longer drops.
    const auto end = std::max (start - (12.0f + 54.0f * std::pow (u2, 0.72f)), -84.0f);
    EXPECT_EQ (value (processor, "startPitch"), std::round (start));
    EXPECT_EQ (value (processor, "endPitch"), std::round (end));

    const auto n = replay.nextInt (10);
    // Of the ten equally likely numbers, 0 and 1 give -1, 8 and 9 give 1, and the six between give
    // 0.
    EXPECT_EQ (value (processor, "octave"), n < 2 ? -1.0f : n > 7 ? 1.0f : 0.0f);
}

TEST (Randomiser, OneUndoRestoresEveryParameter)
{
    QuiboltAudioProcessor processor;
    setPlain (processor, "filterCutoff", 5000.0f);
    setPlain (processor, "waveform", 12.0f);
    // Taken after the two edits above, so the undo must take back the roll without taking them
    // back as well.
    const auto before = allValues (processor);

    juce::Random random (99);
    processor.randomiseTorvexPatch (random);

    const auto after = allValues (processor);
    int changed = 0;
    for (const auto& [id, v] : before)
        changed += std::abs (after.at (id) - v) > 1e-6f ? 1 : 0;
    // The uniform pass covers only 97 parameters, so more than 100 changes means that the later,
    // dependent draws are in effect too.
    EXPECT_GT (changed, 100);

    EXPECT_EQ (processor.getUndoManager().getUndoDescription(), "Torvex randomise");
    // A single call has to restore everything, so the whole roll must be one undo step.
    ASSERT_TRUE (processor.undoPatchEdit());

    for (const auto& [id, v] : before)
        EXPECT_NEAR (allValues (processor).at (id), v, 1e-5f * std::max (1.0f, std::abs (v))) << id;

    EXPECT_TRUE (processor.redoPatchEdit());
    for (const auto& [id, v] : after)
        EXPECT_NEAR (allValues (processor).at (id), v, 1e-5f * std::max (1.0f, std::abs (v))) << id;
}
