/*
 * Drives a stereo sample through a tanh saturator and then a two- or four-pole filter, a comb or a
 * pair of vowel formants, and blends the result with the dry input. The plan holds what the
 * snapshot decides, and processFilterStage adds the modulation targets to it on each sample.
 * Filter memories, the comb's write index, cached coefficients and the auto-mod's phase persist in
 * EffectsState between calls. The auto-mod moves either by single steps inside the stage or by a
 * whole idle block at once, and both ways draw held values from the same generator.
 */
#include "Filter.h"

#include "EffectsState.h"
#include "ModulationState.h"
#include "ParameterSnapshot.h"
#include "PhaseWrap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr float activeThreshold = 1.0e-5f;

    inline float finiteOrZero (float x) noexcept
    {
        return std::isfinite (x) ? x : 0.0f;
    }

    // Bit for bit, so that a signed zero or a NaN is never taken for the other side's value.
    inline bool sameBits (float a, float b) noexcept
    {
        // With == a 0.0f would match a -0.0f, and a NaN would not even match itself. Copying the
        // bytes reads the bits without breaking the aliasing rules.
        uint32_t x, y;
        std::memcpy (&x, &a, sizeof (x));
        std::memcpy (&y, &b, sizeof (y));
        return x == y;
    }

    // Advances the auto-mod by one sample and returns its value (before the amount).
    float stepAutoMod (const FilterPlan& plan, EffectsState& state) noexcept
    {
        const double oldPhase = state.autoModPhase;
        state.autoModPhase = wrapPhaseToUnit (oldPhase + plan.autoModStep);

        // The step is not negative, so a phase that comes out lower has wrapped: 0.98 + 0.05
        // becomes 0.03. Shape 4 draws a new held value at that moment and keeps it for the rest of
        // the cycle.
        if (plan.autoModShape == 4 && oldPhase > state.autoModPhase)
            state.autoModHeld = nextEffectsRandom (state.effectsRandomState);

        return lfoShape (plan.autoModShape, state.autoModPhase, state.autoModHeld);
    }
}

//==============================================================================
BiquadCoefficients biquadCoefficients (int type, float frequency, float q, double sampleRate) noexcept
{
    const float rate = (float) sampleRate;
    // At 44100 Hz the ceiling is 19845 Hz, so a cutoff of 20000 is lowered to stay under half the
    // rate. The inner max keeps the upper limit from falling below the lower one at very low
    // rates.
    const float f = juce::jlimit (20.0f, std::max (20.0f, 0.45f * rate), frequency);
    const float w = juce::MathConstants<float>::twoPi * f / rate;
    const float cosW = std::cos (w);
    const float alpha = std::sin (w) / (2.0f * juce::jlimit (0.25f, 18.0f, q));
    const float invA0 = 1.0f / (1.0f + alpha);

    BiquadCoefficients c;

    switch (type)
    {
        case 1:
            c.b0 = alpha;
            c.b1 = 0.0f;
            c.b2 = -alpha;
            break;

        case 2:
            c.b0 = (1.0f + cosW) * 0.5f;
            c.b1 = -(1.0f + cosW);
            c.b2 = c.b0;
            break;

        // Type 0 lands here, as does a type without a case of its own.
        default:
            c.b0 = (1.0f - cosW) * 0.5f;
            c.b1 = 1.0f - cosW;
            c.b2 = c.b0;
            break;
    }

    // Dividing by a0 = 1 + alpha here, once per change of inputs, spares processBiquad a division
    // per sample.
    c.b0 *= invA0;
    c.b1 *= invA0;
    c.b2 *= invA0;
    c.a1 = -2.0f * cosW * invA0;
    c.a2 = (1.0f - alpha) * invA0;
    return c;
}

