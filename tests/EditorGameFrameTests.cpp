// The game frame tick by tick: the glitch animation against a reference drawn in the rules'
// order, its odds, the alternate background, the max-amount clip, the cooldowns, the entry
// flash and the exit transition.
#include "EditorGameTestSupport.h"
#include "EngineTestSupport.h"
#include "KeptPictureTestSupport.h"
#include "KnobTestSupport.h"
#include "UiTestSupport.h"

#include <cmath>

namespace
{
    using A = EditorTestAccess;
    using G = EditorGameTestAccess;

    // An editor in the torvex edition whose timer stands still once it is built, so the number of
    // calls a test makes is the number of ticks the game has run.
    struct Game : EditorFixture
    {
        Game() : EditorFixture (TestEdition::torvex) { G::stopTimer (e()); }
        // Reading takes the request away, so a second read without a new clip gives 0. The
        // max-amount steps below rely on this to tell one clip from a repeated one.
        int voiceOver() { return ProcessorTestAccess::takeVoiceOverRequest (*processor); }
    };

    /** The glitch frame worked out again from the rules, tick by tick, with its own generator. */
    struct ReferenceGlitch
    {
        G::Glitch g;
        int frameTicks = 0, graceTicks = 0;
        juce::Random random;

        // Draws random numbers in a fixed order: mode change, hue, burst, flash. Moving a draw, or
        // adding one to a branch, shifts all the numbers after it and breaks the comparison even
        // where the odds stay the same.
        void tick (float amount, float speed, float damage)
        {
            // Both counters move before they are used below. A run started at 850 therefore has
            // its last full-rate tick, number 900, on call 50, and a grace of 250 gives full rate
            // for 249 calls.
            ++frameTicks;
            if (graceTicks > 0)
                --graceTicks;

            speed = juce::jlimit (0.5f, 2.0f, speed);
            juce::ignoreUnused (amount);
            // The phase uses the mode of the previous tick, because a new mode is drawn further
            // down. It is not wrapped, so it keeps growing over a run.
            g.phase += speed * (g.fast ? 0.19f : 0.055f);

            // Counting down first means that a value of 1 draws a new mode at once. Fast modes
            // last 20 to 87 ticks and calm ones 100 to 359, and either kind takes four draws.
            if (--g.modeTicks <= 0)
            {
                g.fast = random.nextFloat() < 0.42f;
                g.modeTicks = g.fast ? 20 + random.nextInt (68) : 100 + random.nextInt (260);
                g.targetHue = random.nextFloat();
                g.intensity = g.fast ? 0.68f + 0.25f * random.nextFloat() : 0.38f + 0.28f * random.nextFloat();
            }

            // Pending jumps come before the hue motion of either mode. Odd counts set a flash and
            // even ones clear it, so 9 jumps alternate and end on a flash. The 2 set here is
            // already down to 1 at the end of the same tick, unless the flash roll replaces it.
            if (g.hueJumps >= 1)
            {
                g.hue = std::fmod (g.hue + (0.17f + 0.12f * random.nextFloat()) * speed, 1.0f);
                g.flashTicks = g.hueJumps % 2 == 1 ? 2 : 0;
                --g.hueJumps;
            }
            else if (g.fast)
            {
                // With the speed clamped to 0.5 to 2, 4 / speed gives 8 to 2. At speed 1 the hue
                // steps when the mode's countdown stands at a multiple of 4.
                const int k = juce::jlimit (2, 8, juce::roundToInt (4.0f / speed));
                if (g.modeTicks % k == 0)
                    g.hue = std::fmod (g.hue + (0.08f + 0.22f * random.nextFloat()) * speed, 1.0f);
                // This draw is made on each fast tick without pending jumps, whether or not the
                // hue stepped; a second draw follows on a hit.
                if (random.nextInt (38) == 0)
                    g.hue = random.nextFloat();
            }
            else
            {
                // The difference is folded to the shorter way round the hue circle: from 0.9 to a
                // target of 0.1 it is -0.8, which becomes 0.2, so the hue moves up through 1.
                float e = g.targetHue - g.hue;
                if (e > 0.5f) e -= 1.0f;
                if (e < -0.5f) e += 1.0f;
                // Adding 1 before fmod keeps the hue from going negative: 0.001 with e = -0.4 at
                // speed 1 gives -0.007, which becomes 0.993.
                g.hue = std::fmod (g.hue + 0.02f * e * speed + 1.0f, 1.0f);
            }

            // Running counts go down before the new rolls, so a burst or flash rolled below still
            // has its full length when the tick ends.
            if (g.flashTicks > 0) --g.flashTicks;
            if (g.burstTicks > 0) --g.burstTicks;

            const float d = juce::jlimit (0.0f, 2.0f, damage);
            // Two straight pieces meet at damage 1: 0.02 at 0, 0.1 at 1 and 1.0 at 2. Damage 1.8
            // gives 0.82, so a fast mode bursts once in 32 ticks on average.
            const float u = d <= 1.0f ? 0.02f + 0.08f * d : 0.1f + 0.9f * (d - 1.0f);
            const float w = frameTicks <= 900 || graceTicks > 0 ? 1.0f : juce::jlimit (0.02f, 1.0f, u);
            const int burstOdds = std::max (1, juce::roundToInt ((g.fast ? 26.0f : 92.0f) / w));
            const int flashOdds = std::max (1, juce::roundToInt ((g.fast ? 150.0f : 260.0f) / w));

            // While a burst runs, the left side is false and nothing is drawn. The weight shortens
            // the length as well as the odds: at damage 0.3 it is 0.044, and even the longest roll
            // of 14 comes to the minimum of 1.
            if (g.burstTicks <= 0 && random.nextInt (burstOdds) == 0)
                g.burstTicks = std::max (1, juce::roundToInt ((float) (4 + random.nextInt (11)) * w));
            // Unlike the burst, the flash is rolled on each tick, so a new one can replace a flash
            // that is still running.
            if (random.nextInt (flashOdds) == 0)
                g.flashTicks = std::max (1, juce::roundToInt ((float) (2 + random.nextInt (5)) * w));
        }
    };
}

