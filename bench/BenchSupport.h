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

    /** Renders blocks for as long as the benchmark runs, with a new note every secondsPerNote of
        audio so that a drop keeps sounding, and reports the real-time factor. */
    inline void renderNotes (benchmark::State& state, QuiboltAudioProcessor& processor, double secondsPerNote)
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer noteOn, none;
        noteOn.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        const auto samplesPerNote = (int64_t) (secondsPerNote * rate);
        int64_t samples = 0;

        for (auto _ : state)
        {
            processor.processBlock (buffer, samples % samplesPerNote < block ? noteOn : none);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            samples += block;
        }

        reportRealTimeFactor (state, (double) samples / rate);
    }

    /** Times the benchmark's loop around `body` and reports one iteration's share of a 16 ms
        frame in percent, as "frame_%". */
    template <typename Body>
    void runAsFrameShare (benchmark::State& state, Body&& body)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        for (auto _ : state)
            body();
        const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
        if (state.iterations() > 0)
            state.counters["frame_%"] = seconds / (double) state.iterations() / 0.016 * 100.0;
    }

    /** The benchmarks share one process, and an edition switch writes the mode file: remove
        it so that the next processor starts in the base edition whatever ran before. */
    inline void forgetLastEdition()
    {
        getModeSettingFile().deleteFile();
    }
}
