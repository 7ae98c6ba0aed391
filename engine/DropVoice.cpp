/*
 * Renders one falling or rising note, sample by sample. Starting a voice resets it and latches
 * note, waveform and random seed; each render call then glides the time settings, maps drop
 * progress through a curve to a pitch, takes a sample from an oscillator or the grains, and
 * applies the envelopes. The voice clears its own active flag when the drop completes, or when an
 * early release has finished its ramp. Every render call on an active voice moves time on by one
 * sample, so it must be called exactly once per output sample.
 */
#include "DropVoice.h"

#include "CatSample.h"
#include "ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float twoPiF = 6.28318530717958647692f;
    constexpr float piF = 3.14159265358979323846f;

    /** A half-cosine from 1 down to 0 over q = 0..1. */
    float halfCosineDown (float q) noexcept { return 0.5f * std::cos (piF * q) + 0.5f; }

    /** The fractional part; a value already in -1..1 needs no floor. */
    float wrapUnit (float t) noexcept
    {
        if (t >= 0.0f && t < 1.0f) return t;
        if (t >= -1.0f && t < 0.0f) return t + 1.0f;
        return t - std::floor (t);
    }

    /** envelopeCurve, with its settled end answered inline: most samples of a drop are past
        the attack and before the release. */
    inline float settledEnvelope (float x, float curve) noexcept
    {
        return x >= 1.0f ? 1.0f : envelopeCurve (x, curve);
    }

    // The wave rises at phase 0 and falls at the width, so one correction is added at the first
    // edge and another subtracted at the second.
    float pulseShape (float t, float dt, float width) noexcept
    {
        return (t < width ? 1.0f : -1.0f) + polyBlep (t, dt) - polyBlep (wrapUnit (t - width), dt);
    }
}

//==============================================================================
float noteToFrequency (int note) noexcept
{
    // Note 69 gives 440 Hz and note 60 about 261.63 Hz.
    const auto n = std::clamp (note, 0, 127);
    return (float) (440.0 * std::pow (2.0, (n - 69) / 12.0));
}

// The triangle crosses zero at phase 0.25 and the saw at 0.5, so starting there avoids a jump on
// the first sample.
double startPhaseForWaveform (int waveform) noexcept
{
    if (waveform == 1) return 0.25;
    if (waveform == 2) return 0.5;
    return 0.0;
}

// Smooths a rising step from -1 to 1 at the phase wrap, over one sample either side. The
// correction climbs to 1 just before the wrap and restarts at -1 just after it, so both sides meet
// at 0. dt must be above 0 and below 0.5, or the two zones would overlap.
float polyBlep (float t, float dt) noexcept
{
    if (t < dt)
    {
        const auto x = t / dt;
        return 2.0f * x - x * x - 1.0f;
    }

    if (t > 1.0f - dt)
    {
        const auto x = (t - 1.0f) / dt;
        return x * x + 2.0f * x + 1.0f;
    }

    return 0.0f;
}

// Reflects values at -1 and 1 with a period of 4, leaving anything already inside unchanged. For
// 2.35, a is 3.35 and the result is -0.35.
float foldTriangle (float x) noexcept
{
    auto a = std::fmod (x + 1.0f, 4.0f);
    // fmod keeps the sign of its input, so negative remainders are moved up into 0..4.
    if (a < 0.0f)
        a += 4.0f;
    return a <= 2.0f ? a - 1.0f : 3.0f - a;
}

float envelopeCurve (float x, float curve) noexcept
{
    // The ends of the rise are exact, so the common case of a settled envelope costs nothing.
    if (x >= 1.0f)
        return 1.0f;
    // Written as a negation so that NaN also yields 0.
    if (! (x > 0.0f))
        return 0.0f;

    // The clamp matters because a slightly negative base under a fractional power would give NaN.
    const auto y = std::clamp (0.5f - 0.5f * std::cos (piF * x), 0.0f, 1.0f);
    const auto c = std::clamp (curve, -1.0f, 1.0f);
    // A positive curve holds the rise back and a negative one hurries it. Halfway through, y = 0.5
    // becomes about 0.02 at curve 1 and about 0.88 at curve -1.
    return c == 0.0f ? y : std::pow (y, std::exp2 (2.5f * c));
}

