/*
 * Checks how raw parameter atomics become a ParameterSnapshot. FakeParameters owns one atomic for
 * each engine parameter and points a RawParameterValues at them; a test stores plain values by ID,
 * then capture runs fillParameterSnapshot and returns the result. The expectations pin the ranges,
 * rounding, tempo handling and derived coefficients, and which parameters are ignored while the
 * mewlark flag is off. The last test takes the same path through a real QuiboltAudioProcessor.
 */
#include <gtest/gtest.h>

#include "ParameterSnapshot.h"
#include "RawParameterValues.h"
#include "QuiboltAudioProcessor.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace
{
    /** Stand-in for the parameter state: one atomic per engine parameter, bound by ID. */
    struct FakeParameters
    {
        // forEach passes each pointer by reference, so assigning to it binds raw to a slot of
        // store. Both raw and byId then point into this same object; the atomics make the struct
        // non-copyable, which keeps those pointers from ending up in a copy.
        FakeParameters()
        {
            int index = 0;
            raw.forEach ([this, &index] (const char* id, std::atomic<float>*& value)
                         {
                             value = &store[(size_t) index];
                             byId[id] = value;
                             ++index;
                         });
        }

        void set (const std::string& id, float value)
        {
            // An assertion here leaves set, not the calling test. It must come before the lookup
            // below, because operator[] would insert a null pointer for an unknown ID and the
            // store would then dereference it.
            ASSERT_TRUE (byId.count (id) == 1) << id;
            byId[id]->store (value);
        }

        ParameterSnapshot capture (bool mewlark, double rate = 48000.0, double bpm = 120.0) const
        {
            ParameterSnapshot s;
            s.waveform = 99; // must be reset by the capture
            // With mewlark false the filterMix parameter is not read, so this 0.9 would survive
            // into the result if the fill did not put the defaults back first.
            s.filterMix = 0.9f;
            fillParameterSnapshot (s, raw, mewlark, rate, bpm);
            return s;
        }

        // The slots start at zero, so a parameter that a test does not set is captured as 0 and
        // then clamped, not taken from its default.
        std::array<std::atomic<float>, RawParameterValues::count> store {};
        std::map<std::string, std::atomic<float>*> byId;
        RawParameterValues raw;
    };

    // Reference for fields that a capture is expected to leave unread.
    const ParameterSnapshot defaults {};
}

// The two fields are moved off their defaults first, so the test also shows that the fill resets a
// used snapshot. The mewlark flag comes from the argument and is therefore true even with nothing
// bound.
TEST (ParameterSnapshot, UnboundValuesKeepTheDefaults)
{
    RawParameterValues unbound;
    ParameterSnapshot s;
    s.waveform = 7;
    s.delayMix = 1.0f;
    fillParameterSnapshot (s, unbound, true, 48000.0, 120.0);

    EXPECT_EQ (s.waveform, 0);
    EXPECT_FLOAT_EQ (s.delayMix, 0.0f);
    EXPECT_FLOAT_EQ (s.dropTimeSeconds, 2.43f);
    // This is the field's own default. Computing it from a decay of 1.8 s would give ln 18 / ln
    // 200, about 0.5455, which the float comparison would reject.
    EXPECT_FLOAT_EQ (s.reverbDecayNorm, 0.545f);
    EXPECT_TRUE (s.stepSync);
    EXPECT_EQ (s.lfo4Division, 8);
    EXPECT_TRUE (s.mewlarkModeEnabled);
}

// Both captures read the same stored values, so any difference between them comes from the mewlark
// flag alone.
TEST (ParameterSnapshot, QuiboltReadsOnlyDropEnvelopeAndOutput)
{
    FakeParameters p;
    p.set ("waveform", 12.0f);
    p.set ("filterMix", 1.0f);
    p.set ("delayMix", 0.8f);
    p.set ("reverbMix", 0.7f);
    p.set ("lfo1Depth", 1.0f);
    p.set ("grainSpacing", 250.0f);
    p.set ("stepSync", 0.0f);
    p.set ("outputGain", -3.0f);

    const auto quibolt = p.capture (false);
    EXPECT_EQ (quibolt.waveform, 9); // a stored cat sample plays "Harmonic 3"
    EXPECT_FALSE (quibolt.mewlarkModeEnabled);
    EXPECT_FLOAT_EQ (quibolt.filterMix, defaults.filterMix);
    EXPECT_FLOAT_EQ (quibolt.delayMix, defaults.delayMix);
    EXPECT_FLOAT_EQ (quibolt.reverbMix, defaults.reverbMix);
    EXPECT_FLOAT_EQ (quibolt.lfo1Depth, defaults.lfo1Depth);
    EXPECT_FLOAT_EQ (quibolt.grainSpacing, defaults.grainSpacing);
    // The stored value is 0 and the default is true, so true here means that the parameter was not
    // read.
    EXPECT_TRUE (quibolt.stepSync);
    EXPECT_FLOAT_EQ (quibolt.outputGain, -3.0f);

    const auto mewlark = p.capture (true);
    EXPECT_EQ (mewlark.waveform, 12);
    EXPECT_FLOAT_EQ (mewlark.filterMix, 1.0f);
    EXPECT_FLOAT_EQ (mewlark.delayMix, 0.8f);
    EXPECT_FLOAT_EQ (mewlark.grainSpacing, 250.0f);
    EXPECT_FALSE (mewlark.stepSync);

    // The upper limit of the waveform depends on the flag: 35 becomes 29 with it on, while 12
    // became 9 with it off.
    p.set ("waveform", 35.0f);
    EXPECT_EQ (p.capture (true).waveform, 29);
}

