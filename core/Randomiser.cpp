/*
 * Rolls a new random sound for the game mode. A uniform pass first gives every parameter outside
 * an exclusion list a flat random value, then shaped draws set chosen parameters in plain units,
 * with ranges and odds that favour certain results. All writes go through
 * setNormalisedWithGesture, so the host sees them as knob moves. Draws come from one generator in
 * a fixed order, so adding, removing or moving one changes every later result for the same seed.
 * Flushing the parameter state before and after keeps the roll in a single undo step.
 */
#include "QuiboltAudioProcessor.h"

#include "Randomiser.h"
#include "ParameterSnapshot.h"

#include <cmath>

namespace
{
    // Compares whole ids, so a longer id that merely contains an excluded one still takes part in
    // the uniform pass.
    bool isExcludedFromUniformPass (const juce::String& id)
    {
        for (auto* excluded : TorvexRandomiser::excludedFromUniformPass)
            if (id == excluded)
                return true;
        return false;
    }

    // The begin and end calls bracket the change, so a host recording automation treats it as one
    // complete touch.
    void setNormalisedWithGesture (juce::RangedAudioParameter& parameter, float normalised)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalised);
        parameter.endChangeGesture();
    }

    // Sets a plain value (a choice or bool as its index) the way a knob would.
    void setPlainValue (juce::AudioProcessorValueTreeState& state, const char* id, float value)
    {
        auto* parameter = state.getParameter (id);
        // An id missing from the layout is skipped, and the roll goes on.
        if (parameter == nullptr)
            return;

        const auto& range = parameter->getNormalisableRange();
        // Snapping happens in plain units, before normalising. For a choice with six entries,
        // index 4 becomes 4 / 5 = 0.8. The clamp keeps rounding from leaving 0..1.
        const auto normalised = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (value)));
        setNormalisedWithGesture (*parameter, normalised);
    }

    // Interpolates between the logarithms, so equal ratios are equally likely steps; both bounds
    // must be above 0. Averaging two draws favours the middle, which is the geometric mean: 0.3 to
    // 5 with both draws at 0.5 gives about 1.22.
    float logScale (float low, float high, float u1, float u2)
    {
        return std::exp (std::log (low) + (std::log (high) - std::log (low)) * (u1 + u2) * 0.5f);
    }

    // A modulation target from the pool: an LFO never gets its own rate, and only one source
    // per roll may take the filter.
    int drawTarget (juce::Random& random, int ownRateTarget, bool& filterTaken)
    {
        // Rejected targets are drawn again, but at most 20 times, so the loop ends whatever the
        // pool holds; after that target 0 is returned.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            const auto target = TorvexRandomiser::targetPool[(size_t) random.nextInt ((int) TorvexRandomiser::targetPool.size())];

            if (target == ownRateTarget || (target == TorvexRandomiser::filterTarget && filterTaken))
                continue;

            // The flag belongs to the caller and passes through all six sources, so the first to
            // draw the filter blocks it for the rest.
            if (target == TorvexRandomiser::filterTarget)
                filterTaken = true;

            return target;
        }

        return 0;
    }

    // The cap depends on the target, so the target must be drawn first. The exponent above 1 leans
    // towards small depths: a draw of 0.5 gives about 0.09 for the filter and 0.28 under the
    // widest cap. The sign is a coin toss.
    float drawDepth (juce::Random& random, int target)
    {
        const auto cap = target == TorvexRandomiser::filterTarget        ? 0.16f
                       : target == TorvexRandomiser::delayFeedbackTarget ? 0.34f
                                                                         : 0.62f;
        const auto magnitude = 0.04f + (cap - 0.04f) * std::pow (random.nextFloat(), 1.3f);
        return random.nextBool() ? magnitude : -magnitude;
    }

    // Picks a division by weighted chance, judging each by its length in seconds at the given
    // tempo, so the candidates change with the tempo.
    int drawDropDivision (juce::Random& random, double bpm)
    {
        constexpr int numDivisions = 19;
        std::array<float, numDivisions> weights {};
        float total = 0.0f;
        bool anyCandidate = false;

        for (int i = 0; i < numDivisions; ++i)
        {
            const auto seconds = divisionToSeconds (i, bpm);
            // Divisions outside 0.28 to 5.2 seconds keep weight 0 and cannot be picked.
            if (seconds < 0.28 || seconds > 5.2)
                continue;

            // The weight peaks at 1.2 seconds and falls equally for half and double that length:
            // 1.2 s weighs 1.18, while 0.6 s and 2.4 s both weigh about 0.89. The added 0.18 keeps
            // remote candidates possible.
            const auto g = std::abs (std::log ((float) (seconds / 1.2)));
            weights[(size_t) i] = std::exp (-0.72f * g * g) + 0.18f;
            total += weights[(size_t) i];
            anyCandidate = true;
        }

        if (! anyCandidate)
            return 6;

        auto r = random.nextFloat() * total;
        for (int i = 0; i < numDivisions; ++i)
        {
            // Without this skip, a draw of exactly 0 would return the first division even if it
            // was ruled out.
            if (weights[(size_t) i] <= 0.0f)
                continue;

            r -= weights[(size_t) i];
            if (r <= 0.0f)
                return i;
        }

        return 6; // rounding left a remainder
    }
}

