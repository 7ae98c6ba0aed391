// The editor's share of a 16 ms frame: a timer tick with nothing changing, a full repaint at
// the three sizes (in the game with its glitch layer too), into RGB and as the window paints
// into ARGB, opening the editor the first and the second time (the backgrounds decoded, then
// taken from the image cache), a frame of the edition crossfade and of the DELAY page's
// transition, and the MICROMOD indicators.
#include "BenchSupport.h"

#include "../tests/EditorTestSupport.h"

#include <cmath>

namespace
{
    using A = EditorTestAccess;

    /** The whole editor with every control, painted into an image again and again: directly
        into an RGB image, or as the Linux window system repaints it when it can show
        transparent windows: the whole editor invalidated, an ARGB image cleared, and the
        editor drawn into it as a window's child is, through its kept frame. */
    void repaintLoop (benchmark::State& state, QuiboltAudioProcessorEditor& editor,
                      juce::Image::PixelFormat format = juce::Image::RGB)
    {
        juce::Image image (format, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
        editor.setVisible (true);
        bench::runAsFrameShare (state, [&]
        {
            juce::Graphics g (image);
            if (format == juce::Image::ARGB)
            {
                editor.repaint();
                image.clear (image.getBounds());
                if (auto* kept = editor.getCachedComponentImage())
                    kept->paint (g);
                else
                    editor.paintEntireComponent (g, true);
            }
            else
            {
                editor.paintEntireComponent (g, true);
            }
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

namespace
{
    /** A full repaint with the caches warm at 100, 150 and 200 %: the base edition's MAIN page
        (0), Mewlark's (1), and the game's with its glitch values and the third background half in
        (2); into ARGB the game overlay shows the same glitch values, as the game frame hands them
        on, and the game at rest (3) has the calm glitch alone. */
    void fullRepaint (benchmark::State& state, juce::Image::PixelFormat format)
    {
        const auto percent = (int) state.range (0);
        const auto look = state.range (1);
        EditorFixture f (look == 0 ? TestEdition::quibolt : look == 1 ? TestEdition::mewlark : TestEdition::torvex, percent);
        auto& editor = f.e();
        if (look == 2)
        {
            A::setGlitch (editor, 0.62f, 17.0f, 0.8f, 7, 3, 2, true);
            A::altBackgroundMix (editor) = 0.5f;
            if (format == juce::Image::ARGB)
                A::torvexOverlay (editor).setGlitch (true, 0.62f, 0.8f, 7, 3, 2, 17.0f);
        }
        else if (look == 3)
        {
            // The game at rest: the calm glitch without bursts, flashes or hue jumps.
            A::setGlitch (editor, 0.62f, 17.0f, 0.5f, 0, 0, 0, false);
            A::torvexOverlay (editor).setGlitch (true, 0.62f, 0.5f, 0, 0, 0, 17.0f);
        }

        repaintLoop (state, editor, format);
        bench::forgetLastEdition();
    }
}

static void EditorFullRepaint (benchmark::State& state)
{
    fullRepaint (state, juce::Image::RGB);
}
BENCHMARK (EditorFullRepaint)->ArgNames ({ "percent", "look" })->ArgsProduct ({ { 100, 150, 200 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMillisecond);

/** The same as the standalone window on Linux paints, the game with its overlay, and the game
    at rest. */
static void EditorFullRepaintArgb (benchmark::State& state)
{
    fullRepaint (state, juce::Image::ARGB);
}
BENCHMARK (EditorFullRepaintArgb)->ArgNames ({ "percent", "look" })->ArgsProduct ({ { 100, 150, 200 }, { 0, 1, 2, 3 } })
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

namespace
{
    /** The editor in a window of its own for as long as it lives, as the timer's knob ticks and
        hover looks need; false without a display. */
    struct BenchWindow
    {
        explicit BenchWindow (QuiboltAudioProcessorEditor& e) : editor (e)
        {
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                return;
            editor.setTopLeftPosition (10, 10);
            editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor.setVisible (true);
            shown = true;
        }
        ~BenchWindow()
        {
            if (shown)
                editor.removeFromDesktop();
        }

        QuiboltAudioProcessorEditor& editor;
        bool shown = false;
    };

    /** A frame as the window system shows it: the timer's tick, then the whole editor. */
    void tickAndRepaint (QuiboltAudioProcessorEditor& editor, juce::Image& image)
    {
        A::tick (editor);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }

    /** Frames of an animation: each iteration first runs `restart` untimed when `finished`
        says so, then times `frame`; reports one frame's share of 16 ms as "frame_%". */
    template <typename Finished, typename Restart, typename Frame>
    void runAnimationFrames (benchmark::State& state, Finished&& finished, Restart&& restart, Frame&& frame)
    {
        double total = 0.0;
        for (auto _ : state)
        {
            if (finished())
                restart();
            const auto start = juce::Time::getHighResolutionTicks();
            frame();
            const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
            state.SetIterationTime (seconds);
            total += seconds;
        }
        if (state.iterations() > 0)
            state.counters["frame_%"] = total / (double) state.iterations() / 0.016 * 100.0;
    }
}

/** One frame of the edition crossfade at 100, 150 and 200 %: the timer's tick, then a full
    repaint. The crossfade runs back and forth between the editions; the switches themselves
    (the patch swaps) are not timed. Needs a display. */
static void EditorCrossfadeFrame (benchmark::State& state)
{
    EditorFixture f (TestEdition::quibolt, (int) state.range (0));
    auto& editor = f.e();
    BenchWindow window (editor);
    if (! window.shown)
    {
        state.SkipWithError ("no display");
        return;
    }
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

    runAnimationFrames (
        state, [&] { return ! A::editionCrossfadeRunning (editor); },
        [&] { editor.setMewlarkMode (! f.processor->isMewlarkModeEnabled()); },
        [&] { tickAndRepaint (editor, image); });
    bench::forgetLastEdition();
}
BENCHMARK (EditorCrossfadeFrame)->ArgName ("percent")->Arg (100)->Arg (150)->Arg (200)->UseManualTime()
    ->Unit (benchmark::kMillisecond);

/** One frame of the DELAY page's transition at 200 % while its knobs move: the tick, then a
    full repaint. Each transition is turned round once its knobs have arrived (the toggle and
    its parameter writes are not timed). Needs a display. */
static void EditorDelayTransitionFrame (benchmark::State& state)
{
    EditorFixture f (TestEdition::mewlark, 200);
    auto& editor = f.e();
    BenchWindow window (editor);
    if (! window.shown)
    {
        state.SkipWithError ("no display");
        return;
    }
    editor.setPage (EditorPage::delay);
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    auto& modeKnob = A::knob (editor, 14);

    runAnimationFrames (
        state,
        [&]
        {
            const float mix = A::delayStereoMix (editor);
            return ! A::delayStereoTransitionActive (editor) || (! A::delayTransitionToStereo (editor) && mix <= 0.0f);
        },
        [&] { modeKnob.toggleAltMode(); },
        [&] { tickAndRepaint (editor, image); });
    bench::forgetLastEdition();
}
BENCHMARK (EditorDelayTransitionFrame)->UseManualTime()->Unit (benchmark::kMillisecond);

/** The MICROMOD indicators of one Mewlark tick, alone: the sums of the six sources and every
    knob's indicator, with four sources aimed at knobs of the shown page and others. */
static void EditorModulationIndicators (benchmark::State& state)
{
    EditorFixture f (TestEdition::mewlark);
    auto& editor = f.e();
    BenchWindow window (editor);
    bench::setParameter (*f.processor, "lfo1Target", 0.0f);
    bench::setParameter (*f.processor, "lfo1Depth", 0.5f);
    bench::setParameter (*f.processor, "lfo2Target", 3.0f);
    bench::setParameter (*f.processor, "lfo2Depth", -0.4f);
    bench::setParameter (*f.processor, "modEnvTarget", 14.0f);
    bench::setParameter (*f.processor, "modEnvAmount", 0.3f);
    bench::setParameter (*f.processor, "stepTarget", 24.0f);
    bench::setParameter (*f.processor, "stepDepth", 0.7f);

    int ticks = 0;
    bench::runAsFrameShare (state, [&]
    {
        ++ticks;
        A::updateModulationIndicators (editor, 0.5f + 0.5f * std::sin (0.12f * (float) ticks));
    });
    bench::forgetLastEdition();
}
BENCHMARK (EditorModulationIndicators)->Unit (benchmark::kMicrosecond);
