#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct ParameterSnapshot;

//==============================================================================
/** The modulation targets, in the order of the modulation target list. */
enum ModTarget
{
    modTargetPitch = 0,
    modTargetFilter,
    modTargetDrive,
    modTargetDropTime,
    modTargetDelayMix,
    modTargetReverbMix,
    modTargetOutput,
    modTargetCurve,
    modTargetGrainSpacing,
    modTargetWaveSpacing,
    modTargetDelayFeedback,
    modTargetReverbSize,
    modTargetLfo1Rate,
    modTargetLfo2Rate,
    modTargetDelayTime,
    modTargetDelaySmoothing,
    modTargetPitchJitter,
    modTargetScan,
    modTargetSpread,
    modTargetDensity,
    modTargetLfo3Rate,
    modTargetLfo4Rate,
    modTargetDelayWarble,
    modTargetFilterResonance,
    modTargetVowelMorph,
    modTargetVowelSpread,
    modTargetCombFeedback,
    numModTargets
};

/** One value per target, each -1..1; all 0 outside the Mewlark edition. The functions take
    the array as a pointer to its numModTargets values. */
using ModulationTargets = float[numModTargets];

/** How far a target value of 1 moves its destination, in the destination's own unit:
    semitones for the pitches, octaves of the cutoff exponent, dB for the output, powers of
    two for the drop time and the LFO rates, seconds for the delay time, percent for the
    grain spacings and density, plain amounts elsewhere. "Delay Smoothing" is a switch
    (its entry is the threshold) and "Scan" moves nothing audible. */
static constexpr std::array<float, numModTargets> modTargetScale {
    12.0f,   // Pitch: + 12 v semitones
    4.0f,    // Filter: cutoff x 2^(4 v)
    0.5f,    // Drive
    2.0f,    // Drop Time: x 2^(2 v)
    0.5f,    // Delay Mix
    0.5f,    // Reverb Mix
    12.0f,   // Output: + 12 v dB
    1.0f,    // Curve
    100.0f,  // Grain Spacing: + 100 v %
    200.0f,  // Wave Spacing: + 200 v %
    0.4f,    // Delay Feedback
    0.5f,    // Reverb Size
    4.0f,    // LFO 1 Rate: x 2^(4 v)
    4.0f,    // LFO 2 Rate
    0.25f,   // Delay Time: + 0.25 v s
    0.55f,   // Delay Smoothing: above 0.55 "Jump", below -0.55 "Fade"
    12.0f,   // Pitch Jitter: + 12 v semitones
    0.0f,    // Scan
    0.5f,    // Spread
    150.0f,  // Density: + 150 v %
    4.0f,    // LFO 3 Rate
    4.0f,    // LFO 4 Rate
    0.5f,    // Delay Warble
    0.5f,    // Filter Resonance
    4.0f,    // Vowel Morph: inside the cutoff exponent, like Filter
    0.5f,    // Vowel Spread
    0.5f     // Comb Feedback
};

/** A target's value in its destination's unit (the value times its scale). */
inline float scaledTarget (const float* targets, int target) noexcept
{
    return modTargetScale[(size_t) target] * targets[target];
}

/** True for the four targets that modulate the LFOs' own rates; they act inside the
    matrix and never reach the target array. */
constexpr bool isLfoRateTarget (int target) noexcept
{
    return target == modTargetLfo1Rate || target == modTargetLfo2Rate
        || target == modTargetLfo3Rate || target == modTargetLfo4Rate;
}

static constexpr uint32_t modRandomSeed = 0x13579bdfu;

//==============================================================================
/** The modulation sources' running state: four LFOs, the modulation envelope and the
    eight-step pattern. */
struct ModulationState
{
    static constexpr int numLfos = 4;

