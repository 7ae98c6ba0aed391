#pragma once

#include <cstdint>

struct RawParameterValues;

/** Number of modulation targets: every modulation target array holds this many values. */
static constexpr int numModulationTargets = 27;

/** The parameter values the engine works on for one block, read once, rounded and clamped to
    the engine's own ranges. The drop time is already in seconds; the other synchronised
    times stay note-division indexes and are converted where they are used.

    In the Quibolt edition only the fields up to smoothingCoefficient are read; every other
    field keeps the default below (all mixes and depths 0). */
struct ParameterSnapshot
{
    // Drop, envelope and output: read in every edition
    int waveform = 0;
    float startPitch = -12.0f;
    float endPitch = -48.0f;
    int octave = 0;
    float dropTimeSeconds = 2.43f;
    float curve = -0.75f;
    float curveExponent = 1.0f;
    int dropShape = 0;
    float attackTime = 0.008f;
    float attackCurve = 0.0f;
    float releaseTime = 0.1f;
    float releaseCurve = 0.0f;
    float outputGain = -7.5f;
    float limiterAmount = 0.5f;
    int limiterMode = 2;
    bool mewlarkModeEnabled = false;
    float smoothingCoefficient = 0.001f;

    // Grains
    float grainAttack = 0.016f;
    float grainHold = 0.032f;
    float grainSpacing = 100.0f;
    float waveSpacing = 100.0f;
    bool grainAttackAlt = false;
    bool grainSpacingAlt = false;
    bool grainHoldAlt = false;
    bool waveSpacingAlt = false;
    float grainPitchJitter = 0.0f;
    float grainScan = 0.0f;
    float grainSpread = 0.0f;
    float grainDensity = 100.0f;

    // Filter
    float filterCutoff = 20000.0f;
    float filterResonance = 0.0f;
    float filterDrive = 0.0f;
    float filterMix = 0.0f;
    int filterType = 0;
    bool filterCutoffAlt = false;
    bool filterResonanceAlt = false;
    bool filterDriveAlt = false;
    bool filterMixAlt = false;
    float filterAutoModAmount = 0.0f;
    float filterAutoModRate = 0.0f;
    int filterAutoModShape = 0;
    float filterContext = 0.0f;

    // Delay
    float delayTime = 0.25f;
    bool delaySync = false;
    int delayDivision = 4;
    float delayFeedback = 0.25f;
    float delayMix = 0.0f;
    float delayDjFilter = 0.0f;
    bool delayPingPong = false;
    bool delayStereoMode = false;
    bool delayTimeStereoAlt = false;
    bool delayFeedbackStereoAlt = false;
    bool delayDjStereoAlt = false;
    float delayTimeL = 0.25f;
    float delayTimeR = 0.375f;
    float delayMixL = 0.0f;
    float delayMixR = 0.0f;
    float delayFeedbackL = 0.25f;
    float delayFeedbackR = 0.25f;
    float delayDjFilterL = 0.0f;
    float delayDjFilterR = 0.0f;
    float delayPanL = -1.0f;
    float delayPanR = 1.0f;
    int delayDivisionL = 4;
    int delayDivisionR = 5;
    int delaySmoothingL = 0;
    int delaySmoothingR = 0;
    float delayWarbleL = 0.0f;
    float delayWarbleR = 0.0f;

    // Reverb
    float reverbSize = 0.35f;
    float reverbDecay = 1.8f;
    float reverbDecayNorm = 0.545f;
    int reverbRoom = 0;
    float reverbMix = 0.0f;
    bool reverbSizeAlt = false;
    bool reverbRoomAlt = false;
    bool reverbDecayAlt = false;
    bool reverbMixAlt = false;
    float reverbBend = 0.0f;
    float reverbPredelay = 0.0f;
    float reverbDamp = 0.45f;
    float reverbWidth = 1.0f;

    // LFOs
    float lfo1Rate = 0.5f;
    bool lfo1Sync = false;
    int lfo1Division = 6;
    float lfo1Phase = 0.0f;
    int lfo1Wave = 0;
    float lfo1Depth = 0.0f;
    bool lfo1Polarity = false;
    int lfo1Target = 0;

    float lfo2Rate = 0.17f;
    bool lfo2Sync = false;
    int lfo2Division = 7;
    float lfo2Phase = 0.0f;
    int lfo2Wave = 1;
    float lfo2Depth = 0.0f;
    bool lfo2Polarity = false;
    int lfo2Target = 0;

    float lfo3Rate = 0.31f;
    bool lfo3Sync = false;
    int lfo3Division = 5;
    float lfo3Phase = 0.0f;
    int lfo3Wave = 2;
    float lfo3Depth = 0.0f;
    bool lfo3Polarity = false;
    int lfo3Target = 0;

    float lfo4Rate = 0.73f;
    bool lfo4Sync = false;
    int lfo4Division = 8;
    float lfo4Phase = 0.0f;
    int lfo4Wave = 3;
    float lfo4Depth = 0.0f;
    bool lfo4Polarity = false;
    int lfo4Target = 0;

    // Modulation envelope
    float modEnvAttack = 0.05f;
    bool modEnvAttackSync = false;
    int modEnvAttackDivision = 0;
    float modEnvRelease = 0.5f;
    bool modEnvReleaseSync = false;
    int modEnvReleaseDivision = 6;
    float modEnvAmount = 0.0f;
    int modEnvMode = 1;
    int modEnvTarget = 0;

    // Step pattern
    float stepRate = 2.0f;
    bool stepSync = true;
    int stepDivision = 4;
    float stepDepth = 0.0f;
    int stepPattern = 0;
    int stepTarget = 0;
};

/** Length of a note division in quarter-note beats. Indexes 0..18 follow the note-division
    list, 19 is the LFO list's extra "1/64"; indexes outside 0..19 take the nearest end. */
double divisionToBeats (int divisionIndex) noexcept;

/** Seconds of a note division at a tempo. A tempo that is not finite and positive counts as
    120 BPM; any other is clamped to 20..400 BPM. */
double divisionToSeconds (int divisionIndex, double bpm) noexcept;

/** Fills a snapshot from the bound parameter values: resets it to the defaults, then reads
    each bound value once. Unbound (null) values keep their defaults, and the Mewlark-only
    fields are read only when mewlarkModeEnabled is set. Allocates nothing. */
void fillParameterSnapshot (ParameterSnapshot& snapshot, const RawParameterValues& raw,
                            bool mewlarkModeEnabled, double sampleRate, double hostBpm) noexcept;
