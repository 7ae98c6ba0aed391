// The spark overlay: launches, the physics tick, the callbacks the game relies on, and what
// a spark looks like.
#include "OverlayTestSupport.h"

#include "QuibSparkOverlay.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
    using Spark = QuibSparkOverlay::Spark;
    using Point = juce::Point<float>;

    // One call of timerCallback advances the sparks by this fixed step, however much real time has
    // passed. That is what lets the tests call it by hand and predict the result.
    constexpr float tick = 1.0f / 60.0f;

    struct EmitArgs
    {
        // The order of the fields follows the arguments of emitSparks after the two origins and
        // the colour. The cases fill the struct by position, so a reordered field would silently
        // change their meaning.
        int count;
        float speed;
        int minBounces, maxBounces;
        float lifetimeScale, originABias, colourVariety;
    };

    // A lies 100 px to the left of B on the same height. Sparks from A fly to the left and sparks
    // from B to the right, away from each other.
    const Point originA { 300.0f, 100.0f };
    const Point originB { 400.0f, 100.0f };
    const juce::Colour orange { 0xffff8020u };

    /** The sparks one launch must give, drawn from a generator of the same seed in the order
        the launch draws: origin, angle, speed, (hue), lifetime, bounce limit. */
    std::vector<Spark> expectedSparks (juce::int64 seed, juce::Colour colour, const EmitArgs& clamped, int id)
    {
        // The same seed gives the same sequence, but only if both sides draw equally often and in
        // the same order. One draw more or less for a spark shifts the values of everything after
        // it.
        juce::Random random (seed);
        std::vector<Spark> sparks;

        for (int i = 0; i < clamped.count; ++i)
        {
            Spark s;
            // The bias is the chance of starting at A: a draw in 0..1 below it picks A, so 0.95
            // sends about 19 of 20 sparks from there.
            const bool fromA = random.nextFloat() < clamped.originABias;
            // The draw is spread over -0.95..0.95 rad around straight right, and half a turn is
            // added for A. A draw of 0.25 gives -0.5 x 0.95 = -0.475 rad from B, up and to the
            // right, because y grows downwards.
            const double angle = (2.0 * random.nextFloat() - 1.0) * 0.95 + (fromA ? juce::MathConstants<double>::pi : 0.0);
            // Speeds run from 330 to 690 px/s before scaling; a draw of 0.5 at speed 2 gives 510 x
            // 2 = 1020 px/s.
            const double magnitude = (330.0 + 360.0 * random.nextFloat()) * clamped.speed;
            s.origin = s.position = fromA ? originA : originB;
            // The 25 px/s taken off y give each launch a slight lift, and they scale with the
            // speed so that the shape of the burst stays the same.
            s.velocity = { (float) (std::cos (angle) * magnitude),
                           (float) (std::sin (angle) * magnitude - 25.0 * clamped.speed) };

            // Below 1 the colour is a blend from cyan to the launch colour: weight 0 at 0.05, 0.45
            // / 0.95 = 0.474 at 0.5. No hue is drawn on this path. From 1 upwards a hue is drawn
            // for each spark, even at exactly 1.0 where its weight is 0, and the weight reaches
            // 0.5 at 2.0 and 1 at 3.0.
            if (clamped.colourVariety < 1.0f)
                s.colour = juce::Colour (0xff69dcffu).interpolatedWith (colour, (clamped.colourVariety - 0.05f) / 0.95f);
            else
                s.colour = colour.interpolatedWith (juce::Colour (random.nextFloat(), 0.92f, 1.0f, (juce::uint8) 255),
                                                    juce::jmin (1.0f, (clamped.colourVariety - 1.0f) * 0.5f));

            const float r5 = random.nextFloat();
            // The upper bounce limit picks the range, not the limit this spark will get: above 1
            // it is 4 to 6 s, otherwise 1.8 to 3 s. A draw of 0.5 with a limit of 2 and a scale of
            // 0.05 gives 5 x 0.05 = 0.25 s.
            s.lifetime = (clamped.maxBounces > 1 ? 4.0f + 2.0f * r5 : 1.8f + 1.2f * r5) * clamped.lifetimeScale;
            // nextInt (n) gives 0 to n - 1, so the + 1 makes the upper limit reachable: for 1 to 4
            // it draws 0..3. The argument must be positive, which holds because the clamped
            // maximum is never below the minimum.
            s.bounceLimit = clamped.minBounces + random.nextInt (clamped.maxBounces - clamped.minBounces + 1);
            s.groupId = id;
            sparks.push_back (s);
        }
        return sparks;
    }

    int emit (QuibSparkOverlay& overlay, const EmitArgs& a, juce::Colour colour = orange)
    {
        return overlay.emitSparks (originA, originB, colour, a.count, a.speed, a.minBounces, a.maxBounces,
                                   a.lifetimeScale, a.originABias, a.colourVariety);
    }

    void expectSameSparks (const std::vector<Spark>& actual, const std::vector<Spark>& expected)
    {
        // A mismatch in size leaves the helper here, before the loop could index past the shorter
        // list.
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            SCOPED_TRACE ("spark " + std::to_string (i));
            const auto& a = actual[i];
            const auto& e = expected[i];
            EXPECT_EQ (a.origin, e.origin);
            EXPECT_EQ (a.position, e.position);
            // The tolerance grows with the value, about 0.5 px/s at 500 px/s, so that rounding in
            // a different order of float and double steps does not fail the test.
            EXPECT_NEAR (a.velocity.x, e.velocity.x, 1.0e-3f * (1.0f + std::abs (e.velocity.x)));
            EXPECT_NEAR (a.velocity.y, e.velocity.y, 1.0e-3f * (1.0f + std::abs (e.velocity.y)));
            EXPECT_EQ (a.colour.getARGB(), e.colour.getARGB());
            EXPECT_NEAR (a.lifetime, e.lifetime, 1.0e-5f);
            EXPECT_EQ (a.bounceLimit, e.bounceLimit);
            EXPECT_EQ (a.groupId, e.groupId);
            EXPECT_EQ (a.age, 0.0f);
            // -1 marks a spark that is not fading; from 0 upwards the field counts the seconds of
            // the fade.
            EXPECT_EQ (a.fadeTime, -1.0f);
            EXPECT_EQ (a.distanceTravelled, 0.0f);
            EXPECT_EQ (a.size, 1.0f);
            EXPECT_EQ (a.bounces, 0);
            EXPECT_EQ (a.hitCooldown, 0);
        }
    }

    /** A spark placed by hand, long-lived and far from its bounce limit. */
    Spark handSpark (Point position, Point velocity, int group = 1)
    {
        // Nothing is drawn from a generator here, so the overlay's seeded sequence is still
        // untouched when the first tick runs. The 100 s of life are 6000 ticks, more than a test
        // runs.
        Spark s;
        s.origin = s.position = position;
        s.velocity = velocity;
        s.colour = orange;
        s.lifetime = 100.0f;
        s.bounceLimit = 4;
        s.groupId = group;
        return s;
    }

    struct SparkOverlayTest : ::testing::Test
    {
        SparkOverlayTest()
        {
            overlay.setSize (705, 354);
            // This is the seed expectedSparks is called with. A test that compares against it must
            // make its launch the first thing to draw from the overlay's generator.
            overlay.setRandomSeed (1234);
        }

        void ticks (int n)
        {
            // The ticks are called directly. The overlay's own timer fires through the message
            // loop, so it adds no ticks while the test does not pump messages.
            for (int i = 0; i < n; ++i)
                overlay.timerCallback();
        }

        QuibSparkOverlay overlay;
    };

    const EmitArgs plain { 12, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f };
}

