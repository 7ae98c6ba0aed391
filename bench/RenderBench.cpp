// Offline render speed, WAV writing included: audio seconds rendered per wall-clock second.
#include "BenchSupport.h"
#include "OfflineRender.h"

#include <memory>

using namespace bench;

namespace
{
    /** The cat-sample rows come from a processor, built once for all runs. */
    const QuiboltAudioProcessor& sharedProcessor()
    {
        static const auto processor = std::make_unique<QuiboltAudioProcessor>();
        return *processor;
    }

    juce::File benchFile (const char* name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("render-bench");
        folder.createDirectory();
        return folder.getChildFile (name);
    }

    /** The base edition's default drop: a 2.43 s sine sweep with the soft clip. */
    ParameterSnapshot baseDropSnapshot()
    {
        ParameterSnapshot s;
        s.smoothingCoefficient = (float) (1.0 - std::exp (-1.0 / (rate * 0.035)));
        s.curveExponent = std::exp2 (2.5f * s.curve);   // as the snapshot derives it from the curve
        return s;
    }

    /** Everything running: a cat sample through dense grains, every modulation source on a
        target, the vowel filter with its auto-mod, the left/right delay and a bent reverb. */
    ParameterSnapshot fullChainSnapshot()
    {
        auto s = baseDropSnapshot();
        s.mewlarkModeEnabled = true;
        s.waveform = 10;                      // the first cat sample
        s.grainDensity = 200.0f;
        s.grainPitchJitter = 2.0f;
        s.grainSpread = 0.5f;
        s.grainScan = 0.3f;
        s.filterType = 7;
        s.filterMix = 0.8f;
        s.filterCutoff = 1500.0f;
        s.filterResonance = 0.5f;
        s.filterDrive = 0.3f;
        s.filterCutoffAlt = s.filterResonanceAlt = s.filterDriveAlt = s.filterMixAlt = true;
        s.filterAutoModAmount = 0.5f;
        s.filterAutoModRate = 2.0f;
        s.filterAutoModShape = 1;
        s.delayStereoMode = true;
        s.delayMixL = s.delayMixR = 0.4f;
        s.delayFeedbackL = s.delayFeedbackR = 0.5f;
        s.delayWarbleL = s.delayWarbleR = 0.5f;
        s.delayMix = 0.4f;                    // the compact delay decides the tail
        s.delayFeedback = 0.5f;
        s.reverbMix = 0.4f;
        s.reverbDecay = 1.8f;
        s.reverbRoom = 8;
        s.reverbSizeAlt = s.reverbRoomAlt = s.reverbDecayAlt = s.reverbMixAlt = true;
        s.reverbBend = 5.0f;
        s.reverbPredelay = 0.05f;
        s.lfo1Depth = 0.3f;  s.lfo1Target = 0;    // Pitch
        s.lfo2Depth = 0.4f;  s.lfo2Target = 1;    // Filter
        s.lfo3Depth = 0.3f;  s.lfo3Target = 6;    // Output
        s.lfo4Depth = 0.2f;  s.lfo4Target = 5;    // Reverb Mix
        s.modEnvAmount = 0.5f; s.modEnvTarget = 7; // Curve
        s.stepDepth = 0.3f;  s.stepTarget = 8;    // Grain Spacing
        return s;
    }

    void runRender (benchmark::State& state, const ParameterSnapshot& snapshot, const char* fileName)
    {
        DropRenderClosure closure;
        closure.catRows = &sharedProcessor().getCatSample (0);
        closure.file = benchFile (fileName);
        closure.snapshot = snapshot;
        closure.sampleRate = rate;
        closure.bpm = 120.0;

        // Every render of a patch writes the same file: the seconds written count, with what the
        // render heard past them to know where the file ends.
        int64_t renders = 0;
        for (auto _ : state)
        {
            const auto result = closure (nullptr);
            if (! result.first)
            {
                state.SkipWithError (result.second.toRawUTF8());
                break;
            }
            ++renders;
        }

        juce::WavAudioFormat wav;
        const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (closure.file.createInputStream().release(), true));
        const auto framesPerRender = reader != nullptr ? reader->lengthInSamples : 0;
        reportRealTimeFactor (state, (double) renders * (double) framesPerRender / rate);
        closure.file.deleteFile();
    }
}

// Goal: at least 400x real time.
static void BM_RenderBaseDrop (benchmark::State& state)
{
    runRender (state, baseDropSnapshot(), "base.wav");
}
BENCHMARK (BM_RenderBaseDrop)->Unit (benchmark::kMillisecond)->UseRealTime();

// Goal: at least 60x real time.
static void BM_RenderFullMewlarkChain (benchmark::State& state)
{
    runRender (state, fullChainSnapshot(), "full.wav");
}
BENCHMARK (BM_RenderFullMewlarkChain)->Unit (benchmark::kMillisecond)->UseRealTime();
