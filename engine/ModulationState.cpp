#include "ModulationState.h"

#include "ParameterSnapshot.h"
#include "PhaseWrap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr float twoPiF = 6.28318530717958647692f;

    template <typename T>
    T clampValue (T value, T low, T high) noexcept
    {
        return std::min (std::max (value, low), high);
    }

    /** x - floor (x), to the same bits. Phases and phases plus an offset (0..2) are answered
        without a conversion; + 0.0 turns a -0 into +0, as the subtraction of the floor does. */
    forcedinline double fractionalPart (double x) noexcept
    {
        if (x >= 0.0 && x < 2.0)
            return x < 1.0 ? x + 0.0 : x - 1.0;

        return wrapPhaseToUnit (x);
    }

    /** One LFO's settings, gathered from the snapshot's numbered fields. */
    struct LfoSettings
    {
        float rate;
        bool sync;
        int division;
        float phase;
        int wave;
        float depth;
        bool unipolar;
        int target;
    };

    void gatherLfos (const ParameterSnapshot& s, LfoSettings (&lfos)[ModulationState::numLfos]) noexcept
    {
        lfos[0] = { s.lfo1Rate, s.lfo1Sync, s.lfo1Division, s.lfo1Phase, s.lfo1Wave, s.lfo1Depth, s.lfo1Polarity, s.lfo1Target };
        lfos[1] = { s.lfo2Rate, s.lfo2Sync, s.lfo2Division, s.lfo2Phase, s.lfo2Wave, s.lfo2Depth, s.lfo2Polarity, s.lfo2Target };
        lfos[2] = { s.lfo3Rate, s.lfo3Sync, s.lfo3Division, s.lfo3Phase, s.lfo3Wave, s.lfo3Depth, s.lfo3Polarity, s.lfo3Target };
        lfos[3] = { s.lfo4Rate, s.lfo4Sync, s.lfo4Division, s.lfo4Phase, s.lfo4Wave, s.lfo4Depth, s.lfo4Polarity, s.lfo4Target };
    }


    constexpr int smoothRandomWave = 5;

    /** The LFO whose rate a target modulates, or -1 for any other target. */
    forcedinline int lfoIndexOfRateTarget (int target) noexcept
    {
        switch (target)
        {
            case modTargetLfo1Rate: return 0;
            case modTargetLfo2Rate: return 1;
            case modTargetLfo3Rate: return 2;
            case modTargetLfo4Rate: return 3;
            default:                return -1;
        }
    }

    /** The target array slot a source adds to (its index clamped to the list), or -1 for
        the LFO-rate targets, which act inside the matrix. */
    int targetSlotOf (int target) noexcept
    {
        return isLfoRateTarget (target) ? -1 : clampValue (target, 0, numModTargets - 1);
    }

    /** std::fmod (t, period) for t at or above a positive period, to the same bits: takes
        away the largest period x 2^k that fits, then the halves below it. Each subtraction is
        exact (the remainder lies between the amount and its double), so the result is the
        exact remainder, as fmod's is. Far beyond the period the library does it. */
    double remainderOfPeriods (double t, double period) noexcept
    {
        if (! (t < period * 1048576.0))
            return std::fmod (t, period);

        auto amount = period;
        while (amount <= t * 0.5)
            amount *= 2.0;

        auto r = t;
        while (r >= period)
        {
            if (r >= amount)
                r -= amount;
            amount *= 0.5;
        }

        return r;
    }

    /** The modulation envelope's level 0..1 at a time since the note-on. */
    double envelopeLevel (int mode, double t, double attack, double release) noexcept
    {
        if (mode == 0)
            return clampValue (t / attack, 0.0, 1.0);

        const auto period = std::max (attack + release, 0.006);
        // Within the first period the remainder is the time itself.
        const auto u = mode == 2 ? (t < period ? t : remainderOfPeriods (t, period)) : std::min (t, period);

        if (u < attack)
            return u / attack;

        if (u < period)
            return 1.0 - (u - attack) / release;

        return 0.0;
    }

    forcedinline float nextModRandomImpl (uint32_t& state) noexcept
    {
        state = state * 1664525u + 1013904223u;
        return (float) ((double) (state >> 8) / 8388607.5 - 1.0);
    }

    forcedinline float polariseImpl (float value, bool unipolar) noexcept
    {
        const auto v = clampValue (value, -1.0f, 1.0f);
        return unipolar ? 0.5f * v + 0.5f : v;
    }

    forcedinline void addToTargetImpl (float* targets, int target, float value) noexcept
    {
        auto& slot = targets[clampValue (target, 0, numModTargets - 1)];
        slot = clampValue (slot + value, -1.0f, 1.0f);
    }

    forcedinline float smoothRandomValueImpl (double phase, float from, float to) noexcept
    {
        const auto x = (float) fractionalPart (phase);
        return from + (to - from) * (3.0f - 2.0f * x) * x * x;
    }

    forcedinline float lfoShapeImpl (int wave, double phase, float held) noexcept
    {
        const auto x = fractionalPart (phase);

        switch (wave)
        {
            case 0:  return std::sin (twoPiF * (float) x);
            case 1:  return (float) (1.0 - 4.0 * std::abs (x - 0.5));
            case 2:  return (float) (2.0 * x - 1.0);
            case 3:  return x < 0.5 ? 1.0f : -1.0f;
            default: return held;
        }
    }

    forcedinline float stepPatternValueImpl (int pattern, int step) noexcept
    {
        static constexpr float twoSevenths = 0.2857143f;
        static constexpr float randomSteps[8] { -0.82f, 0.31f, 0.94f, -0.17f, 0.58f, -0.64f, 0.08f, 0.73f };
        static constexpr float stairSteps[8]  { -1.0f, -1.0f, -0.33f, -0.33f, 0.33f, 0.33f, 1.0f, 1.0f };

        const auto k = clampValue (step, 0, 7);

        switch (clampValue (pattern, 0, 5))
        {
            case 0:  return (float) k * twoSevenths - 1.0f;
            case 1:  return 1.0f - (float) k * twoSevenths;
            case 2:  return (k % 2) == 0 ? -1.0f : 1.0f;
            case 3:  return k < 4 ? 1.0f : -1.0f;
            case 4:  return randomSteps[k];
            default: return stairSteps[k];
        }
    }

    /** The highest LFO rate at a sample rate: just below half of it, never above 22 kHz. */
    forcedinline double maxLfoRateAt (double sampleRate) noexcept
    {
        return std::min (0.499 * sampleRate, 22000.0);
    }

    /** An LFO's rate before rate modulation, in Hz: when synced, one cycle per division. */
    forcedinline double baseLfoRate (bool sync, int division, float rateHz, double bpm) noexcept
    {
        return sync ? 1.0 / std::max (divisionToSeconds (division, bpm), 0.001) : (double) rateHz;
    }

    /** The factor a rate modulation applies: 2^(4 m) with m clamped to -1..1 (1/16 to 16). */
    forcedinline double lfoRateMultiplier (float rateMod) noexcept
    {
        return std::exp2 (4.0 * (double) clampValue (rateMod, -1.0f, 1.0f));
    }

    /** The phase step of one sample: the base rate times the multiplier, held to 1 mHz up to
        the highest rate. */
    forcedinline double lfoPhaseIncrement (double baseRate, double multiplier, double maxRate, double sampleRate) noexcept
    {
        return clampValue (multiplier * baseRate, 0.001, maxRate) / sampleRate;
    }

    /** Moves an LFO's phase on by an increment; on a wrap, Sample & Hold draws its next value
        and Smooth Random its next segment end. Returns the phase before the move. */
    forcedinline double stepLfoPhase (double& phase, double increment, int wave, float& held,
                                      float& smoothFrom, float& smoothTo, uint32_t& randomState) noexcept
    {
        const auto old = phase;
        phase += increment;

        if (phase >= 1.0)
        {
            phase = fractionalPart (phase);

            if (wave == 4)
            {
                held = nextModRandomImpl (randomState);
            }
            else if (wave == smoothRandomWave)
            {
                smoothFrom = smoothTo;
                smoothTo = nextModRandomImpl (randomState);
            }
        }

        return old;
    }
}

