#include <benchmark/benchmark.h>

#include "QuiboltAudioProcessor.h"

// Processor construction: parameters, patches and the thirty clips decoded and analysed.
static void BM_ProcessorConstruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        QuiboltAudioProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
}
BENCHMARK (BM_ProcessorConstruction)->Unit (benchmark::kMillisecond);
