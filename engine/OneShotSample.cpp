#include "OneShotSample.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <limits>
#include <memory>

bool loadOneShotSample (OneShotSample& slot, const void* data, size_t numBytes)
{
    slot.clip.setSize (0, 0);
    slot.clipSampleRate = 44100.0;
    slot.playing = false;
    slot.position = 0.0;

    if (data == nullptr || numBytes == 0)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, numBytes, false), true));

    if (reader == nullptr || reader->lengthInSamples <= 0
        || reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max())
        return false;

    const auto frames = (int) reader->lengthInSamples;
    const auto channels = std::max (1, (int) reader->numChannels);

    slot.clip.setSize (channels, frames);
    if (! reader->read (&slot.clip, 0, frames, 0, true, true))
    {
        slot.clip.setSize (0, 0);
        return false;
    }

    slot.clipSampleRate = reader->sampleRate > 1000.0 ? reader->sampleRate : 44100.0;
    return true;
}

void mixOneShotSlot (OneShotSample& slot, float gain, juce::AudioBuffer<float>& output, int sampleIndex,
                     double outputSampleRate) noexcept
{
    if (! slot.playing || ! slot.hasFrames())
        return;

    const auto frames = slot.clip.getNumSamples();
    const auto i = (int) slot.position;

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

    slot.position += slot.clipSampleRate / outputSampleRate;
}
