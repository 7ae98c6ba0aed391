/*
 * Runs tickModulation sample by sample and compares its targets and state with values recomputed
 * in the tests. A ParameterSnapshot describes the sources (four LFOs, an envelope and a step
 * pattern), ModulationState carries phases, counters and the random generator from tick to tick,
 * and the target array receives the result. Contributions aimed at LFO rates stay out of that
 * array, and an LFO reaches another LFO's rate one tick later through its stored last output. The
 * smaller functions for shapes, random draws, polarity and step values are also tested directly.
 */
#include <gtest/gtest.h>

#include "ModulationState.h"
#include "ParameterSnapshot.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // The edition flag is needed because tickModulation outputs zeros and leaves its state alone
    // without it. Other fields keep their defaults, so a test sets just the sources it is about.
    ParameterSnapshot mewlarkSnapshot()
    {
        ParameterSnapshot s;
        s.mewlarkModeEnabled = true;
        return s;
    }

    /** Runs n ticks and returns the chosen target's value after each. */
    std::vector<float> runTarget (const ParameterSnapshot& s, ModulationState& state, double rate, double bpm,
                                  int n, int target)
    {
        std::vector<float> values;
        values.reserve ((size_t) n);
        ModulationTargets targets {};

        // The caller's state carries on between calls, so a second run continues where the first
        // stopped. On a fresh state, element i is the output of the tick that starts with i ticks
        // completed.
        for (int i = 0; i < n; ++i)
            values.push_back (tickModulation (s, state, rate, bpm, targets)[target]);

        return values;
    }

    // Compares with exact equality, field by field. A field added to ModulationState has to be
    // added here too, or the reset and no-change tests will not notice it.
    void expectSameState (const ModulationState& a, const ModulationState& b)
    {
        for (int n = 0; n < ModulationState::numLfos; ++n)
        {
            EXPECT_EQ (a.lfoPhases[n], b.lfoPhases[n]);
            EXPECT_EQ (a.lfoHeldValues[n], b.lfoHeldValues[n]);
            EXPECT_EQ (a.lfoSmoothFrom[n], b.lfoSmoothFrom[n]);
            EXPECT_EQ (a.lfoSmoothTo[n], b.lfoSmoothTo[n]);
            EXPECT_EQ (a.lfoSmoothReady[n], b.lfoSmoothReady[n]);
            EXPECT_EQ (a.lfoLastOutputs[n], b.lfoLastOutputs[n]);
        }
        EXPECT_EQ (a.stepPhase, b.stepPhase);
        EXPECT_EQ (a.envelopeSamples, b.envelopeSamples);
        EXPECT_EQ (a.modRandomState, b.modRandomState);
    }

    // Independent re-computation of the matrix's generator.
    float referenceRandom (uint32_t& state)
    {
        // The product and sum are formed in 64 bits and cut to the low 32, which is arithmetic
        // modulo 2^32. The top 24 bits become the value: 0 maps to -1, and the largest, 16777215,
        // is divided to exactly 2 and maps to +1.
        state = (uint32_t) ((uint64_t) state * 1664525u + 1013904223u);
        return (float) ((state >> 8) / 8388607.5 - 1.0);
    }
}

//==============================================================================
TEST (Modulation, OutsideMewlarkEveryTargetIsZeroAndNothingMoves)
{
    ParameterSnapshot s;   // Quibolt edition, but with every source turned up
    s.lfo1Depth = s.lfo2Depth = s.lfo3Depth = s.lfo4Depth = 1.0f;
    s.lfo1Target = 1; s.lfo2Target = 6; s.lfo3Target = 8; s.lfo4Target = 19;
    s.modEnvAmount = 1.0f; s.modEnvTarget = 0;
    s.stepDepth = 1.0f; s.stepTarget = 3;

    ModulationState state;
    // Non-default values tell a state that was left alone from one that was reset.
    state.envelopeSamples = 17;
    state.lfoPhases[2] = 0.25;
    const auto before = state;

    ModulationTargets targets;
    // Starting from 0.7 proves that the tick writes zeros itself instead of leaving the array
    // untouched.
    std::fill (std::begin (targets), std::end (targets), 0.7f);

    for (int i = 0; i < 100; ++i)
    {
        tickModulation (s, state, 48000.0, 120.0, targets);
        for (int t = 0; t < numModTargets; ++t)
            ASSERT_EQ (targets[t], 0.0f) << "target " << t;
    }

    expectSameState (state, before);
}

