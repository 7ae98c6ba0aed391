/*
 * Checks the three limiter modes one stereo sample at a time, without the processor. The expected
 * values come from the same curves and recurrences written out again in double precision, so a
 * change of a constant in the limiter has to be repeated here. The two peak modes keep a gain each
 * in LimiterGains, which the caller passes to each call, while Soft Clip works without state.
 * Samples are changed in place, so the tests set left and right anew before each call.
 */
#include <gtest/gtest.h>

#include "OutputLimiter.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** Runs a full-scale 50 Hz sine through one mode and returns the lowest gain and the largest
        output of the last 10 ms. */
    std::pair<float, float> settleSine (int mode, float amount, float rate, float seconds)
    {
        LimiterGains gains { 1.0f, 1.0f };
        const auto total = (int) (seconds * rate);
        float loudest = 0.0f, lowestGain = 1.0f;
        for (int n = 0; n < total; ++n)
        {
            auto left = (float) std::sin (2.0 * pi * 50.0 * n / rate);
            auto right = left;
            applyLimiter (mode, amount, rate, left, right, gains);
            // The last 10 ms are half a period of 50 Hz, so they contain exactly one peak;
            // everything before is left out as settling time.
            if (n >= total - (int) (0.01f * rate))
            {
                loudest = std::max (loudest, std::abs (left));
                // The two gains belong to modes 0 and 1. Clamping keeps the index inside the array
                // for other modes, whose result is then not a gain of their own.
                lowestGain = std::min (lowestGain, gains[(size_t) std::clamp (mode, 0, 1)]);
            }
        }
        return { lowestGain, loudest };
    }

    // The curve the peak modes apply after their gain. Up to the knee the signal passes unchanged;
    // above it the excess is bent with a slope that starts at 1, so there is no corner. An input
    // of 1.0 gives about 0.931, and no input gets past the ceiling. copysign treats negative
    // samples alike.
    double safetyClip (double x)
    {
        const double knee = 0.868536, span = 0.07552487, ceiling = 0.94406086;
        if (std::abs (x) <= knee)
            return x;
        return std::copysign (std::min (knee + span * (1.0 - std::exp (-(std::abs (x) - knee) / span)), ceiling), x);
    }
}

TEST (OutputLimiter, SoftClipBendsFromTheKneeToTheCeiling)
{
    const double ceiling = 0.89125097;
    struct Case { float amount; float in; };
    // Covers values below, exactly at and above the knee, both signs, and an amount of 2, which
    // has to act like 1.
    const Case cases[] = { { 0.0f, 2.0f }, { 0.0f, 0.84f }, { 0.0f, 0.5f }, { 0.0f, -0.9f }, { 1.0f, 0.56f },
                           { 1.0f, 0.6f }, { 1.0f, -30.0f }, { 0.5f, 0.75f }, { 2.0f, 0.6f } };

    for (const auto& c : cases)
    {
        const double amount = std::clamp (c.amount, 0.0f, 1.0f);
        // More amount lowers the knee from 0.84 to 0.56 and so widens the bend. For amount 1 and
        // input 0.6 the span is 0.33125 and the result about 0.5977.
        const double knee = 0.84 - 0.28 * amount;
        const double x = c.in;
        const double span = ceiling - knee;
        const double expected = std::abs (x) <= knee ? x
                              : std::copysign (std::min (knee + span * (1.0 - std::exp (-(std::abs (x) - knee) / span)), ceiling), x);

        // Values other than 1 make any write to the gains visible.
        LimiterGains gains { 0.7f, 0.3f };
        auto left = c.in, right = -c.in;
        applyLimiter (limiterSoftClip, c.amount, 44100.0f, left, right, gains);
        EXPECT_NEAR (left, expected, 2e-6) << c.amount << ", " << c.in;
        EXPECT_NEAR (right, -expected, 2e-6);
        EXPECT_EQ (gains[0], 0.7f); // Soft Clip has no state
        EXPECT_EQ (gains[1], 0.3f);
    }

    EXPECT_NEAR (softClipSample (2.0f, 0.84f, 0.89125097f), 0.89125, 1e-5);
    EXPECT_EQ (softClipSample (0.2f, 0.5f, 0.5f), 0.2f);
    // The span is a divisor in the curve, so knee and ceiling being equal is the case where it
    // could fail.
    EXPECT_LE (softClipSample (0.7f, 0.5f, 0.5f), 0.5f); // a zero span still ends at the ceiling
}

TEST (OutputLimiter, TransparentSettlesAtItsThreshold)
{
    const auto [gain, loudest] = settleSine (limiterTransparent, 0.0f, 44100.0f, 1.0f);
    // The gain rides just above the -0.3 dB threshold (the attack does not quite catch the
    // short sine peaks), and the safety clip bends the peaks to about 0.923 (-0.69 dBFS).
    EXPECT_NEAR (gain, std::pow (10.0, -0.3 / 20.0), 0.01);
    EXPECT_NEAR (loudest, 0.923, 3e-3);
}