    double lfoPhases[numLfos] {};           // cycles, 0 <= phase < 1
    double stepPhase = 0.0;                 // one cycle = 8 steps
    int64_t envelopeSamples = 0;            // samples since the last note-on
    float lfoHeldValues[numLfos] {};        // Sample & Hold values
    float lfoSmoothFrom[numLfos] {};        // Smooth Random segment endpoints
    float lfoSmoothTo[numLfos] {};
    bool lfoSmoothReady[numLfos] {};        // endpoints drawn
    uint32_t modRandomState = modRandomSeed;  // shared by Sample & Hold and Smooth Random
    float lfoLastOutputs[numLfos] {};       // previous sample's outputs, after polarity
    float lfoRateModInputs[numLfos] {};     // the last rate modulation of each LFO...
    double lfoRateMultipliers[numLfos] { 1.0, 1.0, 1.0, 1.0 };  // ...and its 2^(4 x input)
};

/** What the tick reads from a snapshot, worked out once for a run of samples over which the
    snapshot, the rate and the tempo hold (a block): the sources' rates as increments per
    sample, the envelope's times, and the LFOs each source's rate modulation goes to. */
struct ModulationPlan
{
    struct Lfo
    {
        double baseRate = 0.0;          // Hz, before rate modulation
        double steadyIncrement = 0.0;   // cycles per sample without rate modulation
        double phaseOffset = 0.0;       // cycles
        int wave = 0;
        float depth = 0.0f;
        bool unipolar = false;
        int rateLfo = -1;               // the LFO whose rate this one modulates, or -1
        int targetSlot = -1;            // the target slot it adds to, or -1 for a rate target
    };

    bool enabled = false;
    double sampleRate = 44100.0;
    double maxLfoRate = 22000.0;

    int envelopeMode = 1;
    double envelopeAttack = 0.05, envelopeRelease = 0.5;
    float envelopeAmount = 0.0f;
    int envelopeRateLfo = -1;
    int envelopeTargetSlot = -1;

    double stepIncrement = 0.0;         // step-pattern cycles (8 steps) per sample
    int stepPattern = 0;
    float stepDepth = 0.0f;
    int stepRateLfo = -1;
    int stepTargetSlot = -1;

    bool anyLfoOnARate = false;         // some LFO modulates another one's rate

    Lfo lfos[ModulationState::numLfos];
};

/** Fills a plan for ticks at this snapshot, rate and tempo. */
void prepareModulationPlan (ModulationPlan& plan, const ParameterSnapshot& snapshot,
                            double sampleRate, double bpm) noexcept;

/** Everything back to 0 or false, the generator to its seed. */
void resetModulationState (ModulationState& state) noexcept;

/** Advances every source by one sample and fills the targets (each clamped to -1..1).
    Outside the Mewlark edition the targets are all 0 and the state stands still. */
float* tickModulation (const ParameterSnapshot& snapshot, ModulationState& state,
                       double sampleRate, double bpm, float* targets) noexcept;

/** The same tick from a prepared plan: the per-sample form for a block at one snapshot. */
float* tickModulation (const ModulationPlan& plan, ModulationState& state, float* targets) noexcept;

/** Advances one LFO's phase by a sample and draws its random values where the wave needs
    them; returns the phase before the advance. */
double advanceLfoPhase (double sampleRate, double bpm, double& phase, bool sync, int division,
                        float rateHz, float rateMod, int wave, float& held,
                        float& smoothFrom, float& smoothTo, bool& ready, uint32_t& randomState) noexcept;

/** The LFO waves 0..4 at a phase in cycles; wave 4 and above give the held value. */
float lfoShape (int wave, double phase, float held) noexcept;

/** One of the six step patterns at step 0..7. */
float stepPatternValue (int pattern, int step) noexcept;

/** A smooth step from one random endpoint to the next over one cycle. */
float smoothRandomValue (double phase, float from, float to) noexcept;

/** The matrix's 32-bit generator: a value in -1..1. */
float nextModRandom (uint32_t& state) noexcept;

/** Adds to one target (index clamped to the list) and clamps the sum to -1..1. */
void addToTarget (float* targets, int target, float value) noexcept;

/** Clamped to -1..1, then mapped to 0..1 when unipolar. */
float polarise (float value, bool unipolar) noexcept;
