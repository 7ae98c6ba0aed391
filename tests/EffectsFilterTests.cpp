// Filter stage and the chain's shared state: bypass, coefficients, drive, comb, vowel,
// auto-mod and (re)preparation.
#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "Filter.h"

#include <cmath>
#include <random>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    struct Cookbook
    {
        double b0, b1, b2, a1, a2;
    };

    // Reference cookbook filters in double precision.
    Cookbook referenceBiquad (int type, double f, double q, double rate)
    {
        // The reference applies the same limits the tested function has to apply; a row outside
        // them, such as 5 Hz with q 0.1, is compared with the filter for 20 Hz and 0.25.
        f = std::min (std::max (f, 20.0), 0.45 * rate);
        q = std::min (std::max (q, 0.25), 18.0);
        const double w = 2.0 * pi * f / rate, cw = std::cos (w), alpha = std::sin (w) / (2.0 * q), a0 = 1.0 + alpha;
        Cookbook c {};

        // Type 0 is the low-pass, 1 the band-pass with unit gain at its peak, 2 the high-pass.
        // They differ only in the b terms; the zeros for a1 and a2 are filled in below.
        if (type == 0)      c = { (1 - cw) / 2, 1 - cw, (1 - cw) / 2, 0, 0 };
        else if (type == 1) c = { alpha, 0, -alpha, 0, 0 };
        else                c = { (1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 0, 0 };

        c.a1 = -2 * cw;
        c.a2 = 1 - alpha;
        return { c.b0 / a0, c.b1 / a0, c.b2 / a0, c.a1 / a0, c.a2 / a0 };
    }

    void expectCoefficients (const BiquadCoefficients& c, const Cookbook& r, double tolerance)
    {
        EXPECT_NEAR (c.b0, r.b0, tolerance);
        EXPECT_NEAR (c.b1, r.b1, tolerance);
        EXPECT_NEAR (c.b2, r.b2, tolerance);
        EXPECT_NEAR (c.a1, r.a1, tolerance);
        EXPECT_NEAR (c.a2, r.a2, tolerance);
    }

    // The fixed seed makes the sequence repeatable within a build, and different seeds give unlike
    // channels. Tests that need exact equality feed one such vector to both fixtures.
    std::vector<float> noise (size_t length, unsigned seed)
    {
        std::mt19937 gen (seed);
        std::uniform_real_distribution<float> dist (-0.8f, 0.8f);
        std::vector<float> v (length);
        for (auto& x : v)
            x = dist (gen);
        return v;
    }
}

TEST (EffectsFilter, CoefficientsMatchTheCookbookFormulas)
{
    struct Case { int type; float f; float q; double rate; };
    const Case cases[] = {
        { 0, 1000.0f, 0.707f, 48000.0 }, { 1, 1000.0f, 4.0f, 48000.0 }, { 2, 1000.0f, 0.707f, 48000.0 },
        { 0, 50.0f, 10.0f, 44100.0 },    { 1, 8000.0f, 0.5f, 96000.0 }, { 2, 15000.0f, 15.707f, 44100.0 },
        { 0, 5.0f, 0.1f, 48000.0 },      // frequency raised to 20 Hz, q to 0.25
        { 2, 300.0f, 40.0f, 48000.0 },   // q held to 18
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " f " << c.f << " q " << c.q << " rate " << c.rate);
        expectCoefficients (biquadCoefficients (c.type, c.f, c.q, c.rate), referenceBiquad (c.type, c.f, c.q, c.rate), 2.0e-5);
    }
}

TEST (EffectsFilter, CutoffIsHeldBelowTheNyquistShare)
{
    // 20 kHz modulated up 2^12 times is held to 0.45 x rate for the coefficients.
    for (double rate : { 44100.0, 48000.0, 8000.0 })
        expectCoefficients (biquadCoefficients (0, 20000.0f * 4096.0f, 0.707f, rate),
                            referenceBiquad (0, 0.45 * rate, 0.707, rate), 2.0e-5);

    // Through the stage: auto-mod, "Filter" and "Vowel Morph" all at +1 on a vowel filter
    // give the same output as the plain 20 kHz cutoff would after its clamp.
    EffectsFixture modulated (44100.0), plain (44100.0);

    // At 44.1 kHz the limit is 0.45 x 44100 = 19845 Hz, already below the plain fixture's 20 kHz.
    // At 48 kHz it would be 21600 Hz and the plain cutoff would not reach it.
    for (auto* f : { &modulated, &plain })
    {
        f->snapshot.filterType = 7;
        f->snapshot.filterMix = 1.0f;
        f->snapshot.filterCutoff = 20000.0f;
    }

    modulated.snapshot.filterCutoffAlt = true;      // auto-mod on, frozen ...
    modulated.snapshot.filterDriveAlt = true;       // ... at the square's +1
    modulated.snapshot.filterAutoModShape = 3;
    modulated.snapshot.filterAutoModAmount = 1.0f;
    modulated.targets[1] = 1.0f;
    modulated.targets[24] = 1.0f;

    const auto in = noise (256, 3);
    const auto a = modulated.run (in, in);
    const auto b = plain.run (in, in);
    EXPECT_EQ (a.first, b.first);
}