// Runs the editor and the reference from the same state and seed, then compares them at the end.
// An early difference in the draws carries through to the final values, so one comparison per case
// is enough.
TEST (GameFrame, GlitchFollowsItsRulesDrawForDraw)
{
    const struct Case
    {
        const char* name;
        float amount, speed, damage;
        int startFrameTicks, grace, hueJumps;
        int ticks;
    } cases[] {
        { "calm start, full rate", 1.0f, 1.0f, 1.0f, 0, 0, 0, 400 },
        { "fast speed after 900 ticks, low damage", 0.4f, 2.0f, 0.3f, 850, 0, 0, 600 },
        { "slow speed, high damage, a big burst's jumps", 1.7f, 0.5f, 1.8f, 1200, 0, 9, 500 },
        { "grace keeps full rate past 900", 1.0f, 1.3f, 0.0f, 1000, 250, 0, 500 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Game game;
        setParameter (*game.processor, "torvexSparkAmount", c.amount);
        setParameter (*game.processor, "torvexSparkSpeed", c.speed);
        setParameter (*game.processor, "torvexSparkDamage", c.damage);

        // The state an entry leaves: hue and target drawn, a new mode on the first tick.
        G::Glitch start;
        juce::Random seeds (4242);
        start.hue = seeds.nextFloat();
        start.targetHue = seeds.nextFloat();
        start.modeTicks = 1;
        start.intensity = 0.58f;
        start.hueJumps = c.hueJumps;
        G::setGlitch (game.e(), start);
        G::torvexFrameTicks (game.e()) = c.startFrameTicks;
        G::damageGraceTicks (game.e()) = c.grace;
        // Seeding comes last before the run, so draws the editor made while it was being built
        // have no effect on the sequence.
        G::editorRandom (game.e()).setSeed (99);

        ReferenceGlitch reference;
        reference.g = start;
        reference.frameTicks = c.startFrameTicks;
        reference.graceTicks = c.grace;
        reference.random.setSeed (99);

        int bursts = 0, flashes = 0;
        for (int t = 0; t < c.ticks; ++t)
        {
            G::updateTorvexFrame (game.e());
            reference.tick (c.amount, c.speed, c.damage);
            // These count the ticks on which a burst or flash is running, not how many began. They
            // let the check below reject a run in which neither ever occurred.
            bursts += G::glitch (game.e()).burstTicks > 0 ? 1 : 0;
            flashes += G::glitch (game.e()).flashTicks > 0 ? 1 : 0;
        }

        const auto got = G::glitch (game.e());
        const auto& want = reference.g;
        EXPECT_NEAR (got.hue, want.hue, 1.0e-4f);
        EXPECT_NEAR (got.targetHue, want.targetHue, 1.0e-6f);
        EXPECT_NEAR (got.phase, want.phase, 1.0e-3f);
        EXPECT_NEAR (got.intensity, want.intensity, 1.0e-6f);
        EXPECT_EQ (got.modeTicks, want.modeTicks);
        EXPECT_EQ (got.flashTicks, want.flashTicks);
        EXPECT_EQ (got.burstTicks, want.burstTicks);
        EXPECT_EQ (got.hueJumps, want.hueJumps);
        EXPECT_EQ (got.fast, want.fast);
        // Both generators drew the same number of times.
        EXPECT_EQ (G::editorRandom (game.e()).nextInt (1000000), reference.random.nextInt (1000000));
        EXPECT_GT (bursts + flashes, 0);

        // The overlay shows what the frame holds.
        auto& overlay = A::torvexOverlay (game.e());
        EXPECT_TRUE (overlay.isGlitchActive());
        EXPECT_NEAR (overlay.getGlitchHue(), got.hue, 1.0e-6f);
        EXPECT_NEAR (overlay.getGlitchIntensity(), got.intensity, 1.0e-6f);
    }
}

// Calls the rules directly with chosen values, so the rounding and both limits can be read off.
// Damage 1.5 gives a weight of 0.55, and 150 / 0.55 = 272.7 becomes 273.
TEST (GameFrame, GlitchOdds)
{
    const struct { float damage; int frameTicks, grace; bool fast; float weight; int burstOdds, flashOdds; } cases[] {
        { 1.0f, 900, 0, true, 1.0f, 26, 150 },      // the first 900 ticks at full rate
        { 0.0f, 900, 0, false, 1.0f, 92, 260 },
        { 1.0f, 901, 0, true, 0.1f, 260, 1500 },    // then damage 1: a burst once in 260 ticks
        { 1.0f, 901, 0, false, 0.1f, 920, 2600 },
        { 0.0f, 5000, 0, true, 0.02f, 1300, 7500 },
        { 0.5f, 5000, 0, false, 0.06f, 1533, 4333 },
        { 1.5f, 5000, 0, true, 0.55f, 47, 273 },
        { 2.0f, 5000, 0, false, 1.0f, 92, 260 },
        { 9.0f, 5000, 0, true, 1.0f, 26, 150 },     // damage clamped to 2
        { 0.0f, 5000, 1, true, 1.0f, 26, 150 },     // grace after a big burst
    };
    for (const auto& c : cases)
    {
        const auto rates = GameRules::glitchRates (c.damage, c.frameTicks, c.grace, c.fast);
        EXPECT_NEAR (rates.weight, c.weight, 1.0e-6f) << c.damage << " at " << c.frameTicks;
        EXPECT_EQ (rates.burstOdds, c.burstOdds) << c.damage << " at " << c.frameTicks;
        EXPECT_EQ (rates.flashOdds, c.flashOdds) << c.damage << " at " << c.frameTicks;
    }

    // The period is 4 / speed, rounded. Speed 1.6 gives 2.5, which comes out as 2, and 0.55 gives
    // 7.27, which comes out as 7.
    for (const auto& [speed, k] : { std::pair { 0.5f, 8 }, { 1.0f, 4 }, { 1.6f, 2 }, { 2.0f, 2 }, { 0.55f, 7 } })
        EXPECT_EQ (GameRules::fastHueStepPeriod (speed), k) << speed;
}

TEST (GameFrame, MaxAmountClipOncePerTurnUp)
{
    // The clip plays on reaching 2.0 and then stays quiet while the amount is held. A dip to 1.99
    // is too small to arm it again, and a dip to 1.98 is enough.
    const struct { float amount; int voiceOver; } steps[] {
        { 1.5f, 0 }, { 2.0f, 4 }, { 2.0f, 0 }, { 1.99f, 0 }, { 2.0f, 0 }, { 1.98f, 0 }, { 2.0f, 4 }, { 1.0f, 0 },
    };
    Game game;
    for (const auto& s : steps)
    {
        setParameter (*game.processor, "torvexSparkAmount", s.amount);
        G::updateTorvexFrame (game.e());
        EXPECT_EQ (game.voiceOver(), s.voiceOver) << s.amount;
        EXPECT_FLOAT_EQ (G::lastSparkAmount (game.e()), s.amount);
    }

    // With voice-overs off the turn-up still disarms it: turned on again, no clip until the
    // amount has been below 1.985.
    A::voiceoversEnabled (game.e()) = false;
    setParameter (*game.processor, "torvexSparkAmount", 2.0f);
    G::updateTorvexFrame (game.e());
    EXPECT_EQ (game.voiceOver(), 0);
    EXPECT_FALSE (G::reallyWinningArmed (game.e()));
    A::voiceoversEnabled (game.e()) = true;
    // 1.999 is below the maximum but above the arming limit, so the return to 2.0 must stay
    // silent.
    setParameter (*game.processor, "torvexSparkAmount", 1.999f);
    G::updateTorvexFrame (game.e());
    setParameter (*game.processor, "torvexSparkAmount", 2.0f);
    G::updateTorvexFrame (game.e());
    EXPECT_EQ (game.voiceOver(), 0);
}

TEST (GameFrame, AlternateBackgroundAndCooldowns)
{
    Game game;
    A::altBackgroundMix (game.e()) = 0.0f;
    setParameter (*game.processor, "torvexSparkAmount", 1.5f);
    // The counters start at different small values and the loop runs far longer, which shows that
    // they stop at 0 and do not go negative.
    G::award4000Cooldown (game.e()) = 2;
    G::award10000Cooldown (game.e()) = 1;
    G::gameOverCooldown (game.e()) = 3;
    G::damageGraceTicks (game.e()) = 1;
    const int framesBefore = G::torvexFrameTicks (game.e());

    // The mix climbs by 1/60 per tick and reaches its target of 0.5 on tick 30; the last ten ticks
    // show that it stays there.
    for (int t = 1; t <= 40; ++t)
    {
        G::updateTorvexFrame (game.e());
        ASSERT_NEAR (A::altBackgroundMix (game.e()), std::min (0.5f, (float) t / 60.0f), 1.0e-5f) << t;
    }
    EXPECT_TRUE (A::altBackgroundLatched (game.e()));
    EXPECT_TRUE ((bool) stateOf (*game.processor).getProperty (StateKeys::torvexAltBackgroundLatched));
    EXPECT_FLOAT_EQ (G::altBackgroundTarget (game.e()), 0.5f);
    EXPECT_EQ (G::torvexFrameTicks (game.e()), framesBefore + 40);
    for (auto* cooldown : { &G::award4000Cooldown (game.e()), &G::award10000Cooldown (game.e()),
                            &G::gameOverCooldown (game.e()), &G::damageGraceTicks (game.e()) })
        EXPECT_EQ (*cooldown, 0);

    // The latch and the target drop at once, but the mix returns by the same 1/60 per tick, so one
    // frame takes it from 0.5 to about 0.483.
    setParameter (*game.processor, "torvexSparkAmount", 0.8f);
    G::updateTorvexFrame (game.e());
    EXPECT_FALSE (A::altBackgroundLatched (game.e()));
    EXPECT_FLOAT_EQ (G::altBackgroundTarget (game.e()), 0.0f);
    EXPECT_NEAR (A::altBackgroundMix (game.e()), 0.5f - 1.0f / 60.0f, 1.0e-5f);
}

TEST (GameFrame, KeepsTheAboutPanelAboveTheGlitch)
{
    // The order is put right once; frames after that reorder nothing (a reorder repaints and
    // tells the children, which on every tick kept the message thread from its input).
    struct Reorders : juce::ComponentListener
    {
        void componentChildrenChanged (juce::Component&) override { ++count; }
        int count = 0;
    } reorders;

    Game game;
    auto& editor = game.e();
    editor.addComponentListener (&reorders);
    int top = editor.getNumChildComponents() - 1; // the topmost place below the tooltip window
    while (top > 0 && editor.getChildComponent (top)->isAlwaysOnTop())
        --top;
    for (const bool aboutUp : { true, false })
    {
        SCOPED_TRACE (aboutUp ? "About up" : "About away");
        if (aboutUp)
            editor.showAboutOverlay();
        else
            A::aboutOverlay (editor).setVisible (false);
        G::updateTorvexFrame (editor);
        if (aboutUp)
        {
            EXPECT_EQ (editor.getIndexOfChildComponent (&A::aboutOverlay (editor)), top);
        }
        EXPECT_EQ (editor.getIndexOfChildComponent (&A::torvexOverlay (editor)), aboutUp ? top - 1 : top);
        EXPECT_GT (editor.getIndexOfChildComponent (&A::torvexOverlay (editor)),
                   editor.getIndexOfChildComponent (&A::sparkOverlay (editor)));

        reorders.count = 0;
        for (int i = 0; i < 3; ++i)
            G::updateTorvexFrame (editor);
        EXPECT_EQ (reorders.count, 0);
    }
    editor.removeComponentListener (&reorders);
}

TEST (GameFrame, CachedPicturesPaintTheLayeredFrame)
{
    // A whole game frame as the window gets it (through the editor's kept frame, with the
    // one-pass backdrop, the overlay's fills written into the frame's rows and every control's
    // kept picture) against the same frame drawn layer by layer, directly: at most 4 of 255
    // apart in any channel (pictures composed over transparency round apart from their layers
    // drawn in place; the backdrop agrees to the byte). The second frame changes a value, a
    // colour and the glitch after the pictures have been drawn from, so one kept too long
    // would show.
    for (const int percent : { 100, 200 })
    {
        SCOPED_TRACE (juce::String (percent) + " %");
        EditorFixture f (TestEdition::torvex, percent);
        G::stopTimer (f.e());
        auto& editor = f.e();
        editor.setVisible (true);
        const auto useCaches = [&] (bool on)
        {
            EditorBackdropTestAccess::composeInOnePass (A::backdrop (editor), on);
            KeptPictureTest::keepPictures (editor, on);
        };
        // The game repaints the whole window on every tick.
        const auto windowFrame = [&]
        {
            editor.repaint();
            return UiTest::paintAsChild (editor);
        };
        const auto layeredFrame = [&] { return UiTest::paintToImage (editor); };
        const auto setGlitch = [&] (float intensity, float phase, float hue, int bursts, int flash, int hueJumps, bool flag)
        {
            A::setGlitch (editor, intensity, phase, hue, bursts, flash, hueJumps, flag);
            A::torvexOverlay (editor).setGlitch (true, intensity, hue, bursts, flash, hueJumps, phase);
        };

        setGlitch (0.62f, 17.0f, 0.8f, 7, 3, 2, true);
        A::altBackgroundMix (editor) = 0.5f;
        G::addKnobFlash (editor, { &A::knob (editor, 0) }, 1);
        G::updateKnobHitFlashes (editor);
        const auto cached = windowFrame();
        useCaches (false);
        EXPECT_LE (UiTest::largestDifference (cached, layeredFrame()), 4) << "the first frame";

        useCaches (true);
        windowFrame();
        KnobTest::setFromHost (*f.processor, "endPitch", -30.0f);
        A::knob (editor, 1).setOutlineColour (juce::Colour (0xff40ff40u));
        setGlitch (0.2f, 3.0f, 0.5f, 4, 0, 0, false);
        A::altBackgroundMix (editor) = 0.2f;
        const auto next = windowFrame();
        useCaches (false);
        const auto layered = layeredFrame();
        EXPECT_LE (UiTest::largestDifference (next, layered), 4) << "the next frame";
        EXPECT_GT (UiTest::largestDifference (cached, layered), 4) << "the next frame shows its changes";
        if (percent == 200)
            UiTest::writeToGallery (next, "game-frame-cached-200");
    }
}

TEST (EditorFrame, TheWindowGetsThePictureTheEditorPaints)
{
    // The editor's kept frame drawn into a window is the editor painted there directly, to the
    // byte, in every edition at the physical scales 1 and 2; a knob that repaints only itself
    // afterwards is drawn anew in the frame, and nothing else changes.
    for (const auto edition : { TestEdition::quibolt, TestEdition::mewlark, TestEdition::torvex })
        for (const float scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE ("edition " + juce::String ((int) edition) + ", x" + juce::String (scale));
            EditorFixture f (edition, 100);
            G::stopTimer (f.e());
            auto& editor = f.e();
            editor.setVisible (true);
            if (edition == TestEdition::torvex)
            {
                A::setGlitch (editor, 0.62f, 17.0f, 0.8f, 7, 3, 2, true);
                A::torvexOverlay (editor).setGlitch (true, 0.62f, 0.8f, 7, 3, 2, 17.0f);
                editor.repaint();
            }
            const auto first = UiTest::paintAsChild (editor, scale);
            EXPECT_EQ (UiTest::largestDifference (first, UiTest::paintToImage (editor, scale)), 0) << "the first frame";

            KnobTest::setFromHost (*f.processor, "endPitch", -30.0f);
            const auto next = UiTest::paintAsChild (editor, scale);
            EXPECT_EQ (UiTest::largestDifference (next, UiTest::paintToImage (editor, scale)), 0) << "after the knob's repaint";
            EXPECT_GT (UiTest::largestDifference (next, first), 4) << "the knob's change shows";
        }
}

TEST (EditorFrame, AWindowGetsItOnlyWithinItsClipAndAtItsOffset)
{
    // The frame goes into the window's pixels by its own copy: at the editor's offset in the
    // window, inside the rectangles of the clip only, the window's other pixels left alone.
    EditorFixture f (TestEdition::mewlark, 100);
    G::stopTimer (f.e());
    auto& editor = f.e();
    editor.setVisible (true);
    const auto w = editor.getWidth() + 20, h = editor.getHeight() + 20;
    const juce::Colour untouched (0xff123456);
    const auto paintAt = [&] (bool throughFrame)
    {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (untouched);
        juce::RectangleList<int> clip ({ 0, 0, 200, 120 });
        clip.add ({ 300, 150, 100, 60 });
        g.reduceClipRegion (clip);
        g.setOrigin ({ 7, 11 });
        if (throughFrame)
        {
            editor.repaint();
            editor.getCachedComponentImage()->paint (g);
        }
        else
        {
            editor.paintEntireComponent (g, false);
        }
        return image;
    };
    const auto framed = paintAt (true);
    EXPECT_EQ (UiTest::largestDifference (framed, paintAt (false)), 0);
    EXPECT_EQ (framed.getPixelAt (3, 3), untouched) << "outside the editor";
    EXPECT_EQ (framed.getPixelAt (250, 100), untouched) << "outside the clip";
    EXPECT_NE (framed.getPixelAt (100, 100), untouched);
    EXPECT_NE (framed.getPixelAt (350, 200), untouched);
}

TEST (GameFrame, EntryFlashWaitsForTheEnteringClip)
{
    Game game;
    G::entrySoundPending (game.e()) = true;
    G::entrySoundSequence (game.e()) = 5;
    G::entryNumber (game.e()) = 3;
    auto& orb = A::orb (game.e());

    // Number 4 belongs to an earlier entry than the one waiting, 5, so its end must not start the
    // flash.
    ProcessorTestAccess::finishEnteringSound (*game.processor, 4);
    G::updateTorvexFrame (game.e());
    EXPECT_FALSE (orb.isFlashActive());

    // Three seconds of the orb's 50 ms ticks once the clip of this entry has finished.
    ProcessorTestAccess::finishEnteringSound (*game.processor, 5);
    G::updateTorvexFrame (game.e());
    EXPECT_TRUE (orb.isFlashActive());
    EXPECT_EQ (orb.getFlashTotalTicks(), 60);
    EXPECT_FALSE (G::entrySoundPending (game.e()));
    EXPECT_EQ (G::entrySoundSequence (game.e()), 0);
}

TEST (GameFrame, ExitTransitionEndsAtTick120)
{
    Game game;
    G::updateTorvexFrame (game.e());
    A::altBackgroundMix (game.e()) = 1.0f;
    // Taken before the transition, because each tick is expected to scale this one value down and
    // not the result of the tick before.
    const auto intensity = G::glitch (game.e()).intensity;
    A::sparkOverlay (game.e()).emitSparks ({ 10, 10 }, { 20, 10 }, juce::Colours::red, 5, 1, 1, 1, 1, 0.5f, 1);
    G::sparkGroups (game.e())[1] = {};

    // Leaving with sound: the game is off and the frame runs the transition.
    A::torvexActive (game.e()) = false;
    G::exitTransitionActive (game.e()) = true;
    G::exitTransitionTicks (game.e()) = 0;
    auto& overlay = A::torvexOverlay (game.e());

    // The glitch fades over 120 ticks while the background loses 1/60 per tick, so from tick 60 on
    // the mix must stay at 0.
    for (int t = 1; t < 120; ++t)
    {
        G::updateTorvexFrame (game.e());
        ASSERT_TRUE (G::exitTransitionActive (game.e()));
        ASSERT_NEAR (overlay.getTransitionLevel(), (float) t / 120.0f, 1.0e-6f);
        ASSERT_NEAR (overlay.getGlitchIntensity(), (1.0f - (float) t / 120.0f) * intensity, 1.0e-5f);
        ASSERT_NEAR (A::altBackgroundMix (game.e()), std::max (0.0f, 1.0f - (float) t / 60.0f), 1.0e-5f);
    }
    EXPECT_FALSE (A::sparkOverlay (game.e()).getSparks().empty());

    // The 120th tick does all the tidying. The level goes back to 0 instead of stopping at 1, and
    // sparks, group records and knob colours are cleared here, having been left alone until now.
    G::updateTorvexFrame (game.e());
    EXPECT_FALSE (G::exitTransitionActive (game.e()));
    EXPECT_EQ (G::exitTransitionTicks (game.e()), 0);
    EXPECT_EQ (overlay.getTransitionLevel(), 0.0f);
    EXPECT_FALSE (overlay.isGlitchActive());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (A::sparkOverlay (game.e()).getSparks().empty());
    EXPECT_TRUE (G::sparkGroups (game.e()).empty());
    EXPECT_TRUE (G::knobColours (game.e()).empty());
    EXPECT_EQ (GameTest::outline (A::knob (game.e(), 0)), QuibPalette::accentColour);

    // Outside the game the frame only keeps the glitch off.
    G::updateTorvexFrame (game.e());
    EXPECT_FALSE (overlay.isGlitchActive());
}

TEST (GameFrame, TheGameEndedFromOutsideTurnsTheGlitchOff)
{
    Game game;
    G::updateTorvexFrame (game.e());
    ASSERT_TRUE (A::torvexOverlay (game.e()).isGlitchActive());

    // Only the state's flag changes here, so the editor has to notice on its next tick and hide
    // the overlay without any exit transition being asked for.
    stateOf (*game.processor).setProperty (StateKeys::torvexMode, false, nullptr);
    game.tick();
    EXPECT_FALSE (A::torvexActive (game.e()));
    EXPECT_FALSE (A::torvexOverlay (game.e()).isGlitchActive());
    EXPECT_FALSE (A::torvexOverlay (game.e()).isVisible());
}
