#include "BenchSupport.h"
#include "EffectsState.h"
#include "ParameterSnapshot.h"

#include <array>
#include <cmath>

using namespace bench;

namespace
{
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
    prepareEffects (effects, rate);
    const auto snapshot = fullChainSnapshot();
    EffectsPlan plan;
    prepareEffectsPlan (plan, snapshot, rate, 120.0);
    std::array<float, 27> targets {};
    double phase = 0.0;
    float sink = 0.0f;

    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i)
        {
            targets[1] = (float) (phase - 0.5) * 0.1f;     // a little cutoff movement
            phase += 220.0 / rate;
            phase -= std::floor (phase);
            float left = (float) (2.0 * phase - 1.0) * 0.5f, right = left;
            processEffectsSample (left, right, plan, snapshot, targets.data(), effects);
            sink += left + right;
        }
        benchmark::DoNotOptimize (sink);
    }

    reportRealTimeFactor (state, (double) state.iterations() * block / rate);
}
BENCHMARK (BM_EffectsChainFull);

// The chain's share of a skipped idle block of the same length.
static void BM_EffectsIdleAdvance (benchmark::State& state)
{
    EffectsState effects;
    prepareEffects (effects, rate);
    const auto snapshot = fullChainSnapshot();
    std::array<float, 27> targets {};

    for (auto _ : state)
    {
        advanceEffectsIdle (snapshot, targets.data(), effects, block, rate, 120.0);
        benchmark::DoNotOptimize (effects.bendPhase);
    }

    reportRealTimeFactor (state, (double) state.iterations() * block / rate);
}
BENCHMARK (BM_EffectsIdleAdvance);

//==============================================================================
// The whole Mewlark engine through the processor: a cat waveform with grains, every
// modulation source on a target, the vowel filter with its auto-mod, the left/right delay
// and the reverb with predelay, bend and width.

namespace
{
    void configureFullChain (QuiboltAudioProcessor& p)
    {
        p.switchMewlarkMode (true);
        const std::pair<const char*, float> values[] = {
            { "waveform", 10.0f }, { "dropTime", 0.8f }, { "dropSync", 0.0f }, { "releaseTime", 0.2f },
            { "filterType", 7.0f }, { "filterMix", 0.8f }, { "filterCutoff", 1500.0f }, { "filterResonance", 0.5f },
            { "filterCutoffAlt", 1.0f }, { "filterResonanceAlt", 1.0f }, { "filterDriveAlt", 1.0f }, { "filterMixAlt", 1.0f },
            { "filterAutoModAmount", 0.5f }, { "filterAutoModRate", 2.0f }, { "filterAutoModShape", 1.0f },
            { "filterContext", 0.4f },
            { "delayStereoMode", 1.0f }, { "delayMixL", 0.4f }, { "delayMixR", 0.4f },
            { "delayFeedbackL", 0.5f }, { "delayFeedbackR", 0.5f }, { "delayDjFilterL", -0.4f }, { "delayDjFilterR", 0.3f },
            { "delayDjStereoAlt", 1.0f }, { "delayWarbleL", 0.5f }, { "delayWarbleR", 0.5f }, { "delayFeedbackStereoAlt", 1.0f },
            { "reverbMix", 0.4f }, { "reverbRoom", 8.0f }, { "reverbSizeAlt", 1.0f }, { "reverbRoomAlt", 1.0f },
            { "reverbDecayAlt", 1.0f }, { "reverbMixAlt", 1.0f }, { "reverbBend", 5.0f }, { "reverbPredelay", 0.05f },
            { "reverbWidth", 1.4f },
            { "lfo1Depth", 0.3f }, { "lfo1Target", 1.0f }, { "lfo2Depth", 0.3f }, { "lfo2Target", 14.0f },
            { "lfo3Depth", 0.4f }, { "lfo3Target", 5.0f }, { "lfo4Depth", 0.5f }, { "lfo4Target", 22.0f },
            { "lfo4Wave", 4.0f }, { "modEnvAmount", 0.5f }, { "modEnvTarget", 2.0f },
            { "stepDepth", 0.3f }, { "stepTarget", 19.0f },
        };
        for (const auto& v : values)
            setParameter (p, v.first, v.second);
        p.prepareToPlay (rate, block);
    }
}

// A new note every second, the chain always busy: audio seconds per wall-clock second.
static void BM_FullChainRendered (benchmark::State& state)
{
    QuiboltAudioProcessor processor;
    configureFullChain (processor);
    renderNotes (state, processor, 1.0);
}
BENCHMARK (BM_FullChainRendered);

// The same patch once the chain has gone idle: a skipped block (modulation ticks and phases).
static void BM_FullChainIdleBlock (benchmark::State& state)
{
    QuiboltAudioProcessor processor;
    configureFullChain (processor);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer none;

    for (int b = 0; b < 100000 && ! processor.areEffectsIdle(); ++b)
        processor.processBlock (buffer, none);

    if (! processor.areEffectsIdle())
        state.SkipWithError ("the chain never went idle");

    for (auto _ : state)
    {
        processor.processBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportRealTimeFactor (state, (double) state.iterations() * block / rate);
}
BENCHMARK (BM_FullChainIdleBlock);
