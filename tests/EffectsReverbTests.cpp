// Reverb stage: the room table, parameter sends, predelay, bend and width.
#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "Reverb.h"

#include <cmath>
#include <random>

namespace
{
    // The framework reverb ramps its gains for 10 ms after preparation; tests that compare
    // wet signals start after this many samples of silence.
    constexpr size_t settle = 1000;

    // The same seed gives the same noise on every call, so two fixtures can be fed identical
    // input. The first `settle` entries stay zero and draw nothing from the generator; a length of
    // `settle` or less gives pure silence.
    std::vector<float> noiseAfterSilence (size_t length, unsigned seed)
    {
        std::mt19937 gen (seed);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        std::vector<float> v (length, 0.0f);
        for (size_t i = settle; i < length; ++i)
            v[i] = dist (gen);
        return v;
    }
}

TEST (EffectsReverb, RoomTable)
{
    const float sizes[] = { 0.12f, 0.18f, 0.15f, 0.28f, 0.34f, 0.42f, 0.55f, 0.66f, 0.73f, 0.82f, 0.90f, 0.98f };
    const float dampings[] = { 0.62f, 0.52f, 0.70f, 0.48f, 0.38f, 0.46f, 0.40f, 0.36f, 0.32f, 0.28f, 0.24f, 0.18f };

    for (int i = 0; i < 12; ++i)
    {
        EXPECT_FLOAT_EQ (getReverbRoom (i).size, sizes[i]) << i;
        EXPECT_FLOAT_EQ (getReverbRoom (i).damping, dampings[i]) << i;
        // Width rises linearly with the room index, from 0.45 at room 0 to 0.945 at room 11.
        EXPECT_NEAR (getReverbRoom (i).width, 0.45 + 0.045 * i, 1.0e-6) << i;
    }

    // Comparing addresses shows that an index outside 0 to 11 lands on the nearest end entry
    // itself, not on a copy or a wrapped room.
    EXPECT_EQ (&getReverbRoom (15), &getReverbRoom (11));
    EXPECT_EQ (&getReverbRoom (-1), &getReverbRoom (0));
}

TEST (EffectsReverb, SentParametersFollowRoomKnobsAndFlags)
{
    struct Case { int room; float size, decayNorm, sizeTarget; bool decayFlag, mixFlag; float width; float expectSize, expectDamp, expectWidth; };
    // Expected size is 0.65 x room size + 0.2 x size knob + 0.35 x decay, held to 1, with half the
    // size target added to the knob first. Room 6 with knob 0.2 and target 0.4 gives 0.65 x 0.55 +
    // 0.2 x 0.4 = 0.4375. Room 11 with both knobs full would reach 1.187.
    const Case cases[] = {
        { 11, 1.0f, 1.0f, 0.0f, false, false, 1.0f, 1.0f, 0.18f, 0.945f },                 // clamped to 1
        { 0, 0.35f, 0.545f, 0.0f, false, false, 1.0f, 0.078f + 0.07f + 0.19075f, 0.62f, 0.45f },
        { 6, 0.2f, 0.0f, 0.4f, true, true, 0.5f, 0.3575f + 0.08f, 0.3f, 0.36f },           // size + 0.2, damp knob, width x 0.5
        { 6, 0.2f, 0.0f, 0.0f, false, true, 2.0f, 0.3575f + 0.04f, 0.40f, 0.72f },         // width scale held to 1
    };

    for (const auto& c : cases)
    {
        EffectsFixture f;
        f.snapshot.reverbMix = 1.0f;
        f.snapshot.reverbRoom = c.room;
        f.snapshot.reverbSize = c.size;
        f.snapshot.reverbDecayNorm = c.decayNorm;
        f.snapshot.reverbDecayAlt = c.decayFlag;
        f.snapshot.reverbDamp = 0.3f;
        f.snapshot.reverbMixAlt = c.mixFlag;
        f.snapshot.reverbWidth = c.width;
        f.targets[11] = c.sizeTarget;

        // One silent sample is enough: the parameters are sent while a sample is processed,
        // whatever its level. The fresh fixture keeps one case's sent values from hiding a missing
        // send in the next.
        float l = 0.0f, r = 0.0f;
        f.process (l, r);
        EXPECT_TRUE (f.state.reverbParamsSent);
        EXPECT_NEAR (f.state.sentRoomSize, c.expectSize, 1.0e-5) << c.room;
        EXPECT_NEAR (f.state.sentDamping, c.expectDamp, 1.0e-6);
        EXPECT_NEAR (f.state.sentWidth, c.expectWidth, 1.0e-6);

        // The sent values kept in the state must match what the reverb really holds. The reverb
        // gives wet signal only, because the chain blends in the dry part itself.
        const auto& p = f.state.reverb.getParameters();
        EXPECT_FLOAT_EQ (p.roomSize, f.state.sentRoomSize);
        EXPECT_EQ (p.wetLevel, 1.0f);
        EXPECT_EQ (p.dryLevel, 0.0f);
        EXPECT_EQ (p.freezeMode, 0.0f);
    }
}

