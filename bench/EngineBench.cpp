#include <benchmark/benchmark.h>

#include "QuiboltAudioProcessor.h"

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 512;

    void setParameter (QuiboltAudioProcessor& p, const char* id, float value)
    {
        if (auto* parameter = p.getParameterState().getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Reports the real-time factor: seconds of audio rendered per second of CPU time. */
    void reportRealTimeFactor (benchmark::State& state)
    {
        state.counters["rtf"] = benchmark::Counter ((double) benchBlock / benchRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
    }
}

// One sounding drop in the Quibolt edition: the voice, the output gain and the limiter.
static void BM_ProcessBlockSoundingDrop (benchmark::State& state)
{
    QuiboltAudioProcessor processor;
    setParameter (processor, "dropTime", 30.0f);
    setParameter (processor, "limiterMode", (float) state.range (0));
    processor.prepareToPlay (benchRate, benchBlock);

    juce::AudioBuffer<float> buffer (2, benchBlock);
    juce::MidiBuffer noteOn, none;
    noteOn.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    int block = 0;
    for (auto _ : state)
    {
        // A new note every 20 s of audio keeps a drop sounding.
        processor.processBlock (buffer, block++ % 1875 == 0 ? noteOn : none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state);
}
BENCHMARK (BM_ProcessBlockSoundingDrop)->ArgName ("limiterMode")->Arg (0)->Arg (1)->Arg (2);

// A quiet block in the Quibolt edition costs only the snapshot.
static void BM_ProcessBlockQuiet (benchmark::State& state)
{
    QuiboltAudioProcessor processor;
    processor.prepareToPlay (benchRate, benchBlock);

    juce::AudioBuffer<float> buffer (2, benchBlock);
    juce::MidiBuffer none;
    for (auto _ : state)
    {
        processor.processBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state);
}
BENCHMARK (BM_ProcessBlockQuiet);
