// Delay stage: impulse responses of both layouts, ping-pong, DJ filter, synced times,
// glides and warble.
#include <gtest/gtest.h>

#include "Delay.h"
#include "EffectsTestSupport.h"

#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // Compares the whole output, not just the peaks: a sample without an entry in the list must be
    // 0 within the tolerance, so a stray echo fails too. A peak listed past the end of the output
    // would go unchecked.
    void expectOnlyAt (const std::vector<float>& out, const std::vector<std::pair<size_t, float>>& peaks, float tolerance)
    {
        for (size_t i = 0; i < out.size(); ++i)
        {
            float expected = 0.0f;
            for (const auto& p : peaks)
                if (p.first == i)
                    expected = p.second;
            // A failed ASSERT leaves only this helper, at the first wrong sample; the calling test
            // carries on and still checks its other channel.
            ASSERT_NEAR (out[i], expected, tolerance) << "sample " << i;
        }
    }
}

// The compact right time glides from its reset value 0.375 s to 0.25 s first: the impulse
// comes after 0.5 s, when both glides sit on their target (to well below a sample).
TEST (EffectsDelay, CompactImpulseRepeatsAtHalfLevel)
{
    EffectsFixture f;
    f.snapshot.delayTime = 0.25f;
    f.snapshot.delayFeedback = 0.5f;
    f.snapshot.delayMix = 1.0f;

    const auto in = EffectsFixture::impulse (64000, 24000);
    const auto out = f.run (in, in);
    // 0.25 s is 12000 samples, so the echoes of the impulse at 24000 fall at 36000, 48000 and
    // 60000, each at half the level before it. By sample 24000 a 20 ms glide has run 25 time
    // constants, and full mix leaves no dry impulse.
    const std::vector<std::pair<size_t, float>> echoes { { 36000, 1.0f }, { 48000, 0.5f }, { 60000, 0.25f } };
    expectOnlyAt (out.first, echoes, 1.0e-6f);
    expectOnlyAt (out.second, echoes, 1.0e-6f);
}

TEST (EffectsDelay, CompactPingPongAlternatesLeftRightLeft)
{
    EffectsFixture f;
    f.snapshot.delayTime = 0.25f;
    f.snapshot.delayFeedback = 0.5f;
    f.snapshot.delayMix = 1.0f;
    f.snapshot.delayPingPong = true;

    const auto in = EffectsFixture::impulse (64000, 24000);
    const auto out = f.run (in, in);
    expectOnlyAt (out.first, { { 36000, 1.0f }, { 60000, 0.25f } }, 1.0e-6f);
    expectOnlyAt (out.second, { { 48000, 0.5f } }, 1.0e-6f);
}

TEST (EffectsDelay, LeftRightLayoutScalesTheDryAndPansHard)
{
    EffectsFixture f;
    f.snapshot.delayStereoMode = true;
    f.snapshot.delayMixL = 0.3f;
    f.snapshot.delayMixR = 0.6f;
    f.snapshot.delayFeedbackL = 0.0f;
    f.snapshot.delayFeedbackR = 0.0f;

    // Each line on its own side: left at 0.25 s, right at 0.375 s (their default times).
    const auto in = EffectsFixture::impulse (20000);
    const auto out = f.run (in, in);
    // The dry level 0.4 is 1 - 0.6, what the larger of the two mixes leaves, on both sides. Both
    // times start on their targets, so the impulse can come at sample 0 with no glide to wait for.
    expectOnlyAt (out.first, { { 0, 0.4f }, { 12000, 0.3f } }, 1.0e-6f);
    expectOnlyAt (out.second, { { 0, 0.4f }, { 18000, 0.6f } }, 1.0e-6f);
}

TEST (EffectsDelay, LeftRightPingPongCrossesTheLines)
{
    EffectsFixture f;
    f.snapshot.delayStereoMode = true;
    f.snapshot.delayPingPong = true;
    f.snapshot.delayMixL = 1.0f;
    f.snapshot.delayMixR = 1.0f;
    f.snapshot.delayFeedbackL = 0.5f;
    f.snapshot.delayFeedbackR = 0.5f;

    // Left only in: left echo at 12000, crossing to the right line (18000 later).
    const auto in = EffectsFixture::impulse (31000);
    // The left echo returns at half level through the right line: 12000 + 18000 = 30000. The next
    // crossing would reach the left at 42000, past the 31000 samples run here.
    const auto out = f.run (in, std::vector<float> (in.size(), 0.0f));
    expectOnlyAt (out.first, { { 12000, 1.0f } }, 1.0e-6f);
    expectOnlyAt (out.second, { { 30000, 0.5f } }, 1.0e-6f);
}

