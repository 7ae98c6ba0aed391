/*
 * Tests the drop voice and its building blocks without a processor, mostly against references
 * worked out in double precision. The curve and oscillator functions are checked first as plain
 * calls. The voice tests then build a fixed snapshot, start a voice and render it sample by
 * sample. Phase, elapsed samples and noise state live in the voice and move on with each render,
 * so the order and number of render calls decide what a check sees; the voice clears its active
 * flag with its last sample.
 */
#include <gtest/gtest.h>

#include "DropVoice.h"
#include "ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // Modulation input of zeros, so the pitch and level that the tests measure come from the
    // snapshot alone.
    float zeroTargets[numModulationTargets] {};

    ParameterSnapshot dropSnapshot (float startPitch, float endPitch, int shape, float seconds, double rate)
    {
        // Fields not set here keep their default initialisers. The curve and its exponent have to
        // be set as a pair, because the voice receives a finished snapshot: curve 0 belongs to 2^0
        // = 1.
        ParameterSnapshot s;
        s.startPitch = startPitch;
        s.endPitch = endPitch;
        s.dropShape = shape;
        s.dropTimeSeconds = seconds;
        s.curve = 0.0f;
        s.curveExponent = 1.0f;
        s.smoothingCoefficient = (float) (1.0 - std::exp (-1.0 / (rate * 0.035)));
        return s;
    }

    // Counts the samples until the voice ends by itself. The limit turns a voice that never ends
    // into a wrong count instead of an endless loop.
    int64_t samplesUntilSilent (DropVoice& voice, const ParameterSnapshot& s, double rate, int64_t limit)
    {
        int64_t count = 0;
        while (voice.active && count < limit)
        {
            renderVoiceSample (voice, s, zeroTargets, rate, nullptr);
            ++count;
        }
        return count;
    }

    /** The phase step the voice takes on its next sample, in cycles. */
    double nextIncrement (DropVoice& voice, const ParameterSnapshot& s, double rate)
    {
        // Measuring renders one sample and so moves the voice on; callers have to count that
        // sample in their position.
        const auto before = voice.phase;
        renderVoiceSample (voice, s, zeroTargets, rate, nullptr);
        auto step = voice.phase - before;
        // The phase wraps at 1, so a step from 0.9 to 0.1 reads as -0.8 and becomes 0.2. This
        // holds for steps shorter than one cycle.
        return step < 0.0 ? step + 1.0 : step;
    }
}

TEST (DropCurve, WeightsFollowTheShapes)
{
    struct Case { int shape; float p; float curve; };
    // Shapes 2, 3 and 5 mirror 0, 1 and 4 as one minus their weight. Shape 9 is out of range and
    // must act like 5, and progress values of 1.7 and -0.2 must act like 1 and 0.
    const Case cases[] = { { 0, 0.5f, -0.75f }, { 0, 0.3f, 1.0f }, { 1, 0.3f, 0.5f }, { 2, 0.5f, -0.75f },
                           { 3, 0.3f, 0.0f }, { 4, 0.25f, 1.0f }, { 4, 0.9f, -1.0f }, { 5, 0.25f, 0.5f },
                           { 9, 0.25f, 0.5f }, { 1, 1.7f, 0.0f }, { 0, -0.2f, 0.0f } };

    for (const auto& c : cases)
    {
        const double e = std::pow (2.0, 2.5 * c.curve);
        const double p = std::clamp ((double) c.p, 0.0, 1.0);
        // Curves within -1..1 give exponents of at least 2^-2.5, about 0.18, so no row of the
        // table reaches this floor; the separate check after the loop passes 0.01 to reach it.
        const double q = std::max (e, 0.08);
        // A smoothstep, to which k adds a sine bump that is zero at both ends, so the curve bends
        // the middle and keeps the end points. For p = 0.25 and curve 1, h is 0.156, the bump is
        // 0.085 and the weight is 0.241.
        const double h = (3.0 - 2.0 * p) * p * p;
        const double k = 0.12 * c.curve;
        double expected = 0.0;
        switch (c.shape)
        {
            case 0: expected = std::pow (p, q); break;
            case 1: expected = p; break;
            case 2: expected = 1.0 - std::pow (p, q); break;
            case 3: expected = 1.0 - p; break;
            case 4: expected = std::clamp (h + k * std::sin (pi * p), 0.0, 1.0); break;
            default: expected = std::clamp (1.0 - h - k * std::sin (pi * p), 0.0, 1.0); break;
        }
        EXPECT_NEAR (dropCurveWeight (c.shape, c.p, c.curve, (float) e), expected, 2e-6)
            << "shape " << c.shape << " p " << c.p << " curve " << c.curve;
    }

    // The exponent never falls below 0.08.
    EXPECT_NEAR (dropCurveWeight (0, 0.5f, -1.0f, 0.01f), std::pow (0.5, 0.08), 1e-6);
}