// Returns how far the pitch has moved from start (0) to end (1). Shapes 2, 3 and the last one run
// backwards, so their sweep begins at the end pitch.
float dropCurveWeight (int shape, float progress, float curve, float exponent) noexcept
{
    const auto p = std::clamp (progress, 0.0f, 1.0f);
    const auto q = std::max (exponent, 0.08f);
    // The straight curve (exponent 1) is the common one, and p^1 is p exactly.
    const auto power = [p, q] { return q == 1.0f ? p : std::pow (p, q); };

    switch (shape)
    {
        case 0:  return power();
        case 1:  return p;
        case 2:  return 1.0f - power();
        case 3:  return 1.0f - p;
        default: break;
    }

    // An S-curve plus a bend that vanishes at both ends, so the curve setting never shifts the end
    // points. At p = 0.5 and curve 1 the weight is 0.5 + 0.12 = 0.62.
    const auto h = (3.0f - 2.0f * p) * p * p;
    const auto k = 0.12f * std::clamp (curve, -1.0f, 1.0f);
    const auto bend = k * std::sin (piF * p);

    if (shape == 4)
        return std::clamp (h + bend, 0.0f, 1.0f);

    return std::clamp (1.0f - h - bend, 0.0f, 1.0f);
}

float renderOscillatorShape (int shape, double phase, float increment, uint32_t& state) noexcept
{
    const auto t = (float) ((phase >= 0.0 && phase < 1.0) ? phase : phase - std::floor (phase));
    const auto dt = std::clamp (std::abs (increment), 1.0e-6f, 0.49f);
    // Blend toward a plain sine near the top of the band: 0 at low pitch, 1 from 0.28 cycles per sample.
    const auto sineBlend = [dt] { return std::clamp ((dt - 0.12f) / 0.16f, 0.0f, 1.0f); };

    // Numbers above 9 land on shape 9, which is therefore what a cat waveform plays when its row
    // is not enabled.
    switch (std::clamp (shape, 0, 9))
    {
        case 0:
            return std::sin (twoPiF * t);

        case 1:
        {
            const auto s = std::sin (twoPiF * t);
            const auto triangle = 1.0f - 4.0f * std::abs (t - 0.5f);
            return triangle + (s - triangle) * sineBlend();
        }

        case 2:
            // The saw falls at the wrap, so the correction is subtracted.
            return 2.0f * t - 1.0f - polyBlep (t, dt);

        case 3:
            return pulseShape (t, dt, 0.5f);

        case 4:
            // Noise ignores the phase and advances the voice's own generator. The low 24 bits map
            // onto -1..1, both ends included.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (float) (state & 0xFFFFFFu) / 8388607.5f - 1.0f;

        case 5:
            return pulseShape (t, dt, 0.25f);

        case 6:
            return pulseShape (t, dt, 0.125f);

        case 7:
        {
            const auto s = std::sin (twoPiF * t);
            // The gain of 2.35 drives the sine past the limits, so its peaks fold back over,
            // reaching -0.35 at the top.
            const auto folded = foldTriangle (2.35f * s);
            return folded + (s - folded) * sineBlend();
        }

        case 8:
        {
            const auto s = std::sin (twoPiF * t);
            // The harmonic is dropped once its own frequency reaches 0.48 cycles per sample, where
            // it would otherwise soon alias.
            const auto h = 2.0f * dt < 0.48f ? std::sin (2.0f * twoPiF * t) : 0.0f;
            return std::clamp (0.76f * s + 0.32f * h, -1.0f, 1.0f);
        }

        default:
        {
            const auto s = std::sin (twoPiF * t);
            const auto h = 3.0f * dt < 0.48f ? std::sin (3.0f * twoPiF * t) : 0.0f;
            return std::clamp (0.72f * s + 0.28f * h, -1.0f, 1.0f);
        }
    }
}

