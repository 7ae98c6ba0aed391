#pragma once

#include <cstdint>

struct ParameterSnapshot;
struct EffectsState;

/** Normalised biquad coefficients (a0 = 1). */
struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

/** Biquad coefficients kept for the exact inputs they were worked out from. */
struct BiquadCache
{
    int type = -1;                      // none yet
    float frequency = 0.0f, q = 0.0f;
    double rate = 0.0;
    BiquadCoefficients coefficients;
};

/** Cookbook biquad: type 0 low-pass, 1 band-pass (0 dB peak), 2 high-pass. The frequency is
    held to 20 Hz .. 0.45 x the rate and q to 0.25..18. */
BiquadCoefficients biquadCoefficients (int type, float frequency, float q, double sampleRate) noexcept;

/** biquadCoefficients, worked out again only when one of its inputs differs from the cache's. */
const BiquadCoefficients& cachedBiquadCoefficients (BiquadCache& cache, int type, float frequency, float q,
                                                    double sampleRate) noexcept;

/** One sample through a transposed direct form II biquad with memories s[0], s[1]. A result
    that is not finite reads as 0 (the memories keep what was computed). */
float processBiquad (float x, float* memories, const BiquadCoefficients& c) noexcept;

/** The effects generator: 32-bit LCG step, then a value in -1..1. */
float nextEffectsRandom (uint32_t& state) noexcept;

/** Whether the filter's auto-mod moves at all for this snapshot (mix on, enabled, amount). */
bool isFilterAutoModRunning (const ParameterSnapshot& snapshot) noexcept;

/** The auto-mod rate in Hz: 0 without its rate flag; a note division below -0.01. */
double filterAutoModRateHz (const ParameterSnapshot& snapshot, double bpm) noexcept;

/** The auto-mod shape in use (the sine without its shape flag). */
int filterAutoModShape (const ParameterSnapshot& snapshot) noexcept;

/** What the filter keeps while a snapshot, the rate and the tempo hold. */
struct FilterPlan
{
    bool active = false;                // the mix is above 1e-5
    int type = 0;
    float cutoff = 20000.0f;
    float resonance = 0.0f;
    float context = 0.0f;               // 0 without its flag
    float driveBase = 0.0f;             // the drive before its modulation, context included
    float mix = 0.0f;
    bool mixAlt = false;
    bool autoModOn = false;
    float autoModAmount = 0.0f;
    int autoModShape = 0;
    double autoModStep = 0.0;           // phase advance per sample
    double sampleRate = 44100.0;
};

void prepareFilterPlan (FilterPlan& plan, const ParameterSnapshot& snapshot, double sampleRate, double bpm) noexcept;

/** The filter stage of the chain, in place. Call only when the plan is active. */
void processFilterStage (float& left, float& right, const FilterPlan& plan, const float* targets,
                         EffectsState& state) noexcept;

/** The auto-mod's part of a skipped idle block of numSamples: phase and held values. */
void advanceFilterAutoModIdle (const ParameterSnapshot& snapshot, EffectsState& state,
                               int numSamples, double sampleRate, double bpm) noexcept;