//==============================================================================
void resetModulationState (ModulationState& state) noexcept
{
    state = ModulationState {};
    state.modRandomState = modRandomSeed;
}

float nextModRandom (uint32_t& state) noexcept { return nextModRandomImpl (state); }
float polarise (float value, bool unipolar) noexcept { return polariseImpl (value, unipolar); }
void addToTarget (float* targets, int target, float value) noexcept { addToTargetImpl (targets, target, value); }
float smoothRandomValue (double phase, float from, float to) noexcept { return smoothRandomValueImpl (phase, from, to); }
float lfoShape (int wave, double phase, float held) noexcept { return lfoShapeImpl (wave, phase, held); }
float stepPatternValue (int pattern, int step) noexcept { return stepPatternValueImpl (pattern, step); }

double advanceLfoPhase (double sampleRate, double bpm, double& phase, bool sync, int division,
                        float rateHz, float rateMod, int wave, float& held,
                        float& smoothFrom, float& smoothTo, bool& ready, uint32_t& randomState) noexcept
{
    if (wave == smoothRandomWave && ! ready)
    {
        smoothFrom = nextModRandomImpl (randomState);
        smoothTo = nextModRandomImpl (randomState);
        ready = true;
    }

    const auto multiplier = rateMod == 0.0f ? 1.0 : lfoRateMultiplier (rateMod);
    const auto increment = lfoPhaseIncrement (baseLfoRate (sync, division, rateHz, bpm), multiplier,
                                              maxLfoRateAt (sampleRate), sampleRate);

    return stepLfoPhase (phase, increment, wave, held, smoothFrom, smoothTo, randomState);
}