//==============================================================================
void startDropVoice (DropVoice& voice, int note, float velocity, int waveform, bool mewlarkModeEnabled,
                     uint32_t seed) noexcept
{
    // A full reset also clears the grains, release and glides of the previous note.
    voice = DropVoice {};
    voice.active = true;
    voice.note = std::clamp (note, 0, 127);
    voice.velocity = std::clamp (velocity, 0.0f, 1.0f);
    voice.frequency = noteToFrequency (voice.note);
    voice.phase = startPhaseForWaveform (waveform);
    voice.waveform = waveform;
    // Waveform 10 is row 0 and 29 is row 19; higher numbers stay on row 19.
    voice.catRow = (mewlarkModeEnabled && waveform >= 10) ? std::min (waveform - 10, 19) : -1;
    // Multiplying by an odd constant gives each note a different state for the same seed.
    voice.randomState = ((uint32_t) voice.note * 0x9E3779B1u) ^ seed ^ 0x9E3779B9u;
}

void releaseDropVoice (DropVoice& voice, int64_t lengthInSamples) noexcept
{
    if (! voice.active || voice.releasing)
        return;

    voice.releasing = true;
    voice.releasePosition = 0;
    // At least one sample, so the ramp can always finish.
    voice.releaseLength = std::max<int64_t> (1, lengthInSamples);
}