TEST (Modulation, ResetClearsEverythingAndSeedsTheGenerator)
{
    ModulationState state;
    EXPECT_EQ (state.modRandomState, 0x13579bdfu);

    auto s = mewlarkSnapshot();
    // Waves 4 and 5 both draw from the generator. At 300 Hz and 8000 samples per second, 500 ticks
    // cover 18.75 cycles of LFO 1, so the seed is sure to have moved before the reset.
    s.lfo1Wave = 4; s.lfo2Wave = 5; s.lfo1Rate = 300.0f;
    s.lfo1Depth = 1.0f; s.modEnvAmount = 1.0f; s.modEnvTarget = 2;
    runTarget (s, state, 8000.0, 120.0, 500, 0);
    EXPECT_NE (state.modRandomState, 0x13579bdfu);

    resetModulationState (state);
    expectSameState (state, ModulationState {});
}

//==============================================================================
TEST (Modulation, EnvelopeModesFollowTheirShapes)
{
    struct Case { const char* name; int mode; float attack; float release; double rate; };
    const Case cases[] = {
        { "1 Shot",  0, 0.05f,  0.5f,   44100.0 },
        { "Bounce",  1, 0.01f,  0.02f,  48000.0 },
        { "Cycling", 2, 0.01f,  0.02f,  48000.0 },
        { "Cycling, shortest period", 2, 0.001f, 0.002f, 48000.0 },   // period held at 6 ms
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto s = mewlarkSnapshot();
        s.modEnvMode = c.mode;
        s.modEnvAttack = c.attack;
        s.modEnvRelease = c.release;
        s.modEnvAmount = 0.75f;
        s.modEnvTarget = 1;

        ModulationState state;
        const int n = (int) (0.2 * c.rate);
        const auto values = runTarget (s, state, c.rate, 120.0, n, 1);

        // In the shortest case attack and release add up to 3 ms but the cycle lasts 6 ms. At 5 ms
        // the release formula gives 1 - 4 / 2 = -1, which the clamp below turns into 0, so the
        // envelope rests at zero until the next cycle.
        const double a = c.attack, r = c.release, period = std::max (a + r, 0.006);
        for (int i = 0; i < n; ++i)
        {
            // Time is taken from the sample count before the tick increments it, so the first
            // output belongs to time 0.
            const double t = i / c.rate;
            double f;
            if (c.mode == 0)
            {
                // The release plays no part in this mode: the value climbs during the attack and
                // stays up.
                f = std::min (t / a, 1.0);
            }
            else
            {
                // Cycling wraps the time at the period, while Bounce stops at it and so stays on
                // the final zero.
                const double u = c.mode == 2 ? std::fmod (t, period) : std::min (t, period);
                f = u < a ? u / a : (u < period ? 1.0 - (u - a) / r : 0.0);
            }
            ASSERT_NEAR (values[(size_t) i], 0.75 * std::clamp (f, 0.0, 1.0), 2.0e-5) << "sample " << i;
        }
        // The counter goes up once per tick in each mode and does not wrap with the cycle.
        EXPECT_EQ (state.envelopeSamples, n);
    }
}

