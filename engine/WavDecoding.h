#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

/** Decodes a WAV file held in memory (no copy of the bytes) into a buffer with the file's
    channel count, and gives its rate (44100 when the file reports 1000 Hz or less). Returns
    false, leaving the buffer empty and the rate untouched, when there is no data or it is
    not a readable WAV. A header that claims more audio than the bytes hold reads only what
    they can carry. */
bool decodeWavFromMemory (const void* data, size_t numBytes, juce::AudioBuffer<float>& buffer, double& sampleRate);