TEST (DropCurve, EnvelopeCurveIsARaisedCosinePower)
{
    // The base 0.5 - 0.5 cos(pi x) is raised to 2^(2.5c). At x = 0.5 the base is 0.5, so curve 1
    // gives about 0.020 and curve -1 about 0.885. A curve of 3 counts as 1, and x is held to 0..1.
    const std::tuple<float, float, double> cases[] = {
        { 0.5f, 0.0f, 0.5 },
        { 0.25f, 0.0f, 0.5 - 0.5 * std::cos (pi * 0.25) },
        { 0.5f, 1.0f, std::pow (0.5, std::pow (2.0, 2.5)) },
        { 0.5f, -1.0f, std::pow (0.5, std::pow (2.0, -2.5)) },
        { 0.5f, 3.0f, std::pow (0.5, std::pow (2.0, 2.5)) },
        { 2.0f, 0.7f, 1.0 },
        { -1.0f, -0.5f, 0.0 },
        { 1.0f, 0.3f, 1.0 },
    };
    for (auto [x, c, expected] : cases)
        EXPECT_NEAR (envelopeCurve (x, c), expected, 2e-6) << x << ", " << c;
}

TEST (OscillatorShapes, SamplesAtFixedPhases)
{
    const float low = 0.001f; // far below the band edge: no sine blend
    struct Case { int shape; double phase; float inc; double expected; };
    // The saw at phase 0.0005 sits half a step after its jump: the raw value -0.999 less the
    // correction of -0.25 gives -0.749. Harmonics are dropped by their own frequency: for shape 9
    // a step of 0.2 puts the third harmonic at 0.6 cycles per sample, above the limit of half a
    // cycle. Shape 4 is noise and has its own test.
    const Case cases[] = {
        { 0, 0.25, low, 1.0 },
        { 0, 1.75, low, -1.0 },
        { 1, 0.25, low, 0.0 },                    // the triangle's start phase gives 0
        { 1, 0.5, low, 1.0 },
        { 1, 0.0, low, -1.0 },
        { 1, 0.0, 0.3f, 0.0 },                    // at the top of the band it is a plain sine
        { 2, 0.5, low, 0.0 },                     // the saw's start phase gives 0
        { 2, 0.25, low, -0.5 },
        { 2, 0.0005, low, 2 * 0.0005 - 1 - (2 * 0.5 - 0.25 - 1) },
        { 3, 0.25, low, 1.0 },
        { 3, 0.75, low, -1.0 },
        { 5, 0.1, low, 1.0 },
        { 5, 0.5, low, -1.0 },
        { 6, 0.1, low, 1.0 },
        { 6, 0.2, low, -1.0 },
        { 7, 0.25, low, -0.35 },                  // fold of 2.35
        { 7, 0.25, 0.3f, 1.0 },
        { 8, 0.125, low, 0.76 * std::sin (pi / 4) + 0.32 },
        { 8, 0.125, 0.3f, 0.76 * std::sin (pi / 4) },  // the harmonic drops out above the band
        { 9, 0.125, low, std::clamp (0.72 * std::sin (pi / 4) + 0.28 * std::sin (3 * pi / 4), -1.0, 1.0) },
        { 9, 0.125, 0.2f, 0.72 * std::sin (pi / 4) },
        { 12, 0.125, 0.2f, 0.72 * std::sin (pi / 4) },  // clamped to "Harmonic 3"
    };

    for (const auto& c : cases)
    {
        uint32_t state = 1;
        EXPECT_NEAR (renderOscillatorShape (c.shape, c.phase, c.inc, state), c.expected, 2e-5)
            << "shape " << c.shape << " phase " << c.phase;
    }
}

