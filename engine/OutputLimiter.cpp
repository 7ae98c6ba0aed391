/*
 * Limits a stereo sample either with a stateless soft clip or with a smoothed peak gain followed
 * by a fixed safety clip. The settings are derived from mode, amount and rate beforehand, so the
 * per-sample path has no exponentials or powers to compute for them. The caller owns the gain
 * state and must pass the same array from sample to sample.
 */
#include "OutputLimiter.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float safetyKnee = 0.868536f;
    constexpr float safetySpan = 0.07552487f;
    constexpr float safetyCeiling = 0.94406086f;
    constexpr float softClipCeiling = 0.89125097f;

    struct PeakModeConstants
    {
        float attackSeconds, releaseSeconds, thresholdDbAtZero, thresholdDbRange;
    };

    constexpr PeakModeConstants peakModes[2] = {
        { 0.0018f, 0.105f, -0.3f, 3.7f },   // Transparent
        { 0.00045f, 0.028f, -0.5f, 5.5f },  // Punch
    };

    float safetyClip (float x) noexcept
    {
        const auto magnitude = std::abs (x);
        if (magnitude <= safetyKnee)
            return x;

        // The curve leaves the knee with slope 1, so there is no step or corner: an input of 1.0
        // comes out near 0.931. The minimum holds the ceiling against rounding.
        const auto y = std::min (safetyKnee + safetySpan * (1.0f - std::exp (-(magnitude - safetyKnee) / safetySpan)),
                                 safetyCeiling);
        return std::copysign (y, x);
    }
}

float softClipSample (float x, float knee, float ceiling) noexcept
{
    const auto magnitude = std::abs (x);
    if (magnitude <= knee)
        return x;

    // The floor avoids a division by zero when the knee reaches the ceiling.
    const auto span = std::max (ceiling - knee, 1.0e-5f);
    const auto y = std::min (knee + span * (1.0f - std::exp (-(magnitude - knee) / span)), ceiling);
    return std::copysign (y, x);
}

void computeLimiterSettings (LimiterSettings& settings, int mode, float amount, float sampleRate) noexcept
{
    // The key is stored unclamped because updateLimiterSettings compares it with the raw
    // arguments; a clamped copy would force a recompute on each sample for an amount of 1.2.
    settings.mode = mode;
    settings.amount = amount;
    settings.sampleRate = sampleRate;

    const auto m = std::clamp (mode, 0, 2);
    const auto a = std::clamp (amount, 0.0f, 1.0f);

    if (m == limiterSoftClip)
    {
        settings.softClipKnee = 0.84f - 0.27999997f * a;
        return;
    }

    const auto& constants = peakModes[m];
    const auto rate = std::max (sampleRate, 8000.0f);
    // Each coefficient is the share of the gain error left after one sample; after attackSeconds
    // or releaseSeconds, 1/e of it remains.
    settings.attackCoefficient = std::exp (-1.0f / (rate * constants.attackSeconds));
    settings.releaseCoefficient = std::exp (-1.0f / (rate * constants.releaseSeconds));

    // Transparent at amount 0.5 gives -0.3 - 1.85 = -2.15 dB, a threshold of about 0.781.
    const auto thresholdDb = constants.thresholdDbAtZero - constants.thresholdDbRange * a;
    settings.threshold = thresholdDb <= -100.0f ? 0.0f : std::pow (10.0f, thresholdDb * 0.05f);
}

void applyLimiter (const LimiterSettings& settings, float& left, float& right, LimiterGains& gains) noexcept
{
    if (! std::isfinite (left))
        left = 0.0f;
    if (! std::isfinite (right))
        right = 0.0f;

    const auto mode = std::clamp (settings.mode, 0, 2);

    if (mode == limiterSoftClip)
    {
        left = softClipSample (left, settings.softClipKnee, softClipCeiling);
        right = softClipSample (right, settings.softClipKnee, softClipCeiling);
        return;
    }

    const auto threshold = settings.threshold;
    const auto peak = std::max (std::abs (left), std::abs (right));
    const auto target = peak > threshold ? threshold / std::max (peak, 1.0e-9f) : 1.0f;

    auto g = gains[(size_t) mode];
    // A gain above its target has to fall, which uses the faster attack; otherwise it recovers
    // with the release.
    g = target + (g - target) * (g > target ? settings.attackCoefficient : settings.releaseCoefficient);
    gains[(size_t) mode] = g;

    // The smoothed gain lags behind a sudden peak, so the overshoot is caught here.
    left = safetyClip (left * g);
    right = safetyClip (right * g);
}

void applyLimiter (int mode, float amount, float sampleRate, float& left, float& right, LimiterGains& gains) noexcept
{
    LimiterSettings settings;
    updateLimiterSettings (settings, mode, amount, sampleRate);
    applyLimiter (settings, left, right, gains);
}