//==============================================================================
struct EmitClampCase
{
    const char* name;
    // The clamped set is written out by hand rather than computed, so the limits stand in the
    // table itself: 1 to 120 sparks, speed 0.25 to 3, bounces 1 to 4, lifetime scale 0.05 to 3,
    // bias 0.05 to 0.95 and variety 0.05 to 3.
    EmitArgs given, clamped;
};

class SparkEmitClamps : public SparkOverlayTest, public ::testing::WithParamInterface<EmitClampCase> {};

TEST_P (SparkEmitClamps, LaunchesTheSparksOfTheClampedArguments)
{
    const auto& c = GetParam();
    const auto id = emit (overlay, c.given);
    EXPECT_EQ (id, 1);
    // Comparing whole launches catches a wrong clamp through its effects. A range left at 1 to 7
    // instead of 1 to 4, for example, would change the bounce limits drawn from the same sequence.
    expectSameSparks (overlay.getSparks(), expectedSparks (1234, orange, c.clamped, 1));
}

// When the two bounce limits contradict each other the minimum wins: 3 and 1 become 3 and 3. Both
// are also held to 1..4, so 0 and -2 become 1 and 1.
const EmitClampCase emitClampCases[] {
    { "Plain",                { 12, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f },        { 12, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f } },
    { "CountZeroIsOne",       { 0, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f },         { 1, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f } },
    { "NegativeCountIsOne",   { -7, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f },        { 1, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f } },
    { "CountAtMost120",       { 500, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f },       { 120, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f } },
    { "SpeedLimits",          { 8, 0.25f, 1, 1, 1.0f, 0.5f, 1.0f },        { 8, 0.25f, 1, 1, 1.0f, 0.5f, 1.0f } },
    { "SpeedBelowLimit",      { 8, 0.01f, 1, 1, 1.0f, 0.5f, 1.0f },        { 8, 0.25f, 1, 1, 1.0f, 0.5f, 1.0f } },
    { "SpeedAboveLimit",      { 8, 9.0f, 1, 1, 1.0f, 0.5f, 1.0f },         { 8, 3.0f, 1, 1, 1.0f, 0.5f, 1.0f } },
    { "BouncesBelowOne",      { 8, 1.0f, 0, -2, 1.0f, 0.5f, 1.0f },        { 8, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f } },
    { "BouncesAboveFour",     { 8, 1.0f, 9, 9, 1.0f, 0.5f, 1.0f },         { 8, 1.0f, 4, 4, 1.0f, 0.5f, 1.0f } },
    { "MaxBelowMin",          { 8, 1.0f, 3, 1, 1.0f, 0.5f, 1.0f },         { 8, 1.0f, 3, 3, 1.0f, 0.5f, 1.0f } },
    { "BounceRange",          { 40, 1.0f, 1, 7, 1.0f, 0.5f, 1.0f },        { 40, 1.0f, 1, 4, 1.0f, 0.5f, 1.0f } },
    { "LifetimeScaleLow",     { 8, 1.0f, 2, 3, 0.0f, 0.5f, 1.0f },         { 8, 1.0f, 2, 3, 0.05f, 0.5f, 1.0f } },
    { "LifetimeScaleHigh",    { 8, 1.0f, 2, 3, 7.0f, 0.5f, 1.0f },         { 8, 1.0f, 2, 3, 3.0f, 0.5f, 1.0f } },
    { "BiasLow",              { 30, 1.0f, 1, 1, 1.0f, -1.0f, 1.0f },       { 30, 1.0f, 1, 1, 1.0f, 0.05f, 1.0f } },
    { "BiasHigh",             { 30, 1.0f, 1, 1, 1.0f, 1.0f, 1.0f },        { 30, 1.0f, 1, 1, 1.0f, 0.95f, 1.0f } },
    { "VarietyLow",           { 8, 1.0f, 1, 1, 1.0f, 0.5f, 0.0f },         { 8, 1.0f, 1, 1, 1.0f, 0.5f, 0.05f } },
    { "VarietyMixesCyan",     { 8, 1.0f, 1, 1, 1.0f, 0.5f, 0.5f },         { 8, 1.0f, 1, 1, 1.0f, 0.5f, 0.5f } },
    { "VarietyMixesHue",      { 8, 1.0f, 1, 1, 1.0f, 0.5f, 2.0f },         { 8, 1.0f, 1, 1, 1.0f, 0.5f, 2.0f } },
    { "VarietyHigh",          { 8, 1.0f, 1, 1, 1.0f, 0.5f, 12.0f },        { 8, 1.0f, 1, 1, 1.0f, 0.5f, 3.0f } },
};

