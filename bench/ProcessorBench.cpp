#include "BenchSupport.h"

#include <malloc.h>

using namespace bench;

namespace
{
    void startIn (bool mewlark)
    {
        forgetLastEdition();
        if (mewlark)
        {
            getModeSettingFile().getParentDirectory().createDirectory();
            getModeSettingFile().replaceWithText ("Mewlark");
        }
    }

    size_t heapInUse()
    {
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }
}

// Processor construction: parameters, patches and the thirty clips decoded and analysed,
// starting in the base edition (0) or in Mewlark (1).
static void BM_ProcessorConstruction (benchmark::State& state)
{
    startIn (state.range (0) != 0);
    for (auto _ : state)
    {
        QuiboltAudioProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
    forgetLastEdition();
}
BENCHMARK (BM_ProcessorConstruction)->ArgName ("mewlark")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The heap one processor instance holds once constructed and prepared at 48 kHz (the
// clips, the cat rows with their analysis, the patches and the effect lines), as
// "heap_MB"; the time is that of construction and preparation.
static void BM_ProcessorMemory (benchmark::State& state)
{
    startIn (false);
    double megabytes = 0.0;
    for (auto _ : state)
    {
        malloc_trim (0);
        const auto before = heapInUse();
        auto processor = std::make_unique<QuiboltAudioProcessor>();
        processor->prepareToPlay (rate, block);
        const auto after = heapInUse();
        megabytes = (double) (after > before ? after - before : 0) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize (processor.get());
    }
    state.counters["heap_MB"] = megabytes;
}
BENCHMARK (BM_ProcessorMemory)->Unit (benchmark::kMillisecond)->Iterations (3);

// The block driver in the game mode with its init patch: a note every 4 s of audio, in
// audio seconds per CPU second.
static void BM_TorvexProcessBlock (benchmark::State& state)
{
    startIn (true);
    QuiboltAudioProcessor processor;
    processor.enterTorvexMode();
    if (! processor.isTorvexModeActive())
        state.SkipWithError ("the game mode did not start");
    processor.prepareToPlay (rate, block);
    renderNotes (state, processor, 4.0);
    forgetLastEdition();
}
BENCHMARK (BM_TorvexProcessBlock);
