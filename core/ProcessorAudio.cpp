// The audio side of the processor: preparation and the per-block driver.
#include "QuiboltAudioProcessor.h"

void QuiboltAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A rate below 8 kHz, or one that is not a number, runs at 8 kHz.
    currentSampleRate = sampleRate >= 8000.0 ? sampleRate : 8000.0;
    samplesUntilTempoRead = 0;
    voiceSeedSource = 0x6d2b79f5u;
    prepareEffects (effects, currentSampleRate);
}

void QuiboltAudioProcessor::releaseResources() {}

void QuiboltAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}
