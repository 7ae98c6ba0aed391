/*
 * Decodes a WAV into a slot and mixes it out one sample per call, with the slot carrying the read
 * position between calls.
 */
#include "OneShotSample.h"

#include "WavDecoding.h"

#include <algorithm>

bool loadOneShotSample (OneShotSample& slot, const void* data, size_t numBytes)
{
    slot.clip.setSize (0, 0);
    slot.clipSampleRate = 44100.0;
    slot.playing = false;
    slot.position = 0.0;

    return decodeWavFromMemory (data, numBytes, slot.clip, slot.clipSampleRate);
}

void mixOneShotSlot (OneShotSample& slot, float gain, juce::AudioBuffer<float>& output, int sampleIndex,
                     double outputSampleRate) noexcept
{
    if (! slot.playing || ! slot.hasFrames())
        return;

    const auto frames = slot.clip.getNumSamples();
    const auto i = (int) slot.position;

    // Interpolation needs frame i + 1, so the last frame only serves as an end point and a
    // one-frame clip stops unheard.
    if (i + 1 >= frames)
    {
        slot.playing = false;
        return;
    }

    const auto fraction = (float) (slot.position - i);
    const auto lastSourceChannel = slot.clip.getNumChannels() - 1;

    for (int c = 0; c < output.getNumChannels(); ++c)
    {
        const auto* x = slot.clip.getReadPointer (std::min (c, lastSourceChannel));
        const auto v = x[i] + (x[i + 1] - x[i]) * fraction;
        output.getWritePointer (c)[sampleIndex] += v * gain;
    }

    // A 44.1 kHz clip at an 88.2 kHz output advances 0.5 frames per call.
    slot.position += slot.clipSampleRate / outputSampleRate;
}