TEST (EffectsReverb, ChangingOnlyTheMixNeverResendsParameters)
{
    EffectsFixture f;
    f.snapshot.reverbMix = 0.5f;
    float l = 0.1f, r = 0.1f;
    // This first sample does the initial send, so the mark set below can only be lost to a later
    // one.
    f.process (l, r);

    // Mark the reverb's parameters: a re-send would overwrite the mark.
    auto marked = f.state.reverb.getParameters();
    marked.roomSize = 0.123f;
    // The mark goes straight into the reverb and leaves the state's sent values as they were, so
    // the chain still sees nothing new to send.
    f.state.reverb.setParameters (marked);

    for (float mix : { 0.8f, 0.2f, 1.0f })
    {
        f.snapshot.reverbMix = mix;
        f.process (l, r);
        EXPECT_EQ (f.state.reverb.getParameters().roomSize, 0.123f);
    }

    f.targets[5] = 0.5f;    // "Reverb Mix" modulation alone: still nothing sent
    f.process (l, r);
    EXPECT_EQ (f.state.reverb.getParameters().roomSize, 0.123f);

    // The counter-check: a changed size must overwrite the mark, or the checks above would also
    // pass if nothing were ever sent again.
    f.snapshot.reverbSize = 0.9f;
    f.process (l, r);
    EXPECT_NE (f.state.reverb.getParameters().roomSize, 0.123f);
}

TEST (EffectsReverb, MixZeroFreezesTheTail)
{
    EffectsFixture f;
    f.snapshot.reverbMix = 1.0f;
    const auto in = noiseAfterSilence (4000, 1);
    f.run (in, in);

    // Bypassed: the output is the input, and the tail resumes where it stood.
    EffectsFixture reference;
    // The reference gets the same noise but no bypassed stretch. Had the reverb kept running on
    // the 3000 bypassed samples, its tail would be further decayed and the exact comparison at the
    // end would fail.
    reference.snapshot.reverbMix = 1.0f;
    reference.run (in, in);

    f.snapshot.reverbMix = 0.0f;
    const auto silence = std::vector<float> (3000, 0.0f);
    EXPECT_EQ (f.run (silence, silence).first, silence);

    f.snapshot.reverbMix = 1.0f;
    EXPECT_EQ (f.run (silence, silence).first, reference.run (silence, silence).first);
}

