#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

/** A decoded one-shot clip and its playback position. */
struct OneShotSample
{
    juce::AudioBuffer<float> clip;      // any channel count; empty when the resource did not decode
    double clipSampleRate = 44100.0;
    bool playing = false;
    double position = 0.0;              // read position in clip frames

    bool hasFrames() const noexcept { return clip.getNumChannels() > 0 && clip.getNumSamples() > 0; }
};

/** Decodes a WAV file held in memory into the slot. A null, empty or unreadable file leaves
    the slot empty; the result tells whether the clip has frames. Message thread only. */
bool loadOneShotSample (OneShotSample& slot, const void* data, size_t numBytes);

/** Adds one sample of a playing clip to every channel of the output at index sampleIndex,
    resampled to the output rate by linear interpolation (a mono clip feeds every channel),
    and advances it; a clip that reaches its last frame stops. */
void mixOneShotSlot (OneShotSample& slot, float gain, juce::AudioBuffer<float>& output, int sampleIndex,
                     double outputSampleRate) noexcept;
