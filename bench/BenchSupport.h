#pragma once

#include <benchmark/benchmark.h>

#include "ModeSetting.h"
#include "QuiboltAudioProcessor.h"

/** What the benchmarks share: the block they render, parameter writes through the host
    interface, the real-time factor counter, and a clean start in the base edition. */
namespace bench
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    inline void setParameter (QuiboltAudioProcessor& processor, const char* id, float value)
    {
        if (auto* parameter = processor.getParameterState().getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Reports audio seconds rendered per second of measured time as "realtime_x". */
    inline void reportRealTimeFactor (benchmark::State& state, double audioSeconds)
    {
        state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    /** The benchmarks share one process, and an edition switch writes the mode file: remove
        it so that the next processor starts in the base edition whatever ran before. */
    inline void forgetLastEdition()
    {
        getModeSettingFile().deleteFile();
    }
}
