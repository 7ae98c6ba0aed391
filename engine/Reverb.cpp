/*
 * Processes one stereo frame per call: an optional predelay feeds a fully wet juce::Reverb, its
 * output passes through an optional swinging delay and an optional mid/side widening, and the
 * result is blended with the dry input. The delay lines, their write indices, the bend phase and
 * the parameters last sent live in EffectsState, so the frames of a stream must arrive in order
 * with the same state. The small helpers derive mix, bend switch and bend rate from the snapshot
 * and keep nothing between calls.
 */
#include "Reverb.h"

#include "EffectsState.h"
#include "ParameterSnapshot.h"
#include "PhaseWrap.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    // Small Room, Studio, Booth, Chamber, Plate, Large Room, Hall, Cathedral, Warehouse,
    // Cavern, Cosmic Chamber, Cavernous Nebulonic Void. Width = 0.45 + 0.045 x index.
    constexpr std::array<ReverbRoom, 12> rooms { {
        { 0.12f, 0.62f, 0.45f },
        { 0.18f, 0.52f, 0.495f },
        { 0.15f, 0.70f, 0.54f },
        { 0.28f, 0.48f, 0.585f },
        { 0.34f, 0.38f, 0.63f },
        { 0.42f, 0.46f, 0.675f },
        { 0.55f, 0.40f, 0.72f },
        { 0.66f, 0.36f, 0.765f },
        { 0.73f, 0.32f, 0.81f },
        { 0.82f, 0.28f, 0.855f },
        { 0.90f, 0.24f, 0.90f },
        { 0.98f, 0.18f, 0.945f },
    } };
}

const ReverbRoom& getReverbRoom (int index) noexcept
{
    // The size is cast to int so that a negative index compares as signed and lands on room 0; 12
    // and above land on room 11.
    return rooms[(size_t) juce::jlimit (0, (int) rooms.size() - 1, index)];
}

// The line must not be empty: with a length of 0 the wrapping loop would never bring p up to 0.
float readBendLine (const std::vector<float>& line, int writeIndex, float delaySamples) noexcept
{
    // Signed conversions throughout: the line is far shorter than 2^52 frames, and for the
    // non-negative position its whole part is its floor.
    const auto size = (int64_t) line.size();
    const auto length = (double) size;
    double p = (double) writeIndex - (double) delaySamples;

    // In a line of 1000 frames, writeIndex 10 and a delay of 30.25 give -20.25, wrapped to 979.75:
    // a quarter of frame 979 plus three quarters of frame 980.
    while (p < 0.0)
        p += length;

    const auto whole = (int64_t) p;
    // Adding the length to a tiny negative p can round up to the length itself; the modulo then
    // gives frame 0 instead of one past the end.
    const auto i = whole < size ? whole : whole % size;
    const auto next = i + 1 < size ? i + 1 : 0;
    const auto* data = line.data();
    return data[i] + (data[next] - data[i]) * (float) (p - (double) whole);
}

float reverbEffectiveMix (const ParameterSnapshot& snapshot, const float* targets) noexcept
{
    // Modulation moves the mix by half its value: 0.7 on the knob with a target of 1 gives 1.2,
    // clamped to 1.
    return juce::jlimit (0.0f, 1.0f, 0.5f * targets[5] + snapshot.reverbMix);
}

bool isReverbBendActive (const ParameterSnapshot& snapshot) noexcept
{
    return snapshot.reverbSizeAlt && std::abs (snapshot.reverbBend) > 0.01f;
}

double reverbBendRateHz (const ParameterSnapshot& snapshot) noexcept
{
    // The sign of the bend does not matter here; it only flips the direction of the swing in
    // processReverbStage.
    return 0.1 + 0.025 * (double) std::abs (snapshot.reverbBend);
}