//==============================================================================
void prepareModulationPlan (ModulationPlan& plan, const ParameterSnapshot& s, double sampleRate, double bpm) noexcept
{
    plan.enabled = s.mewlarkModeEnabled;
    plan.sampleRate = sampleRate;
    plan.maxLfoRate = maxLfoRateAt (sampleRate);

    plan.envelopeMode = s.modEnvMode;
    plan.envelopeAttack = s.modEnvAttackSync ? std::max (divisionToSeconds (s.modEnvAttackDivision, bpm), 0.001)
                                             : (double) s.modEnvAttack;
    plan.envelopeRelease = s.modEnvReleaseSync ? std::max (divisionToSeconds (s.modEnvReleaseDivision, bpm), 0.005)
                                               : (double) s.modEnvRelease;
    plan.envelopeAmount = s.modEnvAmount;
    plan.envelopeRateLfo = lfoIndexOfRateTarget (s.modEnvTarget);
    plan.envelopeTargetSlot = targetSlotOf (s.modEnvTarget);

    const auto stepRate = s.stepSync ? 1.0 / std::max (divisionToSeconds (s.stepDivision, bpm), 0.001)
                                     : (double) s.stepRate;
    plan.stepIncrement = stepRate / sampleRate;
    plan.stepPattern = s.stepPattern;
    plan.stepDepth = s.stepDepth;
    plan.stepRateLfo = lfoIndexOfRateTarget (s.stepTarget);
    plan.stepTargetSlot = targetSlotOf (s.stepTarget);
    plan.anyLfoOnARate = false;

    LfoSettings lfos[ModulationState::numLfos];
    gatherLfos (s, lfos);

    for (int n = 0; n < ModulationState::numLfos; ++n)
    {
        const auto& lfo = lfos[n];
        auto& p = plan.lfos[n];
        p.baseRate = baseLfoRate (lfo.sync, lfo.division, lfo.rate, bpm);
        p.steadyIncrement = lfoPhaseIncrement (p.baseRate, 1.0, plan.maxLfoRate, sampleRate);
        p.phaseOffset = (double) lfo.phase / 360.0;
        p.wave = lfo.wave;
        p.depth = lfo.depth;
        p.unipolar = lfo.unipolar;

        // An LFO on its own rate does nothing.
        const auto rateLfo = lfoIndexOfRateTarget (lfo.target);
        p.rateLfo = rateLfo == n ? -1 : rateLfo;
        p.targetSlot = targetSlotOf (lfo.target);
        plan.anyLfoOnARate = plan.anyLfoOnARate || p.rateLfo >= 0;
    }
}

float* tickModulation (const ParameterSnapshot& s, ModulationState& state,
                       double sampleRate, double bpm, float* targets) noexcept
{
    ModulationPlan plan;
    prepareModulationPlan (plan, s, sampleRate, bpm);
    return tickModulation (plan, state, targets);
}

