// The editor's own painting: the backdrop, then the pill behind the page title. Everything
// else paints itself.
#include "QuiboltAudioProcessorEditor.h"

#include "QuibPalette.h"

// Each paint copies the animation values, which the timer changes between paints, into one state,
// so the backdrop draws from that snapshot instead of reading the editor. The title pill must come
// after the backdrop, which would otherwise cover it.
BackdropState QuiboltAudioProcessorEditor::getBackdropState() const
{
    BackdropState s;
    s.orbPositionMix = orbPositionMix;
    s.mewlark = audioProcessor.isMewlarkModeEnabled();
    s.torvexActive = torvexActive;
    s.exitTransitionActive = torvexExitTransitionActive;
    s.exitTransitionTicks = torvexExitTransitionTicks;
    s.altBackgroundMix = altBackgroundMix;
    // These are matched by position, so their order must stay that of the glitch state's own
    // declaration.
    s.glitch = { glitchHue, glitchPhase, glitchIntensity, glitchBurstTicks, glitchFlashTicks, glitchHueJumps, glitchFastMode };
    s.sparkAmount = read (sparkValues.amount, 1.0f);
    s.sparkSpeed = read (sparkValues.speed, 1.0f);
    return s;
}

void QuiboltAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto frame = FramePixels::Target::find (g, *this);
    // Null tells the backdrop that no pixel target was found for this graphics context.
    backdrop.paint (g, getWidth(), getHeight(), getBackdropState(), frame ? &*frame : nullptr);

    // The clip test takes whole pixels, so the pill's bounds round outward: a left edge at 10.4
    // counts from 10, and a repaint touching only that partly covered column still redraws the
    // pill.
    if (pageLabel.isVisible() && g.clipRegionIntersects (titlePill.getSmallestIntegerContainer()))
    {
        const bool mewlark = audioProcessor.isMewlarkModeEnabled();
        g.setColour (juce::Colours::black.withAlpha (mewlark ? 0.66f : 0.58f));
        juce::Path pill;
        pill.addRoundedRectangle (titlePill, mewlark ? 4.0f : 3.0f);
        titlePillFill.fill (g, 0, pill);
    }
}
