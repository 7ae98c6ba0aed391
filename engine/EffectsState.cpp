/*
 * Runs the effects chain on one stereo sample at a time, filter first, then delay, then reverb,
 * each stage writing back into the same pair of floats. What holds for a block is gathered once in
 * an EffectsPlan, while lines, write indices and phases live in an EffectsState that the stages
 * share. The lines must be sized before a stage reads them, so the per-sample entry checks that
 * first. For a skipped block, phases and glides are moved on without rendering audio.
 */
#include "EffectsState.h"

#include "Delay.h"
#include "Filter.h"
#include "ParameterSnapshot.h"
#include "Reverb.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The same limit decides per sample whether the reverb runs and, in the idle advance, whether
    // its bend phase moves, so the two agree.
    constexpr float activeThreshold = 1.0e-5f;

    int lineLength (double rate, double seconds, int minimum) noexcept
    {
        return std::max (minimum, (int) std::nearbyint (rate * seconds));
    }

    void sizeLines (std::vector<float>& l, std::vector<float>& r, int length)
    {
        l.assign ((size_t) length, 0.0f);
        r.assign ((size_t) length, 0.0f);
    }

    void silence (std::vector<float>& line) noexcept
    {
        std::fill (line.begin(), line.end(), 0.0f);
    }
}

void prepareEffects (EffectsState& state, double sampleRate)
{
    const double rate = effectsPreparationRate (sampleRate);

    // The comb's period is longest at its lowest cutoff, 20 Hz. At 44100 Hz that is 2205 samples,
    // and rate / 18 gives 2450, which leaves headroom.
    sizeLines (state.combLineL, state.combLineR, std::max (64, (int) std::nearbyint (rate / 18.0)));
    sizeLines (state.delayLineL, state.delayLineR, lineLength (rate, 2.1, 128));
    sizeLines (state.predelayLineL, state.predelayLineR, lineLength (rate, 0.55, 64));
    sizeLines (state.bendLineL, state.bendLineR, lineLength (rate, 0.08, 128));

    // Must be set before resetEffects, which works out the starting delay times from it.
    state.preparedSampleRate = rate;
    state.reverb.setSampleRate (rate);
    resetEffects (state);
}

void resetEffects (EffectsState& state)
{
    clearEffectTails (state);

    state.warblePhaseL = 0.0;
    state.warblePhaseR = 0.25;
    state.autoModPhase = 0.0;
    state.autoModHeld = 0.0f;
    state.effectsRandomState = 0x9e3779b9u;
    state.bendPhase = 0.0;
    // A quarter and three eighths of a second: 11025 and 16537.5 samples at 44100 Hz.
    state.delaySamplesL = 0.25 * state.preparedSampleRate;
    state.delaySamplesR = 0.375 * state.preparedSampleRate;
}

void clearEffectTails (EffectsState& state)
{
    std::fill (std::begin (state.filterStates), std::end (state.filterStates), 0.0f);
    std::fill (std::begin (state.formantStates), std::end (state.formantStates), 0.0f);

    for (auto* line : { &state.combLineL, &state.combLineR, &state.delayLineL, &state.delayLineR,
                        &state.predelayLineL, &state.predelayLineR, &state.bendLineL, &state.bendLineR })
        silence (*line);

    // The lines may just have been sized shorter, and an index kept from a longer line could point
    // past the end. 0 is valid for any length.
    state.combWriteIndex = 0;
    state.delayWriteIndex = 0;
    state.predelayWriteIndex = 0;
    state.bendWriteIndex = 0;
    state.djStateL = 0.0f;
    state.djStateR = 0.0f;
    state.reverb.reset();
    state.reverbParamsSent = false;
}

void prepareEffectsPlan (EffectsPlan& plan, const ParameterSnapshot& snapshot, double sampleRate, double bpm) noexcept
{
    plan.mewlark = snapshot.mewlarkModeEnabled;
    plan.sampleRate = sampleRate;
    prepareFilterPlan (plan.filter, snapshot, sampleRate, bpm);
    prepareDelayPlan (plan.delay, snapshot, sampleRate, bpm);
}

// The check compares with the raised rate, not the requested one. At a requested 6000 Hz the state
// is prepared for 8000, and comparing those two directly would reallocate and clear the lines on
// each sample.
void processEffectsSample (float& left, float& right, const EffectsPlan& plan, const ParameterSnapshot& snapshot,
                           const float* targets, EffectsState& state)
{
    // Fallback for a host that skipped preparation, or a rate that changed under us.
    if (state.combLineL.empty() || state.delayLineL.empty()
        || std::abs (state.preparedSampleRate - effectsPreparationRate (plan.sampleRate)) > 1.0)
        prepareEffects (state, plan.sampleRate);

    if (! plan.mewlark)
        return;

    if (plan.filter.active)
        processFilterStage (left, right, plan.filter, targets, state);

    processDelayStage (left, right, plan.delay, targets, state);

    const float reverbMix = reverbEffectiveMix (snapshot, targets);

    if (reverbMix > activeThreshold)
        processReverbStage (left, right, reverbMix, snapshot, targets, state, plan.sampleRate);
}

void processEffectsSample (float& left, float& right, const ParameterSnapshot& snapshot,
                           const float* targets, EffectsState& state, double sampleRate, double bpm)
{
    // Rebuilds the whole plan for one sample. A loop over a block should prepare it once and use
    // the overload above.
    EffectsPlan plan;
    prepareEffectsPlan (plan, snapshot, sampleRate, bpm);
    processEffectsSample (left, right, plan, snapshot, targets, state);
}

void advanceEffectsIdle (const ParameterSnapshot& snapshot, const float* targets, EffectsState& state,
                         int numSamples, double sampleRate, double bpm)
{
    if (numSamples <= 0)
        return;

    advanceFilterAutoModIdle (snapshot, state, numSamples, sampleRate, bpm);

    advanceWarblePhases (state, (double) numSamples, sampleRate);

    // Without lines the glides can stay as they are, because the preparation that sizes the lines
    // also sets them afresh.
    if (! state.delayLineL.empty() && ! state.delayLineR.empty())
    {
        const auto t = computeDelayTargets (snapshot, targets, state, sampleRate, bpm);
        state.delaySamplesL = t.samplesL;
        state.delaySamplesR = t.samplesR;
    }

    if (reverbEffectiveMix (snapshot, targets) > activeThreshold && isReverbBendActive (snapshot))
    {
        // Taking off the whole cycles keeps the phase in 0..1 however long the block: from 0.75,
        // half a cycle gives 1.25, stored as 0.25.
        const double advanced = state.bendPhase + (double) numSamples * reverbBendRateHz (snapshot) / sampleRate;
        state.bendPhase = advanced - std::floor (advanced);
    }
}
