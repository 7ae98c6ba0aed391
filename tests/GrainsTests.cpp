/*
 * Renders grains one output sample at a time from synthetic constant, ramp or sine recordings and
 * compares the output and the voice's own fields with values worked out here. A DropVoice carries
 * the state from call to call: the grain pool, the countdown to the next start, the random
 * generator and the drop progress, so the order and number of render calls decide which grain sits
 * where. Most tests start from one baseline snapshot and change a few of its fields. The helpers
 * recompute the window and the random sequence independently, and the last test goes through
 * startDropVoice and renderVoiceSample to check the pitch that finally sounds.
 */
#include <gtest/gtest.h>

#include "CatSample.h"
#include "DropVoice.h"
#include "Grains.h"
#include "ModulationState.h"
#include "ParameterSnapshot.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr double pi = 3.141592653589793;

    /** A mono recording at 44.1 kHz from a function of the frame, untrimmed, gain 1. */
    template <typename Fn>
    CatSampleSlot makeSlot (int frames, Fn&& sampleAt, float root = 440.0f, double rate = 44100.0)
    {
        // The fields are filled by hand and no loader runs, so the trim, gain and root are exactly
        // those given here. The trim end is one past the last frame, so the region covers the
        // whole recording.
        CatSampleSlot slot;
        slot.samples.setSize (1, frames);
        for (int i = 0; i < frames; ++i)
            slot.samples.setSample (0, i, sampleAt (i));
        slot.sampleRate = rate;
        slot.trimStart = 0;
        slot.trimEnd = frames;
        slot.gain = 1.0f;
        slot.rootHz = root;
        return slot;
    }

    // The baseline is a 16 ms rise, a 32 ms hold and an equal fall, 64 ms in all, with each grain
    // starting as the one before it ends. The alternate flags keep their defaults, and a test that
    // needs jitter, spread or density sets them itself.
    ParameterSnapshot grainSnapshot()
    {
        ParameterSnapshot s;
        s.mewlarkModeEnabled = true;
        s.grainAttack = 0.016f;
        s.grainHold = 0.032f;
        s.grainSpacing = 100.0f;
        s.waveSpacing = 100.0f;
        return s;
    }

    /** The grain window of an independent re-computation, for a grain's age. */
    double window (int64_t age, int64_t attack, int64_t hold)
    {
        // A raised cosine climbs from 0 at age 0 to 1 at age attack. With an attack of 706, age
        // 353 gives 0.5.
        if (age < attack)
            return 0.5 - 0.5 * std::cos (pi * (double) age / (double) attack);
        if (age < attack + hold)
            return 1.0;
        // The fall takes as long as the rise. The cap at 1.0 holds the window at zero past its
        // end, where the cosine would otherwise start to rise again.
        return 0.5 + 0.5 * std::cos (pi * std::min (1.0, (double) (age - attack - hold) / (double) attack));
    }

    /** The next value of the voice's generator as the grains draw it, r in -1..1. */
    double nextGrainRandom (uint32_t& state)
    {
        // The product is formed in 64 bits and cut to 32, and the top 24 bits are then scaled to
        // -1..1 with both ends included. The constants and the shift must match the voice's
        // generator exactly, or every jitter and spread expectation drifts from the first draw on.
        state = (uint32_t) ((uint64_t) state * 1664525u + 1013904223u);
        return 2.0 * ((double) (state >> 8) / 16777215.0) - 1.0;
    }

    // A grain's age advances in the same call that plays its first sample, so age 1 means it
    // started in the latest render. Ask straight after each call, as one render later the age is 2
    // and the start goes unseen.
    bool grainJustStarted (const DropVoice& voice)
    {
        for (const auto& g : voice.grains)
            if (g.active && g.age == 1)
                return true;
        return false;
    }

    // Counts what is still active after a render, so a grain that finished during that call is not
    // included.
    int activeGrains (const DropVoice& voice)
    {
        int n = 0;
        for (const auto& g : voice.grains)
            n += g.active ? 1 : 0;
        return n;
    }

    // All modulation targets at zero, so the snapshot's values apply unchanged.
    const float noTargets[numModTargets] {};
}