TEST (Modulation, CyclingEnvelopeTakesTheExactRemainderOfItsPeriod)
{
    // The cycle position must be the library remainder to the bit, over short and very long
    // times (late in a held note the time is many periods in).
    struct Case { float attack; float release; double rate; };
    const Case cases[] = {
        { 0.01f, 0.02f, 48000.0 }, { 0.001f, 0.002f, 44100.0 }, { 0.3f, 0.25f, 48000.0 }, { 1.7f, 3.3f, 96000.0 },
    };
    // The largest count, 2^52, still converts to double without rounding. Counts from 3000000000
    // upwards do not fit a signed 32-bit integer, so they also need the counter to be 64 bits
    // wide.
    const int64_t far[] = { 1000000, 48000000, 3000000000LL, 1LL << 40, 1LL << 52 };

    for (const auto& c : cases)
    {
        auto s = mewlarkSnapshot();
        s.modEnvMode = 2;
        s.modEnvAttack = c.attack;
        s.modEnvRelease = c.release;
        s.modEnvAmount = 1.0f;
        s.modEnvTarget = 1;
        const double a = c.attack, r = c.release, period = std::max (a + r, 0.006);

        std::vector<int64_t> counts;
        for (int64_t i = 0; i < 200000; i += 7)
            counts.push_back (i);
        counts.insert (counts.end(), std::begin (far), std::end (far));

        for (const auto samples : counts)
        {
            // Setting the counter on a fresh state jumps straight to the wanted time; ticking up
            // to 2^52 would not be practical.
            ModulationState state;
            state.envelopeSamples = samples;
            ModulationTargets targets {};
            tickModulation (s, state, c.rate, 120.0, targets);

            const double t = (double) samples / c.rate;
            const double u = t < period ? t : std::fmod (t, period);
            const double f = u < a ? u / a : (u < period ? 1.0 - (u - a) / r : 0.0);
            // The comparison is exact, so a cheaper way of wrapping the time has to round just as
            // std::fmod does. An amount of 1 keeps scaling from adding a rounding of its own.
            ASSERT_EQ (targets[1], (float) std::clamp (f, 0.0, 1.0)) << "attack " << a << ", sample " << samples;
        }
    }
}

TEST (Modulation, OneShotReachesFullAfterItsAttackAndHolds)
{
    auto s = mewlarkSnapshot();
    s.modEnvMode = 0;
    s.modEnvAttack = 0.05f;
    s.modEnvAmount = 1.0f;
    s.modEnvTarget = 2;

    ModulationState state;
    // The attack lasts 0.05 x 44100 = 2205 samples. Sample 2204 is at 2204 / 2205 = 0.99955, just
    // under the limit below, and the minimum over the rest shows that the level does not dip after
    // the top.
    const auto values = runTarget (s, state, 44100.0, 120.0, 44100, 2);
    EXPECT_LT (values[2204], 0.9996f);
    EXPECT_NEAR (values[2205], 1.0f, 1.0e-6f);
    EXPECT_EQ (*std::min_element (values.begin() + 2206, values.end()), values[44099]);
    EXPECT_NEAR (values[44099], 1.0f, 1.0e-6f);

    // A note-on restarts only the envelope.
    state.envelopeSamples = 0;
    EXPECT_EQ (runTarget (s, state, 44100.0, 120.0, 1, 2)[0], 0.0f);
}

TEST (Modulation, SyncedEnvelopeTimesUseTheTempo)
{
    auto s = mewlarkSnapshot();
    s.modEnvMode = 1;
    s.modEnvAttackSync = true;
    s.modEnvAttackDivision = 2;    // 1/16 at 120 BPM: 0.125 s
    s.modEnvReleaseSync = true;
    s.modEnvReleaseDivision = 4;   // 1/8: 0.25 s
    s.modEnvAmount = 1.0f;
    s.modEnvTarget = 1;

    ModulationState state;
    // At 8000 samples per second the attack takes 1000 samples and the release 2000, which puts
    // the midpoints at 500 and 2000 and the end at 3000.
    const auto values = runTarget (s, state, 8000.0, 120.0, 4000, 1);
    EXPECT_NEAR (values[500], 0.5f, 1.0e-5f);     // halfway up
    EXPECT_NEAR (values[1000], 1.0f, 1.0e-5f);    // top
    EXPECT_NEAR (values[2000], 0.5f, 1.0e-5f);    // halfway down
    EXPECT_EQ (values[3000], 0.0f);               // Bounce stays down
    EXPECT_EQ (values[3999], 0.0f);
}

