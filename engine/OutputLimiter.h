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

/** Identity up to the knee, then an exponential bend toward the ceiling. */
float softClipSample (float x, float knee, float ceiling) noexcept;
