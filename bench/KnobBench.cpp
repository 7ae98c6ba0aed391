// The knob on the message thread: one paint in each look at the smallest and largest UI size,
// the Mewlark look with a new outline colour on every paint (the glow copy is rebuilt), the
// head's drawing with and without an opacity (a transparency layer each time), and one editor
// tick of 60 knobs with nothing changed. The ticks need a display (run under xvfb-run).
#include "BenchSupport.h"

#include "BinaryData.h"
#include "DualModeKnob.h"

using namespace bench;

namespace
{
    enum Look { baseLook, mewlarkLook, halfMix };

    juce::Rectangle<int> knobSize (int percent)
    {
        // The editor lays knobs out at 72 x 88 design units, 1.5 pixels each at 100 %.
        return { 0, 0, 108 * percent / 100, 132 * percent / 100 };
    }

    void prepareKnob (DualModeKnob& knob, int percent, Look look)
    {
        knob.setBounds (knobSize (percent));
        knob.setMewlarkMix (look == baseLook ? 0.0f : look == mewlarkLook ? 1.0f : 0.5f);
        knob.setAltMode (true, false);   // lit eyes, the accent pointer
    }

    void paintOnce (DualModeKnob& knob, juce::Image& image)
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        knob.paintEntireComponent (g, true);
    }
}

// One knob painted into an image: args percent (100, 200) and look (0 base, 1 Mewlark, 2 mix 0.5).
static void BM_KnobPaint (benchmark::State& state)
{
    forgetLastEdition();
    QuiboltAudioProcessor processor;
    DualModeKnob knob (processor, "curve", "Drop Curve", "dropShape", "Curve Type", "");
    const auto percent = (int) state.range (0);
    prepareKnob (knob, percent, (Look) state.range (1));
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        paintOnce (knob, image);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (BM_KnobPaint)->ArgNames ({ "percent", "look" })
    ->Args ({ 100, 0 })->Args ({ 100, 1 })->Args ({ 100, 2 })
    ->Args ({ 200, 0 })->Args ({ 200, 1 })->Args ({ 200, 2 })->Unit (benchmark::kMicrosecond);

// The same with a new outline colour on every paint, as a game-mode colour flash does.
static void BM_KnobPaintNewOutline (benchmark::State& state)
{
    forgetLastEdition();
    QuiboltAudioProcessor processor;
    DualModeKnob knob (processor, "curve", "Drop Curve", "dropShape", "Curve Type", "");
    prepareKnob (knob, (int) state.range (0), (Look) state.range (1));
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true, juce::SoftwareImageType());
    juce::uint32 colour = 0xff4be0ffu;

    for (auto _ : state)
    {
        colour = 0xff000000u | ((colour * 1664525u + 1013904223u) & 0x00ffffffu);
        knob.setOutlineColour (juce::Colour (colour));
        paintOnce (knob, image);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (BM_KnobPaintNewOutline)->ArgNames ({ "percent", "look" })
    ->Args ({ 100, 1 })->Args ({ 100, 2 })->Args ({ 200, 1 })->Args ({ 200, 2 })->Unit (benchmark::kMicrosecond);

// The cat head drawn once at the 200 % head size, at full opacity (0) or at 0.14 (1): the glow
// passes pay for a transparency layer each.
static void BM_KnobHeadDraw (benchmark::State& state)
{
    auto head = juce::Drawable::createFromImageData (BinaryData::CatHead_svg, (size_t) BinaryData::CatHead_svgSize);
    const auto opacity = state.range (0) == 0 ? 1.0f : 0.14f;
    juce::Image image (juce::Image::ARGB, 216, 176, true, juce::SoftwareImageType());
    const juce::Rectangle<float> box (47.0f, 27.0f, 120.0f, 120.0f);

    for (auto _ : state)
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        head->drawWithin (g, box, juce::RectanglePlacement::centred, opacity);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (BM_KnobHeadDraw)->ArgName ("layer")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// One editor tick over 60 showing knobs with nothing changed, with the real window system's
// pointer: back to back (fresh 0, the pointer reading reused), or each tick 2 ms after the last
// (fresh 1: one reading of the window system per tick, as at the editor's 16 ms).
static void BM_KnobTicks (benchmark::State& state)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("no display: run under xvfb-run");
        return;
    }

    forgetLastEdition();
    QuiboltAudioProcessor processor;
    processor.switchMewlarkMode (true);
    juce::Component window;
    window.setSize (1100, 600);
    std::vector<std::unique_ptr<DualModeKnob>> knobs;

    const char* const rows[][3] = { { "lfo1Rate", "lfo1Division", "lfo1Sync" }, { "lfo2Target", "", "" },
                                    { "filterCutoff", "filterAutoModAmount", "filterCutoffAlt" },
                                    { "startPitch", "waveform", "" }, { "outputGain", "outputGain", "" } };
    for (int i = 0; i < 60; ++i)
    {
        const auto* row = rows[i % 5];
        auto& knob = knobs.emplace_back (std::make_unique<DualModeKnob> (processor, row[0], "Label", row[1], "Alt", row[2]));
        knob->setBounds ((i % 10) * 108, (i / 10) * 96, 72, 88);
        window.addAndMakeVisible (*knob);
        if (i % 2 == 1)
            knob->setAltMode (true, false);
    }

    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);

    const bool fresh = state.range (0) != 0;

    for (auto _ : state)
    {
        if (fresh)
        {
            state.PauseTiming();
            juce::Thread::sleep (2);
            state.ResumeTiming();
        }

        for (auto& knob : knobs)
            knob->timerCallback();
    }

    window.removeFromDesktop();
    forgetLastEdition();
}
BENCHMARK (BM_KnobTicks)->ArgName ("fresh")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
