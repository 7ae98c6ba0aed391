// What an audition shows: the orb's flash and the spark burst, seeded, in each edition.
#include "EditorGameTestSupport.h"
#include "EngineTestSupport.h"
#include "UiTestSupport.h"

namespace
{
    using A = EditorTestAccess;
    using G = EditorGameTestAccess;

    /** The size range of each tier of a game burst, at amount 1, and the draw r that picks it. */
    struct Tier
    {
        // A draw r belongs to the tier when firstR <= r < endR, while both sizes are inclusive. A
        // largest of 0 marks the tier that launches nothing and makes no second draw.
        int firstR, endR, smallest, largest;
    };
    // The ranges cover 0 to 299 without gaps. A draw of 30, for example, falls in 26 to 70 and
    // gives 9 to 12 sparks.
    constexpr Tier gameTiers[] { { 0, 6, 30, 50 }, { 6, 26, 18, 22 }, { 26, 71, 9, 12 }, { 71, 215, 1, 5 }, { 215, 300, 0, 0 } };

    /** A seed whose first nextInt (n) falls in [first, end). */
    juce::int64 seedWithFirstDraw (int n, int first, int end)
    {
        // The search has no upper bound, so the range must overlap 0 to n - 1. An empty or outside
        // range would loop forever.
        for (juce::int64 seed = 1;; ++seed)
        {
            // Each seed gets a fresh generator, so the result holds only if the code under test
            // makes nextInt (n) its first draw, with the same n.
            const int r = juce::Random (seed).nextInt (n);
            if (r >= first && r < end)
                return seed;
        }
    }

    // Points are compared exactly, so the caller must build originA with the same float arithmetic
    // as the editor.
    int originACount (QuibSparkOverlay& overlay, juce::Point<float> originA)
    {
        int n = 0;
        for (const auto& spark : overlay.getSparks())
            n += spark.origin == originA ? 1 : 0;
        return n;
    }
}

TEST (AuditionEffects, GameBurstTiers)
{
    // Each tier's size is its base plus the second draw, scaled by the amount, halves to even.
    for (const auto& tier : gameTiers)
    {
        const auto seed = seedWithFirstDraw (300, tier.firstR, tier.endR);
        // A second generator with the same seed replays the draws in the same order, which gives
        // the expected size without asking the code under test.
        juce::Random reference (seed);
        const int r = reference.nextInt (300);
        const int c = tier.largest == 0 ? 0 : tier.smallest + reference.nextInt (tier.largest - tier.smallest + 1);

        for (float amount : { 0.0f, 0.5f, 1.0f, 2.0f, 3.0f })
        {
            juce::Random random (seed);
            const auto burst = GameRules::drawAuditionBurst (random, true, amount, 1.0f);
            // Amounts above 2 count as 2: c = 50 gives 100 sparks at amount 2 and also at 3.
            const int expected = juce::roundToInt ((float) c * juce::jmin (amount, 2.0f));
            EXPECT_EQ (burst.count, expected) << "r " << r << ", amount " << amount;
            // A big burst needs both the top tier and at least 25 sparks after scaling. At amount
            // 0.5, c = 50 gives 25 and qualifies, while c = 30 gives 15 and does not.
            EXPECT_EQ (burst.bigBurst, r < 6 && expected >= 25) << "r " << r << ", amount " << amount;
            EXPECT_EQ (burst.minBounces, 2);
            EXPECT_EQ (burst.maxBounces, 3);
        }
    }

    // Over many auditions: 85 of 300 launch nothing, and the largest burst is 100 sparks.
    juce::Random random (1234);
    int none = 0, largest = 0;
    constexpr int auditions = 30000;
    for (int i = 0; i < auditions; ++i)
    {
        const auto burst = GameRules::drawAuditionBurst (random, true, 2.0f, 1.0f);
        none += burst.count == 0 ? 1 : 0;
        largest = std::max (largest, burst.count);
    }
    // About 8500 of the 30000 are expected to be empty, and the tolerance allows 300 either way.
    // The fixed seed makes the result repeatable.
    EXPECT_NEAR ((double) none / auditions, 85.0 / 300.0, 0.01);
    // Reaching 100 takes r < 6 and the top size of 50, a chance of 1 in 1050, so some 29 hits are
    // expected over the run.
    EXPECT_EQ (largest, 100);

    // A very large burst at half the amount: 49 x 0.5 = 24.5 rounds to 24, below 25.
    for (juce::int64 seed = 1; seed < 200000; ++seed)
    {
        juce::Random reference (seed);
        // The second draw happens only when the first one passes, in the same order as in
        // drawAuditionBurst. A 19 gives c = 30 + 19 = 49.
        if (reference.nextInt (300) < 6 && reference.nextInt (21) == 19)
        {
            juce::Random random (seed);
            const auto burst = GameRules::drawAuditionBurst (random, true, 0.5f, 1.0f);
            EXPECT_EQ (burst.count, 24);
            EXPECT_FALSE (burst.bigBurst);
            break;
        }
    }

    // Speed: the spark speed clamped to 0.5..2, times 1.5.
    for (const auto& [speed, expected] : { std::pair { 0.1f, 0.75f }, { 1.0f, 1.5f }, { 5.0f, 3.0f } })
    {
        juce::Random random (1);
        EXPECT_FLOAT_EQ (GameRules::drawAuditionBurst (random, true, 1.0f, speed).speed, expected);
    }
}

