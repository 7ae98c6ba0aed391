#include "BenchSupport.h"
#include "DropVoice.h"
#include "ModulationState.h"
#include "ParameterSnapshot.h"

using namespace bench;

namespace
{
    /** A long drop on cat row 0 with the edition's default grains, four LFOs and the step
        pattern moving pitch, grain spacing, drop curve, LFO 1's rate and the output, and the
        envelope cycling. With dense set, the grains are packed (spacing 25 % at 150 %
        density, about six overlapping) and jitter and spread are on. */
    void setMewlarkDrop (QuiboltAudioProcessor& processor, bool dense)
    {
        processor.switchMewlarkMode (true);
        const std::pair<const char*, float> values[] = {
            { "waveform", 10.0f }, { "dropSync", 0.0f }, { "dropTime", 10.0f }, { "startPitch", 0.0f }, { "endPitch", -24.0f },
            { "lfo1Rate", 3.0f }, { "lfo1Depth", 0.3f }, { "lfo1Target", 0.0f },  { "lfo1Wave", 0.0f },
            { "lfo2Rate", 0.7f }, { "lfo2Depth", 0.5f }, { "lfo2Target", 8.0f },  { "lfo2Wave", 5.0f },
            { "lfo3Rate", 5.0f }, { "lfo3Depth", 0.4f }, { "lfo3Target", 7.0f },  { "lfo3Wave", 4.0f },
            { "lfo4Rate", 1.3f }, { "lfo4Depth", 0.6f }, { "lfo4Target", 12.0f }, { "lfo4Wave", 1.0f },
            { "modEnvAmount", 0.5f }, { "modEnvMode", 2.0f }, { "modEnvTarget", 18.0f },
            { "stepDepth", 0.4f }, { "stepPattern", 4.0f }, { "stepTarget", 6.0f },
        };
        for (const auto& [id, value] : values)
            setParameter (processor, id, value);

        if (dense)
        {
            const std::pair<const char*, float> grains[] = {
                { "grainSpacing", 25.0f }, { "grainAttackAlt", 1.0f }, { "grainPitchJitter", 3.0f },
                { "grainHoldAlt", 1.0f }, { "grainSpread", 0.3f }, { "waveSpacingAlt", 1.0f }, { "grainDensity", 150.0f },
            };
            for (const auto& [id, value] : grains)
                setParameter (processor, id, value);
        }
    }
}

// The voice and the modulation alone: a cat-row drop through the grains with the whole
// matrix ticking, in audio seconds per CPU second.
static void BM_MewlarkCatDropEngine (benchmark::State& state)
{
    QuiboltAudioProcessor processor;
    setMewlarkDrop (processor, state.range (0) != 0);
    processor.prepareToPlay (rate, block);

    ParameterSnapshot snapshot;
    processor.captureParameterSnapshot (snapshot);
    if (snapshot.dropTimeSeconds < 9.0f || snapshot.waveform != 10)
        state.SkipWithError ("the drop is not the long cat drop this measures");
    const CatSampleSlot* rows = &processor.getCatSample (0);

    ModulationState modulation;
    ModulationPlan plan;
    prepareModulationPlan (plan, snapshot, rate, 120.0);
    DropVoice voice;
    float targets[numModTargets] {};
    int64_t samples = 0;

    for (auto _ : state)
    {
        if (! voice.active)
        {
            startDropVoice (voice, 60, 0.8f, 10, true, 0x6d2b79f5u);
            modulation.envelopeSamples = 0;
        }

        float sum = 0.0f;
        for (int i = 0; i < block; ++i)
        {
            tickModulation (plan, modulation, targets);
            sum += renderVoiceSample (voice, snapshot, targets, rate, rows);
        }
        benchmark::DoNotOptimize (sum);
        samples += block;
    }

    reportRealTimeFactor (state, (double) samples / rate);
}
BENCHMARK (BM_MewlarkCatDropEngine)->ArgName ("dense")->Arg (0)->Arg (1);

// The whole block driver in the Mewlark edition on the same drop (filter, delay and reverb at
// the edition's default patch), in audio seconds per CPU second.
static void BM_MewlarkCatDropProcessBlock (benchmark::State& state)
{
    QuiboltAudioProcessor processor;
    setMewlarkDrop (processor, state.range (0) != 0);
    processor.prepareToPlay (rate, block);
    renderNotes (state, processor, 8.0);
}
BENCHMARK (BM_MewlarkCatDropProcessBlock)->ArgName ("dense")->Arg (0)->Arg (1);
