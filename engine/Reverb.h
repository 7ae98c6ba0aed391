#pragma once

#include <vector>

struct ParameterSnapshot;
struct EffectsState;

/** One entry of the room list: base size, damping and stereo width. */
struct ReverbRoom
{
    float size, damping, width;
};

/** The room of a reverb room index, clamped to 0..11. */
const ReverbRoom& getReverbRoom (int index) noexcept;

/** Linear-interpolated read delaySamples behind writeIndex, wrapping at the line's length. */
float readBendLine (const std::vector<float>& line, int writeIndex, float delaySamples) noexcept;

/** The reverb's effective mix, 0..1, with its modulation. */
float reverbEffectiveMix (const ParameterSnapshot& snapshot, const float* targets) noexcept;

/** Whether the bend runs for this snapshot (enabled and more than 0.01 semitones). */
bool isReverbBendActive (const ParameterSnapshot& snapshot) noexcept;

/** The bend modulation's rate in Hz: 0.1 Hz rising to 0.4 Hz at 12 semitones. */
double reverbBendRateHz (const ParameterSnapshot& snapshot) noexcept;

/** The reverb stage of the chain, in place. Call only when the effective mix is above 1e-5. */
void processReverbStage (float& left, float& right, float mix, const ParameterSnapshot& snapshot,
                         const float* targets, EffectsState& state, double sampleRate) noexcept;