// The name becomes the suffix of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (SparkOverlay, SparkEmitClamps, ::testing::ValuesIn (emitClampCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SparkOverlayTest, ColourVarietyPicksCyanTheColourOrARandomHue)
{
    // Two launch colours are needed to show that the lowest variety ignores the colour, while a
    // variety of 1 gives exactly the colour passed in.
    for (auto colour : { juce::Colour (0xffff0000u), juce::Colour (0xff00ff40u) })
    {
        overlay.clearSparks();
        emit (overlay, { 20, 1.0f, 1, 1, 1.0f, 0.5f, 0.05f }, colour);
        for (const auto& s : overlay.getSparks())
            EXPECT_EQ (s.colour.getARGB(), 0xff69dcffu);

        overlay.clearSparks();
        emit (overlay, { 20, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f }, colour);
        for (const auto& s : overlay.getSparks())
            EXPECT_EQ (s.colour.getARGB(), colour.getARGB());
    }

    // At 3.0 the random hue has full weight and nothing of the launch colour is left, so
    // saturation and brightness are those of the drawn colour.
    overlay.clearSparks();
    emit (overlay, { 40, 1.0f, 1, 1, 1.0f, 0.5f, 3.0f });
    std::set<juce::uint32> colours;
    for (const auto& s : overlay.getSparks())
    {
        colours.insert (s.colour.getARGB());
        // The colour is stored in 8-bit channels: the lowest one is 255 x 0.08 = 20.4, kept as 20,
        // which reads back as 1 - 20 / 255 = 0.9216.
        EXPECT_NEAR (s.colour.getSaturation(), 0.92f, 0.01f);
        EXPECT_NEAR (s.colour.getBrightness(), 1.0f, 0.01f);
    }
    // Forty draws can land on the same 8-bit colour now and then, so a few duplicates are allowed.
    EXPECT_GT (colours.size(), 30u);
}

TEST_F (SparkOverlayTest, LifetimesFollowTheBounceRangeAndTheScale)
{
    // The bounds are the unscaled range times the scale: bounces 2 to 3 at scale 2 give 4..6 s x 2
    // = 8..12 s. The case 1 to 2 shows that a maximum above 1 is enough for the long range.
    struct Case { int minBounces, maxBounces; float scale, low, high; };
    for (const auto& c : { Case { 1, 1, 1.0f, 1.8f, 3.0f }, Case { 1, 1, 0.5f, 0.9f, 1.5f },
                           Case { 1, 2, 1.0f, 4.0f, 6.0f }, Case { 2, 3, 2.0f, 8.0f, 12.0f },
                           Case { 2, 3, 0.05f, 0.2f, 0.3f } })
    {
        overlay.clearSparks();
        emit (overlay, { 120, 1.0f, c.minBounces, c.maxBounces, c.scale, 0.5f, 1.0f });
        float lowest = 1.0e9f, highest = 0.0f;
        for (const auto& s : overlay.getSparks())
        {
            lowest = juce::jmin (lowest, s.lifetime);
            highest = juce::jmax (highest, s.lifetime);
            EXPECT_GE (s.bounceLimit, c.minBounces);
            EXPECT_LE (s.bounceLimit, c.maxBounces);
        }
        EXPECT_GE (lowest, c.low * (1.0f - 1.0e-6f));
        // The upper end is never reached because nextFloat stays below 1; the lower end can be,
        // and gets a small allowance for rounding.
        EXPECT_LT (highest, c.high);
        // The chance that 120 even draws all miss the lowest tenth is 0.9 to the power of 120,
        // about 3 in a million, and the fixed seed makes the outcome the same in every run.
        EXPECT_LT (lowest, c.low + 0.1f * (c.high - c.low)) << "120 uniform draws reach near the bottom";
        EXPECT_GT (highest, c.high - 0.1f * (c.high - c.low));
    }
}

TEST_F (SparkOverlayTest, GroupIdsCountFromOneAndWrapToOne)
{
    EXPECT_EQ (emit (overlay, plain), 1);
    EXPECT_EQ (emit (overlay, plain), 2);
    EXPECT_EQ (emit (overlay, plain), 3);

    // Starting one below the largest int lets two launches reach the end. The id after it must be
    // 1 again: adding one would overflow, and ids start from 1.
    overlay.setNextGroupId (std::numeric_limits<int>::max() - 1);
    EXPECT_EQ (emit (overlay, plain), std::numeric_limits<int>::max() - 1);
    EXPECT_EQ (emit (overlay, plain), std::numeric_limits<int>::max());
    EXPECT_EQ (overlay.getNextGroupId(), 1);
    EXPECT_EQ (emit (overlay, plain), 1);
    EXPECT_EQ (overlay.getNextGroupId(), 2);
}

