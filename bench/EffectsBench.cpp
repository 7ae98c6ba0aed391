#include <benchmark/benchmark.h>

#include "EffectsState.h"
#include "ParameterSnapshot.h"

#include <array>
#include <cmath>

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 512;

    // Every stage busy: vowel filter with a running auto-mod, left/right delay with warble
    // and DJ filters, reverb with predelay, bend and width.
    ParameterSnapshot fullChainSnapshot()
    {
        ParameterSnapshot s;
        s.mewlarkModeEnabled = true;
        s.filterType = 7;
        s.filterMix = 0.8f;
        s.filterCutoff = 1500.0f;
        s.filterResonance = 0.5f;
        s.filterDrive = 0.3f;
        s.filterCutoffAlt = s.filterResonanceAlt = s.filterDriveAlt = s.filterMixAlt = true;
        s.filterAutoModAmount = 0.5f;
        s.filterAutoModRate = 2.0f;
        s.filterAutoModShape = 1;
        s.filterContext = 0.4f;
        s.delayStereoMode = true;
        s.delayMixL = s.delayMixR = 0.4f;
        s.delayFeedbackL = s.delayFeedbackR = 0.5f;
        s.delayDjFilterL = -0.4f;
        s.delayDjFilterR = 0.3f;
        s.delayDjStereoAlt = true;
        s.delayWarbleL = s.delayWarbleR = 0.5f;
        s.delayFeedbackStereoAlt = true;
        s.reverbMix = 0.4f;
        s.reverbRoom = 8;
        s.reverbSizeAlt = s.reverbRoomAlt = s.reverbDecayAlt = s.reverbMixAlt = true;
        s.reverbBend = 5.0f;
        s.reverbPredelay = 0.05f;
        s.reverbWidth = 1.4f;
        return s;
    }
}

// The effects chain alone on a 220 Hz saw: audio seconds per wall-clock second.
static void BM_EffectsChainFull (benchmark::State& state)
{
    EffectsState effects;
    prepareEffects (effects, benchRate);
    const auto snapshot = fullChainSnapshot();
    std::array<float, 27> targets {};
    double phase = 0.0;
    float sink = 0.0f;

    for (auto _ : state)
    {
        for (int i = 0; i < benchBlock; ++i)
        {
            targets[1] = (float) std::sin (phase * 0.01);
            phase += 220.0 / benchRate;
            phase -= std::floor (phase);
            float left = (float) (2.0 * phase - 1.0) * 0.5f, right = left;
            processEffectsSample (left, right, snapshot, targets.data(), effects, benchRate, 120.0);
            sink += left + right;
        }
        benchmark::DoNotOptimize (sink);
    }

    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * benchBlock / benchRate,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK (BM_EffectsChainFull);

// The chain's share of a skipped idle block of the same length.
static void BM_EffectsIdleAdvance (benchmark::State& state)
{
    EffectsState effects;
    prepareEffects (effects, benchRate);
    const auto snapshot = fullChainSnapshot();
    std::array<float, 27> targets {};

    for (auto _ : state)
    {
        advanceEffectsIdle (snapshot, targets.data(), effects, benchBlock, benchRate, 120.0);
        benchmark::DoNotOptimize (effects.bendPhase);
    }

    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * benchBlock / benchRate,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK (BM_EffectsIdleAdvance);