void processReverbStage (float& left, float& right, float mix, const ParameterSnapshot& snapshot,
                         const float* targets, EffectsState& state, double sampleRate) noexcept
{
    const float inL = left;
    const float inR = right;

    // Room parameters, sent only when they change.
    const auto& room = getReverbRoom (snapshot.reverbRoom);
    const float sizeKnob = juce::jlimit (0.0f, 1.0f, 0.5f * targets[11] + snapshot.reverbSize);
    // The weights add up to 1.2, so high settings saturate: room size 0.55 with knob and decay at
    // 0.5 gives 0.3575 + 0.1 + 0.175 = 0.6325, while 0.98 with both at 1 gives 1.187, clamped to
    // 1.
    const float size = juce::jlimit (0.0f, 1.0f, 0.65f * room.size + 0.2f * sizeKnob + 0.35f * snapshot.reverbDecayNorm);
    const float damping = snapshot.reverbDecayAlt ? snapshot.reverbDamp : room.damping;
    const float widthScale = snapshot.reverbMixAlt ? snapshot.reverbWidth : 1.0f;
    // A reverbWidth above 1 is capped here and acts only in the mid/side step below; under 1 it
    // narrows in both places.
    const float width = juce::jlimit (0.0f, 1.0f, room.width * std::min (widthScale, 1.0f));

    // This runs for each frame, so unchanged values are not sent again. The flag forces the first
    // send, before the sent values mean anything.
    if (! state.reverbParamsSent || size != state.sentRoomSize || damping != state.sentDamping || width != state.sentWidth)
    {
        juce::Reverb::Parameters p;
        p.roomSize = size;
        p.damping = damping;
        // Only the wet signal leaves the reverb. The dry part joins in the final blend, so
        // predelay and bend do not touch it.
        p.wetLevel = 1.0f;
        p.dryLevel = 0.0f;
        p.width = width;
        p.freezeMode = 0.0f;
        state.reverb.setParameters (p);
        state.sentRoomSize = size;
        state.sentDamping = damping;
        state.sentWidth = width;
        state.reverbParamsSent = true;
    }

    // Predelay
    float wetL = inL, wetR = inR;

    if (snapshot.reverbRoomAlt && ! state.predelayLineL.empty())
    {
        const int length = (int) state.predelayLineL.size();
        // The read comes before the write, so a delay of 0 would fetch the oldest frame in the
        // ring; the minimum is therefore 1. A predelay of 0.02 s at 48000 Hz is 960 frames.
        const int d = juce::jlimit (1, length - 1, (int) std::nearbyint ((double) snapshot.reverbPredelay * sampleRate));
        int readIndex = state.predelayWriteIndex - d;
        if (readIndex < 0)
            readIndex += length;

        wetL = state.predelayLineL[(size_t) readIndex];
        wetR = state.predelayLineR[(size_t) readIndex];
        state.predelayLineL[(size_t) state.predelayWriteIndex] = inL;
        state.predelayLineR[(size_t) state.predelayWriteIndex] = inR;

        if (++state.predelayWriteIndex >= length)
            state.predelayWriteIndex = 0;
    }

    state.reverb.processStereo (&wetL, &wetR, 1);

    // Bend: a slowly swinging short delay on the wet signal.
    if (isReverbBendActive (snapshot) && ! state.bendLineL.empty())
    {
        // Write first, read next, advance last: the delay then counts back from the current frame.
        const auto w = (size_t) state.bendWriteIndex;
        state.bendLineL[w] = wetL;
        state.bendLineR[w] = wetR;

        const double advanced = state.bendPhase + reverbBendRateHz (snapshot) / sampleRate;
        state.bendPhase = wrapPhaseToUnit (advanced);

        const float bend = snapshot.reverbBend;
        // The swing is at most 18 ms around a centre of 22 ms, so the delay stays between 4 and 40
        // ms and the read never gets ahead of the write. At 48000 Hz that is 1056 frames plus or
        // minus 864.
        const double depth = std::min ((double) std::abs (bend) / 12.0 * 0.018, 0.018);
        const double sign = bend < 0.0f ? -1.0 : 1.0;
        const auto swing = (double) std::sin (juce::MathConstants<float>::twoPi * (float) state.bendPhase);
        const auto delay = (float) (swing * sign * sampleRate * depth
                                    + 0.022 * sampleRate);

        wetL = readBendLine (state.bendLineL, state.bendWriteIndex, delay);
        wetR = readBendLine (state.bendLineR, state.bendWriteIndex, delay);

        if (++state.bendWriteIndex >= (int) state.bendLineL.size())
            state.bendWriteIndex = 0;
    }

    // Width
    if (snapshot.reverbMixAlt)
    {
        // Only the difference between the channels is scaled, so their sum stays the same; a width
        // of 0 gives mono and 1 changes nothing.
        const float mid = (wetL + wetR) * 0.5f;
        const float side = (wetL - wetR) * 0.5f * snapshot.reverbWidth;
        wetL = mid + side;
        wetR = mid - side;
    }

    left = inL + (wetL - inL) * mix;
    right = inR + (wetR - inR) * mix;
}