//==============================================================================
TEST_F (SparkOverlayTest, OneTickAddsGravityThenMovesBySixtiethOfTheVelocity)
{
    // Gravity adds 1.2 px/s per tick and is applied before the move, so the step already uses
    // -238.8: 238.8 / 60 = 3.98 px up, to y = 196.02. No wall is touched, so there is no air
    // damping and x keeps its speed.
    overlay.setSparks ({ handSpark ({ 300.0f, 200.0f }, { 120.0f, -240.0f }) });
    overlay.timerCallback();

    const auto& s = overlay.getSparks().at (0);
    EXPECT_FLOAT_EQ (s.velocity.x, 120.0f);
    EXPECT_FLOAT_EQ (s.velocity.y, -238.8f);
    EXPECT_NEAR (s.position.x, 302.0f, 1.0e-4f);
    EXPECT_NEAR (s.position.y, 200.0f - 238.8f / 60.0f, 1.0e-4f);
    // The distance is the length of the step, not its two parts added: the root of 120² + 238.8²
    // is 267.26, or 4.454 px for the tick.
    EXPECT_NEAR (s.distanceTravelled, std::hypot (120.0f, 238.8f) / 60.0f, 1.0e-4f);
    EXPECT_NEAR (s.age, tick, 1.0e-7f);
    EXPECT_EQ (s.bounces, 0);
    EXPECT_EQ (s.size, 1.0f);
}

TEST_F (SparkOverlayTest, ASparkThrownUpRisesSlowsAndFallsBack)
{
    overlay.setSparks ({ handSpark ({ 350.0f, 300.0f }, { 0.0f, -120.0f }) });

    float highest = 300.0f;
    int ticksToTop = 0;
    // The loop ends at the first bounce. From the top, the 152 px down to the floor take about 123
    // more ticks, so that bounce comes near tick 223 and the 400 are just a guard.
    for (int i = 1; i <= 400 && overlay.getSparks().at (0).bounces == 0; ++i)
    {
        overlay.timerCallback();
        const auto& s = overlay.getSparks().at (0);
        if (s.position.y < highest)
        {
            highest = s.position.y;
            ticksToTop = i;
        }
    }

    // 120 px/s upwards loses 1.2 px/s per tick, so the steps (120 - 1.2 j) / 60 px end at
    // j = 100: the top is reached after 99 (or, by rounding, 100) ticks, 99 px higher.
    EXPECT_GE (ticksToTop, 99);
    EXPECT_LE (ticksToTop, 100);
    EXPECT_NEAR (highest, 201.0f, 0.01f);
    EXPECT_EQ (overlay.getSparks().at (0).position.y, 353.0f) << "it ends on the floor";
}

struct WallCase
{
    const char* name;
    Point position, velocity;
    // The air damping is left out here because it applies to both components after any bounce,
    // while the wall factor applies just to the component that hit.
    Point expectedPosition, expectedVelocity;   // velocity before the air damping
    bool bounced;
};

class SparkWalls : public SparkOverlayTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P (SparkWalls, ClampDampAndCountOneBounce)
{
    const auto& c = GetParam();
    overlay.setSparks ({ handSpark (c.position, c.velocity) });
    overlay.timerCallback();

    const auto& s = overlay.getSparks().at (0);
    // A tick with a bounce also multiplies the whole velocity by 0.995; a tick without one leaves
    // it alone.
    const float air = c.bounced ? 0.995f : 1.0f;
    // For "Left", x = 2 - 300 / 60 = -3 is set to 0, and the speed turns to 300 x 0.76 = 228, then
    // x 0.995 = 226.86. For "Floor", y = 351 + 301.2 / 60 = 356.02 is set to 353, and the speed
    // becomes -301.2 x 0.72 x 0.995 = -215.78.
    EXPECT_NEAR (s.position.x, c.expectedPosition.x, 1.0e-3f);
    EXPECT_NEAR (s.position.y, c.expectedPosition.y, 1.0e-3f);
    EXPECT_NEAR (s.velocity.x, c.expectedVelocity.x * air, 1.0e-3f);
    EXPECT_NEAR (s.velocity.y, c.expectedVelocity.y * air, 1.0e-3f);
    // In "Corner" two walls are hit in the same tick, and that still counts as one bounce with one
    // air damping and one draw for the size.
    EXPECT_EQ (s.bounces, c.bounced ? 1 : 0);
    EXPECT_EQ (s.fadeTime, -1.0f);

    // Below its bounce limit a bounce scales the size by 0.7 + 0.62 r, one draw.
    juce::Random mirror (1234);
    // The hand-placed spark used no draws, so the size takes the first value of the seeded
    // sequence and lies between 0.7 and 1.32.
    EXPECT_FLOAT_EQ (s.size, c.bounced ? 0.7f + 0.62f * mirror.nextFloat() : 1.0f);
}