namespace
{
    // One row of the range table. Exactly one of the two member pointers is set, and the test loop
    // uses that to choose between a float and an integer comparison.
    struct ClampCase
    {
        const char* id;
        float value;
        float expected;
        float ParameterSnapshot::* floatField;
        int ParameterSnapshot::* intField;
    };

    ClampCase floatCase (const char* id, float v, float e, float ParameterSnapshot::* f) { return { id, v, e, f, nullptr }; }
    // The expected integer travels as a float and is cast back in the loop; values this small
    // convert exactly.
    ClampCase intCase (const char* id, float v, int e, int ParameterSnapshot::* f) { return { id, v, (float) e, nullptr, f }; }
}

TEST (ParameterSnapshot, ClampsAndRoundsToTheEngineRanges)
{
    using S = ParameterSnapshot;
    // Integer fields are rounded before they are clamped: filterType 7.6 rounds to 8 and is then
    // limited to 7. The rows for startPitch 70, endPitch -90 and dropTime 40 expect the value
    // unchanged. lfo2Division accepts 19, whereas delayDivisionR stops at 18.
    const ClampCase cases[] = {
        floatCase ("releaseTime", 0.001f, 0.01f, &S::releaseTime),
        floatCase ("releaseTime", 9.0f, 5.0f, &S::releaseTime),
        floatCase ("attackTime", 0.0f, 0.0f, &S::attackTime),
        floatCase ("attackTime", 3.0f, 2.0f, &S::attackTime),
        floatCase ("outputGain", 20.0f, 6.0f, &S::outputGain),
        floatCase ("outputGain", -60.0f, -24.0f, &S::outputGain),
        floatCase ("startPitch", 70.0f, 70.0f, &S::startPitch),
        floatCase ("endPitch", -90.0f, -90.0f, &S::endPitch),
        floatCase ("dropTime", 40.0f, 40.0f, &S::dropTimeSeconds),
        floatCase ("curve", 3.0f, 1.0f, &S::curve),
        floatCase ("attackCurve", 0.4f, 0.4f, &S::attackCurve),
        floatCase ("releaseCurve", -3.0f, -1.0f, &S::releaseCurve),
        floatCase ("limiterAmount", -1.0f, 0.0f, &S::limiterAmount),
        floatCase ("delayFeedback", 1.0f, 0.95f, &S::delayFeedback),
        floatCase ("filterCutoff", 5.0f, 20.0f, &S::filterCutoff),
        floatCase ("filterAutoModRate", -20.0f, -13.0f, &S::filterAutoModRate),
        floatCase ("reverbWidth", 3.0f, 2.0f, &S::reverbWidth),
        floatCase ("lfo3Rate", 0.0f, 0.02f, &S::lfo3Rate),
        floatCase ("modEnvRelease", 0.0f, 0.005f, &S::modEnvRelease),
        floatCase ("stepRate", 50.0f, 30.0f, &S::stepRate),
        floatCase ("grainDensity", 10.0f, 25.0f, &S::grainDensity),
        intCase ("limiterMode", 0.5f, 0, &S::limiterMode), // halves to even
        intCase ("limiterMode", 1.5f, 2, &S::limiterMode),
        intCase ("limiterMode", 7.0f, 2, &S::limiterMode),
        intCase ("octave", -5.0f, -3, &S::octave),
        intCase ("octave", 2.4f, 2, &S::octave),
        intCase ("dropShape", 9.0f, 5, &S::dropShape),
        intCase ("filterType", 7.6f, 7, &S::filterType),
        intCase ("delayDivisionR", 19.0f, 18, &S::delayDivisionR),
        intCase ("reverbRoom", 12.0f, 11, &S::reverbRoom),
        intCase ("lfo2Division", 19.0f, 19, &S::lfo2Division),
        intCase ("lfo2Division", 22.0f, 19, &S::lfo2Division),
        intCase ("modEnvTarget", 30.0f, 26, &S::modEnvTarget),
        intCase ("stepTarget", -4.0f, 0, &S::stepTarget),
    };

    for (const auto& c : cases)
    {
        // A fresh set for each row keeps a value stored by one row from reaching the next. The
        // capture needs mewlark true, since many of these fields otherwise stay at their defaults.
        FakeParameters p;
        p.set (c.id, c.value);
        const auto s = p.capture (true);
        if (c.floatField != nullptr)
            EXPECT_FLOAT_EQ (s.*(c.floatField), c.expected) << c.id << " = " << c.value;
        else
            EXPECT_EQ (s.*(c.intField), (int) c.expected) << c.id << " = " << c.value;
    }
}

