/*
 * Opens a JUCE reader directly over the caller's bytes, caps the frame count by the byte count,
 * and only then sizes and fills the buffer.
 */
#include "WavDecoding.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <climits>
#include <memory>

bool decodeWavFromMemory (const void* data, size_t numBytes, juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    buffer.setSize (0, 0);

    if (data == nullptr || numBytes == 0)
        return false;

    // The stream belongs to the reader, or is deleted by createReaderFor when that fails, because
    // of the final true.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, numBytes, false), true));

    if (reader == nullptr)
        return false;

    auto frames = reader->lengthInSamples;

    // A damaged header may claim far more audio than the file holds: never size the buffer
    // beyond what the bytes can carry.
    const auto channels = (int) std::max (1u, reader->numChannels);
    const auto bytesPerFrame = (juce::int64) channels * std::max (1, (int) reader->bitsPerSample / 8);
    // For 16-bit stereo a frame takes 4 bytes, so 1000 bytes allow at most 250 frames, header
    // bytes included.
    frames = std::min ({ frames, (juce::int64) numBytes / bytesPerFrame, (juce::int64) INT_MAX });

    if (frames <= 0)
        return false;

    buffer.setSize (channels, (int) frames);

    if (! reader->read (&buffer, 0, (int) frames, 0, true, true))
    {
        buffer.setSize (0, 0);
        return false;
    }

    sampleRate = reader->sampleRate > 1000.0 ? reader->sampleRate : 44100.0;
    return true;
}