TEST (EffectsReverb, PredelayShiftsTheWetSignal)
{
    // 0.5 s at 48 kHz is 24000 samples; 0 s still delays by one sample.
    struct Case { float predelay; size_t shift; };
    for (const auto& c : { Case { 0.5f, 24000 }, Case { 0.0f, 1 }, Case { 0.01f, 480 } })
    {
        EffectsFixture delayed, direct;
        delayed.snapshot.reverbMix = direct.snapshot.reverbMix = 1.0f;
        delayed.snapshot.reverbRoomAlt = true;
        delayed.snapshot.reverbPredelay = c.predelay;

        const auto in = noiseAfterSilence (settle + 2000, 2);
        // The extra zeros leave room for the delayed output, so a[i + shift] stays in range up to
        // the last input sample. Both fixtures get the same padded input.
        std::vector<float> padded (in.size() + c.shift, 0.0f);
        std::copy (in.begin(), in.end(), padded.begin());

        const auto a = delayed.run (padded, padded).first;
        const auto b = direct.run (padded, padded).first;

        // The gain ramp after preparation is tied to the time since the start, not to the signal,
        // so a shifted copy matches only if all the noise comes after the ramp: 10 ms is 480
        // samples, under the 1000 of `settle`.
        for (size_t i = settle; i < in.size(); ++i)
            ASSERT_NEAR (a[i + c.shift], b[i], 1.0e-6f) << "predelay " << c.predelay << " sample " << i;
    }
}

TEST (EffectsReverb, WidthZeroGivesAMonoWetSignal)
{
    EffectsFixture f;
    f.snapshot.reverbMix = 0.5f;
    f.snapshot.reverbMixAlt = true;
    f.snapshot.reverbWidth = 0.0f;

    // Noise on the left alone makes the inputs as unequal as possible, so equal wet sides must
    // come from the width setting and not from a mono input.
    const auto inL = noiseAfterSilence (6000, 3);
    const auto inR = std::vector<float> (inL.size(), 0.0f);
    const auto out = f.run (inL, inR);

    // out = in + (wet - in) / 2, so the wet part is out x 2 - in; the dry keeps its image.
    for (size_t i = settle; i < inL.size(); ++i)
        ASSERT_NEAR (2.0f * out.first[i] - inL[i], 2.0f * out.second[i] - inR[i], 1.0e-6f) << i;
}

TEST (EffectsReverb, BendPhaseRunsOnlyWhileActive)
{
    EffectsFixture up, down;
    up.snapshot.reverbMix = down.snapshot.reverbMix = 1.0f;
    up.snapshot.reverbSizeAlt = down.snapshot.reverbSizeAlt = true;
    up.snapshot.reverbBend = 12.0f;
    down.snapshot.reverbBend = -12.0f;

    // 13000 samples move the phase by about 0.108, well short of a full cycle, so the expected
    // value needs no wrapping.
    const auto in = noiseAfterSilence (settle + 12000, 4);
    up.run (in, in);
    down.run (in, in);

    // Either sign advances the phase at 0.4 Hz.
    const double expectedPhase = (double) in.size() * 0.4 / 48000.0;
    // The 0.4 Hz follows from the bend's size: 0.1 + 0.025 x 12. The sign must drop out, or the
    // two phases would differ.
    EXPECT_NEAR (up.state.bendPhase, expectedPhase, 1.0e-9);
    EXPECT_NEAR (down.state.bendPhase, expectedPhase, 1.0e-9);

    // A bend of 0.01 or less, or without its flag, leaves the phase alone.
    EffectsFixture off;
    off.snapshot.reverbMix = 1.0f;
    off.snapshot.reverbSizeAlt = true;
    // The value sits exactly on the threshold, which shows that the bend has to exceed 0.01 to
    // run.
    off.snapshot.reverbBend = 0.01f;
    off.run (in, in);
    EXPECT_EQ (off.state.bendPhase, 0.0);
}

TEST (EffectsReverb, BendLineReadInterpolatesAndWraps)
{
    std::vector<float> line { 0.0f, 1.0f, 2.0f, 3.0f };
    // The delay counts back from the given index: 2 - 0.5 = 1.5, halfway between the entries 1 and
    // 2.
    EXPECT_FLOAT_EQ (readBendLine (line, 2, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ (readBendLine (line, 0, 0.25f), 0.75f);    // between 3 and the wrapped 0
    // A delay longer than the line wraps more than once: 1 - 6 = -5, and adding 4 twice gives
    // index 3.
    EXPECT_FLOAT_EQ (readBendLine (line, 1, 6.0f), 3.0f);
}
