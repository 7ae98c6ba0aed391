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

/** A voice's grain lengths in samples, kept for the settings they come from: the attack,
    hold and rate give the lengths, the length, spacing and density the interval and the
    overlap's square root. Set afresh whenever one of those inputs moves. */
struct GrainTiming
{
    bool lengthsValid = false;
    float attackSetting = 0.0f, holdSetting = 0.0f;
    double rate = 0.0;
    int64_t length = 0, attackLength = 0, holdLength = 0;

    bool intervalValid = false;
    float spacing = 0.0f, density = 0.0f;
    int64_t intervalLength = 0;         // the length the interval was worked out for
    int64_t interval = 0;
    double overlapRoot = 1.0;           // sqrt (max (length / interval, 1))
};

/** Every grain inactive, position, age and length 0, pitch ratio 1. */
void resetGrainPools (Grain (&grains)[numGrainsPerVoice]) noexcept;

/** One sample of a voice's granular playback of a cat recording at the voice's current
    frequency in Hz: starts grains at a fixed interval, each at the drop's progress through
    the trimmed recording, and sums the sounding ones. */
float renderGrainSample (DropVoice& voice, const CatSampleSlot& slot, const ParameterSnapshot& snapshot,
                         const float* targets, double rate, float frequency) noexcept;