// The overlay is 705 x 354: the right wall is x = 704, the floor y = 353.
const WallCase wallCases[] {
    { "Inside",  { 300.0f, 100.0f }, { 100.0f, 0.0f },   { 300.0f + 100.0f / 60.0f, 100.0f + 1.2f / 60.0f }, { 100.0f, 1.2f },  false },
    { "Left",    { 2.0f, 100.0f },   { -300.0f, 0.0f },  { 0.0f, 100.0f + 1.2f / 60.0f },   { 300.0f * 0.76f, 1.2f },           true },
    { "Right",   { 702.0f, 100.0f }, { 300.0f, 0.0f },   { 704.0f, 100.0f + 1.2f / 60.0f }, { -300.0f * 0.76f, 1.2f },          true },
    { "Ceiling", { 300.0f, 2.0f },   { 0.0f, -300.0f },  { 300.0f, 0.0f },                   { 0.0f, 298.8f * 0.76f },           true },
    { "Floor",   { 300.0f, 351.0f }, { 0.0f, 300.0f },   { 300.0f, 353.0f },                { 0.0f, -301.2f * 0.72f },          true },
    { "Corner",  { 702.0f, 351.0f }, { 300.0f, 300.0f }, { 704.0f, 353.0f },                { -300.0f * 0.76f, -301.2f * 0.72f }, true },
};

INSTANTIATE_TEST_SUITE_P (SparkOverlay, SparkWalls, ::testing::ValuesIn (wallCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SparkOverlayTest, FadingStartsAtTheBounceLimitAndEndsTheSpark072SecondsLater)
{
    // Resting on the floor, gravity pushes it through the floor on every tick: a bounce each time.
    auto spark = handSpark ({ 300.0f, 353.0f }, { 0.0f, 0.0f });
    spark.bounceLimit = 1;
    // The second spark keeps the list from running empty and shows that just the faded one is
    // removed. It falls about 20 px in the 44 ticks, so it meets no wall.
    overlay.setSparks ({ spark, handSpark ({ 300.0f, 100.0f }, { 0.0f, 0.0f }, 2) });

    overlay.timerCallback();
    {
        const auto& s = overlay.getSparks().at (0);
        EXPECT_EQ (s.bounces, 1);
        // The tick of the bounce already counts as the first tick of the fade, so the time is one
        // step and not zero.
        EXPECT_NEAR (s.fadeTime, tick, 1.0e-7f);
        EXPECT_EQ (s.size, 1.0f) << "the bounce that starts the fade leaves the size";
    }

    // 0.72 s is 43.2 ticks: still there after the 43rd tick of fading, gone in the 44th.
    ticks (42);
    ASSERT_EQ (overlay.getSparks().size(), 2u);
    EXPECT_NEAR (overlay.getSparks()[0].fadeTime, 43.0f * tick, 1.0e-5f);
    EXPECT_EQ (overlay.getSparks()[0].bounces, 1) << "a fading spark counts no more bounces";
    overlay.timerCallback();
    ASSERT_EQ (overlay.getSparks().size(), 1u);
    EXPECT_EQ (overlay.getSparks()[0].groupId, 2);
}

TEST_F (SparkOverlayTest, TheLifetimeEndsASparkThatNeverFades)
{
    auto spark = handSpark ({ 300.0f, 100.0f }, { 0.0f, 0.0f });
    // 0.105 s is 6.3 ticks: after six the age is 0.1 s and the spark lives, after seven it is
    // 0.1167 s and the spark is gone. It has not bounced by then, so no fade is involved.
    spark.lifetime = 0.105f;
    overlay.setSparks ({ spark });
    ticks (6);
    EXPECT_EQ (overlay.getSparks().size(), 1u);
    overlay.timerCallback();
    EXPECT_TRUE (overlay.getSparks().empty());
}

//==============================================================================
TEST_F (SparkOverlayTest, AHitMutesTheNextSevenTestsAndTheEighthTestsAgain)
{
    // A hit in tick 1 skips the test in ticks 2 to 8 and tests again in tick 9, then 17. A test
    // that answers false starts no such pause.
    struct Case { bool answer; std::vector<int> testedTicks; };
    for (const auto& c : { Case { true, { 1, 9, 17 } },
                           Case { false, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 } } })
    {
        overlay.setSparks ({ handSpark ({ 300.0f, 100.0f }, { 10.0f, 0.0f }) });
        std::vector<int> tested;
        // The callback captures this variable by reference and the loop below counts with it, so
        // each call records the tick it belongs to.
        int now = 0;
        overlay.onSparkHit = [&] (Point, Point&, int) { tested.push_back (now); return c.answer; };
        for (now = 1; now <= 20; ++now)
            overlay.timerCallback();
        EXPECT_EQ (tested, c.testedTicks);
    }
}

TEST_F (SparkOverlayTest, TheHitTestSeesTheMoveBeforeTheWallsAndCanSteerTheSpark)
{
    // In one tick the spark gains 1.2 px/s and moves to 351 + 301.2 / 60 = 356.02, which is 3.02
    // px below the floor.
    overlay.setSparks ({ handSpark ({ 300.0f, 351.0f }, { 0.0f, 300.0f }, 7) });
    Point seen;
    int seenGroup = 0;
    overlay.onSparkHit = [&] (Point position, Point& velocity, int group)
    {
        seen = position;
        seenGroup = group;
        velocity = { 50.0f, 100.0f };
        // The new velocity is taken over although the answer is false: the answer controls the
        // pause between tests, not the steering.
        return false;
    };
    overlay.timerCallback();

    EXPECT_NEAR (seen.y, 351.0f + 301.2f / 60.0f, 1.0e-3f) << "tested past the floor, before the clamp";
    EXPECT_EQ (seenGroup, 7);
    const auto& s = overlay.getSparks().at (0);
    EXPECT_EQ (s.position.y, 353.0f);
    EXPECT_NEAR (s.velocity.x, 50.0f * 0.995f, 1.0e-3f);
    // Gravity was added before the hit test and is not added again, so the floor works on exactly
    // 100: -100 x 0.72 x 0.995 = -71.64.
    EXPECT_NEAR (s.velocity.y, -100.0f * 0.72f * 0.995f, 1.0e-3f) << "the floor damps the steered velocity";
}

