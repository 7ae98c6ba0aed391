// The message thread's share of a 16 ms frame for the controls that paint often: the mini
// display's paint and its idle tick, and the audition orb with everything lit.
#include "BenchSupport.h"

#include "OrbAudition.h"
#include "QuibMiniDisplay.h"

namespace
{
    using bench::runAsFrameShare;

    void paintLoop (benchmark::State& state, juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                           juce::SoftwareImageType());
        runAsFrameShare (state, [&]
        {
            juce::Graphics g (image);
            component.paint (g);
            benchmark::DoNotOptimize (image.getPixelAt (0, 0));
        });
    }
}

/** The mini display at 100 % (153 x 51) and 200 % (306 x 102), the default drop over a sine. */
static void MiniDisplayPaint (benchmark::State& state)
{
    bench::forgetLastEdition();
    QuiboltAudioProcessor processor;
    QuibMiniDisplay display (processor);
    const auto scale = (int) state.range (0);
    display.setSize (153 * scale / 100, 51 * scale / 100);
    paintLoop (state, display);
}
BENCHMARK (MiniDisplayPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

/** A cat row's picture, read through the engine's sample reader, at 200 %. */
static void MiniDisplayPaintCatRow (benchmark::State& state)
{
    bench::forgetLastEdition();
    QuiboltAudioProcessor processor;
    processor.switchMewlarkMode (true);
    bench::setParameter (processor, "waveform", 13.0f);
    QuibMiniDisplay display (processor);
    display.setSize (306, 102);
    paintLoop (state, display);
    bench::forgetLastEdition();
}
BENCHMARK (MiniDisplayPaintCatRow)->Unit (benchmark::kMicrosecond);

/** The 100 ms tick when nothing it draws has changed since the last paint. */
static void MiniDisplayIdleTick (benchmark::State& state)
{
    bench::forgetLastEdition();
    QuiboltAudioProcessor processor;
    QuibMiniDisplay display (processor);
    display.setSize (153, 51);
    juce::Image image (juce::Image::ARGB, 153, 51, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        display.paint (g);
    }
    runAsFrameShare (state, [&] { display.timerCallback(); });
}
BENCHMARK (MiniDisplayIdleTick)->Unit (benchmark::kNanosecond);

/** The orb at 200 % (372 px) with the click glow, both eyes and the game's flash card. */
static void OrbPaintEverythingLit (benchmark::State& state)
{
    bench::forgetLastEdition();
    QuiboltAudioProcessor processor;
    processor.switchMewlarkMode (true);
    OrbAudition orb (processor);
    orb.setSize (372, 372);
    orb.setTorvexMode (true);
    orb.setEyeGlow (juce::Colour (0xffff4fd8u), true);
    orb.startFlash (3.0f, 0);
    orb.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 186.0f, 186.0f },
                                     juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &orb, &orb, juce::Time::getCurrentTime(), { 186.0f, 186.0f },
                                     juce::Time::getCurrentTime(), 1, false));
    paintLoop (state, orb);
    orb.stopTimer();
    bench::forgetLastEdition();
}
BENCHMARK (OrbPaintEverythingLit)->Unit (benchmark::kMicrosecond);