TEST (OutputLimiter, PunchHoldsFullScaleAtMinusSixDb)
{
    // A steady full-scale input: the gain settles on the threshold, below the safety knee.
    LimiterGains gains { 1.0f, 1.0f };
    float left = 0.0f;
    for (int n = 0; n < 44100; ++n)
    {
        // Set again each time, because the call replaced it with the limited value.
        left = 1.0f;
        auto right = -1.0f;
        applyLimiter (limiterPunch, 1.0f, 44100.0f, left, right, gains);
    }
    const auto threshold = std::pow (10.0, -6.0 / 20.0);
    EXPECT_NEAR (gains[1], threshold, 1e-4);
    // The input is 1, so the output equals the gain, about 0.501. That is below the safety knee of
    // 0.868536, and the clip leaves it unchanged.
    EXPECT_NEAR (left, threshold, 1e-4);
    EXPECT_EQ (gains[0], 1.0f); // the other mode's state is left alone
}

TEST (OutputLimiter, GainFallsWithAttackAndRecoversWithRelease)
{
    const float rate = 44100.0f;
    const struct { int mode; double attack, release, dbAtZero, dbRange; } modes[] = {
        { limiterTransparent, 0.0018, 0.105, -0.3, 3.7 }, { limiterPunch, 0.00045, 0.028, -0.5, 5.5 } };

    for (const auto& m : modes)
    {
        const float amount = 0.5f;
        // Factors by which the distance to the target shrinks per sample. Transparent at 44100 Hz
        // has an attack factor of about 0.98748.
        const double a = std::exp (-1.0 / (rate * m.attack));
        const double b = std::exp (-1.0 / (rate * m.release));
        const double threshold = std::pow (10.0, (m.dbAtZero - m.dbRange * amount) / 20.0);

        LimiterGains gains { 1.0f, 1.0f };
        double g = 1.0;
        // Loud values pull the gain down, 0.9 is still above both thresholds, and the quiet ones
        // let it recover. The negative value checks that the peak is taken from the magnitude.
        const float inputs[] = { 1.5f, 1.5f, 0.9f, 0.1f, 0.1f, -2.0f, 0.0f };
        for (float in : inputs)
        {
            // The right channel is quieter, so it follows the left one's gain. One gain for both
            // channels keeps the stereo balance.
            auto left = in, right = 0.5f * in;
            applyLimiter (m.mode, amount, rate, left, right, gains);
            const double peak = std::abs (in);
            const double target = peak > threshold ? threshold / peak : 1.0;
            // Uses the attack factor when the gain has to fall and the release factor when it
            // rises. Transparent, first input 1.5: threshold 0.7807, target 0.5205, so g becomes
            // 0.5205 + 0.4795 * 0.98748 = 0.9940, and this new value already applies to the same
            // sample.
            g = target + (g - target) * (g > target ? a : b);
            EXPECT_NEAR (gains[(size_t) m.mode], g, 1e-5) << m.mode << " in " << in;
            EXPECT_NEAR (left, safetyClip (in * g), 1e-5);
            EXPECT_NEAR (right, safetyClip (0.5 * in * g), 1e-5);
        }
    }

    // Below the threshold the Transparent gain recovers by about 0.99978 per sample at 44.1 kHz.
    LimiterGains gains { 0.5f, 1.0f };
    auto left = 0.01f, right = 0.01f;
    applyLimiter (limiterTransparent, 0.0f, rate, left, right, gains);
    // The distance to 1 was 0.5 before the call, so this quotient is the release factor itself.
    EXPECT_NEAR ((1.0 - gains[0]) / 0.5, 0.99978, 1e-5);
}

TEST (OutputLimiter, OutputStaysUnderTheCeilings)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        LimiterGains gains { 1.0f, 1.0f };
        const auto ceiling = mode == limiterSoftClip ? 0.89125097f : 0.94406086f;
        for (int n = 0; n < 4410; ++n)
        {
            // Sudden loud peaks before the gain has moved
            auto left = (n % 300 == 0) ? 40.0f : 0.3f * (float) std::sin (n * 0.05);
            auto right = -left;
            // The attack is too slow to catch a peak of 40 in its first sample, so the clip alone
            // has to hold the ceiling there.
            applyLimiter (mode, 0.0f, 44100.0f, left, right, gains);
            ASSERT_LE (std::abs (left), ceiling) << mode << " at " << n;
            ASSERT_LE (std::abs (right), ceiling);
        }
    }
}

TEST (OutputLimiter, NonFiniteInputIsSilencedBeforeTheGainState)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    // -1 and 3 are outside the modes and have to act like 0 and 2.
    for (int mode = -1; mode < 4; ++mode)
    {
        for (float x : bad)
        {
            // The gain is computed from its own previous value, so one NaN that got in would stay
            // for all later samples.
            LimiterGains gains { 0.8f, 0.6f };
            auto left = x, right = x;
            applyLimiter (mode, 0.5f, 48000.0f, left, right, gains);
            EXPECT_EQ (left, 0.0f) << mode;
            EXPECT_EQ (right, 0.0f);
            // The bad sample counts as silence: the active peak mode only recovers toward 1.
            const auto active = std::clamp (mode, 0, 2);
            // The release factors of Transparent and Punch at 48000 Hz. In one sample a gain of
            // 0.8 rises to about 0.80004, and 0.6 to about 0.6003.
            const double releases[2] = { std::exp (-1.0 / (48000.0 * 0.105)), std::exp (-1.0 / (48000.0 * 0.028)) };
            EXPECT_NEAR (gains[0], active == 0 ? 1.0 + (0.8 - 1.0) * releases[0] : 0.8, 1e-6) << mode;
            EXPECT_NEAR (gains[1], active == 1 ? 1.0 + (0.6 - 1.0) * releases[1] : 0.6, 1e-6) << mode;
        }
    }
}