TEST_F (SparkOverlayTest, EveryGroupIsReportedOnceAfterItsLastSparkIsGone)
{
    std::vector<int> reported;
    overlay.onGroupFinished = [&] (int id)
    {
        reported.push_back (id);
        // The check runs inside the report, so the sparks have to be out of the list before the
        // callback is called, not just by the end of the tick.
        for (const auto& s : overlay.getSparks())
            EXPECT_NE (s.groupId, id) << "reported while a spark of the group is still there";
    };

    // With a bounce maximum of 2 the lifetimes are 4..6 s times the scale: 1.2 to 1.8 s, 0.2 to
    // 0.3 s and 4 to 6 s for groups 1, 2 and 3.
    for (auto scale : { 0.3f, 0.05f, 1.0f })
        emit (overlay, { 30, 1.0f, 1, 2, scale, 0.5f, 1.0f });
    EXPECT_TRUE (overlay.isTimerRunning());

    // The longest life is 6 s, or 360 ticks; the 2000 stop the loop if a spark were never removed.
    for (int i = 0; i < 2000 && ! overlay.getSparks().empty(); ++i)
        overlay.timerCallback();

    EXPECT_TRUE (overlay.getSparks().empty());
    EXPECT_FALSE (overlay.isTimerRunning()) << "the tick that removes the last spark stops the timer";
    ASSERT_EQ (reported.size(), 3u);
    EXPECT_EQ (std::set<int> (reported.begin(), reported.end()), (std::set<int> { 1, 2, 3 }));
    // Group 2 is over by 0.3 s. A spark of another group cannot end that early, since even an
    // immediate last bounce is followed by 0.72 s of fading.
    EXPECT_EQ (reported.front(), 2) << "the shortest-lived group ends first";
}

TEST_F (SparkOverlayTest, ClearedGroupsAreNeverReported)
{
    std::vector<int> reported;
    overlay.onGroupFinished = [&] (int id) { reported.push_back (id); };

    emit (overlay, { 30, 1.0f, 1, 1, 0.05f, 0.5f, 1.0f });
    emit (overlay, { 30, 1.0f, 1, 1, 0.05f, 0.5f, 1.0f });
    // Three ticks are 0.05 s and the shortest life here is 1.8 x 0.05 = 0.09 s, so both groups are
    // still complete when they are cleared.
    ticks (3);
    overlay.clearSparks();
    EXPECT_TRUE (overlay.getSparks().empty());
    EXPECT_FALSE (overlay.isTimerRunning());
    // These ticks run on an empty list and would bring out a report that was merely delayed by the
    // clearing.
    ticks (200);
    EXPECT_TRUE (reported.empty());

    const auto id = emit (overlay, { 5, 1.0f, 1, 1, 0.05f, 0.5f, 1.0f });
    // Clearing does not set the ids back, so a caller still holding id 1 or 2 cannot mistake the
    // new group for an old one.
    EXPECT_EQ (id, 3);
    ticks (200);
    EXPECT_EQ (reported, (std::vector<int> { 3 }));
}

TEST_F (SparkOverlayTest, TheTimerRunsExactlyWhileSparksExist)
{
    EXPECT_FALSE (overlay.isTimerRunning());
    emit (overlay, plain);
    EXPECT_TRUE (overlay.isTimerRunning());
    // An empty list passed in stops the timer just as clearing does, and a filled one starts it
    // without a launch.
    overlay.setSparks ({});
    EXPECT_FALSE (overlay.isTimerRunning());
    overlay.setSparks ({ handSpark ({ 10.0f, 10.0f }, {}) });
    EXPECT_TRUE (overlay.isTimerRunning());
    overlay.clearSparks();
    EXPECT_FALSE (overlay.isTimerRunning());
    // A tick on an empty list has to be harmless and must not start the timer again.
    overlay.timerCallback();
    EXPECT_FALSE (overlay.isTimerRunning());
}

TEST_F (SparkOverlayTest, TheRunningTimerAnimatesAShortGroupToItsEnd)
{
    int finished = 0;
    overlay.onGroupFinished = [&] (int) { ++finished; };
    emit (overlay, { 10, 1.0f, 1, 1, 0.05f, 0.5f, 1.0f });   // lives at most 0.15 s

    // This is the case where the ticks come from the real timer, so messages must be pumped. The
    // 3000 ms leave ample room for a group that lives 0.15 s.
    EXPECT_TRUE (UiTest::pumpUntil ([&] { return finished == 1; }, 3000));
    EXPECT_TRUE (overlay.getSparks().empty());
    EXPECT_FALSE (overlay.isTimerRunning());
}

//==============================================================================
// The callbacks run inside the tick's loop and may change the spark list under it.

