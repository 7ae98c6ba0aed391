#include "ModulationState.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    template <typename T>
    T clampValue (T value, T low, T high) noexcept
    {
        return std::min (std::max (value, low), high);
    }

    double fractionalPart (double x) noexcept
    {
        return x - std::floor (x);
    }
}

//==============================================================================
void resetModulationState (ModulationState& state) noexcept
{
    state = ModulationState {};
    state.modRandomState = modRandomSeed;
}

float nextModRandom (uint32_t& state) noexcept
{
    state = state * 1664525u + 1013904223u;
    return (float) ((double) (state >> 8) / 8388607.5 - 1.0);
}

float polarise (float value, bool unipolar) noexcept
{
    const auto v = clampValue (value, -1.0f, 1.0f);
    return unipolar ? 0.5f * v + 0.5f : v;
}

void addToTarget (ModulationTargets& targets, int target, float value) noexcept
{
    auto& slot = targets[(size_t) clampValue (target, 0, numModTargets - 1)];
    slot = clampValue (slot + value, -1.0f, 1.0f);
}

float smoothRandomValue (double phase, float from, float to) noexcept
{
    const auto x = (float) fractionalPart (phase);
    return from + (to - from) * (3.0f - 2.0f * x) * x * x;
}

float lfoShape (int wave, double phase, float held) noexcept
{
    const auto x = fractionalPart (phase);

    switch (wave)
    {
        case 0:  return (float) std::sin (twoPi * x);
        case 1:  return (float) (1.0 - 4.0 * std::abs (x - 0.5));
        case 2:  return (float) (2.0 * x - 1.0);
        case 3:  return x < 0.5 ? 1.0f : -1.0f;
        default: return held;
    }
}

float stepPatternValue (int pattern, int step) noexcept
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