const BiquadCoefficients& cachedBiquadCoefficients (BiquadCache& cache, int type, float frequency, float q,
                                                    double sampleRate) noexcept
{
    // Compares exactly, so the smallest move of a modulated cutoff is followed. The type starts at
    // -1, which makes the first real request a miss. The returned reference points into the cache,
    // so the next miss on the same cache overwrites what it refers to.
    if (type != cache.type || frequency != cache.frequency || q != cache.q || sampleRate != cache.rate)
    {
        cache.type = type;
        cache.frequency = frequency;
        cache.q = q;
        cache.rate = sampleRate;
        cache.coefficients = biquadCoefficients (type, frequency, q, sampleRate);
    }

    return cache.coefficients;
}

float processBiquad (float x, float* s, const BiquadCoefficients& c) noexcept
{
    // The order matters: the output needs the old s[0], and the new s[0] needs the old s[1], so
    // s[1] is replaced last.
    const float y = c.b0 * x + s[0];
    s[0] = c.b1 * x - c.a1 * y + s[1];
    s[1] = c.b2 * x - c.a2 * y;
    return finiteOrZero (y);
}

float nextEffectsRandom (uint32_t& state) noexcept
{
    // The multiplication is meant to overflow, and unsigned arithmetic wraps modulo 2^32. The
    // shift drops the low bits, which repeat soonest in such a generator. The remaining
    // 0..16777215 divided by 8388607.5 spans 0..2, hence the - 1.
    state = state * 1664525u + 1013904223u;
    return (float) ((double) (state >> 8) / 8388607.5 - 1.0);
}

bool isFilterAutoModRunning (const ParameterSnapshot& snapshot) noexcept
{
    // The mix counts because the stage is not called with the mix off, so the phase stands still
    // then and an idle block must leave it alone too.
    return snapshot.filterMix > activeThreshold
        && snapshot.filterCutoffAlt
        && snapshot.filterAutoModAmount > activeThreshold;
}

double filterAutoModRateHz (const ParameterSnapshot& snapshot, double bpm) noexcept
{
    if (! snapshot.filterResonanceAlt)
        return 0.0;

    const float v = snapshot.filterAutoModRate;

    // One field carries two units: from 0 up it is a rate in Hz, below -0.01 a note division
    // stored as minus (index + 1). A value of -3 gives index 2, and the rate is one over that
    // division's length in seconds. Values between -0.01 and 0 fall through and give 0 Hz.
    if (v < -0.01f)
    {
        const int index = juce::jlimit (0, 12, (int) std::nearbyint (-v) - 1);
        return 1.0 / std::max (divisionToSeconds (index, bpm), 0.001);
    }

    return std::max ((double) v, 0.0);
}

int filterAutoModShape (const ParameterSnapshot& snapshot) noexcept
{
    return snapshot.filterDriveAlt ? snapshot.filterAutoModShape : 0;
}

//==============================================================================
void prepareFilterPlan (FilterPlan& plan, const ParameterSnapshot& snapshot, double sampleRate, double bpm) noexcept
{
    plan.active = snapshot.filterMix > activeThreshold;
    plan.type = snapshot.filterType;
    plan.cutoff = snapshot.filterCutoff;
    plan.resonance = snapshot.filterResonance;
    plan.context = snapshot.filterMixAlt ? snapshot.filterContext : 0.0f;
    plan.mix = snapshot.filterMix;
    plan.mixAlt = snapshot.filterMixAlt;

    // The comb and the vowel leave the context out of the drive.
    const float driveContext = (plan.type == 6 || plan.type == 7) ? 0.0f : plan.context;
    // Left unclamped, since the modulation is still to be added: context 0.4 and drive 0.2 give
    // 0.3 + 0.2 = 0.5.
    plan.driveBase = 0.75f * driveContext + snapshot.filterDrive;

    plan.autoModOn = snapshot.filterCutoffAlt && snapshot.filterAutoModAmount > activeThreshold;
    plan.autoModAmount = snapshot.filterAutoModAmount;
    plan.autoModShape = filterAutoModShape (snapshot);
    plan.autoModStep = plan.autoModOn ? filterAutoModRateHz (snapshot, bpm) / sampleRate : 0.0;
    plan.sampleRate = sampleRate;
}