TEST_F (SparkOverlayTest, SparksEmittedByAHitTestFirstMoveInTheNextTick)
{
    overlay.setSparks ({ handSpark ({ 300.0f, 100.0f }, { 10.0f, 0.0f }), handSpark ({ 500.0f, 100.0f }, { -10.0f, 0.0f }) });
    int calls = 0;
    overlay.onSparkHit = [&] (Point, Point& velocity, int)
    {
        // The launches happen before the velocity is written. Growing the list can move its
        // storage, so the reference handed to the callback must not point into the list, and the
        // result has to be stored in the spark's new place.
        if (++calls == 1)
            for (int g = 0; g < 5; ++g)   // 600 sparks: the list's storage moves
                emit (overlay, { 120, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f });
        velocity = { 20.0f, 5.0f };
        return false;
    };

    overlay.timerCallback();
    // The tick fixes the number of sparks when it starts; without that it would also move and test
    // the 600 added at the end.
    EXPECT_EQ (calls, 2) << "only the two sparks of the tick's start were tested";
    const auto& sparks = overlay.getSparks();
    ASSERT_EQ (sparks.size(), 602u);
    // The values match exactly because gravity came before the hit test and no wall was touched,
    // so nothing changes them afterwards.
    EXPECT_EQ (sparks[0].velocity, Point (20.0f, 5.0f)) << "the steered velocity reached the moved storage";
    EXPECT_EQ (sparks[1].velocity, Point (20.0f, 5.0f));
    for (size_t i = 2; i < sparks.size(); ++i)
        ASSERT_EQ (sparks[i].age, 0.0f) << "spark " << i << " moved in the tick that launched it";

    overlay.timerCallback();
    // New sparks are appended and none has been removed, so index 2 is still the first one
    // launched from the callback.
    EXPECT_NEAR (overlay.getSparks()[2].age, tick, 1.0e-7f);
}

TEST_F (SparkOverlayTest, AHitTestThatClearsEndsTheTickAtOnce)
{
    struct Case { const char* name; bool emitsAfterClearing; };
    for (const auto& c : { Case { "clear", false }, Case { "clear and emit", true } })
    {
        SCOPED_TRACE (c.name);
        overlay.setSparks ({ handSpark ({ 300.0f, 100.0f }, {}, 1), handSpark ({ 310.0f, 100.0f }, {}, 2),
                             handSpark ({ 320.0f, 100.0f }, {}, 3) });
        int calls = 0, reported = 0;
        overlay.onGroupFinished = [&] (int) { ++reported; };
        overlay.onSparkHit = [&] (Point, Point& velocity, int)
        {
            velocity = { 1000.0f, 1000.0f };
            // Clearing on the second of three calls leaves one spark untested, so a tick that
            // carried on would show up as a third call.
            if (++calls == 2)
            {
                overlay.clearSparks();
                // Three new sparks match the size of the cleared list. A loop that merely compared
                // sizes would not notice the change and would go on into the new ones.
                if (c.emitsAfterClearing)
                    emit (overlay, { 3, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f });
            }
            return false;
        };

        overlay.timerCallback();
        EXPECT_EQ (calls, 2);
        // No group is reported even though all three have lost their sparks: clearing drops them
        // without a report.
        EXPECT_EQ (reported, 0);
        if (c.emitsAfterClearing)
        {
            ASSERT_EQ (overlay.getSparks().size(), 3u);
            for (const auto& s : overlay.getSparks())
            {
                EXPECT_EQ (s.age, 0.0f);
                // The callback asked for 1000 px/s, so a velocity or move applied to the old index
                // would carry a new spark away from its origin.
                EXPECT_EQ (s.position, s.origin) << "no velocity was written into a new spark";
            }
            EXPECT_TRUE (overlay.isTimerRunning());
        }
        else
        {
            EXPECT_TRUE (overlay.getSparks().empty());
            EXPECT_FALSE (overlay.isTimerRunning());
        }
        // Both callbacks hold references to locals of this pass, so they are taken off before
        // those go out of scope.
        overlay.onSparkHit = nullptr;
        overlay.onGroupFinished = nullptr;
    }
}

TEST_F (SparkOverlayTest, AFinishedGroupCallbackMayClearOrLaunch)
{
    auto shortLived = [] (int group)
    {
        auto s = handSpark ({ 300.0f, 100.0f }, {}, group);
        // One tick is 0.0167 s, longer than this life, so the spark is removed in the first tick
        // and its group is reported there.
        s.lifetime = 0.01f;   // gone in the first tick
        return s;
    };

    struct Case { const char* name; bool clears; std::vector<int> reported; size_t sparksLeft; bool timer; };
    // Groups 1 and 2 end in the same tick. If the report of group 1 clears the overlay, the report
    // of group 2 that was still due is dropped; otherwise both come and spark 3 keeps the timer
    // running.
    for (const auto& c : { Case { "report", false, { 1, 2 }, 1, true },
                           Case { "clear", true, { 1 }, 0, false } })
    {
        SCOPED_TRACE (c.name);
        overlay.setSparks ({ shortLived (1), shortLived (2), handSpark ({ 300.0f, 100.0f }, {}, 3) });
        std::vector<int> reported;
        overlay.onGroupFinished = [&] (int id)
        {
            reported.push_back (id);
            if (c.clears)
                overlay.clearSparks();
        };
        overlay.timerCallback();
        EXPECT_EQ (reported, c.reported);
        EXPECT_EQ (overlay.getSparks().size(), c.sparksLeft);
        EXPECT_EQ (overlay.isTimerRunning(), c.timer);
    }

    // A group launched from the report lives on, and the timer with it.
    overlay.setNextGroupId (10);
    // The list is empty when the report comes, so whether to stop the timer must be decided after
    // the callbacks. Stopping it afterwards on the old state would leave the four new sparks
    // frozen.
    overlay.setSparks ({ shortLived (1) });
    std::vector<int> reported;
    overlay.onGroupFinished = [&] (int id)
    {
        reported.push_back (id);
        emit (overlay, { 4, 1.0f, 1, 1, 1.0f, 0.5f, 1.0f });
    };
    overlay.timerCallback();
    EXPECT_EQ (reported, (std::vector<int> { 1 }));
    ASSERT_EQ (overlay.getSparks().size(), 4u);
    EXPECT_EQ (overlay.getSparks()[0].groupId, 10);
    EXPECT_TRUE (overlay.isTimerRunning());
}

