#pragma once

#include <vector>

struct ParameterSnapshot;
struct EffectsState;

/** The delay's per-side settings for one sample, from the snapshot and the modulation. */
struct DelaySettings
{
    float timeL = 0.25f, timeR = 0.375f;    // seconds, 0.005..2
    float mixL = 0.0f, mixR = 0.0f;
    float feedbackL = 0.0f, feedbackR = 0.0f;
    float djL = 0.0f, djR = 0.0f;
    float warbleL = 0.0f, warbleR = 0.0f;   // 0..1
    int modeL = 0, modeR = 0;               // 0 Repitch, 1 Jump, 2 Fade
};

/** The delay's settings and its target times in samples at the current warble phases.
    Shared by the per-sample delay and the idle advance, so both land on the same times. */
struct DelayTargets
{
    DelaySettings settings;
    double samplesL = 0.0, samplesR = 0.0;
};

DelayTargets computeDelayTargets (const ParameterSnapshot& snapshot, const float* targets,
                                  const EffectsState& state, double sampleRate, double bpm) noexcept;

/** What the delay keeps while a snapshot, the rate and the tempo hold: its settings before
    the per-sample modulation (synced times resolved), the DJ filter and glide coefficients
    and the warble phase steps. */
struct DelayPlan
{
    DelaySettings base;                     // mono layout: mixL and feedbackL before their modulation
    bool stereo = false;
    bool pingPong = false;
    bool modesFromTarget = false;           // the smoothing modes follow their modulation target
    bool djActiveL = false, djActiveR = false;
    float djCoefficientL = 0.0f, djCoefficientR = 0.0f;
    float glideCoefficients[3] {};          // per-sample glide coefficient of each smoothing mode
    double warbleStepL = 0.0, warbleStepR = 0.0;
    double sampleRate = 44100.0;
};

void prepareDelayPlan (DelayPlan& plan, const ParameterSnapshot& snapshot, double sampleRate, double bpm) noexcept;

/** The targets for the modulation values of this sample, as computeDelayTargets. */
DelayTargets computeDelayTargets (const DelayPlan& plan, const float* targets, const EffectsState& state) noexcept;

/** Linear-interpolated read delaySamples behind writeIndex. */
float readDelayLine (const std::vector<float>& line, int writeIndex, double delaySamples) noexcept;

/** One-knob DJ filter: low-pass below 0 (18 kHz down to 250 Hz), high-pass above (30 Hz up to
    5 kHz), nothing within 0.001 of the centre. */
float djFilter (double sampleRate, float x, float amount, float& memory) noexcept;

/** The DJ filter's one-pole coefficient e^(-2 pi fc / rate) for an amount beyond 0.001. */
float djFilterCoefficient (double sampleRate, float amount) noexcept;

/** Per-sample glide coefficient of a delay time: 4 ms for Jump, 80 ms for Fade, else 20 ms. */
float delaySmoothingCoefficient (double sampleRate, int mode) noexcept;

/** The smoothing mode that a modulation value forces: Jump above 0.55, Fade below -0.55. */
int smoothingModeFromTarget (float value, int mode) noexcept;

/** Advances the warble phases by numSamples samples, wrapped to 0..1. */
void advanceWarblePhases (EffectsState& state, double numSamples, double sampleRate) noexcept;

/** The delay stage of the chain, in place. Needs prepared delay lines. */
void processDelayStage (float& left, float& right, const DelayPlan& plan, const float* targets,
                        EffectsState& state) noexcept;