TEST (OscillatorShapes, NoiseIsXorshift)
{
    // The seed has to be non-zero, since xorshift maps 0 to 0 and would stay there.
    uint32_t state = 0x12345678u, reference = 0x12345678u;
    for (int i = 0; i < 100; ++i)
    {
        reference ^= reference << 13;
        reference ^= reference >> 17;
        reference ^= reference << 5;
        // The low 24 bits run from 0 to 16777215, and dividing by half of that maximum maps them
        // to exactly -1..1.
        const auto expected = (double) (reference & 0xFFFFFFu) / 8388607.5 - 1.0;
        ASSERT_NEAR (renderOscillatorShape (4, 0.3, 0.01f, state), expected, 1e-6);
        // An exact match shows that each call advances the state by one step, no more and no less.
        ASSERT_EQ (state, reference);
    }
}

TEST (OscillatorShapes, PolyBlepAndFold)
{
    EXPECT_NEAR (polyBlep (0.0005f, 0.001f), -0.25, 1e-5);
    // The looser tolerance is for rounding: floats just below 1 are about 6e-8 apart, and dividing
    // by the step of 0.001 magnifies that a thousandfold.
    EXPECT_NEAR (polyBlep (0.9995f, 0.001f), 0.25, 1e-4);
    EXPECT_EQ (polyBlep (0.5f, 0.001f), 0.0f);
    EXPECT_NEAR (polyBlep (0.0f, 0.01f), -1.0, 1e-6);

    // The fold repeats every 4 units: 5.5 acts as 1.5, which reflects at 1 to 0.5.
    const std::pair<float, float> folds[] = { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 2.0f, 0.0f }, { -1.0f, -1.0f },
                                              { -2.0f, 0.0f }, { 2.35f, -0.35f }, { -2.35f, 0.35f }, { 5.5f, 0.5f } };
    for (auto [x, y] : folds)
        EXPECT_NEAR (foldTriangle (x), y, 1e-5) << x;

    EXPECT_NEAR (noteToFrequency (69), 440.0, 1e-4);
    EXPECT_NEAR (noteToFrequency (60), 261.62558, 1e-4);
    // Note numbers are clamped to 0..127, so -5 in the next check gives the frequency of note 0.
    EXPECT_NEAR (noteToFrequency (200), noteToFrequency (127), 0.0);
    EXPECT_NEAR (noteToFrequency (-5), 8.1757989, 1e-5);
}

TEST (DropVoice, StartsInTheInitialState)
{
    DropVoice voice;
    startDropVoice (voice, 140, 1.5f, 2, false, 7);
    EXPECT_TRUE (voice.active);
    EXPECT_EQ (voice.note, 127);
    EXPECT_EQ (voice.velocity, 1.0f);
    // The saw starts half-way through its cycle, where its value is 0, which avoids a jump at the
    // onset.
    EXPECT_EQ (voice.phase, 0.5);
    EXPECT_EQ (voice.catRow, -1);
    // The seed mixes in the clamped note, 127 and not 140. The unsigned product wraps modulo 2^32.
    EXPECT_EQ (voice.randomState, (127u * 0x9E3779B1u) ^ 7u ^ 0x9E3779B9u);

    startDropVoice (voice, 60, 0.5f, 25, true, 7);
    // Waveform 25 gives row 15, its distance from 10, the first number after the oscillator shapes
    // 0 to 9. With the flag false the same waveform gives no row.
    EXPECT_EQ (voice.catRow, 15);
    EXPECT_EQ (voice.phase, 0.0);
    startDropVoice (voice, 60, 0.5f, 25, false, 7);
    EXPECT_EQ (voice.catRow, -1);
}

TEST (DropVoice, DropLastsItsTimeExactly)
{
    // The progress accumulates in double precision: long drops at high rates still end.
    const std::tuple<float, double, int64_t> cases[] = { { 2.0f, 48000.0, 96000 }, { 1.0f, 44100.0, 44100 },
                                                         { 20.0f, 96000.0, 1920000 }, { 30.0f, 192000.0, 5760000 } };
    for (auto [seconds, rate, samples] : cases)
    {
        const auto s = dropSnapshot (0.0f, -12.0f, 1, seconds, rate);
        DropVoice voice;
        startDropVoice (voice, 60, 1.0f, 0, false, 1);
        // The limit of twice the expected length lets a late ending show up as its real count.
        // Twenty seconds at 96000 must take exactly 1920000 samples.
        EXPECT_EQ (samplesUntilSilent (voice, s, rate, samples * 2), samples)
            << seconds << " s at " << rate;
    }
}

