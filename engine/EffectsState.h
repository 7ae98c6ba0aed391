#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "Delay.h"
#include "Filter.h"

#include <cmath>
#include <cstdint>
#include <vector>

struct ParameterSnapshot;

/** The effects chain's running state: filter, delay and reverb memories, lines and phases.

    The processor holds one; an offline render holds a private one. Lines are sized by
    prepareEffects and never resized on the per-sample path (an unprepared state prepares
    itself once, as a fallback for a host that skipped preparation). */
struct EffectsState
{
    // Filter
    float filterStates[8] {};           // stage 1 L (2), stage 1 R (2), stage 2 L (2), stage 2 R (2)
    float formantStates[8] {};          // formant 1 L, formant 1 R, formant 2 L, formant 2 R (2 each)
    std::vector<float> combLineL, combLineR;
    int combWriteIndex = 0;
    float driveCacheK = 1.0f;           // drive factor of driveCacheNorm
    float driveCacheNorm = std::tanh (1.0f);
    float cutoffExponent = 0.0f;        // the exponent of cutoffFactor = 2^cutoffExponent
    float cutoffFactor = 1.0f;
    BiquadCache biquadCache;            // the two- and four-pole filters' coefficients
    BiquadCache formantCaches[2];       // the vowel's two formants

    // Delay
    std::vector<float> delayLineL, delayLineR;
    int delayWriteIndex = 0;
    double delaySamplesL = 11025.0;     // gliding delay times in samples (double: a float glide
    double delaySamplesR = 16537.5;     // stalls short of long targets)
    double warblePhaseL = 0.0;
    double warblePhaseR = 0.25;
    float djStateL = 0.0f;
    float djStateR = 0.0f;

    // Filter auto-mod
    double autoModPhase = 0.0;
    float autoModHeld = 0.0f;
    uint32_t effectsRandomState = 0x9e3779b9u;

    // Reverb
    std::vector<float> predelayLineL, predelayLineR;
    int predelayWriteIndex = 0;
    std::vector<float> bendLineL, bendLineR;
    int bendWriteIndex = 0;
    double bendPhase = 0.0;
    juce::Reverb reverb;
    bool reverbParamsSent = false;
    float sentRoomSize = 0.0f;
    float sentDamping = 0.0f;
    float sentWidth = 0.0f;

    double preparedSampleRate = 44100.0;
};

/** Sizes every line for the rate (raised to at least 8 kHz), prepares the reverb and resets
    the state. Allocates: call it from preparation, not from the audio path. */
void prepareEffects (EffectsState& state, double sampleRate);

/** Back to the post-preparation state at the same size: tails cleared, phases, glides and
    the generator at their start values. */
void resetEffects (EffectsState& state);

/** Silences the chain (lines, memories, reverb) and leaves phases, glides and the
    generator as they are. */
void clearEffectTails (EffectsState& state);

/** What the chain works out once while a snapshot, the rate and the tempo hold (a block):
    only what depends on the modulation targets is left to each sample. */
struct EffectsPlan
{
    bool mewlark = false;
    FilterPlan filter;
    DelayPlan delay;
    double sampleRate = 44100.0;
};

void prepareEffectsPlan (EffectsPlan& plan, const ParameterSnapshot& snapshot, double sampleRate, double bpm) noexcept;

/** One stereo sample in place through filter, delay and reverb, with the plan prepared from
    this snapshot, rate and tempo. Does nothing beyond the lazy preparation outside the
    Mewlark edition. */
void processEffectsSample (float& left, float& right, const EffectsPlan& plan, const ParameterSnapshot& snapshot,
                           const float* targets, EffectsState& state);

/** The same for a single sample, preparing its own plan. */
void processEffectsSample (float& left, float& right, const ParameterSnapshot& snapshot,
                           const float* targets, EffectsState& state, double sampleRate, double bpm);

/** Moves the free-running parts of the chain on as if numSamples had been rendered, for a
    skipped idle block: filter auto-mod phase and its held values, warble phases, the delay
    glides (set straight to their targets) and the reverb's bend phase. The targets are those
    of the last modulation tick of the block. */
void advanceEffectsIdle (const ParameterSnapshot& snapshot, const float* targets, EffectsState& state,
                         int numSamples, double sampleRate, double bpm);

/** The rate an effects state is sized for, given a requested rate. */
inline double effectsPreparationRate (double sampleRate) noexcept
{
    return sampleRate >= 8000.0 ? sampleRate : 8000.0;
}