//==============================================================================
TEST (Grains, ResetClearsThePool)
{
    // Two slots are dirtied, one in several fields and one only in its flag, to show that the
    // reset reaches beyond the first slots and restores every field. The pitch ratio goes back to
    // 1, not 0.
    Grain grains[numGrainsPerVoice];
    grains[3] = { true, 17.5, 40, 300, 1.5f };
    grains[31].active = true;
    resetGrainPools (grains);

    for (const auto& g : grains)
    {
        EXPECT_FALSE (g.active);
        EXPECT_EQ (g.position, 0.0);
        EXPECT_EQ (g.age, 0);
        EXPECT_EQ (g.length, 0);
        EXPECT_EQ (g.pitchRatio, 1.0f);
    }

    DropVoice voice;   // a fresh voice holds a cleared pool
    for (const auto& g : voice.grains)
        EXPECT_FALSE (g.active);
}

TEST (Grains, LengthIntervalWindowsAndOverlapCompensation)
{
    // A constant recording reads 0.5 wherever a grain is, so the output is the sum of the
    // windows of the sounding grains, scaled by 0.78 x gain / sqrt (length / interval).
    struct Case { float spacing; int64_t interval; double scale; int maxOverlap; };
    // The interval is the spacing percentage of the grain length, so 25 % of 64 ms gives 706
    // samples. The second scale is 1 / sqrt (3.997), about 0.5002, which is why the check against
    // 0.5 below allows 2.0e-4. Starts at 0, 706, 1412 and 2118 overlap, while the fifth at 2824
    // comes after the first grain has ended at 2822, so the count never reaches five.
    const Case cases[] = {
        { 100.0f, 2822, 1.0, 1 },                              // each ends as the next starts
        { 25.0f, 706, 1.0 / std::sqrt (2822.0 / 706.0), 4 },   // four overlapping, about 1/2
    };

    const double rate = 44100.0;
    // The length is rounded from the whole 64 ms (2822.4), not summed from the rounded parts: 706
    // + 1411 + 706 would be 2823. The fall is therefore cut one sample short.
    const int64_t length = 2822, attack = 706, hold = 1411;   // 64 ms, 16 ms and 32 ms at 44.1 kHz
    const auto slot = makeSlot (441000, [] (int) { return 0.5f; });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.spacing);
        EXPECT_NEAR (c.scale, c.spacing == 25.0f ? 0.5 : 1.0, 2.0e-4);

        auto s = grainSnapshot();
        s.grainSpacing = c.spacing;
        DropVoice voice;
        voice.active = true;

        int maxActive = 0;
        for (int64_t n = 0; n < 20000; ++n)
        {
            // The drop progress stays at 0, so each grain starts at the same frame, and the
            // constant recording makes the output depend on the windows alone.
            const auto out = renderGrainSample (voice, slot, s, noTargets, rate, 440.0f);

            double expected = 0.0;
            // Sums every grain begun so far from its start time, without looking at the voice's
            // pool. A grain covers ages 0 to length - 1, so at spacing 100 the sample on which one
            // starts no longer holds the one before.
            for (int64_t start = 0; start <= n; start += c.interval)
            {
                if (n - start < length)
                    expected += 0.5 * window (n - start, attack, hold);
            }
            expected *= 0.78 * c.scale;

            ASSERT_NEAR (out, expected, 1.0e-5) << "sample " << n;
            maxActive = std::max (maxActive, activeGrains (voice));

            if (n == 0)
            {
                EXPECT_EQ (voice.grains[0].length, length);
            }
        }
        EXPECT_EQ (maxActive, c.maxOverlap);
    }
}