//==============================================================================
TEST (Modulation, LfoRateLimits)
{
    // mod is the rate modulation reaching the LFO: the tick sums it from its sources and the
    // multiplier takes it clamped to -1..1.
    struct Case { double rate; bool sync; int division; float hz; float mod; double expectedHz; };
    // The expected rate is the base rate times 2^(4 x mod), held between 0.001 Hz and the lower of
    // 22000 Hz and 0.499 x rate. For 0.01 Hz with mod -1 that is 0.000625, raised to 0.001. In the
    // synced rows the 99 Hz has no effect, as the division and tempo set the rate.
    const Case cases[] = {
        { 44100.0, false, 0, 22000.0f, 0.0f,  22000.0 },
        { 32000.0, false, 0, 22000.0f, 0.0f,  15968.0 },       // 0.499 x rate
        { 32000.0, false, 0, 2000.0f,  1.0f,  15968.0 },       // the same limit after x16
        { 96000.0, false, 0, 22000.0f, 1.0f,  22000.0 },       // never above 22 kHz
        { 48000.0, false, 0, 0.5f,     1.0f,  8.0 },           // x16
        { 48000.0, false, 0, 0.5f,     3.0f,  8.0 },           // modulation clamped to 1
        { 48000.0, false, 0, 0.5f,    -1.0f,  0.03125 },       // /16
        { 48000.0, false, 0, 0.5f,    -2.5f,  0.03125 },       // modulation clamped to -1
        { 48000.0, false, 0, 0.5f,     0.5f,  2.0 },           // x4
        { 48000.0, false, 0, 0.02f,   -1.0f,  0.00125 },
        { 48000.0, false, 0, 0.01f,   -1.0f,  0.001 },         // at least 1 mHz after /16
        { 48000.0, false, 0, 0.0001f,  0.0f,  0.001 },         // at least 1 mHz
        { 48000.0, true,  6, 99.0f,    0.0f,  2.0 },           // 1/4 at 120 BPM
        { 48000.0, true, 19, 99.0f,    0.5f,  128.0 },         // 1/64 (32 Hz) x 4
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz at " << c.rate << ", modulation " << c.mod);
        const auto expectedStep = c.expectedHz / c.rate;

        // The free function.
        {
            double phase = 0.0;
            float held = 0.0f, from = 0.0f, to = 0.0f;
            bool ready = false;
            uint32_t seed = modRandomSeed;
            // The return value is the phase before the advance, which is why it is 0 here while
            // phase itself has moved on by one step.
            const auto old = advanceLfoPhase (c.rate, 120.0, phase, c.sync, c.division, c.hz, c.mod, 0,
                                              held, from, to, ready, seed);
            EXPECT_EQ (old, 0.0);
            EXPECT_NEAR (phase, expectedStep, 1.0e-12);
            EXPECT_EQ (seed, modRandomSeed);   // sine draws nothing
        }

        // The tick: LFO 1 at the case's rate, its modulation from the step pattern ("Pulse",
        // +depth on its first steps) and from the square waves of LFOs 2 and 3 (+depth from
        // phase 0), each source within -1..1. The LFOs act on the next tick, so the second
        // tick is the one measured.
        auto s = mewlarkSnapshot();
        s.lfo1Rate = c.hz;
        s.lfo1Sync = c.sync;
        s.lfo1Division = c.division;
        // A free 0.1 Hz pattern keeps its positive first half for 5 s, so the step source holds
        // its full depth over both ticks.
        s.stepSync = false;
        s.stepRate = 0.1f;
        s.stepPattern = 3;
        s.stepTarget = modTargetLfo1Rate;
        // The modulation is shared out so that no source exceeds a depth of 1: 3.0 becomes 1 + 1 +
        // 1, and -2.5 becomes -1 - 1 - 0.5. The sum can then pass the limit and test the clamp
        // inside the tick.
        s.stepDepth = std::clamp (c.mod, -1.0f, 1.0f);
        s.lfo2Wave = s.lfo3Wave = 3;
        s.lfo2Target = s.lfo3Target = modTargetLfo1Rate;
        s.lfo2Depth = std::clamp (c.mod - s.stepDepth, -1.0f, 1.0f);
        s.lfo3Depth = c.mod - s.stepDepth - s.lfo2Depth;

        ModulationState state;
        ModulationTargets targets {};
        tickModulation (s, state, c.rate, 120.0, targets);
        const auto before = state.lfoPhases[0];
        tickModulation (s, state, c.rate, 120.0, targets);

        auto step = state.lfoPhases[0] - before;
        if (step < 0.0)
            step += 1.0;
        EXPECT_NEAR (step, expectedStep, 1.0e-12);
    }
}