// The exponent is 2^(2.5 x curve), taken after clamping: a curve of 3 counts as 1 and gives 2^2.5,
// about 5.66, where the unclamped value would give about 181. A curve of -0.4 gives 2^-1 = 0.5.
TEST (ParameterSnapshot, CurveExponentFollowsTheClampedCurve)
{
    FakeParameters p;
    p.set ("curve", 3.0f);
    EXPECT_NEAR (p.capture (false).curveExponent, std::pow (2.0, 2.5), 1e-5);
    p.set ("curve", -0.4f);
    EXPECT_NEAR (p.capture (false).curveExponent, std::pow (2.0, -1.0), 1e-6);
}

TEST (ParameterSnapshot, AnLfoCannotTargetItsOwnRate)
{
    struct Case { const char* id; float value; int expected; int ParameterSnapshot::* field; };
    // The targets that become 0 are 12, 13, 20 and 21 for LFOs 1 to 4. Each is paired with a
    // neighbouring number that must pass, so a shifted check would show up. Other values are
    // clamped to 0..26.
    const Case cases[] = {
        { "lfo1Target", 12.0f, 0, &ParameterSnapshot::lfo1Target },
        { "lfo1Target", 13.0f, 13, &ParameterSnapshot::lfo1Target },
        { "lfo2Target", 13.0f, 0, &ParameterSnapshot::lfo2Target },
        { "lfo2Target", 12.0f, 12, &ParameterSnapshot::lfo2Target },
        { "lfo3Target", 20.0f, 0, &ParameterSnapshot::lfo3Target },
        { "lfo3Target", 21.0f, 21, &ParameterSnapshot::lfo3Target },
        { "lfo4Target", 21.0f, 0, &ParameterSnapshot::lfo4Target },
        { "lfo4Target", 40.0f, 26, &ParameterSnapshot::lfo4Target },
        { "lfo4Target", -3.0f, 0, &ParameterSnapshot::lfo4Target },
    };

    for (const auto& c : cases)
    {
        FakeParameters p;
        p.set (c.id, c.value);
        EXPECT_EQ (p.capture (true).*(c.field), c.expected) << c.id << " = " << c.value;
    }
}

TEST (ParameterSnapshot, PolarityIsRoundedAndSwitchesAreHalfway)
{
    FakeParameters p;
    // The value is rounded and must then equal 1: 1.4 rounds to 1 and is true, but 2.0 is false.
    const std::pair<float, bool> polarity[] = { { 0.4f, false }, { 0.6f, true }, { 1.4f, true }, { 2.0f, false } };
    for (auto [value, unipolar] : polarity)
    {
        p.set ("lfo1Polarity", value);
        EXPECT_EQ (p.capture (true).lfo1Polarity, unipolar) << value;
    }

    // Switches compare against 0.5 instead. Rounding halves to even would turn 0.5 into 0, and 2.0
    // has to count as on.
    const std::pair<float, bool> switches[] = { { 0.49f, false }, { 0.5f, true }, { 2.0f, true } };
    for (auto [value, on] : switches)
    {
        p.set ("delayPingPong", value);
        EXPECT_EQ (p.capture (true).delayPingPong, on) << value;
    }
}

// Division 6 is one beat, so the time is 60 / bpm. A tempo of 0 falls back to 120 and gives 0.5 s,
// 1000 is limited to 400 and gives 0.15 s, and 10 is raised to 20 and gives 3 s.
TEST (ParameterSnapshot, SyncedDropTimeUsesTheClampedTempo)
{
    FakeParameters p;
    p.set ("dropSync", 1.0f);
    p.set ("dropDivision", 6.0f); // "1/4"
    p.set ("dropTime", 3.0f);

    EXPECT_NEAR (p.capture (false, 48000.0, 120.0).dropTimeSeconds, 0.5, 1e-7);
    EXPECT_NEAR (p.capture (false, 48000.0, 0.0).dropTimeSeconds, 0.5, 1e-7);
    EXPECT_NEAR (p.capture (false, 48000.0, 1000.0).dropTimeSeconds, 0.15, 1e-7);
    EXPECT_NEAR (p.capture (false, 48000.0, 10.0).dropTimeSeconds, 3.0, 1e-6);

    p.set ("dropSync", 0.0f);
    EXPECT_FLOAT_EQ (p.capture (false).dropTimeSeconds, 3.0f);
}