void QuiboltAudioProcessor::randomiseTorvexPatch()
{
    // Seeded afresh on each call; pass a generator with a known seed to the other overload for a
    // repeatable roll.
    juce::Random random;
    randomiseTorvexPatch (random);
}

void QuiboltAudioProcessor::randomiseTorvexPatch (juce::Random& random)
{
    // Earlier edits that are not yet in the tree belong to their own undo step, not to the roll.
    parameters.copyState();
    // Opens a new step, so undoing the roll leaves earlier edits in place.
    undoManager.beginNewTransaction ("Torvex randomise");

    auto set = [this] (const char* id, float value) { setPlainValue (parameters, id, value); };

    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (! isExcludedFromUniformPass (ranged->getParameterID()))
                setNormalisedWithGesture (*ranged, random.nextFloat());

    // The drop: a fall of at least an octave from a start between -12 and +24 semitones.
    {
        const auto u1 = random.nextFloat();
        const auto u2 = random.nextFloat();
        const auto start = 36.0f * u1 - 12.0f;
        // The exponent below 1 leans towards long falls, between 12 and 66 semitones. With both
        // draws at 0.5 the start is +6, the fall about 44.8 and the end about -38.8.
        const auto fall = 12.0f + 54.0f * std::pow (u2, 0.72f);
        set ("startPitch", start);
        set ("endPitch", juce::jmax (start - fall, -84.0f));
    }

    {
        const auto n = random.nextInt (10);
        // Out of ten equal outcomes, two give -1, six give 0 and two give +1.
        set ("octave", n <= 1 ? -1.0f : (n >= 8 ? 1.0f : 0.0f));
    }

    set ("curve", 1.4f * random.nextFloat() - 0.92f);

    {
        const auto n = random.nextInt (10);
        // Shapes 0, 1 and 4 get four, three and two chances in ten. The last chance draws again
        // among all six, and only then uses an extra random number.
        const auto shape = n <= 3 ? 0 : n <= 6 ? 1 : n <= 8 ? 4 : random.nextInt (6);
        set ("dropShape", (float) shape);
    }

    set ("dropSync", random.nextFloat() < 0.44f ? 1.0f : 0.0f);

    {
        const auto u1 = random.nextFloat();
        const auto u2 = random.nextFloat();
        set ("dropTime", logScale (0.3f, 5.0f, u1, u2));
    }

    // Uses the last tempo stored from the host, or 120 before there is one. The division is rolled
    // even when sync came out off.
    set ("dropDivision", (float) drawDropDivision (random, hostBpm.load (std::memory_order_relaxed)));

    // The high exponent favours short attacks: a draw of 0.5 gives about 0.016, though the range
    // reaches 0.098.
    set ("attackTime", 0.001f + 0.097f * std::pow (random.nextFloat(), 2.65f));

    {
        const auto branch = random.nextFloat();
        const auto b = random.nextFloat();
        // 82 percent of rolls land in 0.02 to 0.28, 15 percent in 0.28 to 0.58 and 3 percent above
        // that.
        const auto release = branch < 0.82f ? 0.02f + (0.28f - 0.02f) * std::pow (b, 2.15f)
                           : branch < 0.97f ? 0.28f + (0.58f - 0.28f) * b
                                            : 0.58f + (0.95f - 0.58f) * b;
        set ("releaseTime", release);
    }

    // The filter: the cutoff range follows the type.
    const auto filterType = random.nextInt (8);
    set ("filterType", (float) filterType);
    {
        // These bounds stay in force for types 0 and 3, which have no case below.
        float low = 1200.0f, high = 16000.0f;
        switch (filterType)
        {
            case 1: case 4: low = 220.0f; high = 6200.0f; break;
            case 2: case 5: low = 35.0f;  high = 1500.0f; break;
            case 6:         low = 55.0f;  high = 3200.0f; break;
            case 7:         low = 120.0f; high = 3200.0f; break;
            default:        break;
        }

        const auto u1 = random.nextFloat();
        const auto u2 = random.nextFloat();
        set ("filterCutoff", logScale (low, high, u1, u2));
    }

    set ("filterResonance", 0.24f * random.nextFloat());
    set ("filterDrive", 0.24f * random.nextFloat());
    set ("filterContext", 0.24f * random.nextFloat());
    set ("filterAutoModAmount", 0.14f * random.nextFloat());
    {
        const auto top = filterType <= 5 ? 0.58f : 0.52f;
        set ("filterMix", 0.1f + (top - 0.1f) * random.nextFloat());
    }

    // Each of the three gets its own draw, so left and right usually differ.
    for (auto* id : { "delayFeedback", "delayFeedbackL", "delayFeedbackR" })
        set (id, 0.04f + 0.34f * random.nextFloat());

    for (auto* id : { "delayMix", "delayMixL", "delayMixR" })
        set (id, 0.58f * random.nextFloat());

    set ("reverbMix", 0.52f * random.nextFloat());
    set ("grainDensity", 45.0f + 205.0f * random.nextFloat());

    // Modulation: six sources, at most one of them on the filter.
    bool filterTaken = false;
    static constexpr const char* lfoTargets[] = { "lfo1Target", "lfo2Target", "lfo3Target", "lfo4Target" };
    static constexpr const char* lfoDepths[]  = { "lfo1Depth", "lfo2Depth", "lfo3Depth", "lfo4Depth" };

    for (size_t i = 0; i < 4; ++i)
    {
        // The target and depth arrays and lfoOwnRateTargets share the index i and must stay in the
        // same order.
        const auto target = drawTarget (random, TorvexRandomiser::lfoOwnRateTargets[i], filterTaken);
        set (lfoTargets[i], (float) target);
        set (lfoDepths[i], drawDepth (random, target));
    }

    {
        // An envelope has no rate target to avoid, hence -1.
        const auto target = drawTarget (random, -1, filterTaken);
        set ("modEnvTarget", (float) target);
        set ("modEnvAmount", drawDepth (random, target));
    }

    {
        const auto target = drawTarget (random, -1, filterTaken);
        set ("stepTarget", (float) target);
        set ("stepDepth", drawDepth (random, target));
    }

    // The parameter state writes values into its tree, and so into the undo step, only when it
    // flushes them; do it now so that one undo takes back the whole roll.
    parameters.copyState();
}