TEST (EffectsFilter, BiquadReturnsZeroForNonFiniteOutput)
{
    float memories[2] = { 0.0f, 0.0f };
    const auto c = biquadCoefficients (0, 1000.0f, 0.707f, 48000.0);
    EXPECT_EQ (processBiquad (std::numeric_limits<float>::quiet_NaN(), memories, c), 0.0f);
    EXPECT_EQ (processBiquad (std::numeric_limits<float>::infinity(), memories, c), 0.0f);
}

TEST (EffectsFilter, StageMatchesDriveThenBiquadRecomputation)
{
    // LP12 and HP24 with drive, resonance and context modulated; recomputed independently.
    for (int type : { 0, 5 })
    {
        SCOPED_TRACE (type);
        EffectsFixture f;
        f.snapshot.filterType = type;
        f.snapshot.filterMix = 0.7f;
        f.snapshot.filterCutoff = 1200.0f;
        f.snapshot.filterResonance = 0.3f;
        f.snapshot.filterDrive = 0.4f;
        f.snapshot.filterMixAlt = true;
        f.snapshot.filterContext = 0.2f;
        f.targets[1] = 0.25f;   // cutoff x 2
        f.targets[2] = 0.2f;    // drive + 0.1
        f.targets[23] = 0.2f;   // resonance + 0.1

        // The cutoff target doubles 1200 Hz to 2400 Hz, and resonance 0.3 + 0.1 gives q = 0.707 +
        // 15 x 0.4 = 6.707.
        const double fc = 2400.0, q = 0.707 + 15.0 * 0.4;
        // The drive sum is 0.15 from the context plus 0.4 plus 0.1, so k = 1 + 9 x 0.65 = 6.85.
        // Dividing by tanh (k) keeps an input of 1 at 1.
        const double k = 1.0 + 9.0 * (0.75 * 0.2 + 0.4 + 0.1), norm = std::tanh (k);
        // The remainder picks the response: type 0 stays low-pass, 5 becomes 2, high-pass. Types
        // from 3 up run the same coefficients twice, which needs the second pair of memories in s.
        const auto c = referenceBiquad (type % 3, fc, q, EffectsFixture::rate);
        double s[4] = {};

        const auto run = [&] (double x, double* m)
        {
            const double y = c.b0 * x + m[0];
            // This line needs the m[1] of the previous sample, so it must come before the update
            // of m[1]; swapping the two changes the filter.
            m[0] = c.b1 * x - c.a1 * y + m[1];
            m[1] = c.b2 * x - c.a2 * y;
            return y;
        };

        const auto in = noise (2000, 7);
        const auto out = f.run (in, in);

        for (size_t i = 0; i < in.size(); ++i)
        {
            double y = run (std::tanh (k * in[i]) / norm, s);
            if (type >= 3)
                y = run (y, s + 2);
            const double expected = in[i] + (y - in[i]) * 0.7;
            ASSERT_NEAR (out.first[i], expected, 2.0e-3) << "sample " << i;
            ASSERT_EQ (out.first[i], out.second[i]);
        }
    }
}

TEST (EffectsFilter, MixAtOrBelowThresholdBypassesExactlyWithFrozenAutoMod)
{
    EffectsFixture f;
    f.snapshot.filterType = 3;
    // A mix of exactly 1.0e-5 must still count as bypassed. Auto-mod at 5 Hz would move its phase
    // by about 0.42 cycles in 4000 samples, so a phase still at 0 shows that a bypassed stage does
    // not advance its modulation.
    f.snapshot.filterMix = 1.0e-5f;
    f.snapshot.filterCutoff = 200.0f;
    f.snapshot.filterCutoffAlt = true;
    f.snapshot.filterResonanceAlt = true;
    f.snapshot.filterAutoModRate = 5.0f;
    f.snapshot.filterAutoModAmount = 1.0f;
    f.snapshot.reverbMix = 1.0e-5f;
    f.snapshot.reverbSizeAlt = true;
    f.snapshot.reverbBend = 6.0f;

    const auto inL = noise (4000, 1), inR = noise (4000, 2);
    const auto out = f.run (inL, inR);

    EXPECT_EQ (out.first, inL);
    EXPECT_EQ (out.second, inR);
    EXPECT_EQ (f.state.autoModPhase, 0.0);
    EXPECT_EQ (f.state.bendPhase, 0.0);
}

