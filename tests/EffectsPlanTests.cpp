// The chain's per-block plan and its kept coefficients: a setting or a modulation target that
// moves must take effect on the very next sample, also when it returns to an earlier value.
#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "Filter.h"

#include <algorithm>
#include <cmath>

namespace
{
    struct Segment
    {
        int type;
        float cutoff;       // the snapshot's cutoff
        float cutoffTarget; // targets[1], and targets[24] for the vowel
        float resonanceTarget;
        int samples;
    };

    // The filter alone, worked out afresh for every sample from the library's coefficient
    // function and the recurrences written out here.
    struct FilterModel
    {
        float stage1[2][2] {}, stage2[2][2] {}, formant1[2][2] {}, formant2[2][2] {};

        static float biquad (float x, float* s, const BiquadCoefficients& c)
        {
            const float y = c.b0 * x + s[0];
            s[0] = c.b1 * x - c.a1 * y + s[1];
            s[1] = c.b2 * x - c.a2 * y;
            return y;
        }

        float process (int side, float x, const Segment& g, float drive, float resonance, double rate)
        {
            const float k = 1.0f + 9.0f * drive;
            const float sat = std::tanh (k * x) / std::max (std::tanh (k), 0.001f);
            const float exponent = 4.0f * (g.cutoffTarget + (g.type == 7 ? g.cutoffTarget : 0.0f));
            const float cutoff = juce::jlimit (20.0f, 20000.0f, std::exp2 (exponent) * g.cutoff);
            const float r = juce::jlimit (0.0f, 1.0f, 0.5f * g.resonanceTarget + resonance);
            float wet;

            if (g.type == 7)
            {
                const float a = juce::jlimit (0.0f, 1.0f, std::log (cutoff / 20.0f) / std::log (1000.0f));
                const auto c1 = biquadCoefficients (1, juce::jlimit (80.0f, 8000.0f, 540.0f * a + 280.0f),
                                                    juce::jlimit (0.25f, 18.0f, 9.0f * r + 3.0f), rate);
                const auto c2 = biquadCoefficients (1, juce::jlimit (120.0f, 12000.0f, 1700.0f * a + 900.0f),
                                                    12.0f * r + 4.0f, rate);
                wet = juce::jlimit (-2.0f, 2.0f, 0.72f * biquad (sat, formant1[side], c1) + 0.56f * biquad (sat, formant2[side], c2));
            }
            else
            {
                const auto c = biquadCoefficients (g.type % 3, cutoff, 0.707f + 15.0f * r, rate);
                wet = biquad (sat, stage1[side], c);
                if (g.type >= 3)
                    wet = biquad (wet, stage2[side], c);
            }

            return x + (wet - x) * 1.0f;
        }
    };
}

TEST (EffectsPlan, FilterCoefficientsFollowEverySettingAndTargetChange)
{
    // Each segment is a block with its own plan; the cut-off target also moves within one.
    const Segment segments[] = {
        { 0, 1200.0f,  0.0f,  0.0f, 40 },
        { 0, 1200.0f, -0.3f,  0.0f, 3 },
        { 0, 1200.0f,  0.0f,  0.0f, 1 },    // back to the first coefficients
        { 2, 1200.0f,  0.0f,  0.0f, 20 },   // same frequency and q, another type
        { 3, 1200.0f,  0.0f,  0.0f, 20 },   // the low-pass coefficients again, four poles
        { 3, 1200.0f,  0.0f,  0.6f, 5 },    // the resonance target alone
        { 3, 3000.0f,  0.0f,  0.6f, 5 },    // the snapshot's cut-off alone
        { 7, 3000.0f,  0.0f,  0.0f, 20 },   // vowel formants
        { 7, 3000.0f, -0.2f,  0.0f, 2 },
        { 7, 3000.0f,  0.0f,  0.3f, 2 },
        { 1,  500.0f,  0.1f,  0.0f, 20 },
    };

    EffectsFixture f;
    f.snapshot.filterMix = 1.0f;
    f.snapshot.filterDrive = 0.2f;
    f.snapshot.filterResonance = 0.3f;

    FilterModel model;
    int n = 0;

    for (const auto& g : segments)
    {
        f.snapshot.filterType = g.type;
        f.snapshot.filterCutoff = g.cutoff;
        EffectsPlan plan;
        prepareEffectsPlan (plan, f.snapshot, EffectsFixture::rate, EffectsFixture::bpm);

        for (int i = 0; i < g.samples; ++i, ++n)
        {
            f.targets[1] = f.targets[24] = g.cutoffTarget;
            f.targets[23] = g.resonanceTarget;

            // A mono input on even samples, two different sides on odd ones.
            const float inL = 0.8f * std::sin (0.37f * (float) n);
            const float inR = (n % 2 == 0) ? inL : -0.6f * inL + 0.1f;
            float left = inL, right = inR;
            processEffectsSample (left, right, plan, f.snapshot, f.targets.data(), f.state);

            // The recurrences are the same in float; the margin only allows another rounding order.
            EXPECT_NEAR (left, model.process (0, inL, g, 0.2f, 0.3f, EffectsFixture::rate), 1.0e-5) << "sample " << n;
            EXPECT_NEAR (right, model.process (1, inR, g, 0.2f, 0.3f, EffectsFixture::rate), 1.0e-5) << "sample " << n;
        }
    }
}
