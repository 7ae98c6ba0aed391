// The game's rules without a window: the knob's target circle, strikes and bounces, the
// score's roll and text, the duality bias and the orb's flash steps.
#include "GameRules.h"

#include <gtest/gtest.h>

TEST (GameRules, KnobTargetAndStrikes)
{
    // A 108 x 132 knob at (102, 40): centre at 36 % of its height, radius 0.29 of its width.
    const auto target = GameRules::getKnobTarget ({ 102, 40, 108, 132 });
    EXPECT_FLOAT_EQ (target.centre.x, 156.0f);
    EXPECT_FLOAT_EQ (target.centre.y, 40.0f + 0.36f * 132.0f);
    EXPECT_FLOAT_EQ (target.radius, 0.29f * 108.0f);

    const struct { float dx, dy; bool struck, bullseye, upper; } cases[] {
        { 0.0f, 0.0f, true, true, false },      // the centre counts as the lower half
        { 0.0f, -0.48f, true, true, true },
        { 0.0f, 0.49f, true, false, false },
        { 0.6f, -0.8f, true, false, true },     // on the circle
        { 0.61f, -0.8f, false, false, true },
        { -1.2f, 0.0f, false, false, false },
    };
    for (const auto& c : cases)
    {
        const auto s = GameRules::testStrike (target, target.centre + juce::Point<float> (c.dx, c.dy) * target.radius);
        EXPECT_EQ (s.struck, c.struck) << c.dx << ", " << c.dy;
        EXPECT_EQ (s.bullseye, c.bullseye) << c.dx << ", " << c.dy;
        EXPECT_EQ (s.upperHalf, c.upper) << c.dx << ", " << c.dy;
    }

    // A spark 0.0005 from the centre keeps its velocity; one moving in is reflected, then slowed.
    GameRules::Strike nearCentre;
    nearCentre.distance = 0.0005f;
    nearCentre.offset = { 0.0005f, 0.0f };
    EXPECT_EQ (GameRules::bounceVelocity ({ -3.0f, 4.0f }, nearCentre), juce::Point<float> (-3.0f, 4.0f));
    GameRules::Strike side;
    side.distance = 2.0f;
    side.offset = { 2.0f, 0.0f };
    for (const auto velocity : { juce::Point<float> (-10.0f, 5.0f), juce::Point<float> (10.0f, 5.0f) })
    {
        const auto after = GameRules::bounceVelocity (velocity, side);
        EXPECT_NEAR (after.x, 8.2f, 1.0e-5f) << velocity.x;
        EXPECT_NEAR (after.y, 4.1f, 1.0e-5f) << velocity.x;
    }
}

TEST (GameRules, HitSteps)
{
    EXPECT_FLOAT_EQ (GameRules::hitStep (false, 1.0f, 0.9f), 0.05f);
    EXPECT_FLOAT_EQ (GameRules::hitStep (true, 2.0f, 0.0f), 0.2f);
    EXPECT_FLOAT_EQ (GameRules::hitStep (true, 2.0f, 1.0f), 0.3f);
    EXPECT_FLOAT_EQ (GameRules::hitStep (true, 0.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ (GameRules::clampDamage (-1.0f), 0.0f);
    EXPECT_FLOAT_EQ (GameRules::clampDamage (3.0f), 2.0f);

    EXPECT_TRUE (GameRules::knockedToZero (0.004f, 0.0f));
    EXPECT_FALSE (GameRules::knockedToZero (0.0f, 0.0f));
    EXPECT_TRUE (GameRules::pushedToEnd (0.97f, 1.0f));
    EXPECT_FALSE (GameRules::pushedToEnd (1.0f, 1.0f));
}

TEST (GameRules, ScoreRollAndText)
{
    const struct { int shown, score, next; } rolls[] {
        { 0, 1000, 125 }, { 1000, 0, 875 }, { 990, 1000, 991 }, { 3, 0, 2 }, { 7, 7, 7 },
        { 0, 99999999, 12499999 }, { 99999999, 0, 87500000 },
    };
    for (const auto& r : rolls)
        EXPECT_EQ (GameRules::rollDisplayedScore (r.shown, r.score), r.next) << r.shown << " -> " << r.score;

    EXPECT_EQ (GameRules::formatScore (0), juce::String ("00000000"));
    EXPECT_EQ (GameRules::formatScore (4100), juce::String ("00004100"));
    EXPECT_EQ (GameRules::formatScore (99999999), juce::String ("99999999"));

    for (const auto& [score, after] : { std::pair { 50000, 999 }, { 1001, 999 }, { 1000, 0 }, { 800, 0 }, { 0, 0 } })
        EXPECT_EQ (GameRules::scoreAfterGameOver (score), after) << score;

    // A banner shorter than the window still scrolls through and ends blank.
    EXPECT_EQ (GameRules::bannerSlice ("HI", 0), juce::String ("        "));
    EXPECT_EQ (GameRules::bannerSlice ("HI", 24), juce::String ("  HI    "));
    EXPECT_EQ (GameRules::bannerSlice ("HI", 1000), juce::String ("        "));
    EXPECT_EQ (GameRules::bannerSlice ({}, 5), juce::String ("        "));
}

TEST (GameRules, DualityBias)
{
    EXPECT_FLOAT_EQ (GameRules::dualityBias (true, 100.0f, 352.5f), 0.78f);
    EXPECT_FLOAT_EQ (GameRules::dualityBias (true, 352.5f, 352.5f), 0.22f);
    EXPECT_FLOAT_EQ (GameRules::dualityBias (false, 100.0f, 352.5f), 0.5f);
}