TEST (EffectsFilter, OutsideMewlarkNothingHappens)
{
    EffectsFixture f;
    f.snapshot.mewlarkModeEnabled = false;
    f.snapshot.filterMix = 1.0f;
    f.snapshot.delayMix = 1.0f;
    f.snapshot.reverbMix = 1.0f;

    const auto in = noise (1000, 4);
    EXPECT_EQ (f.run (in, in).first, in);
    // The output alone would not show a modulation running on unheard; the phase still at 0 does.
    EXPECT_EQ (f.state.warblePhaseL, 0.0);
}

TEST (EffectsFilter, AutoModRateFromHertzOrNoteDivision)
{
    struct Case { bool rateFlag; float value; double bpm; double hz; };
    // Values from -1 down name a note division, rounded to a whole number: -13.4 counts as -13. At
    // 120 BPM a beat lasts 0.5 s, so a quarter note gives 2 Hz, a 1/32 note 16 Hz, and 16/1, which
    // is 64 beats or 32 s, gives 1/32 Hz.
    const Case cases[] = {
        { false, 5.0f, 120.0, 0.0 },         // no rate flag: stands still
        { true, 5.0f, 120.0, 5.0 },
        { true, -0.005f, 120.0, 0.0 },       // between -0.01 and 0: Hz, held at 0
        { true, -7.0f, 120.0, 2.0 },         // "1/4" at 120 BPM
        { true, -7.0f, 90.0, 1.5 },
        { true, -1.0f, 120.0, 16.0 },        // "1/32"
        { true, -13.0f, 120.0, 1.0 / 32.0 }, // "16/1"
        { true, -13.4f, 120.0, 1.0 / 32.0 },
    };

    for (const auto& c : cases)
    {
        ParameterSnapshot s;
        s.filterResonanceAlt = c.rateFlag;
        s.filterAutoModRate = c.value;
        EXPECT_NEAR (filterAutoModRateHz (s, c.bpm), c.hz, 1.0e-12) << c.value << " at " << c.bpm;
    }
}

TEST (EffectsFilter, AutoModWithoutRateIsFrozenAtItsShapeValue)
{
    // Sine at its frozen phase 0 contributes nothing: same output as without the auto-mod.
    EffectsFixture withAutoMod, without;

    for (auto* f : { &withAutoMod, &without })
    {
        f->snapshot.filterType = 0;
        f->snapshot.filterMix = 1.0f;
        f->snapshot.filterCutoff = 800.0f;
    }

    withAutoMod.snapshot.filterCutoffAlt = true;
    withAutoMod.snapshot.filterAutoModAmount = 1.0f;
    withAutoMod.snapshot.filterAutoModRate = 7.0f;  // no rate flag: ignored

    const auto in = noise (3000, 5);
    EXPECT_EQ (withAutoMod.run (in, in).first, without.run (in, in).first);
    EXPECT_EQ (withAutoMod.state.autoModPhase, 0.0);
}

TEST (EffectsFilter, SampleAndHoldDrawsOnEachWrap)
{
    EffectsFixture f;
    f.snapshot.filterMix = 1.0f;
    f.snapshot.filterCutoffAlt = true;
    f.snapshot.filterResonanceAlt = true;
    f.snapshot.filterDriveAlt = true;
    f.snapshot.filterAutoModShape = 4;
    // 350 samples at 0.01 cycles each make 3.5 cycles: three wraps, and a phase of 0.5 at the end.
    f.snapshot.filterAutoModRate = 480.0f;   // 100 samples per cycle at 48 kHz
    f.snapshot.filterAutoModAmount = 0.5f;

    // Has to match the starting value of effectsRandomState, since the test repeats the generator
    // from there. The equal end state also shows that nothing else drew from it during the run.
    uint32_t generator = 0x9e3779b9u;
    const auto in = std::vector<float> (350, 0.0f);
    f.run (in, in);

    // Three wraps in 350 samples: three draws of the generator.
    float held = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        generator = generator * 1664525u + 1013904223u;
        // The top 24 bits run from 0 to 16777215; divided by 8388607.5 they span 0 to 2, and less
        // 1 the value lies between -1 and 1.
        held = (float) ((double) (generator >> 8) / 8388607.5 - 1.0);
    }

    EXPECT_EQ (f.state.effectsRandomState, generator);
    EXPECT_FLOAT_EQ (f.state.autoModHeld, held);
    EXPECT_NEAR (f.state.autoModPhase, 0.5, 1.0e-9);
}