TEST (Modulation, LfoModulatesAnotherLfosRateButNeverTheArray)
{
    auto s = mewlarkSnapshot();
    s.lfo1Wave = 3;       // square: +1 for the first half cycle, -1 for the second
    s.lfo1Rate = 10.0f;
    s.lfo1Depth = 1.0f;
    s.lfo1Target = modTargetLfo2Rate;
    s.lfo2Rate = 1.0f;
    s.lfo2Depth = 1.0f;
    s.lfo2Target = 1;

    const double rate = 48000.0;
    ModulationState state;
    ModulationTargets targets {};
    int fast = 0, slow = 0;

    // 9600 ticks are 0.2 s, two cycles of LFO 1, so each polarity lasts about 4800 ticks. The
    // limits of 4000 at the end leave a margin.
    for (int i = 0; i < 9600; ++i)
    {
        // Both values have to be read before the tick, which overwrites them.
        const auto previousOutput = state.lfoLastOutputs[0];
        const auto phaseBefore = state.lfoPhases[1];
        tickModulation (s, state, rate, 120.0, targets);

        auto step = state.lfoPhases[1] - phaseBefore;
        // The phase stays within one cycle, so a negative difference means that it wrapped and one
        // whole cycle has to be added back.
        if (step < 0.0)
            step += 1.0;

        // This tick's LFO 2 rate comes from LFO 1's output of the previous tick.
        const double expected = 1.0 * std::exp2 (4.0 * previousOutput) / rate;
        ASSERT_NEAR (step, expected, 1.0e-12) << i;
        fast += previousOutput > 0.5f ? 1 : 0;
        slow += previousOutput < -0.5f ? 1 : 0;
        ASSERT_EQ (targets[modTargetLfo2Rate], 0.0f);
    }

    EXPECT_GT (fast, 4000);   // both halves of LFO 1's cycle happened
    EXPECT_GT (slow, 4000);
}

TEST (Modulation, EnvelopeAndStepModulateLfoRates)
{
    auto s = mewlarkSnapshot();
    s.modEnvMode = 0;
    s.modEnvAttack = 0.001f;
    s.modEnvAmount = 0.5f;            // env reaches 0.5 after 1 ms
    s.modEnvTarget = modTargetLfo3Rate;
    s.stepPattern = 3;                // Pulse: +1 on the first half
    s.stepDepth = 0.25f;
    s.stepTarget = modTargetLfo3Rate;
    s.lfo3Rate = 2.0f;

    ModulationState state;
    ModulationTargets targets {};
    // The 1 ms attack takes 48 samples, so after 100 ticks the envelope is sure to be at its full
    // 0.5.
    for (int i = 0; i < 100; ++i)
        tickModulation (s, state, 48000.0, 120.0, targets);

    const auto before = state.lfoPhases[2];
    tickModulation (s, state, 48000.0, 120.0, targets);
    // The two sources add up to 0.75, giving 2 x 2^3 = 16 Hz. After 101 ticks the phase is still
    // below 0.04, so the difference needs no correction for a wrap.
    EXPECT_NEAR (state.lfoPhases[2] - before, 2.0 * std::exp2 (4.0 * 0.75) / 48000.0, 1.0e-12);
    EXPECT_EQ (targets[modTargetLfo3Rate], 0.0f);
    EXPECT_EQ (targets[0], 0.0f);
}