TEST (AuditionEffects, BurstOutsideTheGame)
{
    // Outside the game the first draw is out of 60, and 40 of those values launch nothing.
    const struct { int firstR, endR, smallest, largest; } tiers[] { { 0, 3, 9, 11 }, { 3, 20, 1, 3 }, { 20, 60, 0, 0 } };
    for (const auto& tier : tiers)
    {
        const auto seed = seedWithFirstDraw (60, tier.firstR, tier.endR);
        juce::Random reference (seed);
        reference.nextInt (60);
        const int expected = tier.largest == 0 ? 0 : tier.smallest + reference.nextInt (tier.largest - tier.smallest + 1);

        juce::Random random (seed);
        // Amount and speed are both 2, which would double the count and triple the speed in the
        // game. Here neither may have an effect.
        const auto burst = GameRules::drawAuditionBurst (random, false, 2.0f, 2.0f);
        EXPECT_EQ (burst.count, expected) << tier.firstR;
        EXPECT_FALSE (burst.bigBurst);
        EXPECT_FLOAT_EQ (burst.speed, 1.0f);
        EXPECT_EQ (burst.minBounces, 1);
        EXPECT_EQ (burst.maxBounces, 1);
    }

    // About two thirds launch nothing.
    juce::Random random (99);
    int none = 0;
    for (int i = 0; i < 30000; ++i)
        none += GameRules::drawAuditionBurst (random, false, 1.0f, 1.0f).count == 0 ? 1 : 0;
    EXPECT_NEAR (none / 30000.0, 40.0 / 60.0, 0.01);
}

