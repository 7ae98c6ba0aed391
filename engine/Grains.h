#pragma once

#include <cstdint>

struct CatSampleSlot;
struct DropVoice;
struct ParameterSnapshot;

/** One windowed grain of a voice's granular playback. */
struct Grain
{
    bool active = false;
    double position = 0.0;   // read position in frames of the recording
    int64_t age = 0;         // samples played
    int64_t length = 0;      // samples in total
    float pitchRatio = 1.0f; // pitch jitter ratio
};

static constexpr int numGrainsPerVoice = 32;

/** Every grain inactive, position, age and length 0, pitch ratio 1. */
void resetGrainPools (Grain (&grains)[numGrainsPerVoice]) noexcept;

/** One sample of a voice's granular playback of a cat recording at the voice's current
    frequency in Hz: starts grains at a fixed interval, each at the drop's progress through
    the trimmed recording, and sums the sounding ones. */
float renderGrainSample (DropVoice& voice, const CatSampleSlot& slot, const ParameterSnapshot& snapshot,
                         const float* targets, double rate, float frequency) noexcept;