TEST (Grains, IntervalFollowsSpacingDensityAndTheirTargets)
{
    // The interval is length x spacing / 100 x 100 / density. A spacing target of 1 adds 100 and
    // the sum is held at 300, so 250 + 100 gives 8466 samples. A density target of 1 adds 150, so
    // 50 + 150 = 200 gives 1411. Spacing 25 with density 400 gives 2822 / 16, rounded to 176.
    struct Case { const char* name; float spacing; float spacingTarget; bool densityOn; float density;
                  float densityTarget; int64_t interval; };
    const Case cases[] = {
        { "spacing 100", 100.0f, 0.0f, false, 100.0f, 0.0f, 2822 },
        { "spacing 300", 300.0f, 0.0f, false, 100.0f, 0.0f, 8466 },
        { "spacing target -0.75 gives 25", 100.0f, -0.75f, false, 100.0f, 0.0f, 706 },
        { "spacing target clamps at 300", 250.0f, 1.0f, false, 100.0f, 0.0f, 8466 },
        { "density ignored without its flag", 100.0f, 0.0f, false, 200.0f, 0.0f, 2822 },
        { "density 200 halves the interval", 100.0f, 0.0f, true, 200.0f, 0.0f, 1411 },
        { "density replaces the fixed 100 %", 100.0f, 0.0f, true, 50.0f, 0.0f, 5644 },
        { "density target +1 adds 150 %", 100.0f, 0.0f, true, 50.0f, 1.0f, 1411 },
        { "never below 8 samples", 25.0f, 0.0f, true, 400.0f, 0.0f, 176 },
    };

    const auto slot = makeSlot (441000, [] (int) { return 0.5f; });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto s = grainSnapshot();
        s.grainSpacing = c.spacing;
        s.waveSpacingAlt = c.densityOn;
        s.grainDensity = c.density;
        float targets[numModTargets] {};
        targets[modTargetGrainSpacing] = c.spacingTarget;
        targets[modTargetDensity] = c.densityTarget;

        DropVoice voice;
        voice.active = true;
        // Sample 0 is rendered before the loop because the first grain starts at once, without
        // waiting for an interval.
        renderGrainSample (voice, slot, s, targets, 44100.0, 440.0f);
        ASSERT_TRUE (grainJustStarted (voice));

        // Two intervals: grains start only on samples 0, interval and 2 x interval.
        for (int64_t n = 1; n <= 2 * c.interval; ++n)
        {
            renderGrainSample (voice, slot, s, targets, 44100.0, 440.0f);
            ASSERT_EQ (grainJustStarted (voice), n % c.interval == 0) << "sample " << n;
        }
    }

    // The shortest grain: 32 samples at the smallest interval of 8.
    auto s = grainSnapshot();
    // At 8 kHz these times make 8 + 8 + 8 = 24 samples, which is raised to 32. A sixteenth of that
    // would be a grain every 2 samples, so the interval is raised to 8.
    s.grainAttack = 0.001f;
    s.grainHold = 0.001f;
    s.grainSpacing = 25.0f;
    s.waveSpacingAlt = true;
    s.grainDensity = 400.0f;
    DropVoice voice;
    // These calls are samples 0 to 7 and hold only the first grain. The ninth call is sample 8,
    // where the second must appear.
    for (int n = 0; n < 8; ++n)
        renderGrainSample (voice, slot, s, noTargets, 8000.0, 440.0f);
    EXPECT_EQ (voice.grains[0].length, 32);
    EXPECT_FALSE (voice.grains[1].active);
    renderGrainSample (voice, slot, s, noTargets, 8000.0, 440.0f);
    EXPECT_TRUE (voice.grains[1].active);
    for (int n = 0; n < 100; ++n)
        renderGrainSample (voice, slot, s, noTargets, 8000.0, 440.0f);
    EXPECT_EQ (activeGrains (voice), 4);   // 32 / 8
}

