#pragma once

#include <array>

/** Smoothed gains of the two peak-limiter modes: element 0 "Transparent", 1 "Punch". Both
    start at 1. "Soft Clip" has no state. */
using LimiterGains = std::array<float, 2>;

enum LimiterMode
{
    limiterTransparent = 0,
    limiterPunch = 1,
    limiterSoftClip = 2
};

/** The stereo-linked output limiter on one sample, in place. A sample that is not finite
    becomes 0 before anything else, so it never reaches the gain state. */
void applyLimiter (int mode, float amount, float sampleRate, float& left, float& right, LimiterGains& gains) noexcept;

/** The per-call constants of applyLimiter for one mode, amount and rate. A caller that runs
    many samples with the same settings computes them once and gets the same results. */
struct LimiterSettings
{
    int mode = limiterSoftClip;
    float amount = -1.0f;       // as given, before clamping: the key of the cached values
    float sampleRate = 0.0f;
    float softClipKnee = 0.84f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float threshold = 1.0f;
};

/** Works the settings out for a mode, amount and rate, whatever they held before. */
void computeLimiterSettings (LimiterSettings& settings, int mode, float amount, float sampleRate) noexcept;

/** Recomputes the settings only when the mode, amount or rate differ from those they hold.
    Inline: the output stage asks on every sample, and the answer is nearly always no. */
inline void updateLimiterSettings (LimiterSettings& settings, int mode, float amount, float sampleRate) noexcept
{
    if (settings.mode != mode || settings.amount != amount || settings.sampleRate != sampleRate)
        computeLimiterSettings (settings, mode, amount, sampleRate);
}

void applyLimiter (const LimiterSettings& settings, float& left, float& right, LimiterGains& gains) noexcept;

/** Identity up to the knee, then an exponential bend toward the ceiling. */
float softClipSample (float x, float knee, float ceiling) noexcept;
