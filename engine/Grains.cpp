/*
 * Plays a recording as a stream of overlapping windowed grains and returns one mono value per
 * call. A call first brings the voice's cached timing up to date, then starts a grain if the
 * countdown has run out, then sums the sounding grains and moves each on by one sample. The grain
 * pool, countdown, random state and timing all live in the voice. Countdown and ages are counted
 * in calls, so renderGrainSample has to run once per output sample.
 */
#include "Grains.h"

#include "CatSample.h"
#include "DropVoice.h"
#include "ModulationState.h"
#include "ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float piF = 3.14159265358979323846f;

    /** llround of a non-negative sample count without a library call: x minus its whole
        part is exact in floating point, so halves round up exactly as llround does. */
    template <typename Float>
    forcedinline int64_t roundToCount (Float x) noexcept
    {
        // The negated test also catches a NaN, which then fails x > 0 and gives 0. Huge values
        // stop at 4e15, so the cast below stays in range.
        if (! (x >= Float (0) && x < Float (4.0e15)))
            return x > Float (0) ? (int64_t) 4.0e15 : 0;

        const auto whole = (int64_t) x;
        return x - (Float) whole >= Float (0.5) ? whole + 1 : whole;
    }

    /** The channel average of the linear interpolation between frames i and i + 1. */
    float interpolatedFrame (const juce::AudioBuffer<float>& buffer, int i, float t) noexcept
    {
        // Reads frame i + 1 and divides by the channel count, so it relies on the caller to hold i
        // to trimEnd - 2 and to turn away a buffer without channels.
        const auto numChannels = buffer.getNumChannels();
        auto sum = 0.0f;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* data = buffer.getReadPointer (channel);
            sum += data[i] + (data[i + 1] - data[i]) * t;
        }

        return sum / (float) numChannels;
    }

    // Takes the lowest free slot. With all slots sounding the grain is dropped, and as the caller
    // restarts its countdown regardless, the next attempt comes a full interval later.
    void startGrain (DropVoice& voice, const CatSampleSlot& slot, const ParameterSnapshot& snapshot,
                     const float* targets, int64_t length, float direction)
    {
        // At the end of the drop no grain starts any more, while those already sounding play out.
        if (voice.dropProgress >= 0.99999)
            return;

        auto* grain = std::find_if (std::begin (voice.grains), std::end (voice.grains),
                                    [] (const Grain& g) { return ! g.active; });

        if (grain == std::end (voice.grains))
            return;

        voice.grainSlotsUsed = std::max (voice.grainSlotsUsed, (int) (grain - std::begin (voice.grains)) + 1);

        grain->active = true;
        grain->length = length;
        grain->age = 0;

        // One draw r in -1..1 serves both position and pitch, so a grain pushed later in the
        // recording is also the one pitched up. It is drawn even with spread and jitter at 0, so
        // these settings do not shift the random sequence.
        voice.randomState = voice.randomState * 1664525u + 1013904223u;
        const auto u = (double) (voice.randomState >> 8) / 16777215.0;
        const auto r = 2.0 * u - 1.0;

        const auto spread = snapshot.grainHoldAlt
                              ? juce::jlimit (0.0f, 1.0f, scaledTarget (targets, modTargetSpread) + snapshot.grainSpread)
                              : 0.0f;

        // The - 2 leaves room for the interpolation's second frame. With a trim of 100 to 1102 and
        // progress 0.25, travelled is 250: a forward start is at 350, a backward one at 1100 - 250
        // = 850. The direction sets only where grains start; each still reads forward.
        const auto region = (double) (slot.trimEnd - slot.trimStart);
        const auto travelled = juce::jlimit (0.0, 1.0, (double) voice.dropProgress) * (region - 2.0);
        const auto base = direction >= 0.0f ? (double) slot.trimStart + travelled
                                            : (double) (slot.trimEnd - 2) - travelled;
        grain->position = juce::jlimit ((double) slot.trimStart, (double) (slot.trimEnd - 2),
                                        base + region * 0.18 * (double) spread * r);

        const auto jitter = snapshot.grainAttackAlt
                              ? juce::jlimit (0.0f, 24.0f, scaledTarget (targets, modTargetPitchJitter) + snapshot.grainPitchJitter)
                              : 0.0f;
        // Jitter is in semitones: 12 with r = -0.5 gives 2^-0.5, a ratio of about 0.707.
        grain->pitchRatio = (float) std::exp2 ((double) jitter * r / 12.0);
    }
}

void resetGrainPools (Grain (&grains)[numGrainsPerVoice]) noexcept
{
    for (auto& grain : grains)
        grain = Grain {};
}