void processFilterStage (float& left, float& right, const FilterPlan& plan, const float* targets,
                         EffectsState& state) noexcept
{
    // The dry pair is kept for the mix at the end and for the test whether both sides are equal.
    const float inL = left;
    const float inR = right;
    const int type = plan.type;
    const double sampleRate = plan.sampleRate;

    // 1. Auto-mod
    float autoMod = 0.0f;

    if (plan.autoModOn)
        autoMod = stepAutoMod (plan, state) * plan.autoModAmount;

    // 2-4. Cutoff, resonance, context
    const float vowelMorph = type == 7 ? targets[24] : 0.0f;
    // The exponent counts octaves, so a modulation sum of 0.5 gives 2 octaves and a factor of 4: a
    // 500 Hz cutoff moves to 2000 Hz.
    const float exponent = 4.0f * (autoMod + targets[1] + vowelMorph);
    if (exponent != state.cutoffExponent)
    {
        state.cutoffExponent = exponent;
        state.cutoffFactor = std::exp2 (exponent);
    }

    const float cutoff = juce::jlimit (20.0f, 20000.0f, state.cutoffFactor * plan.cutoff);
    const float resonance = juce::jlimit (0.0f, 1.0f, 0.5f * targets[23] + plan.resonance);

    float formantContext = plan.context;

    if (type == 7)
        formantContext = juce::jlimit (0.0f, 1.0f, 0.5f * targets[25] + plan.context);
    else if (type == 6)
        formantContext = juce::jlimit (0.0f, 1.0f, 0.5f * targets[26] + plan.context);

    // 5. Drive
    const float k = 1.0f + 9.0f * juce::jlimit (0.0f, 1.0f, plan.driveBase + 0.5f * targets[2]);
    // k runs from 1 at no drive to 10 at full drive. Dividing by tanh (k) brings an input of 1 out
    // as 1 at any drive, while quiet input is lifted by k / tanh (k), about 1.31 at k = 1 and
    // about 10 at k = 10.
    if (k != state.driveCacheK)
    {
        state.driveCacheK = k;
        state.driveCacheNorm = std::max (std::tanh (k), 0.001f);
    }

    const float norm = state.driveCacheNorm;
    const float satL = std::tanh (k * inL) / norm;
    // A mono input (the voice is mono) saturates once for both sides.
    const float satR = sameBits (inL, inR) ? satL : std::tanh (k * inR) / norm;

    float wetL = 0.0f, wetR = 0.0f;

    // Types 0 to 2 run one biquad and 3 to 5 run the same one twice. type % 3 picks the response,
    // so type 5 is a high-pass passed through two sections.
    if (type <= 5)
    {
        // 6. Two- and four-pole biquads
        const auto& c = cachedBiquadCoefficients (state.biquadCache, type % 3, cutoff, 0.707f + 15.0f * resonance, sampleRate);
        wetL = processBiquad (satL, state.filterStates + 0, c);
        wetR = processBiquad (satR, state.filterStates + 2, c);

        if (type >= 3)
        {
            // The second section shares the coefficients but needs memories of its own, or the two
            // sections would overwrite each other's history.
            wetL = processBiquad (wetL, state.filterStates + 4, c);
            wetR = processBiquad (wetR, state.filterStates + 6, c);
        }
    }
    else if (type == 6)
    {
        // 7. Comb: the cutoff is its frequency, the resonance its feedback
        const int length = (int) state.combLineL.size();
        // A 441 Hz cutoff at 44100 Hz gives a period of 100 samples. At least 1 keeps the read off
        // the slot that is about to be written.
        const int period = juce::jlimit (1, length - 1, (int) std::nearbyint (sampleRate / (double) std::max (cutoff, 20.0f)));
        // The terms can add up to 1.02 at full resonance and context. The 0.97 ceiling keeps the
        // loop gain below 1, so the ringing dies away.
        const float feedback = juce::jlimit (0.02f, 0.97f, 0.05f + 0.84999996f * resonance + 0.12f * formantContext);

        int readIndex = state.combWriteIndex - period;
        // With write index 10, period 100 and length 2450, the read index is -90 and wraps to
        // 2360.
        if (readIndex < 0)
            readIndex += length;

        const auto write = (size_t) state.combWriteIndex;
        wetL = state.combLineL[(size_t) readIndex];
        wetR = state.combLineR[(size_t) readIndex];
        state.combLineL[write] = juce::jlimit (-2.0f, 2.0f, satL + feedback * wetL);
        state.combLineR[write] = juce::jlimit (-2.0f, 2.0f, satR + feedback * wetR);

        if (++state.combWriteIndex >= length)
            state.combWriteIndex = 0;
    }
    else
    {
        // 8. Vowel: two band-pass formants in parallel
        const float a = juce::jlimit (0.0f, 1.0f, std::log (cutoff / 20.0f) / std::log (1000.0f));
        // a is the cutoff's place on a logarithmic scale: 0 at 20 Hz, about 0.5 at 632 Hz, 1 at
        // 20000 Hz. The spread divides one formant and multiplies the other. At a = 0.5 they sit
        // at 550 and 1750 Hz with spread 1, and context 0.5 makes the spread 1.2 and moves them to
        // about 458 and 2100 Hz.
        const float spread = plan.mixAlt ? 1.3f * formantContext + 0.55f : 1.0f;
        const float f1 = juce::jlimit (80.0f, 8000.0f, (540.0f * a + 280.0f) / spread);
        const float f2 = juce::jlimit (120.0f, 12000.0f, (1700.0f * a + 900.0f) * spread);
        // Each formant has its own cache. With a shared one the second call would overwrite the
        // coefficients c1 refers to, and both calls would miss on each sample.
        const auto& c1 = cachedBiquadCoefficients (state.formantCaches[0], 1, f1, juce::jlimit (0.25f, 18.0f, 9.0f * resonance + 3.0f), sampleRate);
        const auto& c2 = cachedBiquadCoefficients (state.formantCaches[1], 1, f2, 12.0f * resonance + 4.0f, sampleRate);

        const float y1L = processBiquad (satL, state.formantStates + 0, c1);
        const float y1R = processBiquad (satR, state.formantStates + 2, c1);
        const float y2L = processBiquad (satL, state.formantStates + 4, c2);
        const float y2R = processBiquad (satR, state.formantStates + 6, c2);

        wetL = juce::jlimit (-2.0f, 2.0f, 0.72f * y1L + 0.56f * y2L);
        wetR = juce::jlimit (-2.0f, 2.0f, 0.72f * y1R + 0.56f * y2R);
    }

    // 9. Mix
    left = inL + (wetL - inL) * plan.mix;
    right = inR + (wetR - inR) * plan.mix;
}

//==============================================================================
void advanceFilterAutoModIdle (const ParameterSnapshot& snapshot, EffectsState& state,
                               int numSamples, double sampleRate, double bpm) noexcept
{
    if (! isFilterAutoModRunning (snapshot))
        return;

    const double advanced = state.autoModPhase + (double) numSamples * filterAutoModRateHz (snapshot, bpm) / sampleRate;
    // The whole cycles passed are also the number of held values due. From phase 0.5, one second
    // at 2 Hz reaches 2.5, so the phase ends at 0.5 after two draws. Drawing them one by one
    // leaves the generator where per-sample steps would have left it.
    const double cycles = std::floor (advanced);
    state.autoModPhase = advanced - cycles;

    if (filterAutoModShape (snapshot) == 4)
        for (double c = 0.0; c < cycles; c += 1.0)
            state.autoModHeld = nextEffectsRandom (state.effectsRandomState);
}