float renderVoiceSample (DropVoice& voice, const ParameterSnapshot& snapshot, const float* targets,
                         double sampleRate, const CatSampleSlot* catRows) noexcept
{
    if (! voice.active)
        return 0.0f;

    const bool mewlark = snapshot.mewlarkModeEnabled;
    const auto inverseRate = 1.0 / sampleRate;

    // Drop time, with the "Drop Time" target scaling it by 0.25..4
    auto dropTime = snapshot.dropTimeSeconds;
    if (mewlark)
    {
        const auto dropTimeTarget = std::clamp (targets[3], -1.0f, 1.0f);
        // The exponential is recomputed only when the target changes. The initial pair of 0 and 1
        // already agrees, so a target of zero needs no work.
        if (dropTimeTarget != voice.dropTimeTargetInput)
        {
            voice.dropTimeTargetInput = dropTimeTarget;
            voice.dropTimeTargetFactor = std::exp2 (2.0f * dropTimeTarget);
        }
        dropTime *= voice.dropTimeTargetFactor;
    }
    dropTime = std::max (dropTime, 0.005f);

    // The first sample takes the settings as they are; without this the note would glide in from
    // the struct's defaults, such as a 2.43 s drop.
    if (! voice.glidesLatched)
    {
        voice.dropTimeGlide = dropTime;
        voice.attackTimeGlide = snapshot.attackTime;
        voice.releaseTimeGlide = snapshot.releaseTime;
        voice.attackCurveGlide = snapshot.attackCurve;
        voice.releaseCurveGlide = snapshot.releaseCurve;
        voice.glidesLatched = true;
    }

    const auto k = snapshot.smoothingCoefficient;
    voice.dropTimeGlide += (dropTime - voice.dropTimeGlide) * k;
    voice.attackTimeGlide += (snapshot.attackTime - voice.attackTimeGlide) * k;
    voice.releaseTimeGlide += (snapshot.releaseTime - voice.releaseTimeGlide) * k;
    voice.attackCurveGlide += (snapshot.attackCurve - voice.attackCurveGlide) * k;
    voice.releaseCurveGlide += (snapshot.releaseCurve - voice.releaseCurveGlide) * k;

    // Progress is read before it advances, so the first sample sits exactly at the start of the
    // curve.
    const auto p = (float) std::clamp (voice.dropProgress, 0.0, 1.0);

    auto curve = snapshot.curve;
    auto exponent = snapshot.curveExponent;
    if (mewlark)
    {
        curve = std::clamp (targets[7] + snapshot.curve, -1.0f, 1.0f);
        if (curve != voice.curveExponentInput)
        {
            voice.curveExponentInput = curve;
            voice.curveExponent = std::exp2 (2.5f * curve);
        }
        exponent = voice.curveExponent;
    }

    const auto weight = dropCurveWeight (snapshot.dropShape, p, curve, exponent);
    // A sweep from 24 to 0 semitones at weight 0.25 gives 18, and each 12 semitones double the
    // note's frequency.
    auto semitones = snapshot.startPitch + (snapshot.endPitch - snapshot.startPitch) * weight
                   + 12.0f * (float) snapshot.octave;
    if (mewlark)
        semitones += 12.0f * targets[0];

    const auto frequency = std::exp2 (semitones / 12.0f) * voice.frequency;
    // Only the oscillator uses this limited increment; the grains receive the frequency itself.
    const auto increment = std::clamp ((float) (frequency * inverseRate), 0.0f, 0.49f);

    float x = 0.0f;
    if (voice.catRow < 0 || voice.catRow > 19)
    {
        x = renderOscillatorShape (voice.waveform, voice.phase, increment, voice.randomState);
        // The increment is below 0.5, so one wrap brings the phase back into 0..1.
        voice.phase += increment;
        if (voice.phase >= 1.0)
            voice.phase -= 1.0;
    }
    else
    {
        // Without rows the voice is silent but still runs through its drop and ends normally.
        if (catRows != nullptr)
            x = renderGrainSample (voice, catRows[voice.catRow], snapshot, targets, sampleRate, frequency);
    }

    // Envelope: the release closes the last releaseTime seconds of the drop
    const auto a = voice.attackTimeGlide > 1.0e-6f
                       ? settledEnvelope ((float) ((double) voice.elapsedSamples * inverseRate) / voice.attackTimeGlide,
                                          voice.attackCurveGlide)
                       : 1.0f;
    // Measures the time left in the drop: at p = 0.975 of a 2 s drop, 0.05 s remain, halfway into
    // a 0.1 s release.
    const auto r = voice.releaseTimeGlide > 1.0e-6f
                       ? settledEnvelope (std::max (0.0f, (1.0f - p) * voice.dropTimeGlide) / voice.releaseTimeGlide,
                                          voice.releaseCurveGlide)
                       : 1.0f;
    // Taking the smaller envelope lets attack and release overlap in a short drop without
    // multiplying each other down.
    auto amp = std::min (a, r) * voice.velocity * 0.88f;

    const bool wasReleasing = voice.releasing;
    if (wasReleasing)
    {
        // Dividing by length - 1 puts the last sample exactly at zero gain: a length of 5 gives q
        // = 0, 0.25, 0.5, 0.75, 1. A one-sample release goes straight to 1, avoiding a division by
        // zero.
        const auto q = voice.releaseLength < 2
                           ? 1.0f
                           : std::clamp ((float) voice.releasePosition / (float) (voice.releaseLength - 1), 0.0f, 1.0f);
        amp *= halfCosineDown (q);
        if (++voice.releasePosition >= voice.releaseLength)
            voice.active = false;
    }

    ++voice.elapsedSamples;
    // Progress accumulates, so a changed drop time affects only the speed of what remains. At 2 s
    // and 48 kHz each sample adds 1/96000.
    voice.dropProgress += 1.0 / std::max ((double) voice.dropTimeGlide * sampleRate, 1.0);

    // A releasing voice is left to its ramp, even if the drop completes first.
    if (voice.dropProgress >= 1.0 && ! wasReleasing)
        voice.active = false;

    return amp * x;
}
