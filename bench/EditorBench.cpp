// The editor's share of a 16 ms frame: a timer tick with nothing changing, a full repaint at
// the three sizes (in the game with its glitch layer too), and opening the editor the first
// and the second time (the backgrounds decoded, then taken from the image cache).
#include "BenchSupport.h"

#include "../tests/EditorTestSupport.h"

namespace
{
    using A = EditorTestAccess;

    /** The whole editor with every control, painted into an image again and again. */
    void repaintLoop (benchmark::State& state, QuiboltAudioProcessorEditor& editor)
    {
        juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
        bench::runAsFrameShare (state, [&]
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (1, 1));
        });
    }
}

/** One tick of the editor's timer, in a window, with nothing changing: the base edition (0)
    at its 100 ms tick, Mewlark (1) at 16 ms. Needs a display. */
static void EditorIdleTick (benchmark::State& state)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("no display");
        return;
    }
    EditorFixture f (state.range (0) == 0 ? TestEdition::quibolt : TestEdition::mewlark);
    auto& editor = f.e();
    editor.setTopLeftPosition (10, 10);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    A::tick (editor);

    bench::runAsFrameShare (state, [&] { A::tick (editor); });

    editor.removeFromDesktop();
    bench::forgetLastEdition();
}
BENCHMARK (EditorIdleTick)->ArgName ("mewlark")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

/** A full repaint with the caches warm at 100, 150 and 200 %: the base edition's MAIN page
    (0), Mewlark's (1), and the game's with its glitch values and the third background half in (2). */
static void EditorFullRepaint (benchmark::State& state)
{
    const auto percent = (int) state.range (0);
    const auto look = state.range (1);
    EditorFixture f (look == 0 ? TestEdition::quibolt : look == 1 ? TestEdition::mewlark : TestEdition::torvex, percent);
    auto& editor = f.e();
    if (look == 2)
    {
        A::setGlitch (editor, 0.62f, 17.0f, 0.8f, 7, 3, 2, true);
        A::altBackgroundMix (editor) = 0.5f;
    }

    repaintLoop (state, editor);
    bench::forgetLastEdition();
}
BENCHMARK (EditorFullRepaint)->ArgNames ({ "percent", "look" })->ArgsProduct ({ { 100, 150, 200 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMillisecond);

/** Building the editor: the first open (1) decodes the three backgrounds, a second open (0)
    takes them from the image cache. The time per open is the figure. */
static void EditorOpen (benchmark::State& state)
{
    const bool first = state.range (0) != 0;
    EditorFixture f (TestEdition::mewlark);
    for (auto _ : state)
    {
        // Closing the last editor (and forgetting the decoded backgrounds) is not measured.
        state.PauseTiming();
        f.editor.reset();
        if (first)
            juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();

        f.editor = std::make_unique<QuiboltAudioProcessorEditor> (*f.processor);
        benchmark::DoNotOptimize (f.editor.get());
    }

    bench::forgetLastEdition();
}
BENCHMARK (EditorOpen)->ArgName ("first")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
