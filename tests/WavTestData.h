#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

/** The bytes of a WAV file written in memory: frames x channels samples from a function of
    (channel, frame), at the given rate and bit depth (32 gives float samples). */
inline juce::MemoryBlock makeWavBytes (int numChannels, int numFrames, double sampleRate, int bitsPerSample,
                                       const std::function<float (int, int)>& sampleAt)
{
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    auto* stream = new juce::MemoryOutputStream (block, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream, sampleRate, (unsigned int) numChannels, bitsPerSample, {}, 0));

    if (writer == nullptr)
    {
        delete stream;
        return {};
    }

    juce::AudioBuffer<float> buffer (numChannels, numFrames);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numFrames; ++i)
            buffer.setSample (c, i, sampleAt (c, i));

    writer->writeFromAudioSampleBuffer (buffer, 0, numFrames);
    writer.reset();   // flushes the header into the block
    return block;
}