TEST (AuditionEffects, PerEdition)
{
    const struct Case
    {
        const char* name;
        TestEdition edition;
        bool sparks;
        int firstR;             // the burst's first draw falls here
        bool flash;
        bool burst;
        // Whether the editor keeps an entry for the burst in its spark groups, which only a burst
        // in the game gets.
        bool groupRecord;
    } cases[] {
        { "Quibolt: nothing", TestEdition::quibolt, true, 0, false, false, false },
        { "Mewlark, sparks off: the flash only", TestEdition::mewlark, false, 0, true, false, false },
        { "Mewlark: a small burst, no record", TestEdition::mewlark, true, 5, true, true, false },
        { "Mewlark: most auditions launch nothing", TestEdition::mewlark, true, 40, true, false, false },
        { "the game: a burst with its record", TestEdition::torvex, true, 100, true, true, true },
        { "the game, sparks off: the flash only", TestEdition::torvex, false, 100, true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorFixture f (c.edition);
        A::sparksEnabled (f.e()) = c.sparks;
        setParameter (*f.processor, "torvexSparkAmount", 1.0f);
        // The seed is searched with the range the edition draws from, since the same seed gives
        // different values for 300 and 60. The one-wide range pins the first draw to exactly
        // firstR.
        const int n = c.edition == TestEdition::torvex ? 300 : 60;
        const auto seed = seedWithFirstDraw (n, c.firstR, c.firstR + 1);
        G::auditionRandom (f.e()).setSeed (seed);
        auto& overlay = A::sparkOverlay (f.e());
        // Read before the audition, this is the id its burst will take.
        const int nextGroup = overlay.getNextGroupId();

        G::showAuditionEffects (f.e());

        EXPECT_EQ (G::orbFlashActive (f.e()), c.flash);
        // The count is already 1 before any timer tick: starting the flash also runs its first
        // step.
        EXPECT_EQ (G::orbFlashTicks (f.e()), c.flash ? 1 : 0);
        EXPECT_EQ (A::orb (f.e()).areEyesLit(), c.flash);
        EXPECT_EQ (! overlay.getSparks().empty(), c.burst);
        EXPECT_EQ (G::sparkGroups (f.e()).count (nextGroup), c.groupRecord ? 1u : 0u);

        // No burst draws at all without sparks.
        if (! c.sparks)
        {
            // The generator is untouched, so its next value is still the first draw of the seed.
            EXPECT_EQ (G::auditionRandom (f.e()).nextInt (n), c.firstR);
        }

        // The sparks take the flash's colour, from the orb's eyes, the left eye's flying left.
        for (const auto& spark : overlay.getSparks())
        {
            // The eyes are placed as fractions of a 705 by 354 editor, which puts the left one at
            // about (317, 98).
            const juce::Point<float> leftEye (0.45f * 705.0f, 0.277f * 354.0f), rightEye (0.55f * 705.0f, 0.277f * 354.0f);
            ASSERT_TRUE (spark.origin == leftEye || spark.origin == rightEye);
            ASSERT_EQ (spark.groupId, nextGroup);
        }

        // Sparks and the game overlay sit above the controls, the About panel above them.
        if (c.burst)
        {
            const int sparkIndex = f.e().getIndexOfChildComponent (&overlay);
            // A higher child index lies further in front, so the sparks must be above the score
            // button and below the game overlay.
            EXPECT_LT (sparkIndex, f.e().getIndexOfChildComponent (&A::torvexOverlay (f.e())));
            EXPECT_GT (sparkIndex, f.e().getIndexOfChildComponent (&A::scoreButton (f.e())));
        }
    }
}

TEST (AuditionEffects, BigBurstStirsTheGlitch)
{
    for (const auto& [amount, big] : { std::pair { 1.0f, true }, { 0.6f, false } })
    {
        EditorFixture f (TestEdition::torvex);
        setParameter (*f.processor, "torvexSparkAmount", amount);
        // This is a copy, so changes reach the editor only through setGlitch.
        auto glitch = G::glitch (f.e());
        // Longer than the 12 ticks a big burst asks for, to show that it is not shortened.
        glitch.burstTicks = 20;
        G::setGlitch (f.e(), glitch);

        // r = 0 and c = 30 + 0: a burst of 30 at amount 1, 18 at 0.6.
        juce::int64 seed = 1;
        for (;; ++seed)
        {
            juce::Random r (seed);
            if (r.nextInt (300) == 0 && r.nextInt (21) == 0)
                break;
        }
        G::auditionRandom (f.e()).setSeed (seed);
        G::showAuditionEffects (f.e());

        // The 18 sparks at amount 0.6 come from the top tier but stay below 25, so the glitch and
        // the damage grace are left alone.
        EXPECT_EQ ((int) A::sparkOverlay (f.e()).getSparks().size(), big ? 30 : 18);
        EXPECT_EQ (G::glitch (f.e()).hueJumps, big ? 9 : 0);
        EXPECT_EQ (G::damageGraceTicks (f.e()), big ? 600 : 0);
        EXPECT_EQ (G::glitch (f.e()).burstTicks, 20);   // at least 12: a longer burst is kept

        if (big)
        {
            // Now shorter than 12, so the same burst has to raise it. The local copy dates from
            // before the first burst, so setting it also puts the other glitch fields back.
            glitch.burstTicks = 3;
            G::setGlitch (f.e(), glitch);
            G::auditionRandom (f.e()).setSeed (seed);
            G::showAuditionEffects (f.e());
            EXPECT_EQ (G::glitch (f.e()).burstTicks, 12);
        }
    }
}

TEST (AuditionEffects, DualityFollowsTheMouseSide)
{
    // A burst of 100 at amount 2 (r = 0, c = 50), from a seeded overlay.
    juce::int64 seed = 1;
    for (;; ++seed)
    {
        juce::Random r (seed);
        if (r.nextInt (300) == 0 && r.nextInt (21) == 20)
            break;
    }

    const struct { const char* name; bool duality; float mouseX; double shareA; } cases[] {
        { "duality, mouse on the left", true, 0.2f, 0.78 },
        { "duality, mouse on the right", true, 0.8f, 0.22 },
        { "no duality", false, 0.2f, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorFixture f (TestEdition::torvex);
        // Declared after the fixture, so the window is gone before the editor it shows is
        // destroyed.
        UiTest::ScopedDesktopWindow window (f.e(), { 40, 40 });
        setParameter (*f.processor, "torvexSparkAmount", 2.0f);
        setParameter (*f.processor, "torvexSparkDuality", c.duality ? 1.0f : 0.0f);
        // The fractions become x = 141 and x = 564, well clear of the middle at about 352.
        juce::Desktop::setMousePosition (f.e().localPointToGlobal (juce::Point<int> (juce::roundToInt (c.mouseX * 705.0f), 300)));
        // The new mouse position may take a while to arrive, and the audition must not run while
        // the editor still sees the old side.
        ASSERT_TRUE (f.pumpUntil ([&f, &c] { return (f.e().getMouseXYRelative().x < 352) == (c.mouseX < 0.5f); }));

        // Two generators are in play: the overlay's own, seeded here for a repeatable split
        // between the eyes, and the audition's, which sets the burst size.
        A::sparkOverlay (f.e()).setRandomSeed (17);
        G::auditionRandom (f.e()).setSeed (seed);
        G::showAuditionEffects (f.e());

        auto& overlay = A::sparkOverlay (f.e());
        ASSERT_EQ (overlay.getSparks().size(), 100u);
        // With 100 sparks the tolerance is 10 either way, narrow enough to keep 78, 50 and 22
        // apart.
        EXPECT_NEAR (originACount (overlay, { 0.45f * 705.0f, 0.277f * 354.0f }) / 100.0, c.shareA, 0.1);
    }
}

TEST (AuditionEffects, FlashSchedules)
{
    EditorFixture f (TestEdition::mewlark);
    // Without sparks the ticks below drive only the flash.
    A::sparksEnabled (f.e()) = false;
    auto& orb = A::orb (f.e());
    const juce::Colour pink (0xffff2dd2), blue (0xff46aaff);

    // An oscillator: pink for 10 ticks, dark for 4, pink for 7, then over at 24.
    setParameter (*f.processor, "waveform", 3.0f);
    G::showAuditionEffects (f.e());
    // Step 1 is the state right after the audition, so the timer runs only from step 2 on.
    for (int t = 1; t <= 24; ++t)
    {
        if (t > 1)
            f.tick();
        // The eyes go dark for good at 22, but the flash stays active through 23. The two ends are
        // checked separately.
        const bool lit = ! ((t >= 11 && t <= 14) || t >= 22);
        ASSERT_EQ (orb.areEyesLit(), lit) << t;
        ASSERT_EQ (G::orbFlashActive (f.e()), t < 24) << t;
        // The flash colour stays pink in the dark steps too, when the eyes do not show it.
        ASSERT_EQ (G::orbFlashColour (f.e()), pink) << t;
        if (lit)
        {
            ASSERT_EQ (orb.getEyeColour(), pink) << t;
        }
    }

    // A cat sample: the colour wheel in 18-tick turns to 42, blue to 50, over at 51. A new
    // audition restarts from tick 0.
    setParameter (*f.processor, "waveform", 12.0f);
    G::showAuditionEffects (f.e());
    // The extra tick puts the first flash ahead. If the second audition did not restart it, every
    // step below would be off.
    f.tick();
    G::showAuditionEffects (f.e());
    for (int t = 1; t <= 51; ++t)
    {
        if (t > 1)
            f.tick();
        ASSERT_EQ (G::orbFlashActive (f.e()), t < 51) << t;
        ASSERT_EQ (orb.areEyesLit(), t <= 50) << t;
        if (t <= 42)
        {
            // The hue is the fractional part of t / 18: step 27 gives 1.5 and so 0.5. The
            // tolerance absorbs the rounding of colour channels to 8 bits.
            ASSERT_NEAR (orb.getEyeColour().getHue(), std::fmod (t / 18.0f, 1.0f), 0.005f) << t;
            ASSERT_EQ (G::orbFlashColour (f.e()), orb.getEyeColour()) << t;
        }
        else
        {
            ASSERT_EQ (orb.getEyeColour(), blue) << t;
            // After 42 only the eyes turn blue. The flash colour stays at the last wheel hue, 42 /
            // 18 = 2.333, so 0.333.
            ASSERT_NEAR (G::orbFlashColour (f.e()).getHue(), std::fmod (42.0f / 18.0f, 1.0f), 0.005f) << t;
        }
    }
}