TEST (DropVoice, PitchTravelsFromStartToEnd)
{
    const double rate = 48000.0;
    const int64_t length = 48000;

    // "Linear (Down)" falls an octave; "Linear (Up)" rises from the end pitch to the start pitch.
    const std::tuple<int, double, double> cases[] = { { 1, 440.0, 220.0 }, { 3, 220.0, 440.0 } };
    // The pitch is the start plus the weight times the distance to the end. Shape 3 begins with
    // weight 1, so it begins at the end pitch of -12 semitones, 220 Hz for note 69.
    for (auto [shape, startHz, endHz] : cases)
    {
        const auto s = dropSnapshot (0.0f, -12.0f, shape, 1.0f, rate);
        DropVoice voice;
        startDropVoice (voice, 69, 1.0f, 0, false, 1);

        EXPECT_NEAR (nextIncrement (voice, s, rate) * rate, startHz, startHz * 1e-5);
        // The loop starts at 1 because the measurement above has already rendered a sample. After
        // it 24000 samples are done, so the next one is at progress 0.5. Pitch moves evenly in
        // semitones, so the middle is the geometric mean, about 311 Hz.
        for (int64_t i = 1; i < length / 2; ++i)
            renderVoiceSample (voice, s, zeroTargets, rate, nullptr);
        EXPECT_NEAR (nextIncrement (voice, s, rate) * rate, std::sqrt (startHz * endHz), startHz * 1e-4);
        while (voice.elapsedSamples < length - 1)
            renderVoiceSample (voice, s, zeroTargets, rate, nullptr);

        // Progress on the last sample is 47999 / 48000, so the end pitch is approached but not
        // quite reached.
        const auto lastProgress = (double) (length - 1) / (double) length;
        const auto expectedLast = startHz * std::pow (endHz / startHz, lastProgress);
        EXPECT_NEAR (nextIncrement (voice, s, rate) * rate, expectedLast, startHz * 1e-4);
        EXPECT_FALSE (voice.active);
    }
}

TEST (DropVoice, PitchStopsAtTheTopOfTheBand)
{
    auto s = dropSnapshot (48.0f, 48.0f, 1, 1.0f, 44100.0);
    s.octave = 3;
    DropVoice voice;
    startDropVoice (voice, 127, 1.0f, 0, false, 1);
    EXPECT_NEAR (nextIncrement (voice, s, 44100.0) * 44100.0, 0.49 * 44100.0, 0.01);
}

TEST (DropVoice, EnvelopeEdges)
{
    const double rate = 48000.0;

    // Attack 0: full level from the first sample (a sine started at its peak).
    auto s = dropSnapshot (0.0f, 0.0f, 1, 1.0f, rate);
    s.attackTime = 0.0f;
    DropVoice voice;
    startDropVoice (voice, 69, 0.5f, 0, false, 1);
    // A quarter cycle is the peak of the sine, so the first sample shows the level directly: 0.88
    // x velocity 0.5 = 0.44.
    voice.phase = 0.25;
    EXPECT_NEAR (renderVoiceSample (voice, s, zeroTargets, rate, nullptr), 0.88 * 0.5, 1e-6);

    // A release longer than the drop keeps the level below full for the whole drop.
    s.releaseTime = 5.0f;
    startDropVoice (voice, 69, 1.0f, 0, false, 1);
    // At most 1 s of the 5 s release is left when the drop starts, so the level cannot exceed
    // envelopeCurve(0.2), about 0.095, times 0.88. The lower bound at the end keeps a silent voice
    // from passing.
    const auto ceiling = 0.88 * envelopeCurve (1.0f / 5.0f, 0.0f);
    float loudest = 0.0f;
    while (voice.active)
        loudest = std::max (loudest, std::abs (renderVoiceSample (voice, s, zeroTargets, rate, nullptr)));
    EXPECT_LE (loudest, ceiling + 1e-6);
    EXPECT_GT (loudest, 0.5 * ceiling);
}

