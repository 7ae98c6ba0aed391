#pragma once

#include <cstdint>

#include "Grains.h"

struct ParameterSnapshot;
struct CatSampleSlot;

/** One sounding drop: its pitch sweeps from the start to the end pitch over the drop time
    along the chosen curve, inside an attack and a release, then it stops by itself.

    A default-constructed voice is in its initial state (note 60, velocity 1, not active). */
struct DropVoice
{
    bool active = false;
    bool releasing = false;
    bool glidesLatched = false;
    int note = 60;
    float velocity = 1.0f;
    float frequency = 261.62558f;
    double phase = 0.0;
    int64_t elapsedSamples = 0;
    int64_t releaseLength = 0;
    int64_t releasePosition = 0;
    int waveform = 0;
    uint32_t randomState = 0x12345678u;
    double dropProgress = 0.0;          // 0 at the note-on, 1 at the end of the drop; may pass 1
    float dropTimeGlide = 2.43f;
    float attackTimeGlide = 0.008f;
    float releaseTimeGlide = 0.1f;
    float attackCurveGlide = 0.0f;
    float releaseCurveGlide = 0.0f;
    int catRow = -1;                    // cat-sample row 0..19, or -1 for an oscillator shape

    // The modulated drop-time factor and curve exponent, kept while their inputs stay the same.
    float dropTimeTargetInput = 0.0f;   // the clamped "Drop Time" target
    float dropTimeTargetFactor = 1.0f;  // 2^(2 x input)
    float curveExponentInput = 0.0f;    // the modulated curve
    float curveExponent = 1.0f;         // 2^(2.5 x input)

    Grain grains[numGrainsPerVoice];    // the granular playback of a cat row
    GrainTiming grainTiming;            // grain lengths for the settings they were worked out from
    int grainSlotsUsed = 0;             // no grain at this index or above has been started
    int64_t grainCountdown = 0;
    bool grainsStarted = false;
};

//==============================================================================
/** Puts the voice in its initial state and starts a drop on it. The waveform is latched for
    the whole drop; cat waveforms (10..29) play their row only in the Mewlark edition. */
void startDropVoice (DropVoice& voice, int note, float velocity, int waveform, bool mewlarkModeEnabled,
                     uint32_t seed) noexcept;

/** Starts a half-cosine release of the given length on a voice that is active and not
    already releasing; a voice that is releasing keeps its ramp. */
void releaseDropVoice (DropVoice& voice, int64_t lengthInSamples) noexcept;

/** One output sample of the voice (0 when it is not active). targets holds the
    numModulationTargets modulation values; catRows the twenty cat-sample rows. */
float renderVoiceSample (DropVoice& voice, const ParameterSnapshot& snapshot, const float* targets,
                         double sampleRate, const CatSampleSlot* catRows) noexcept;

//==============================================================================
float renderOscillatorShape (int shape, double phase, float increment, uint32_t& randomState) noexcept;
float dropCurveWeight (int shape, float progress, float curve, float exponent) noexcept;
float envelopeCurve (float x, float curve) noexcept;
float polyBlep (float t, float dt) noexcept;
float foldTriangle (float x) noexcept;
float noteToFrequency (int note) noexcept;
double startPhaseForWaveform (int waveform) noexcept;
