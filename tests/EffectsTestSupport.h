#pragma once
// Shared set-up for the effects-chain tests: a prepared state, a Mewlark snapshot with
// every effect off, and a zero modulation-target array.

#include "EffectsState.h"
#include "ParameterSnapshot.h"

#include <array>
#include <vector>

struct EffectsFixture
{
    static constexpr double rate = 48000.0;
    static constexpr double bpm = 120.0;

    EffectsState state;
    ParameterSnapshot snapshot;
    std::array<float, 27> targets {};

    explicit EffectsFixture (double sampleRate = rate)
    {
        prepareEffects (state, sampleRate);
        snapshot.mewlarkModeEnabled = true;
        snapshot.filterMix = 0.0f;
        snapshot.delayMix = 0.0f;
        snapshot.reverbMix = 0.0f;
    }

    void process (float& left, float& right, double sampleRate = rate)
    {
        processEffectsSample (left, right, snapshot, targets.data(), state, sampleRate, bpm);
    }

    /** Runs a mono input through the chain; returns the left and right outputs. */
    std::pair<std::vector<float>, std::vector<float>> run (const std::vector<float>& inL, const std::vector<float>& inR)
    {
        std::vector<float> outL (inL.size()), outR (inL.size());

        for (size_t i = 0; i < inL.size(); ++i)
        {
            float l = inL[i], r = inR[i];
            process (l, r);
            outL[i] = l;
            outR[i] = r;
        }

        return { outL, outR };
    }

    static std::vector<float> impulse (size_t length, size_t at = 0, float value = 1.0f)
    {
        std::vector<float> v (length, 0.0f);
        v[at] = value;
        return v;
    }
};