TEST (EffectsFilter, CombDelaysByTheCutoffPeriod)
{
    // 100 Hz at 48 kHz: 480 samples; resonance 0 gives feedback 0.05.
    EffectsFixture f;
    f.snapshot.filterType = 6;
    f.snapshot.filterMix = 1.0f;
    f.snapshot.filterCutoff = 100.0f;

    // An impulse of 1 passes the normalised drive unchanged. With full mix no dry signal remains
    // at sample 0; the comb returns the impulse at 480, then 0.05 of it at 960 and 0.05 x 0.05 =
    // 0.0025 at 1440.
    const auto in = EffectsFixture::impulse (1500);
    const auto out = f.run (in, in).first;

    for (size_t i = 0; i < out.size(); ++i)
    {
        const float expected = i == 480 ? 1.0f : (i == 960 ? 0.05f : (i == 1440 ? 0.0025f : 0.0f));
        ASSERT_NEAR (out[i], expected, 1.0e-6) << "sample " << i;
    }
}

TEST (EffectsFilter, CombFeedbackIsHeldAtMost097)
{
    EffectsFixture f;
    f.snapshot.filterType = 6;
    f.snapshot.filterMix = 1.0f;
    f.snapshot.filterCutoff = 100.0f;
    f.snapshot.filterResonance = 1.0f;
    f.snapshot.filterMixAlt = true;
    f.snapshot.filterContext = 1.0f;
    f.targets[26] = 1.0f;

    const auto in = EffectsFixture::impulse (1000, 0, 0.01f);   // small: nearly linear drive
    const auto out = f.run (in, in).first;
    // Both echoes carry the same drive gain, so their ratio is the feedback alone, here with
    // resonance, context and target 26 all at 1.
    EXPECT_NEAR (out[960] / out[480], 0.97f, 1.0e-5);
}

TEST (EffectsFilter, VowelIgnoresSpreadWithoutItsFlag)
{
    EffectsFixture spread, plain;

    for (auto* f : { &spread, &plain })
    {
        f->snapshot.filterType = 7;
        f->snapshot.filterMix = 1.0f;
        f->snapshot.filterCutoff = 600.0f;
        f->snapshot.filterResonance = 0.4f;
    }

    spread.targets[25] = 1.0f;
    const auto in = noise (2000, 6);
    EXPECT_EQ (spread.run (in, in).first, plain.run (in, in).first);

    // With the flag the formants move apart and the output changes.
    spread.snapshot.filterMixAlt = true;
    // The flag goes on in both fixtures, and both have already run the same samples with equal
    // results, so the spread target is the only difference left.
    plain.snapshot.filterMixAlt = true;
    EXPECT_NE (spread.run (in, in).first, plain.run (in, in).first);
}

TEST (EffectsFilter, VowelFormantsFollowTheCutoff)
{
    // At 20 Hz the formants sit at 280 and 900 Hz: recompute both band-passes.
    EffectsFixture f;
    f.snapshot.filterType = 7;
    f.snapshot.filterMix = 1.0f;
    f.snapshot.filterCutoff = 20.0f;
    f.snapshot.filterResonance = 0.5f;

    // Resonance 0.5 gives the two band-passes q 7.5 and 10. Each keeps its own memories, because
    // they run side by side on the same saturated input and are added, not chained.
    const auto c1 = referenceBiquad (1, 280.0, 7.5, EffectsFixture::rate);
    const auto c2 = referenceBiquad (1, 900.0, 10.0, EffectsFixture::rate);
    double s1[2] = {}, s2[2] = {};
    const auto bp = [] (const Cookbook& c, double x, double* m)
    {
        const double y = c.b0 * x + m[0];
        m[0] = c.b1 * x - c.a1 * y + m[1];
        m[1] = c.b2 * x - c.a2 * y;
        return y;
    };

    const auto in = noise (2000, 8);
    const auto out = f.run (in, in).first;

    for (size_t i = 0; i < in.size(); ++i)
    {
        const double sat = std::tanh ((double) in[i]) / std::tanh (1.0);
        const double expected = std::clamp (0.72 * bp (c1, sat, s1) + 0.56 * bp (c2, sat, s2), -2.0, 2.0);
        ASSERT_NEAR (out[i], expected, 2.0e-3) << "sample " << i;
    }
}