TEST (EffectsDelay, DjFilterIdentityAndExtremes)
{
    float memory = 0.25f;
    EXPECT_EQ (djFilter (48000.0, 0.7f, -0.0005f, memory), 0.7f);
    EXPECT_EQ (djFilter (48000.0, 0.7f, 0.001f, memory), 0.7f);
    EXPECT_EQ (memory, 0.25f);

    // One step of a unit input from rest: low-pass gives 1 - c, high-pass c.
    struct Case { float amount; double corner; bool lowPass; };
    // The expected corners move in a straight line with the amount: low-pass 18000 - 17750 x 0.5 =
    // 9125 Hz, high-pass 30 + 4970 x 0.5 = 2515 Hz.
    const Case cases[] = {
        { -1.0f, 250.0, true }, { -0.5f, 9125.0, true }, { 1.0f, 5000.0, false }, { 0.5f, 2515.0, false },
    };

    for (const auto& c : cases)
    {
        const double k = std::exp (-2.0 * pi * c.corner / 48000.0);
        float s = 0.0f;
        // From a zero memory the low-pass takes 1 - k of the unit input and the high-pass gives
        // the rest, k. At 250 Hz k is about 0.968, so the low-pass output is about 0.032. The
        // memory holds the low-pass value in both cases.
        EXPECT_NEAR (djFilter (48000.0, 1.0f, c.amount, s), c.lowPass ? 1.0 - k : k, 1.0e-6) << c.amount;
        EXPECT_NEAR (s, 1.0 - k, 1.0e-6);
    }
}

TEST (EffectsDelay, SmoothingCoefficientsAndForcedModes)
{
    EXPECT_NEAR (delaySmoothingCoefficient (48000.0, 0), 1.0 - std::exp (-1.0 / 960.0), 1.0e-9);
    EXPECT_NEAR (delaySmoothingCoefficient (48000.0, 1), 1.0 - std::exp (-1.0 / 192.0), 1.0e-9);
    EXPECT_NEAR (delaySmoothingCoefficient (48000.0, 2), 1.0 - std::exp (-1.0 / 3840.0), 1.0e-9);

    // A target above 0.55 forces mode 1 and one of -0.56 forces mode 2; 0.55 itself is not enough
    // and returns the mode passed in.
    EXPECT_EQ (smoothingModeFromTarget (0.56f, 2), 1);
    EXPECT_EQ (smoothingModeFromTarget (0.55f, 2), 2);
    EXPECT_EQ (smoothingModeFromTarget (-0.56f, 0), 2);
    EXPECT_EQ (smoothingModeFromTarget (0.0f, 1), 1);

    // "Delay Smoothing" above 0.55 forces Jump on both sides only with the smoothing flag.
    struct Case { bool flag; int modeL, modeR; float target; int expectL, expectR; };
    const Case cases[] = {
        { false, 2, 2, 0.9f, 0, 0 },
        { true, 2, 0, 0.9f, 1, 1 },
        { true, 2, 0, 0.0f, 2, 0 },
        { true, 0, 1, -0.9f, 2, 2 },
    };

    for (const auto& c : cases)
    {
        EffectsFixture f;
        f.snapshot.delayStereoMode = true;
        f.snapshot.delayFeedbackStereoAlt = c.flag;
        f.snapshot.delaySmoothingL = c.modeL;
        f.snapshot.delaySmoothingR = c.modeR;
        f.targets[15] = c.target;
        const auto t = computeDelayTargets (f.snapshot, f.targets.data(), f.state, EffectsFixture::rate, 120.0);
        EXPECT_EQ (t.settings.modeL, c.expectL);
        EXPECT_EQ (t.settings.modeR, c.expectR);
    }
}

TEST (EffectsDelay, SyncedTimesAndTheirClamp)
{
    struct Case { bool stereo, sync, divisionFlag; double bpm; float timeL, timeR; double expectL, expectR; };
    // In the fourth row the synced time is 0.5 s and the left knob stands 0.05 s above its default
    // 0.25 s, giving 0.55 s; the right knob is on its default 0.375 s and stays at 0.5 s.
    const Case cases[] = {
        { false, true, false, 120.0, 0.25f, 0.375f, 0.5, 0.5 },        // "1/4" at 120 BPM
        { false, true, false, 20.0, 0.25f, 0.375f, 2.0, 2.0 },         // 3 s, held to 2 s
        { false, false, false, 120.0, 0.7f, 0.375f, 0.7, 0.7 },
        { true, true, false, 120.0, 0.3f, 0.375f, 0.55, 0.5 },         // offsets around the synced time
        { true, true, false, 20.0, 0.25f, 0.375f, 2.0, 2.0 },
        { true, false, true, 120.0, 0.25f, 0.375f, 0.25, 1.0 / 3.0 },  // "1/8" and "1/4T"
        { true, false, false, 120.0, 0.6f, 0.9f, 0.6, 0.9 },
    };

    for (const auto& c : cases)
    {
        EffectsFixture f;
        f.snapshot.delayStereoMode = c.stereo;
        f.snapshot.delaySync = c.sync;
        f.snapshot.delayDivision = 6;
        f.snapshot.delayTimeStereoAlt = c.divisionFlag;
        f.snapshot.delayTime = c.timeL;
        f.snapshot.delayTimeL = c.timeL;
        f.snapshot.delayTimeR = c.timeR;
        const auto t = computeDelayTargets (f.snapshot, f.targets.data(), f.state, EffectsFixture::rate, c.bpm);
        EXPECT_NEAR (t.settings.timeL, c.expectL, 1.0e-6);
        EXPECT_NEAR (t.settings.timeR, c.expectR, 1.0e-6);
        EXPECT_NEAR (t.samplesL, c.expectL * 48000.0, 0.1);
        EXPECT_NEAR (t.samplesR, c.expectR * 48000.0, 0.1);
    }

    // "Delay Time" modulation: + 0.25 s per unit, held to 2 s.
    EffectsFixture f;
    // 1.9 + 0.25 = 2.15 s, so the limit has to apply after the modulation is added.
    f.snapshot.delayTime = 1.9f;
    f.targets[14] = 1.0f;
    EXPECT_FLOAT_EQ (computeDelayTargets (f.snapshot, f.targets.data(), f.state, 48000.0, 120.0).settings.timeL, 2.0f);
}