float* tickModulation (const ModulationPlan& plan, ModulationState& state, float* targets) noexcept
{
    std::memset (targets, 0, sizeof (float) * (size_t) numModTargets);

    if (! plan.enabled)
        return targets;

    // Envelope
    const auto level = envelopeLevel (plan.envelopeMode, (double) state.envelopeSamples / plan.sampleRate,
                                      plan.envelopeAttack, plan.envelopeRelease);
    state.envelopeSamples += 1;
    const auto envelope = (float) clampValue (level, 0.0, 1.0) * plan.envelopeAmount;

    // Step pattern
    state.stepPhase = fractionalPart (state.stepPhase + plan.stepIncrement);
    const auto stepIndex = clampValue ((int) (state.stepPhase * 8.0), 0, 7);   // the phase is 0..1
    const auto step = stepPatternValueImpl (plan.stepPattern, stepIndex) * plan.stepDepth;

    // Rate modulation of each LFO from this tick's envelope and step and the other LFOs'
    // outputs of the previous tick.
    // Each source adds to the LFO whose rate it targets, in the order envelope, step, then
    // the other LFOs by number.
    float rateMods[ModulationState::numLfos] {};

    if (plan.envelopeRateLfo >= 0)
        rateMods[plan.envelopeRateLfo] += envelope;

    if (plan.stepRateLfo >= 0)
        rateMods[plan.stepRateLfo] += step;

    if (plan.anyLfoOnARate)
        for (int other = 0; other < ModulationState::numLfos; ++other)
            if (const auto n = plan.lfos[other].rateLfo; n >= 0)
                rateMods[n] += state.lfoLastOutputs[other] * plan.lfos[other].depth;

    // Advance and evaluate each LFO on the phase before its advance. Smooth Random uses the
    // segment that phase belongs to: its endpoints as they were before a wrap shifted them.
    float outputs[ModulationState::numLfos] {};

    for (int n = 0; n < ModulationState::numLfos; ++n)
    {
        const auto& lfo = plan.lfos[n];

        if (lfo.wave == smoothRandomWave && ! state.lfoSmoothReady[n])
        {
            state.lfoSmoothFrom[n] = nextModRandomImpl (state.modRandomState);
            state.lfoSmoothTo[n] = nextModRandomImpl (state.modRandomState);
            state.lfoSmoothReady[n] = true;
        }

        const auto segmentFrom = state.lfoSmoothFrom[n];
        const auto segmentTo = state.lfoSmoothTo[n];

        // The phase advance: the increment without rate modulation comes from the plan, the
        // rate multiplier is worked out again only when its modulation moves.
        auto increment = lfo.steadyIncrement;
        const auto rateMod = rateMods[n];

        if (rateMod != 0.0f)
        {
            if (rateMod != state.lfoRateModInputs[n])
            {
                state.lfoRateModInputs[n] = rateMod;
                state.lfoRateMultipliers[n] = lfoRateMultiplier (rateMod);
            }

            increment = lfoPhaseIncrement (lfo.baseRate, state.lfoRateMultipliers[n], plan.maxLfoRate, plan.sampleRate);
        }

        const auto phase = stepLfoPhase (state.lfoPhases[n], increment, lfo.wave, state.lfoHeldValues[n],
                                         state.lfoSmoothFrom[n], state.lfoSmoothTo[n], state.modRandomState);

        const auto value = lfo.wave == smoothRandomWave
                             ? smoothRandomValueImpl (phase, segmentFrom, segmentTo)
                             : lfoShapeImpl (lfo.wave, phase + lfo.phaseOffset, state.lfoHeldValues[n]);

        outputs[n] = polariseImpl (value, lfo.unipolar);
        state.lfoLastOutputs[n] = outputs[n];
    }

    // Targets: the LFOs in order, then the envelope, then the step pattern.
    const auto add = [targets] (int slot, float value)
    {
        if (slot >= 0)
            targets[slot] = clampValue (targets[slot] + value, -1.0f, 1.0f);
    };

    for (int n = 0; n < ModulationState::numLfos; ++n)
        add (plan.lfos[n].targetSlot, outputs[n] * plan.lfos[n].depth);

    add (plan.envelopeTargetSlot, envelope);
    add (plan.stepTargetSlot, step);

    return targets;
}