TEST (EffectsState, PreparationSizesTheLines)
{
    struct Case { double rate; size_t comb, delay, predelay, bend; };
    // Sizes follow the raised rate: 1/18 s for the comb, rounded, which covers the 50 ms period of
    // a 20 Hz cutoff; 2.1 s for the delay, above its 2 s time limit, so 2.1 x 48000 = 100800; 0.55
    // s for the pre-delay and 0.08 s for the bend.
    const Case cases[] = {
        { 48000.0, 2667, 100800, 26400, 3840 },
        { 44100.0, 2450, 92610, 24255, 3528 },
        { 1000.0, 444, 16800, 4400, 640 },     // raised to 8 kHz
    };

    for (const auto& c : cases)
    {
        EffectsState s;
        prepareEffects (s, c.rate);
        EXPECT_EQ (s.combLineL.size(), c.comb);
        EXPECT_EQ (s.combLineR.size(), c.comb);
        EXPECT_EQ (s.delayLineL.size(), c.delay);
        EXPECT_EQ (s.delayLineR.size(), c.delay);
        EXPECT_EQ (s.predelayLineL.size(), c.predelay);
        EXPECT_EQ (s.bendLineR.size(), c.bend);
        EXPECT_EQ (s.preparedSampleRate, std::max (c.rate, 8000.0));
        EXPECT_EQ (s.delaySamplesL, 0.25 * s.preparedSampleRate);
        EXPECT_EQ (s.delaySamplesR, 0.375 * s.preparedSampleRate);
    }
}

TEST (EffectsState, RePreparesOnceOnARateChange)
{
    EffectsFixture f (44100.0);
    f.snapshot.delayMix = 0.5f;

    float l = 1.0f, r = 1.0f;
    f.process (l, r, 44100.0);
    f.process (l, r, 44100.9);      // within 1 Hz: kept
    EXPECT_EQ (f.state.delayLineL.size(), 92610u);
    // Two samples, two steps: a preparation in between would have reset the index, as the switch
    // to 48 kHz does below.
    EXPECT_EQ (f.state.delayWriteIndex, 2);

    l = r = 0.0f;
    f.process (l, r, 48000.0);      // re-prepared at 48 kHz, tails cleared, then one sample
    EXPECT_EQ (f.state.preparedSampleRate, 48000.0);
    EXPECT_EQ (f.state.delayLineL.size(), 100800u);
    EXPECT_EQ (f.state.delayWriteIndex, 1);
    EXPECT_EQ (f.state.delayLineL[0], 0.0f);

    // A rate below 8 kHz runs at 8 kHz: prepared once, not on every sample.
    f.process (l, r, 4000.0);
    f.process (l, r, 4000.0);
    // The stored rate is the raised one, so a requested rate has to be raised before the two are
    // compared. Comparing 4000 with 8000 would prepare again on each sample, clear the lines every
    // time and leave the write index at 1.
    EXPECT_EQ (f.state.preparedSampleRate, 8000.0);
    EXPECT_EQ (f.state.delayWriteIndex, 2);

    // An unprepared state prepares itself on its first sample.
    EffectsState fresh;
    l = r = 0.0f;
    processEffectsSample (l, r, f.snapshot, f.targets.data(), fresh, 48000.0, 120.0);
    EXPECT_EQ (fresh.combLineL.size(), 2667u);
}

TEST (EffectsState, ClearingTailsKeepsPhasesAndSilencesEverything)
{
    EffectsFixture used, fresh;

    for (auto* f : { &used, &fresh })
    {
        f->snapshot.filterType = 3;
        f->snapshot.filterMix = 1.0f;
        f->snapshot.filterCutoff = 500.0f;
        f->snapshot.delayMix = 0.5f;
        f->snapshot.reverbMix = 0.5f;
    }

    const auto in = noise (5000, 9);
    used.run (in, in);
    const double warble = used.state.warblePhaseL;
    const double glide = used.state.delaySamplesL;

    // Clearing separates sound from motion: the filter memories must end up silent, while the
    // warble phase and the gliding delay time carry on from where they were.
    clearEffectTails (used.state);
    EXPECT_EQ (used.state.warblePhaseL, warble);
    EXPECT_EQ (used.state.delaySamplesL, glide);
    EXPECT_FALSE (used.state.reverbParamsSent);

    // The filter's next output depends only on the new input.
    const auto probe = noise (64, 10);
    // With phase and glide kept, the two fixtures still differ in their delay state. Turning delay
    // and reverb off leaves the filter alone to compare, and exact equality then needs its
    // memories to be back at zero.
    used.snapshot.delayMix = fresh.snapshot.delayMix = 0.0f;
    used.snapshot.reverbMix = fresh.snapshot.reverbMix = 0.0f;
    EXPECT_EQ (used.run (probe, probe).first, fresh.run (probe, probe).first);
}