float renderGrainSample (DropVoice& voice, const CatSampleSlot& slot, const ParameterSnapshot& snapshot,
                         const float* targets, double rate, float frequency) noexcept
{
    const auto& buffer = slot.samples;

    // Four trimmed frames keep the limits trimStart and trimEnd - 2 in order further down.
    // Returning here leaves countdown and grains untouched.
    if (buffer.getNumSamples() < 4 || buffer.getNumChannels() < 1 || slot.trimEnd - slot.trimStart < 4)
        return 0.0f;

    auto& timing = voice.grainTiming;

    if (! timing.lengthsValid || snapshot.grainAttack != timing.attackSetting
        || snapshot.grainHold != timing.holdSetting || rate != timing.rate)
    {
        const auto attack = (double) juce::jlimit (0.001f, 0.2f, snapshot.grainAttack);
        const auto hold = (double) juce::jlimit (0.001f, 0.25f, snapshot.grainHold);
        // A grain is a fade-in, a hold and a fade-out as long as the fade-in. Attack 0.01 s and
        // hold 0.05 s at 48000 Hz give 480 + 2400 + 480 = 3360 samples.
        timing.length = std::max (roundToCount (std::max (2.0 * attack + hold, 0.003) * rate), (int64_t) 32);
        timing.attackLength = std::max (roundToCount (std::max (attack, 0.002) * rate), (int64_t) 2);
        timing.holdLength = std::max (roundToCount (hold * rate), (int64_t) 1);
        timing.attackSetting = snapshot.grainAttack;
        timing.holdSetting = snapshot.grainHold;
        timing.rate = rate;
        timing.lengthsValid = true;
    }

    const auto length = timing.length;

    // Only the sign of this value is used, to choose the end of the recording the drop starts
    // from.
    const auto direction = juce::jlimit (-300.0f, 300.0f, scaledTarget (targets, modTargetWaveSpacing) + snapshot.waveSpacing);
    const auto spacing = juce::jlimit (25.0f, 300.0f, scaledTarget (targets, modTargetGrainSpacing) + snapshot.grainSpacing);
    const auto density = snapshot.waveSpacingAlt
                           ? juce::jlimit (25.0f, 400.0f, scaledTarget (targets, modTargetDensity) + snapshot.grainDensity)
                           : 100.0f;

    // Comes after the lengths because the interval depends on them. intervalLength makes a changed
    // length count as a change here too.
    if (! timing.intervalValid || spacing != timing.spacing || density != timing.density
        || length != timing.intervalLength)
    {
        // Spacing is a percentage of the grain length, and density divides it: 3360 samples at
        // spacing 50 and density 100 give 1680, at density 200 they give 840.
        timing.interval = std::max (roundToCount ((float) length * spacing / 100.0f * 100.0f / density),
                                    (int64_t) 8);
        // The overlap length / interval is compensated in power (a real ratio: spacing 25
        // overlaps four grains and scales by 1/2).
        timing.overlapRoot = std::sqrt (std::max ((double) length / (double) timing.interval, 1.0));
        timing.spacing = spacing;
        timing.density = density;
        timing.intervalLength = length;
        timing.intervalValid = true;
    }

    const auto interval = timing.interval;

    const auto playback = juce::jlimit (0.0125f, 32.0f, frequency / std::max (slot.rootHz, 20.0f));
    const auto rateRatio = slot.sampleRate / std::max (rate, 8000.0);
    // Frames to move per output sample. A note at twice the root from a 44100 Hz recording at a
    // 48000 Hz output gives 2 x 0.91875 = 1.8375.
    const auto baseIncrement = (double) playback * rateRatio;

    auto due = false;

    if (! voice.grainsStarted)
    {
        voice.grainsStarted = true;
        due = true;
    }
    else
    {
        due = voice.grainCountdown <= 0;
    }

    if (due)
    {
        startGrain (voice, slot, snapshot, targets, length, direction);
        // This call's own decrement follows at once, so with an interval of 1680 the next grain
        // starts exactly 1680 calls later. A changed interval takes effect only from the next
        // start.
        voice.grainCountdown = interval;
    }

    voice.grainCountdown -= 1;

    const auto attackLength = timing.attackLength;
    const auto holdLength = timing.holdLength;
    const auto trimStart = slot.trimStart;
    const auto trimEnd = slot.trimEnd;

    auto sum = 0.0f;

    // Grains take the lowest free slot, so only the slots below the highest one ever used
    // can be sounding.
    const auto slotsUsed = std::min (voice.grainSlotsUsed, numGrainsPerVoice);

    for (int index = 0; index < slotsUsed; ++index)
    {
        auto& grain = voice.grains[index];

        if (! grain.active || grain.length <= 1)
            continue;

        float window;

        // Raised-cosine fades: with an attack of 480 the window is 0 at age 0 and 0.5 at age 240.
        // The min in the last branch holds it at 0 if rounding or the minimum length lets the
        // grain outlast its fade, where the cosine would otherwise rise again.
        if (grain.age < attackLength)
            window = 0.5f - 0.5f * std::cos (piF * (float) grain.age / (float) attackLength);
        else if (grain.age < attackLength + holdLength)
            window = 1.0f;
        else
            window = 0.5f + 0.5f * std::cos (piF * std::min (1.0f, (float) (grain.age - attackLength - holdLength)
                                                                       / (float) attackLength));

        // Checked before the read, so a grain that has run out of the trimmed part ends without
        // touching frames beyond it, even in mid-window.
        if (grain.position < (double) trimStart || grain.position >= (double) (trimEnd - 1))
        {
            grain.active = false;
            continue;
        }

        const auto i = juce::jlimit (trimStart, trimEnd - 2, (int) grain.position);
        const auto t = (float) (grain.position - (double) i);
        const auto value = interpolatedFrame (buffer, i, t);

        grain.age += 1;
        // The increment comes from the voice's current frequency, so sounding grains follow a
        // pitch glide, while each keeps the jitter ratio it started with.
        grain.position += baseIncrement * (double) grain.pitchRatio;
        sum += value * window;

        if (grain.age >= grain.length)
            grain.active = false;
    }

    return (float) ((double) sum * 0.78 * (double) slot.gain / timing.overlapRoot);
}
