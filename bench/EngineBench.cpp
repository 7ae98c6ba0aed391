#include "BenchSupport.h"

using namespace bench;

// One sounding drop in the Quibolt edition: the voice, the output gain and the limiter.
static void BM_ProcessBlockSoundingDrop (benchmark::State& state)
{
    forgetLastEdition();
    QuiboltAudioProcessor processor;
    setParameter (processor, "dropTime", 30.0f);
    setParameter (processor, "limiterMode", (float) state.range (0));
    processor.prepareToPlay (rate, block);
    renderNotes (state, processor, 20.0);
}
BENCHMARK (BM_ProcessBlockSoundingDrop)->ArgName ("limiterMode")->Arg (0)->Arg (1)->Arg (2);

// A quiet block in the Quibolt edition costs only the snapshot.
static void BM_ProcessBlockQuiet (benchmark::State& state)
{
    forgetLastEdition();
    QuiboltAudioProcessor processor;
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer none;
    for (auto _ : state)
    {
        processor.processBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state, (double) state.iterations() * block / rate);
}
BENCHMARK (BM_ProcessBlockQuiet);