TEST (EffectsDelay, TimeChangeGlidesWithA20msTimeConstant)
{
    struct Case { bool flag; int mode; double tau; };
    const Case cases[] = { { false, 2, 0.02 }, { true, 0, 0.02 }, { true, 1, 0.004 }, { true, 2, 0.08 } };

    for (const auto& c : cases)
    {
        EffectsFixture f;
        f.snapshot.delayFeedbackStereoAlt = c.flag;
        f.snapshot.delaySmoothingL = c.mode;
        f.snapshot.delayTime = 0.5f;                     // from the reset value 0.25 s

        const auto in = std::vector<float> (960, 0.0f);  // 20 ms
        f.run (in, in);

        const double k = 1.0 - std::exp (-1.0 / (48000.0 * c.tau));
        // The gap from 12000 to 24000 samples shrinks by the factor 1 - k per sample. After 960
        // samples a 20 ms constant gives about 19585, 4 ms about 23919 and 80 ms about 14654. The
        // first row shows that mode 2 counts only with the flag.
        const double expected = 24000.0 - 12000.0 * std::pow (1.0 - k, 960.0);
        EXPECT_NEAR (f.state.delaySamplesL, expected, 0.01) << c.mode;
    }
}

TEST (EffectsDelay, WarbleSwingsTheTimeByTwelveMilliseconds)
{
    EffectsFixture f;
    f.snapshot.delayDjStereoAlt = true;
    f.snapshot.delayWarbleL = 1.0f;

    // Left phase at a quarter cycle: +12 ms; right phase (0.25 + 0.25 x 0.83 / 0.71): its sine.
    const double quarter = 0.25 * 48000.0 / 0.71;
    advanceWarblePhases (f.state, quarter, 48000.0);
    const auto t = computeDelayTargets (f.snapshot, f.targets.data(), f.state, 48000.0, 120.0);
    EXPECT_NEAR (t.samplesL, (0.25 + 0.012) * 48000.0, 0.01);
    // The right phase starts a quarter cycle ahead and runs at 0.83 Hz against 0.71 Hz: 0.25 +
    // 0.292 = 0.542, where the sine is about -0.26 and the right time about 3 ms shorter.
    const double phaseR = 0.25 + quarter * 0.83 / 48000.0;
    EXPECT_NEAR (t.samplesR, (0.25 + 0.012 * std::sin (2.0 * pi * phaseR)) * 48000.0, 0.01);

    // Without its flag the warble knob does nothing; the target still adds its share.
    f.snapshot.delayDjStereoAlt = false;
    f.targets[22] = 0.5f;
    const auto modulated = computeDelayTargets (f.snapshot, f.targets.data(), f.state, 48000.0, 120.0);
    EXPECT_NEAR (modulated.samplesL, (0.25 + 0.25 * 0.012) * 48000.0, 0.01);
}

TEST (EffectsDelay, ReadInterpolatesAndWraps)
{
    std::vector<float> line { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f };
    // The distance counts back from the write index: 3 - 1.5 = 1.5 lies halfway between the values
    // 1 and 2, and 1 - 3 = -2 wraps to index 3.
    EXPECT_FLOAT_EQ (readDelayLine (line, 3, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ (readDelayLine (line, 3, 1.5f), 1.5f);
    EXPECT_FLOAT_EQ (readDelayLine (line, 0, 0.5f), 2.0f);     // between 4 and the wrapped 0
    EXPECT_FLOAT_EQ (readDelayLine (line, 1, 3.0f), 3.0f);
}

TEST (EffectsDelay, FeedbackStaysBounded)
{
    EffectsFixture f;
    f.snapshot.delayTime = 0.005f;
    f.snapshot.delayFeedback = 0.95f;
    f.snapshot.delayMix = 1.0f;
    f.targets[10] = 1.0f;

    const auto in = std::vector<float> (20000, 1.0f);
    f.run (in, in);
    // A plain loop at 0.95 fed with a constant 1 would climb toward 1 / (1 - 0.95) = 20. The limit
    // of 2.5 is checked on the stored line itself, since that is what feeds back.
    for (float x : f.state.delayLineL)
        ASSERT_LE (std::abs (x), 2.5f);
}