//==============================================================================
TEST (Modulation, TargetsClampAtEachAddition)
{
    auto s = mewlarkSnapshot();
    s.lfo1Wave = s.lfo2Wave = 3;       // square, +1 at phase 0
    s.lfo1Depth = s.lfo2Depth = 0.8f;
    s.lfo1Target = s.lfo2Target = 1;
    s.stepPattern = 3;                 // Pulse, +1 on step 0
    s.stepTarget = 1;

    ModulationState state;
    ModulationTargets targets {};

    s.stepDepth = 0.0f;
    tickModulation (s, state, 48000.0, 120.0, targets);
    EXPECT_EQ (targets[1], 1.0f);      // 0.8 + 0.8

    resetModulationState (state);
    // Clamping just once at the end would give 1.6 - 0.8 = 0.8 instead of 0.2. The test therefore
    // also fixes the order: the LFOs are added before the step pattern.
    s.stepDepth = -0.8f;
    tickModulation (s, state, 48000.0, 120.0, targets);
    EXPECT_NEAR (targets[1], 0.2f, 1.0e-6f);   // clamped to 1 before the step's -0.8

    // Target indexes beyond the list land on its ends, in the tick as in addToTarget.
    resetModulationState (state);
    s.stepDepth = 0.0f;
    s.lfo1Target = -5;
    s.lfo2Target = 40;
    // A depth beyond -1 shows that a single contribution is clamped too, not merely a sum.
    s.lfo2Depth = -2.0f;
    tickModulation (s, state, 48000.0, 120.0, targets);
    EXPECT_EQ (targets[0], 0.8f);
    EXPECT_EQ (targets[numModTargets - 1], -1.0f);
    EXPECT_EQ (targets[1], 0.0f);

    ModulationTargets direct {};
    addToTarget (direct, -5, 0.3f);
    addToTarget (direct, 40, -2.0f);
    EXPECT_EQ (direct[0], 0.3f);
    EXPECT_EQ (direct[numModTargets - 1], -1.0f);
}