TEST (Grains, StartPositionFollowsTheDropForwardOrBackward)
{
    // The travel is the region less two frames, so a backward drop starts at 9000 and not at
    // trimEnd. At progress 0.25 the forward start is 1000 + 2000 = 3000 and the backward one 9000
    // - 2000 = 7000.
    auto slot = makeSlot (10000, [] (int) { return 0.25f; });
    slot.trimStart = 1000;
    slot.trimEnd = 9002;   // region 8002, travel 8000

    // Only the sign of the wave spacing matters here: +50 and +300 must give the same start. The
    // target is added before the sign is taken, so it can turn a forward drop round.
    struct Case { const char* name; float waveSpacing; float target; bool backward; };
    const Case cases[] = {
        { "+50", 50.0f, 0.0f, false },
        { "+300", 300.0f, 0.0f, false },
        { "0 counts as forward", 0.0f, 0.0f, false },
        { "-50", -50.0f, 0.0f, true },
        { "+100 turned round by the target", 100.0f, -0.6f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto s = grainSnapshot();
        s.waveSpacing = c.waveSpacing;
        float targets[numModTargets] {};
        targets[modTargetWaveSpacing] = c.target;

        for (double progress : { 0.0, 0.25, 0.9 })
        {
            DropVoice voice;
            voice.dropProgress = progress;
            renderGrainSample (voice, slot, s, targets, 44100.0, 440.0f);

            const auto travelled = progress * 8000.0;
            const auto start = c.backward ? 9000.0 - travelled : 1000.0 + travelled;
            // The grain has already played one sample, at one frame per sample.
            EXPECT_NEAR (voice.grains[0].position, start + 1.0, 1.0e-9) << progress;
        }
    }

    // Near the end of the drop no grain starts any more.
    DropVoice late;
    late.dropProgress = 0.99999;
    EXPECT_EQ (renderGrainSample (late, slot, grainSnapshot(), noTargets, 44100.0, 440.0f), 0.0f);
    // This is the check that counts: a grain's first sample is zero anyway because its window
    // starts at zero, so a silent output alone would not show that no grain began.
    EXPECT_EQ (activeGrains (late), 0);
}

TEST (Grains, BackwardScanMovesFromTheEndTowardTheStart)
{
    // A ramp recording: each grain's reading shows where it is.
    const auto slot = makeSlot (44100, [] (int i) { return (float) i / 44100.0f; });
    auto s = grainSnapshot();
    s.waveSpacing = -50.0f;

    DropVoice voice;
    std::vector<double> starts;
    for (int n = 0; n < 44100; ++n)
    {
        // The test moves the drop itself, since renderGrainSample reads the progress and does not
        // advance it. A full second of output takes it from 0 almost to 1.
        voice.dropProgress = n / 44100.0;
        // Read before the render, which sets the countdown anew when a grain starts. Before the
        // first grain the countdown means nothing yet, so 0 stands in for it.
        const auto before = voice.grainsStarted ? voice.grainCountdown : 0;
        renderGrainSample (voice, slot, s, noTargets, 44100.0, 440.0f);
        if (before <= 0)
            for (const auto& g : voice.grains)
                if (g.active && g.age == 1)
                    starts.push_back (g.position - 1.0);
    }

    ASSERT_GT (starts.size(), 10u);
    // 44100 frames less two is the travel, and the backward scan begins at its far end. The last
    // grain starts at sample 42330, about 96 % of the way, and so near frame 1770, under the limit
    // of 3000 below.
    EXPECT_NEAR (starts.front(), 44098.0, 1.0e-9);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_LT (starts[i], starts[i - 1]);
    EXPECT_LT (starts.back(), 3000.0);
}

TEST (Grains, ReadSpeedIsThePitchAgainstTheRootTimesTheRateRatio)
{
    // The step is frequency / root, held within 1/80..32, times recording rate / output rate. The
    // row of 300 Hz on root 600 gives 0.5 x 22050 / 44100 = 0.25. The limits apply to the pitch
    // ratio before the rates come in, and the floors of 20 Hz and 8 kHz to the divisors.
    struct Case { float frequency; float root; double recordingRate; double rate; double expectedStep; };
    const Case cases[] = {
        { 440.0f, 440.0f, 44100.0, 44100.0, 1.0 },
        { 880.0f, 440.0f, 44100.0, 44100.0, 2.0 },
        { 880.0f, 440.0f, 44100.0, 48000.0, 2.0 * 44100.0 / 48000.0 },
        { 300.0f, 600.0f, 22050.0, 44100.0, 0.25 },
        { 440.0f * 64.0f, 440.0f, 44100.0, 44100.0, 32.0 },      // ratio held at 32
        { 1.0f, 440.0f, 44100.0, 44100.0, 0.0125 },              // and at 1/80
        { 100.0f, 5.0f, 44100.0, 44100.0, 5.0 },                 // root counts as at least 20 Hz
        { 440.0f, 440.0f, 44100.0, 4000.0, 44100.0 / 8000.0 },   // output rate counts as at least 8 kHz
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frequency << " Hz on root " << c.root << ", " << c.recordingRate
                                         << " -> " << c.rate);
        auto slot = makeSlot (400000, [] (int) { return 0.5f; }, 440.0f, c.recordingRate);
        slot.rootHz = c.root;   // set directly: a loaded slot would clamp it to 20..4000
        DropVoice voice;
        renderGrainSample (voice, slot, grainSnapshot(), noTargets, c.rate, c.frequency);
        // The difference between two successive positions is exactly one step, so the start
        // position drops out.
        const auto first = voice.grains[0].position;
        renderGrainSample (voice, slot, grainSnapshot(), noTargets, c.rate, c.frequency);
        EXPECT_NEAR (voice.grains[0].position - first, c.expectedStep, 1.0e-9);
    }
}