TEST (ParameterSnapshot, DivisionsFollowTheTable)
{
    // Lengths in beats by division index. They do not simply grow with the index: 13 to 18 are
    // lengths in thirds of a beat, and the shortest, 0.0625, comes last.
    const double beats[20] = { 0.125, 1.0 / 6, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 1, 2, 4, 8, 16, 32, 64,
                               4.0 / 3, 8.0 / 3, 16.0 / 3, 32.0 / 3, 64.0 / 3, 128.0 / 3, 0.0625 };
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_DOUBLE_EQ (divisionToBeats (i), beats[i]) << i;
        EXPECT_DOUBLE_EQ (divisionToSeconds (i, 90.0), 60.0 / 90.0 * beats[i]) << i;
    }

    // Indices outside 0..19 are clamped to the nearest end: 25 acts as 19 and gives 0.0625 x 0.5
    // s, and -3 acts as 0 and gives 0.125 x 0.5 s.
    EXPECT_DOUBLE_EQ (divisionToSeconds (19, 120.0), 0.03125);
    EXPECT_DOUBLE_EQ (divisionToSeconds (25, 120.0), 0.03125);
    EXPECT_DOUBLE_EQ (divisionToSeconds (-3, 120.0), 0.0625);

    // Zero, negative and non-finite tempos are replaced by 120 and not clamped; clamping 0 to the
    // lower limit of 20 would give 3 s. Positive finite tempos are clamped to 20..400.
    const auto quarterAt120 = 0.5;
    EXPECT_DOUBLE_EQ (divisionToSeconds (6, 0.0), quarterAt120);
    EXPECT_DOUBLE_EQ (divisionToSeconds (6, -50.0), quarterAt120);
    EXPECT_DOUBLE_EQ (divisionToSeconds (6, std::numeric_limits<double>::quiet_NaN()), quarterAt120);
    EXPECT_DOUBLE_EQ (divisionToSeconds (6, std::numeric_limits<double>::infinity()), quarterAt120);
    EXPECT_DOUBLE_EQ (divisionToSeconds (6, 1000.0), 60.0 / 400.0);
    EXPECT_DOUBLE_EQ (divisionToSeconds (6, 5.0), 60.0 / 20.0);
}

TEST (ParameterSnapshot, ReverbDecayNormIsLogarithmic)
{
    FakeParameters p;
    // The norm is ln(decay / 0.1) / ln 200, which maps 0.1..20 s to 0..1. A decay of 1.8 s gives
    // ln 18 / ln 200, and values outside the range land on 0 or 1.
    const std::pair<float, double> cases[] = { { 1.8f, std::log (18.0) / std::log (200.0) }, { 20.0f, 1.0 },
                                               { 0.1f, 0.0 }, { 40.0f, 1.0 }, { 0.01f, 0.0 } };
    for (auto [decay, norm] : cases)
    {
        p.set ("reverbDecay", decay);
        EXPECT_NEAR (p.capture (true).reverbDecayNorm, norm, 1e-5) << decay;
    }
}

TEST (ParameterSnapshot, SmoothingCoefficientIsA35MillisecondPole)
{
    FakeParameters p;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        EXPECT_NEAR (p.capture (false, rate).smoothingCoefficient, 1.0 - std::exp (-1.0 / (rate * 0.035)), 1e-8) << rate;

    // Rates of 1000 and 0 both get the coefficient for 44100. The plain formula would give about
    // 0.028 for the first and would divide by zero for the second.
    const auto at44k = 1.0 - std::exp (-1.0 / (44100.0 * 0.035));
    EXPECT_NEAR (p.capture (false, 1000.0).smoothingCoefficient, at44k, 1e-8);
    EXPECT_NEAR (p.capture (false, 0.0).smoothingCoefficient, at44k, 1e-8);
}

TEST (ParameterSnapshot, ProcessorCapturesTheBoundParameters)
{
    QuiboltAudioProcessor processor;
    auto* gain = processor.getParameterState().getParameter ("outputGain");
    ASSERT_NE (gain, nullptr);
    // The parameter takes a normalised value, so -3 dB goes to 0..1 and back before it is
    // captured; the tolerance of 1e-3 below leaves room for that round trip.
    gain->setValueNotifyingHost (gain->convertTo0to1 (-3.0f));

    ParameterSnapshot s;
    processor.captureParameterSnapshot (s);
    EXPECT_NEAR (s.outputGain, -3.0f, 1e-3);
    EXPECT_EQ (s.mewlarkModeEnabled, processor.isMewlarkModeEnabled());
}
