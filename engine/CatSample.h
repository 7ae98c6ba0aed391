#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

/** A decoded cat recording, played by the grains. Filled once at construction and never
    changed afterwards, so the audio thread, render jobs and the editor read it freely. */
struct CatSampleSlot
{
    juce::AudioBuffer<float> samples;   // the recording, any channel count
    double sampleRate = 44100.0;        // its own rate
    int trimStart = 0;                  // first frame of the audible region
    int trimEnd = 0;                    // end of the audible region (exclusive)
    float gain = 1.0f;                  // normalising gain, 0.2..5
    float rootHz = 440.0f;              // pitch at its own rate, 20..4000 Hz
};

/** Decodes one recording into its slot; a missing or unreadable file leaves the slot empty. */
bool loadCatSample (CatSampleSlot& slot, const void* data, size_t numBytes, float rootFrequency);

/** Trims the slot to its audible part with a 12 ms margin and sets its normalising gain. */
void analyseCatSample (CatSampleSlot& slot);

/** The largest magnitude of one frame across the buffer's channels (0 with no channels). */
float framePeak (const juce::AudioBuffer<float>& buffer, int frame) noexcept;

/** One interpolated value of the trimmed recording at a position 0..1, scaled by the gain
    and clamped to -1..1; 0 for an empty slot. */
float readCatSample (const CatSampleSlot& slot, float position) noexcept;