TEST (Grains, AlternateFlagsGateJitterAndSpread)
{
    const auto slot = makeSlot (100000, [] (int) { return 0.5f; });

    // A target counts only in proportion: 1 adds 12 semitones of jitter or 0.5 of spread. So 20 +
    // 12 = 32 semitones is held at 24, and a spread of 0.25 + 0.5 x 0.5 gives 0.5.
    struct Case { const char* name; bool jitterOn; float jitter; float jitterTarget; bool spreadOn; float spread;
                  float spreadTarget; double expectedJitter; double expectedSpread; };
    const Case cases[] = {
        { "jitter without its flag", false, 12.0f, 0.0f, false, 0.0f, 0.0f, 0.0, 0.0 },
        { "jitter with its flag", true, 12.0f, 0.0f, false, 0.0f, 0.0f, 12.0, 0.0 },
        { "jitter target adds 12 semitones", true, 0.0f, 0.5f, false, 0.0f, 0.0f, 6.0, 0.0 },
        { "jitter clamped to 24", true, 20.0f, 1.0f, false, 0.0f, 0.0f, 24.0, 0.0 },
        { "spread without its flag", false, 0.0f, 0.0f, false, 1.0f, 0.0f, 0.0, 0.0 },
        { "spread with its flag", false, 0.0f, 0.0f, true, 1.0f, 0.0f, 0.0, 1.0 },
        { "spread target adds half", false, 0.0f, 0.0f, true, 0.25f, 0.5f, 0.0, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto s = grainSnapshot();
        s.grainAttackAlt = c.jitterOn;
        s.grainPitchJitter = c.jitter;
        s.grainHoldAlt = c.spreadOn;
        s.grainSpread = c.spread;
        s.grainSpacing = 25.0f;
        float targets[numModTargets] {};
        targets[modTargetPitchJitter] = c.jitterTarget;
        targets[modTargetSpread] = c.spreadTarget;

        DropVoice voice;
        voice.dropProgress = 0.5;
        // Copied before the first render so that the reference generator starts from the same seed
        // as the voice.
        uint32_t reference = voice.randomState;

        for (int grain = 0; grain < 4; ++grain)
        {
            // One number serves both the pitch and the start position of a grain. It is drawn even
            // when jitter and spread are both off, so switching a flag does not shift the sequence
            // for later grains.
            const auto r = nextGrainRandom (reference);
            const auto ratio = std::exp2 (c.expectedJitter * r / 12.0);
            // Full spread moves the start by up to 18 % of the recording, here 18000 frames either
            // side of the middle, and the result is kept within the travel.
            const auto start = std::clamp (0.5 * 99998.0 + 100000.0 * 0.18 * c.expectedSpread * r, 0.0, 99998.0);

            // 706 samples are exactly one interval at spacing 25, so each pass starts one grain.
            // Earlier grains still hold their slots when the next one starts, which puts grain n
            // in slot n.
            for (int n = 0; n < 706; ++n)
                renderGrainSample (voice, slot, s, targets, 44100.0, 440.0f);

            const auto& g = voice.grains[grain];
            ASSERT_TRUE (g.active);
            EXPECT_NEAR (g.pitchRatio, ratio, 1.0e-6 * ratio);
            // Uses the grain's own float ratio: the rounding between it and the exact ratio would
            // add up over 706 steps and could exceed the tolerance.
            EXPECT_NEAR (g.position, start + 706.0 * (double) g.pitchRatio, 1.0e-6);
        }
        EXPECT_EQ (voice.randomState, reference);   // one draw per grain started
    }
}

TEST (Grains, ScanChangesNothing)
{
    const auto slot = makeSlot (44100, [] (int i) { return std::sin (0.01f * (float) i); });
    auto plain = grainSnapshot();
    auto scanned = plain;
    scanned.grainSpacingAlt = true;
    scanned.grainScan = 1.0f;
    float targets[numModTargets] {};
    targets[modTargetScan] = 1.0f;

    // Both voices start from the same default state, so the outputs must be equal to the last bit,
    // not merely close.
    DropVoice a, b;
    for (int n = 0; n < 5000; ++n)
        ASSERT_EQ (renderGrainSample (a, slot, plain, noTargets, 44100.0, 500.0f),
                   renderGrainSample (b, slot, scanned, targets, 44100.0, 500.0f));
}

TEST (Grains, OnlyTheSlotsEverUsedAreScannedAndNothingSoundingIsMissed)
{
    // Dense, jittered grains at twice the root run into the end of the region at different
    // times and leave holes in the pool: every sample must match a scan of the whole pool.
    auto slot = makeSlot (20000, [] (int i) { return (float) std::sin (0.01 * i) * 0.5f; });
    // A grain lasts 0.2 s, or 8820 samples, and a new one starts about every 551, so some sixteen
    // can overlap. The jitter spreads their speeds over 1 to 4 frames per sample, so they reach
    // the end of the region out of order.
    auto s = grainSnapshot();
    s.grainAttack = 0.05f;
    s.grainHold = 0.1f;
    s.grainSpacing = 25.0f;
    s.waveSpacingAlt = true;
    s.grainDensity = 400.0f;
    s.grainAttackAlt = true;
    s.grainPitchJitter = 12.0f;

    DropVoice voice;
    bool sawHole = false;

    for (int n = 0; n < 20000; ++n)
    {
        // The copy is taken afresh before each sample, so both renders start from the same state
        // and a mismatch points to the sample where the shorter scan first went wrong.
        auto fullScan = voice;
        fullScan.grainSlotsUsed = numGrainsPerVoice;
        voice.dropProgress = fullScan.dropProgress = (double) n / 40000.0;

        const auto out = renderGrainSample (voice, slot, s, noTargets, 44100.0, 880.0f);
        const auto expected = renderGrainSample (fullScan, slot, s, noTargets, 44100.0, 880.0f);
        ASSERT_EQ (out, expected) << "sample " << n;

        bool freeBelow = false;
        for (int g = 0; g < numGrainsPerVoice; ++g)
        {
            // The invariant behind the shorter scan: an active grain never sits at or above
            // grainSlotsUsed. A grain above that mark would go unheard.
            ASSERT_TRUE (! voice.grains[g].active || g < voice.grainSlotsUsed) << "slot " << g;
            sawHole = sawHole || (freeBelow && voice.grains[g].active);
            freeBelow = freeBelow || ! voice.grains[g].active;
        }
    }

    // Without a free slot below an active one the comparison would prove little, so the test
    // insists that such a hole occurred.
    EXPECT_TRUE (sawHole);
}

TEST (Grains, GrainsStopAtTheEdgesOfTheTrimmedRegion)
{
    auto slot = makeSlot (2000, [] (int) { return 0.5f; });
    slot.trimStart = 100;
    slot.trimEnd = 1100;
    auto s = grainSnapshot();

    // At 8 frames per sample a grain crosses the 1000-frame region long before its 2822 samples.
    DropVoice voice;
    // The only grain leaves the region after about 125 samples, while its 706-sample rise is still
    // under way, so the edge ends it and not the window. The next one would be due at sample 2822,
    // after the loop.
    int lastSounding = -1;
    for (int n = 0; n < 2000; ++n)
        if (renderGrainSample (voice, slot, s, noTargets, 44100.0, 3520.0f) != 0.0f)
            lastSounding = n;

    EXPECT_FALSE (voice.grains[0].active);
    EXPECT_GT (lastSounding, 100);
    EXPECT_LT (lastSounding, 2822);
    for (const auto& g : voice.grains)
    {
        if (g.active)
        {
            EXPECT_LT (g.position, 1099.0);
        }
    }
}

TEST (Grains, EmptyOrTinyRowsAreSilent)
{
    const auto s = grainSnapshot();

    CatSampleSlot empty;
    CatSampleSlot corrupt;
    // The header looks like a WAV file but the rest is nonsense. sizeof is needed because the text
    // contains zero bytes, where a string length would stop.
    const char junk[] = "RIFF\x10\0\0\0WAVEfmt nonsense";
    loadCatSample (corrupt, junk, sizeof (junk), 440.0f);
    analyseCatSample (corrupt);

    auto narrow = makeSlot (100, [] (int) { return 0.5f; });
    // A region of three frames is too short for a grain, although the recording around it is not.
    narrow.trimStart = 50;
    narrow.trimEnd = 53;

    for (const auto* slot : { &empty, &corrupt, &narrow })
    {
        DropVoice voice;
        voice.active = true;
        for (int n = 0; n < 100; ++n)
            ASSERT_EQ (renderGrainSample (voice, *slot, s, noTargets, 44100.0, 440.0f), 0.0f);
        // An unusable row must return before the grain clock starts, so the voice's schedule stays
        // untouched.
        EXPECT_FALSE (voice.grainsStarted);
    }
}

//==============================================================================
namespace
{
    /** The frequency of a sine from its upward zero crossings, interpolated. */
    double measuredFrequency (const std::vector<float>& x, size_t first, size_t last, double rate)
    {
        // The first crossing only marks the start, so n further crossings span n whole periods.
        // Fewer than two crossings give 0, which fails the comparison instead of dividing by zero.
        double firstCrossing = -1.0, lastCrossing = -1.0;
        int crossings = 0;
        for (size_t i = first + 1; i < last; ++i)
        {
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                // A straight line between the two samples places the crossing: -0.25 followed by
                // 0.75 puts it 0.25 of a sample after the first.
                const auto at = (double) (i - 1) + (double) x[i - 1] / (double) (x[i - 1] - x[i]);
                if (firstCrossing < 0.0)
                    firstCrossing = at;
                else
                    ++crossings;
                lastCrossing = at;
            }
        }
        return crossings > 0 ? rate * crossings / (lastCrossing - firstCrossing) : 0.0;
    }
}