TEST (DropVoice, AttackAndReleaseFollowTheirOwnCurves)
{
    // A steady sine through the whole drop: every sample is 0.88 x min (a, r) x sin, with the
    // attack shaped only by the attack curve and the release only by the release curve.
    const double rate = 48000.0;
    // The attack ends at 0.25 s and the release begins at 0.6 s, so they never overlap and the
    // minimum picks out one curve at a time.
    const double seconds = 1.0, attack = 0.25, release = 0.4;

    const auto reference = [] (double x, double c)
    {
        const auto y = 0.5 - 0.5 * std::cos (pi * std::clamp (x, 0.0, 1.0));
        return std::pow (y, std::exp2 (2.5 * c));
    };

    // The two curves differ in each pair, so a voice that swapped them or used one for both would
    // miss the reference.
    const std::pair<float, float> curves[] = { { 0.0f, 1.0f }, { 1.0f, 0.0f }, { -1.0f, 0.5f }, { 0.5f, -1.0f } };
    for (auto [attackCurve, releaseCurve] : curves)
    {
        SCOPED_TRACE (testing::Message() << "attack curve " << attackCurve << ", release curve " << releaseCurve);
        auto s = dropSnapshot (0.0f, 0.0f, 1, (float) seconds, rate);
        s.attackTime = (float) attack;
        s.releaseTime = (float) release;
        s.attackCurve = attackCurve;
        s.releaseCurve = releaseCurve;

        DropVoice voice;
        startDropVoice (voice, 69, 1.0f, 0, false, 1);
        for (int64_t n = 0; voice.active; ++n)
        {
            const auto t = (double) n / rate;
            const auto x = t / attack, y = (seconds - t) / release;
            // The phase has to be read before the render call, which moves it on to the next
            // sample.
            const auto expected = 0.88 * std::min (reference (x, attackCurve), reference (y, releaseCurve))
                                * std::sin (2.0 * pi * voice.phase);
            const auto out = renderVoiceSample (voice, s, zeroTargets, rate, nullptr);

            // At the very ends the raised cosine is 1 - cos of almost 0, which single precision
            // resolves only to about 1e-7; a negative curve's small power magnifies that.
            if (x > 0.01 && y > 0.01)
            {
                ASSERT_NEAR (out, expected, 2e-5) << n;
            }
        }
    }
}

TEST (DropVoice, ReleaseIsAHalfCosineOfItsLength)
{
    const double rate = 48000.0;
    // A drop of 10 s keeps its own ending far away, and with no attack the level is already full
    // when the release starts, so the ramp is the only thing that changes it.
    auto s = dropSnapshot (0.0f, 0.0f, 1, 10.0f, rate);
    s.attackTime = 0.0f;

    DropVoice voice;
    startDropVoice (voice, 69, 1.0f, 0, false, 1);
    voice.phase = 0.25;
    for (int i = 0; i < 100; ++i)
        renderVoiceSample (voice, s, zeroTargets, rate, nullptr);

    const int64_t length = 576; // 12 ms
    releaseDropVoice (voice, length);
    releaseDropVoice (voice, 5); // an ongoing release keeps its ramp

    for (int64_t n = 0; n < length; ++n)
    {
        ASSERT_TRUE (voice.active);
        const auto phase = voice.phase;
        const auto out = renderVoiceSample (voice, s, zeroTargets, rate, nullptr);
        // Dividing by length - 1 puts gain 1 on the first sample and exactly 0 on sample 575, the
        // last one before the voice turns inactive.
        const auto g = 0.5 * std::cos (pi * (double) n / (double) (length - 1)) + 0.5;
        ASSERT_NEAR (out, 0.88 * g * std::sin (2 * pi * phase), 2e-5) << n;
    }
    EXPECT_FALSE (voice.active);
    // Rendering an ended voice is allowed and returns exact silence.
    EXPECT_EQ (renderVoiceSample (voice, s, zeroTargets, rate, nullptr), 0.0f);
}

TEST (DropVoice, NoiseDiffersPerNote)
{
    const auto s = dropSnapshot (0.0f, 0.0f, 1, 1.0f, 48000.0);
    // Both voices get the same last argument, 99, so their noise can differ only through the note
    // in the seed.
    DropVoice a, b;
    startDropVoice (a, 60, 1.0f, 4, false, 99);
    startDropVoice (b, 61, 1.0f, 4, false, 99);
    for (int i = 0; i < 1000; ++i)
    {
        renderVoiceSample (a, s, zeroTargets, 48000.0, nullptr);
        renderVoiceSample (b, s, zeroTargets, 48000.0, nullptr);
    }
    // The comparison comes after 1000 samples because an attack longer than zero starts at level
    // 0, where both voices would output the same silence.
    EXPECT_NE (renderVoiceSample (a, s, zeroTargets, 48000.0, nullptr),
               renderVoiceSample (b, s, zeroTargets, 48000.0, nullptr));
}
