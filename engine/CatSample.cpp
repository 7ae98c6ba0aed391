#include "CatSample.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

bool decodeWavFromMemory (const void* data, size_t numBytes, juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    buffer.setSize (0, 0);

    if (data == nullptr || numBytes == 0)
        return false;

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

bool loadCatSample (CatSampleSlot& slot, const void* data, size_t numBytes, float rootFrequency)
{
    slot.samples.setSize (0, 0);
    slot.sampleRate = 44100.0;
    slot.trimStart = 0;
    slot.trimEnd = 0;
    slot.gain = 1.0f;
    slot.rootHz = juce::jlimit (20.0f, 4000.0f, rootFrequency);

    if (! decodeWavFromMemory (data, numBytes, slot.samples, slot.sampleRate))
        return false;

    slot.trimEnd = slot.samples.getNumSamples();
    return true;
}

float framePeak (const juce::AudioBuffer<float>& buffer, int frame) noexcept
{
    auto peak = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = std::max (peak, std::abs (buffer.getSample (channel, frame)));

    return peak;
}

void analyseCatSample (CatSampleSlot& slot)
{
    const auto& buffer = slot.samples;
    const auto numFrames = buffer.getNumSamples();

    slot.trimStart = 0;
    slot.trimEnd = numFrames;
    slot.gain = 1.0f;

    if (numFrames < 4 || buffer.getNumChannels() == 0)
        return;

    const auto peak = buffer.getMagnitude (0, numFrames);   // 0 for a buffer marked clear

    if (peak <= 1.0e-6f)
        return;

    const auto threshold = 0.018f * peak;   // 35 dB below the peak

    auto start = 0;
    while (start < numFrames - 1 && framePeak (buffer, start) < threshold)
        ++start;

    auto end = numFrames - 1;
    while (end > start && framePeak (buffer, end) < threshold)
        --end;

    const auto margin = (int) std::lround (0.012 * slot.sampleRate);

    slot.trimStart = start - margin < 1 ? 0 : start - margin;
    slot.trimEnd = std::min (end + margin + 1, numFrames);
    slot.gain = juce::jlimit (0.2f, 5.0f, 0.95f / peak);
}

float readCatSample (const CatSampleSlot& slot, float position) noexcept
{
    const auto& buffer = slot.samples;
    const auto frames = buffer.getNumSamples();
    const auto numChannels = std::min (buffer.getNumChannels(), 2);

    if (frames <= 1 || numChannels < 1)
        return 0.0f;

    const auto s = juce::jlimit (0, frames - 1, slot.trimStart);
    const auto e = slot.trimEnd <= s ? frames : slot.trimEnd;
    const auto f = e >= s + 1 ? std::min (frames, e) : s + 1;
    const auto span = f - s - 1;

    const auto x = (double) span * (double) juce::jlimit (0.0f, 1.0f, position);
    const auto k = juce::jlimit (0, span, (int) x);
    const auto i = s + k;
    const auto i2 = std::min (i + 1, f - 1);
    const auto t = (float) (x - std::floor (x));

    auto sum = 0.0f;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto a = buffer.getSample (channel, i);
        const auto b = buffer.getSample (channel, i2);
        sum += a + (b - a) * t;
    }

    return juce::jlimit (-1.0f, 1.0f, sum / (float) numChannels * slot.gain);
}
