// The overlays' share of a 16 ms editor frame: the spark tick, the spark paint, the game
// overlay's paint, and the editor-sized redraw that a whole-overlay repaint causes beneath.
#include <benchmark/benchmark.h>

#include "BinaryData.h"
#include "QuibSparkOverlay.h"
#include "QuibTorvexOverlay.h"

#include <vector>

namespace
{
    constexpr int editorWidth = 1410;   // the editor at 200 %
    constexpr int editorHeight = 708;
    constexpr double frameSeconds = 0.016;

    /** Reports the measured time per iteration as a percentage of a 16 ms frame. */
    void reportFrameShare (benchmark::State& state)
    {
        state.counters["frame_%"] = benchmark::Counter ((double) state.iterations() * frameSeconds / 100.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    /** groups x 120 sparks of the game's audition burst, some ticks into their flight, made
        to live through the whole run so the count stays fixed. */
    std::vector<QuibSparkOverlay::Spark> gameSparks (int groups, int ticks)
    {
        QuibSparkOverlay overlay;
        overlay.setSize (editorWidth, editorHeight);
        overlay.setRandomSeed (42);
        const juce::Point<float> a { 0.45f * editorWidth, 0.277f * editorHeight };
        const juce::Point<float> b { 0.55f * editorWidth, 0.277f * editorHeight };
        for (int g = 0; g < groups; ++g)
            overlay.emitSparks (a, b, juce::Colour (0xffff2dd2u), 120, 1.5f, 2, 3, 3.0f, 0.5f, 1.0f + 0.4f * (float) g);

        auto sparks = overlay.getSparks();
        for (auto& s : sparks)
            s.bounceLimit = 1000;
        overlay.setSparks (sparks);
        for (int i = 0; i < ticks; ++i)
            overlay.timerCallback();
        sparks = overlay.getSparks();
        overlay.clearSparks();
        return sparks;
    }

    /** Paints the overlay over an editor-sized picture for as long as the benchmark runs. */
    void paintRepeatedly (benchmark::State& state, juce::Component& overlay)
    {
        juce::Image image (juce::Image::ARGB, editorWidth, editorHeight, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        for (auto _ : state)
            overlay.paint (g);

        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        reportFrameShare (state);
    }
}

// One physics tick, with the game's hit test asked for every spark (answering no).
static void BM_SparkTick (benchmark::State& state)
{
    const auto start = gameSparks ((int) state.range (0), 0);
    QuibSparkOverlay overlay;
    overlay.setSize (editorWidth, editorHeight);
    int tested = 0;
    overlay.onSparkHit = [&tested] (juce::Point<float>, juce::Point<float>&, int) { ++tested; return false; };
    overlay.setSparks (start);

    int ticks = 0;
    for (auto _ : state)
    {
        // Every five seconds of flight the same sparks start again, so none expires.
        if (++ticks == 300)
        {
            overlay.setSparks (start);
            ticks = 0;
        }
        overlay.timerCallback();
    }

    benchmark::DoNotOptimize (tested);
    overlay.stopTimer();
    state.counters["sparks"] = (double) start.size();
    reportFrameShare (state);
}
BENCHMARK (BM_SparkTick)->Arg (1)->Arg (5);

// Painting 120 sparks with trails over a 1410 x 708 picture.
static void BM_SparkPaint120 (benchmark::State& state)
{
    QuibSparkOverlay overlay;
    overlay.setSize (editorWidth, editorHeight);
    overlay.setSparks (gameSparks (1, 20));
    overlay.stopTimer();
    paintRepeatedly (state, overlay);
}
BENCHMARK (BM_SparkPaint120);

// What a whole-overlay repaint makes the software renderer do beneath it: redraw the editor's
// full 1410 x 708 background (the pages' knobs and controls come on top of this).
static void BM_EditorBackgroundRedraw (benchmark::State& state)
{
    const auto background = juce::ImageCache::getFromMemory (BinaryData::TorvexMaxBackground_png,
                                                             BinaryData::TorvexMaxBackground_pngSize);
    juce::Image image (juce::Image::ARGB, editorWidth, editorHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    for (auto _ : state)
        g.drawImageAt (background, 0, 0);

    benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    reportFrameShare (state);
}
BENCHMARK (BM_EditorBackgroundRedraw);

// The game overlay with every layer on: colour split, scan lines, nine bars, the tint flash
// and, while the game is being left, the exit flash.
static void BM_GlitchPaint (benchmark::State& state)
{
    QuibTorvexOverlay overlay;
    overlay.setSize (editorWidth, editorHeight);
    overlay.setGlitch (true, 0.8f, 1.0f, 5, 2, 1, 1.3f);
    overlay.setTransitionLevel (state.range (0) != 0 ? 0.5f : 0.0f);
    paintRepeatedly (state, overlay);
}
BENCHMARK (BM_GlitchPaint)->ArgName ("exit")->Arg (0)->Arg (1);