//==============================================================================
TEST_F (SparkOverlayTest, ASparkPaintsItsCoreAndGlowByItsOpacity)
{
    // A spark at rest draws no trail; the pixel under it gets the glow (alpha 0.18 a) and
    // the brighter core (alpha 0.98 a).
    struct Case { const char* name; float age, fadeTime, a; };
    // The fade falls evenly over 0.72 s: 0.36 s gives 1 - 0.36 / 0.72 = 0.5, and 0.72 s gives 0. A
    // spark that ends by age is still at 0.92 when its 10 s are up. Painting never removes a
    // spark, so these states can be shown without a tick.
    for (const auto& c : { Case { "fresh", 0.0f, -1.0f, 1.0f }, Case { "old", 10.0f, -1.0f, 0.92f },
                           Case { "half faded", 1.0f, 0.36f, 0.5f }, Case { "faded", 1.0f, 0.72f, 0.0f } })
    {
        SCOPED_TRACE (c.name);
        // Half coordinates put the spark in the centre of pixel (40, 30), so the dot covers that
        // pixel evenly.
        auto s = handSpark ({ 40.5f, 30.5f }, {});
        s.lifetime = 10.0f;
        s.age = c.age;
        s.fadeTime = c.fadeTime;
        s.size = 2.0f;
        overlay.setSparks ({ s });

        const auto image = UiTest::paintToImage (overlay);
        const auto glow = orange.withAlpha (0.18f * c.a);
        const auto core = orange.brighter (0.65f).withAlpha (0.98f * c.a);
        // The glow is painted first and the core over it, so the order of the two arguments
        // counts.
        const auto expected = c.a > 0.0f ? OverlayTest::over (glow, core) : juce::Colours::transparentBlack;
        EXPECT_TRUE (UiTest::pixelNear (image, 40, 30, expected, 3));
        EXPECT_TRUE (UiTest::pixelNear (image, 60, 30, juce::Colours::transparentBlack, 0));
    }
}

TEST_F (SparkOverlayTest, AMovingSparkDrawsItsTrailBehindIt)
{
    // The spark moves to the right, so its trail lies to the left. The 0.5 puts it on the middle
    // of the pixel row, where the trail lines cover the sampled pixels fully.
    auto s = handSpark ({ 200.5f, 100.5f }, { 300.0f, 0.0f });
    overlay.setSparks ({ s });
    const auto image = UiTest::paintToImage (overlay);

    // Trail length min (0.029 * 300, 28) + 13 = 21.7 px; 15 px behind, the three lines cover
    // the pixel and the glow (radius 3.5) does not reach it.
    const auto trail = OverlayTest::over (OverlayTest::over (orange.withAlpha (0.1f), orange.withAlpha (0.34f)),
                                          orange.brighter (0.45f).withAlpha (0.94f));
    EXPECT_TRUE (UiTest::pixelNear (image, 185, 100, trail, 3));
    // The tail ends at 200.5 - 21.7 = 178.8, so pixel 175 has to stay untouched.
    EXPECT_TRUE (UiTest::pixelNear (image, 175, 100, juce::Colours::transparentBlack, 0)) << "past the tail";
    // Pixel 210 begins 9.5 px in front of the spark, well outside the glow's radius of 3.5.
    EXPECT_TRUE (UiTest::pixelNear (image, 210, 100, juce::Colours::transparentBlack, 0)) << "ahead of the spark";
}

TEST (SparkOverlayGallery, SparksWithTrailsAtEverySize)
{
    for (const auto& size : OverlayTest::editorSizes)
    {
        QuibSparkOverlay overlay;
        overlay.setSize (size.width, size.height);
        // The fixed seed gives the same picture in every run, so a change in the gallery comes
        // from the code.
        overlay.setRandomSeed (99);
        // The origins are fractions of the size, so they keep their place on the background: at
        // 705 x 354 point a is at about (317, 98).
        const Point a { 0.45f * (float) size.width, 0.277f * (float) size.height };
        const Point b { 0.55f * (float) size.width, 0.277f * (float) size.height };
        // The speed grows with the width and is 1 at 705 px, so the burst covers a similar share
        // of the picture at each size. The launch still limits it to 0.25..3.
        const auto speed = (float) size.width / 705.0f;
        overlay.emitSparks (a, b, juce::Colour (0xffff2dd2u), 40, speed, 2, 3, 1.0f, 0.5f, 1.0f);
        for (int i = 0; i < 14; ++i)
            overlay.timerCallback();
        // By the time of the picture the first launch is 24 ticks, or 0.4 s, old and this one 10
        // ticks. Its variety of 2.5 mixes in random hues at a weight of 0.75.
        overlay.emitSparks (a, b, juce::Colour (0xff46aaffu), 30, 1.5f * speed, 1, 1, 1.0f, 0.5f, 2.5f);
        for (int i = 0; i < 10; ++i)
            overlay.timerCallback();

        const auto backdrop = OverlayTest::background (BinaryData::MewlarkBackground_png, BinaryData::MewlarkBackground_pngSize,
                                                       size.width, size.height);
        // The check covers the writing of the picture, not its look.
        EXPECT_TRUE (UiTest::writeToGallery (OverlayTest::onBackdrop (backdrop, overlay),
                                             "spark-overlay-" + juce::String (size.percent)));
    }
}