TEST (Modulation, UnipolarWithNegativeDepth)
{
    struct Case { bool unipolar; float depth; float low; float high; };
    // Unipolar maps the wave to 0..1 before the depth is applied, so a depth of -0.5 gives -0.5..0
    // and not -0.5..0.5.
    const Case cases[] = { { true, -0.5f, -0.5f, 0.0f }, { false, -0.5f, -0.5f, 0.5f }, { true, 1.0f, 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        auto s = mewlarkSnapshot();
        s.lfo1Wave = 0;
        s.lfo1Rate = 100.0f;
        s.lfo1Depth = c.depth;
        s.lfo1Polarity = c.unipolar;
        s.lfo1Target = 23;

        ModulationState state;
        // One cycle is 480 samples, so the peaks at a quarter and three quarters fall on samples
        // 120 and 360 and the extremes are really reached.
        const auto values = runTarget (s, state, 48000.0, 120.0, 4800, 23);
        EXPECT_NEAR (*std::min_element (values.begin(), values.end()), c.low, 1.0e-4f);
        EXPECT_NEAR (*std::max_element (values.begin(), values.end()), c.high, 1.0e-4f);
    }

    // Unipolar output is (x + 1) / 2, so 0.5 becomes 0.75. Input beyond -1..1 ends on the nearest
    // limit in either polarity.
    EXPECT_EQ (polarise (-1.0f, true), 0.0f);
    EXPECT_EQ (polarise (3.0f, true), 1.0f);
    EXPECT_EQ (polarise (-3.0f, false), -1.0f);
    EXPECT_EQ (polarise (0.5f, true), 0.75f);
}

TEST (Modulation, PhaseOffsetShiftsTheWave)
{
    auto s = mewlarkSnapshot();
    s.lfo4Wave = 0;
    // 90 degrees is a quarter of a cycle, so the sine starts at its peak; without the offset the
    // first value would be 0.
    s.lfo4Phase = 90.0f;
    s.lfo4Depth = 1.0f;
    s.lfo4Target = 7;

    ModulationState state;
    const auto values = runTarget (s, state, 48000.0, 120.0, 2, 7);
    EXPECT_NEAR (values[0], 1.0f, 1.0e-6f);   // sin (2 pi x 0.25) on the phase before the advance
    EXPECT_NEAR (values[1], std::sin (2.0 * M_PI * (0.25 + 0.73 / 48000.0)), 1.0e-6);
}

//==============================================================================
TEST (Modulation, StepPatternTable)
{
    // The ramps move by 2/7 = 0.2857143 per step, so that eight steps take in both ends, -1 and 1.
    const float expected[6][8] = {
        { -1.0f, -1.0f + 0.2857143f, -1.0f + 2 * 0.2857143f, -1.0f + 3 * 0.2857143f, -1.0f + 4 * 0.2857143f,
          -1.0f + 5 * 0.2857143f, -1.0f + 6 * 0.2857143f, -1.0f + 7 * 0.2857143f },
        { 1.0f, 1.0f - 0.2857143f, 1.0f - 2 * 0.2857143f, 1.0f - 3 * 0.2857143f, 1.0f - 4 * 0.2857143f,
          1.0f - 5 * 0.2857143f, 1.0f - 6 * 0.2857143f, 1.0f - 7 * 0.2857143f },
        { -1, 1, -1, 1, -1, 1, -1, 1 },
        { 1, 1, 1, 1, -1, -1, -1, -1 },
        { -0.82f, 0.31f, 0.94f, -0.17f, 0.58f, -0.64f, 0.08f, 0.73f },
        { -1, -1, -0.33f, -0.33f, 0.33f, 0.33f, 1, 1 },
    };

    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR (stepPatternValue (p, k), expected[p][k], 1.0e-6f) << p << " " << k;

    EXPECT_NEAR (stepPatternValue (0, 7), 1.0f, 1.0e-6f);
    // Indexes out of range are held at the nearest valid one and do not wrap: pattern 9 reads as
    // 5, and step 12 reads as 7, where wrapping would have given step 4.
    EXPECT_EQ (stepPatternValue (-3, 0), stepPatternValue (0, 0));
    EXPECT_EQ (stepPatternValue (9, 2), stepPatternValue (5, 2));
    EXPECT_EQ (stepPatternValue (4, 12), 0.73f);
}

TEST (Modulation, StepsFollowTheirRateAndTempo)
{
    struct Case { const char* name; bool sync; int division; float hz; double bpm; double cyclesPerSecond; int pattern; float depth; };
    // One division spans the whole eight-step pattern, not a single step: 1/16 at 120 BPM is 0.125
    // s, so the pattern runs 8 times a second and a step lasts 750 samples.
    const Case cases[] = {
        { "1/16 at 120 BPM", true, 2, 0.0f, 120.0, 8.0, 0, 1.0f },
        { "1/4 at 90 BPM", true, 6, 0.0f, 90.0, 1.5, 4, 0.5f },
        { "free 2 Hz", false, 0, 2.0f, 120.0, 2.0, 1, 1.0f },
        { "Stairs at depth -1", false, 0, 3.0f, 120.0, 3.0, 5, -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto s = mewlarkSnapshot();
        s.stepSync = c.sync;
        s.stepDivision = c.division;
        s.stepRate = c.hz;
        s.stepPattern = c.pattern;
        s.stepDepth = c.depth;
        s.stepTarget = 14;

        const double rate = 48000.0;
        ModulationState state;
        const auto values = runTarget (s, state, rate, c.bpm, 48000, 14);

        double phase = 0.0;
        for (int i = 0; i < 48000; ++i)
        {
            // The step pattern is read after its phase has advanced, whereas an LFO is read
            // before. Adding up in double just as the tick does lets rounding at a step edge fall
            // the same way.
            phase += c.cyclesPerSecond / rate;
            phase -= std::floor (phase);
            const auto k = std::clamp ((int) std::floor (phase * 8.0), 0, 7);
            ASSERT_NEAR (values[(size_t) i], std::clamp (stepPatternValue (c.pattern, k) * c.depth, -1.0f, 1.0f), 1.0e-6f)
                << "sample " << i;
        }
    }

    // Stairs upside down: 1, 1, 0.33, 0.33, -0.33, -0.33, -1, -1.
    const float stairs[8] = { 1, 1, 0.33f, 0.33f, -0.33f, -0.33f, -1, -1 };
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR (stepPatternValue (5, k) * -1.0f, stairs[k], 1.0e-6f);
}

//==============================================================================
TEST (Modulation, ShapesAndGeneratorFormulas)
{
    // Phases outside 0..1 wrap first: 1.75 reads as 0.75, and -0.25 does too. From wave 4 upwards
    // the tested shapes return the held value passed in, here 0.42, whatever the phase.
    const struct { int wave; double phase; float expected; } shapes[] = {
        { 0, 0.25, 1.0f }, { 0, 1.75, -1.0f }, { 1, 0.0, -1.0f }, { 1, 0.5, 1.0f }, { 1, 0.25, 0.0f },
        { 2, 0.0, -1.0f }, { 2, 0.75, 0.5f }, { 3, 0.49, 1.0f }, { 3, 0.5, -1.0f }, { 4, 0.3, 0.42f }, { 7, 0.9, 0.42f },
        { 2, -0.25, 0.5f },
    };
    for (const auto& c : shapes)
        EXPECT_NEAR (lfoShape (c.wave, c.phase, 0.42f), c.expected, 1.0e-6f) << c.wave << " at " << c.phase;

    uint32_t state = 12345u, reference = 12345u;
    for (int i = 0; i < 1000; ++i)
    {
        const auto v = nextModRandom (state);
        ASSERT_EQ (v, referenceRandom (reference));
        ASSERT_GE (v, -1.0f);
        ASSERT_LE (v, 1.0f);
    }
    EXPECT_EQ (state, reference);

    // The curve eases from the first value to the second with the weight (3 - 2f)f^2. For x = 1.3
    // the fraction is 0.3 and the weight 0.216, giving -0.4 + 0.216 = -0.184.
    for (double x : { 0.0, 0.2, 0.5, 0.9, 1.3 })
    {
        const double f = x - std::floor (x);
        EXPECT_NEAR (smoothRandomValue (x, -0.4f, 0.6f), -0.4 + 1.0 * (3.0 - 2.0 * f) * f * f, 1.0e-6);
    }
}

TEST (Modulation, SampleAndHoldDrawsOnEachWrapFromTheSharedGenerator)
{
    auto s = mewlarkSnapshot();
    s.lfo2Wave = 4;
    s.lfo2Rate = 62.5f;
    s.lfo2Depth = 1.0f;
    s.lfo2Target = 4;

    ModulationState state;
    const auto values = runTarget (s, state, 1000.0, 120.0, 200, 4);   // 16 ms cycles: 12 wraps

    uint32_t reference = modRandomSeed;
    // The held value is 0 until the first wrap, as sample and hold makes no draw at its start. The
    // drawn values follow in generator order.
    std::vector<float> expected { 0.0f };
    for (int i = 0; i < 12; ++i)
        expected.push_back (referenceRandom (reference));

    // Runs of equal samples are reduced to one entry, leaving the sequence of held values to
    // compare with the draws.
    std::vector<float> distinct { values[0] };
    for (auto v : values)
        if (v != distinct.back())
            distinct.push_back (v);

    ASSERT_EQ (distinct.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ (distinct[i], expected[i]);
}

TEST (Modulation, SmoothRandomIsContinuousAcrossItsSegments)
{
    auto s = mewlarkSnapshot();
    s.lfo1Wave = 5;
    s.lfo1Rate = 2.0f;
    s.lfo1Depth = 1.0f;
    s.lfo1Target = 0;

    const double rate = 48000.0;
    ModulationState state;
    const auto values = runTarget (s, state, rate, 120.0, (int) (5.0 * rate), 0);

    // The easing curve is steepest in the middle, at 1.5 times the distance between its ends. The
    // ends are at most 2 apart, so the slope is at most 3 per cycle; at 2 Hz that is 0.000125 per
    // sample. A jump between segments would exceed it.
    const auto limit = 3.0 * 2.0 / rate;
    auto largest = 0.0;
    for (size_t i = 1; i < values.size(); ++i)
        largest = std::max (largest, (double) std::abs (values[i] - values[i - 1]));

    EXPECT_LE (largest, limit);
    const auto [low, high] = std::minmax_element (values.begin(), values.end());
    EXPECT_GT (*high - *low, 0.2f);   // it does move

    // The first segment runs between the first two draws of the generator.
    uint32_t reference = modRandomSeed;
    const auto from = referenceRandom (reference);
    const auto to = referenceRandom (reference);
    EXPECT_EQ (values[0], from);
    // Sample 12000 is 0.25 s in, half of a 2 Hz cycle, where the curve is midway between the two
    // draws.
    EXPECT_NEAR (values[12000], smoothRandomValue (0.5, from, to), 1.0e-5f);
}
