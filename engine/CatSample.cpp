/*
 * Decodes a recording into a slot, finds its audible region and gain, and reads it back by
 * relative position. The order is load, analyse, read: loading resets the trim and gain that
 * analysis sets, and reading only combines the stored results, so it changes nothing in the slot.
 */
#include "CatSample.h"

#include "WavDecoding.h"

#include <algorithm>
#include <cmath>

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

    // Both scans compare the loudest channel with the threshold, so a sound present on one side
    // only still counts as audible.
    auto start = 0;
    while (start < numFrames - 1 && framePeak (buffer, start) < threshold)
        ++start;

    auto end = numFrames - 1;
    while (end > start && framePeak (buffer, end) < threshold)
        --end;

    const auto margin = (int) std::lround (0.012 * slot.sampleRate);

    // At 44.1 kHz the margin is 529 frames, so a start at frame 1000 moves to 471.
    slot.trimStart = start - margin < 1 ? 0 : start - margin;
    slot.trimEnd = std::min (end + margin + 1, numFrames);
    // A peak of 0.5 gets gain 1.9; a peak of 0.1 would need 9.5 and stops at 5.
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
    // An end at or before the start counts as unset and falls back to the buffer's end.
    const auto e = slot.trimEnd <= s ? frames : slot.trimEnd;
    const auto f = e >= s + 1 ? std::min (frames, e) : s + 1;
    // The span counts steps between frames, so position 1 lands on the last trimmed frame. With a
    // span of 100, position 0.125 gives x = 12.5, halfway between frames 12 and 13 of the region.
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