TEST (Grains, CatVoiceSoundsAtTheDropsPitch)
{
    // A 440 Hz sine recorded at 44.1 kHz with its root at 440 Hz: a drop that holds the note's
    // pitch must sound at the note's frequency at any output rate, through one long grain.
    const auto slot = makeSlot (441000, [] (int i) { return 0.8f * (float) std::sin (2.0 * pi * 440.0 * i / 44100.0); });
    CatSampleSlot rows[20];
    rows[7] = slot;

    // The expected pitch is 440 x 2 ^ ((note - 69 + pitch) / 12), so note 57 with -12 gives 110 Hz
    // at any output rate.
    struct Case { int note; float pitch; double rate; double expected; };
    const Case cases[] = {
        { 69, 0.0f, 44100.0, 440.0 },
        { 81, 0.0f, 48000.0, 880.0 },
        { 69, 7.0f, 96000.0, 440.0 * std::pow (2.0, 7.0 / 12.0) },
        { 57, -12.0f, 48000.0, 110.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note << " + " << c.pitch << " at " << c.rate);
        auto s = grainSnapshot();
        s.waveform = 17;
        // Equal start and end pitches remove the fall of the drop, so one frequency holds
        // throughout the measurement.
        s.startPitch = s.endPitch = c.pitch;
        s.dropTimeSeconds = 1.0f;
        s.grainAttack = 0.2f;
        s.grainHold = 0.25f;
        s.grainSpacing = 300.0f;   // one grain at a time

        DropVoice voice;
        startDropVoice (voice, c.note, 1.0f, 17, true, 1234u);
        ASSERT_EQ (voice.catRow, 7);

        std::vector<float> out;
        for (int n = 0; n < (int) (0.6 * c.rate); ++n)
            out.push_back (renderVoiceSample (voice, s, noTargets, c.rate, rows));

        // The first grain's hold runs from 0.2 s to 0.45 s.
        const auto f = measuredFrequency (out, (size_t) (0.21 * c.rate), (size_t) (0.44 * c.rate), c.rate);
        EXPECT_NEAR (f, c.expected, c.expected * 1.0e-4);
    }

    // The same drop in the base edition never reaches the grains.
    DropVoice base;
    startDropVoice (base, 69, 1.0f, 17, false, 1234u);
    EXPECT_EQ (base.catRow, -1);
}
