/*
 * Turns presses on the orb into requests to the processor and animates what follows. A press sets
 * the glow level and starts the fade-out of a running flash; the timer callback then decays the
 * glow and counts the flash's ticks, and paint draws from that state. Code that raises the glow or
 * starts a flash must also see that the timer runs, since the callback stops it once neither needs
 * it. A flash counts down in either mode, but its card is drawn only in Torvex mode.
 */
#include "OrbAudition.h"

#include "QuibPalette.h"
#include "QuiboltAudioProcessor.h"

#include <cmath>

namespace
{
    // The values here are tied to the tick length: at 50 ms there are 20 ticks a second, the
    // factor startFlash uses. A glow of 1 falls to 0.0135 after nine ticks and 0.0084 after ten,
    // so it passes the floor in about half a second. The fade-out takes 5 ticks, or 250 ms.
    constexpr int tickMs = 50;
    constexpr float glowDecay = 0.62f;
    constexpr float glowFloor = 0.01f;
    constexpr int fadeOutTicks = 5;

    const char* const outsideGameTooltip =
        "Orb: left-click auditions the current patch. Right-click is a secondary Panic / No Drop.";
    const char* const gameTooltip =
        "Orb: left-click auditions the current patch. Right-click randomises the full Torvex patch except Output and Limiter.";

    struct CardLine
    {
        const char* text;
        // The narrowest horizontal squeeze drawFittedText may apply to make the line fit its box.
        float minimumScale;
    };
}

OrbAudition::OrbAudition (QuiboltAudioProcessor& processorToUse)
    : processor (&processorToUse)
{
    setTooltip (outsideGameTooltip);
}

OrbAudition::~OrbAudition()
{
    stopTimer();
}

//==============================================================================
void OrbAudition::setTorvexMode (bool on)
{
    torvexMode = on;
    setTooltip (on ? gameTooltip : outsideGameTooltip);

    if (! on)
    {
        // The timer is left alone here: with no flash active, its next tick at or below the glow
        // floor stops it.
        flashActive = flashEnding = false;
        flashTicksLeft = 0;
        flashEndCountdown = 0;
    }

    repaint();
}

juce::Rectangle<int> OrbAudition::getEyeBand() const noexcept
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    return { juce::roundToInt (0.15f * w), juce::roundToInt (0.28f * h),
             juce::roundToInt (0.7f * w), juce::roundToInt (0.34f * h) };
}

void OrbAudition::setEyeGlow (juce::Colour colour, bool lit)
{
    // While the eyes are out, a new colour alone is neither stored nor repainted; it takes effect
    // with the call that lights them.
    if (lit == eyesLit && (! lit || colour == eyeColour))
        return;

    eyeColour = colour;
    eyesLit = lit;
    repaint (getEyeBand());
}

void OrbAudition::startFlash (float seconds, int style)
{
    flashActive = true;
    flashEnding = false;
    flashEndCountdown = 0;
    flashStyle = style;
    // 0.5 s gives 10 ticks. The lower limit of 1 makes even a zero or negative duration show for
    // one tick, and keeps the total that paintFlashCard divides by above zero.
    flashTicksLeft = flashTotalTicks = juce::jmax (1, (int) std::nearbyint (seconds * 20.0f));
    startTimerIfStopped();
    repaint();
}

void OrbAudition::stopFlash()
{
    flashActive = flashEnding = false;
    flashTicksLeft = 0;
    flashEndCountdown = 0;
    repaint();
}

void OrbAudition::startTimerIfStopped()
{
    // Calling startTimer on a running timer would restart its interval, so quick repeated presses
    // could hold back the next tick.
    if (! isTimerRunning())
        startTimer (tickMs);
}

void OrbAudition::beginFlashFadeOut()
{
    if (! flashActive)
        return;

    // From here the timer counts flashEndCountdown and leaves flashTicksLeft as it is, so the
    // card's hue and blink phase stand still while it shrinks. Another press during the fade sets
    // the countdown back to 5.
    flashEnding = true;
    flashEndCountdown = fadeOutTicks;
    repaint();
}

//==============================================================================
void OrbAudition::mouseEnter (const juce::MouseEvent&)
{
    // JUCE consults hitTest to find the component under the mouse, so hovering begins at the
    // ellipse, not at the corners of the bounds.
    if (onHoverChanged)
        onHoverChanged (true);
}

void OrbAudition::mouseExit (const juce::MouseEvent&)
{
    if (onHoverChanged)
        onHoverChanged (false);
}

void OrbAudition::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // The fade begins before the callback runs. In the other order, a flash started by the
        // callback would be faded at once.
        beginFlashFadeOut();

        if (onRightClick)
            onRightClick();
        else
            processor->requestStopAll();

        // Outside Torvex mode a right press puts out a glow left from an earlier left press. The
        // mode is read after the callback, so a change made there already counts.
        glow = torvexMode ? 1.0f : 0.0f;
        if (glow > glowFloor)
            startTimerIfStopped();
    }
    else if (e.mods.isLeftButtonDown())
    {
        beginFlashFadeOut();
        processor->requestPreviewNote();
        glow = 1.0f;
        startTimerIfStopped();

        if (onClick)
            onClick();
    }

    repaint();
}

bool OrbAudition::hitTest (int x, int y)
{
    const auto rx = (double) getWidth() / 2.0, ry = (double) getHeight() / 2.0;
    if (rx <= 0.0 || ry <= 0.0)
        return false;

    // Offsets from the centre are divided by the radii, which turns the ellipse into a unit
    // circle. In a 100 by 60 orb the point (10, 5) gives u = -0.8 and v = -0.83, a sum of 1.33, so
    // it misses. The check above keeps an empty component from dividing by zero.
    const auto u = ((double) x - rx) / rx, v = ((double) y - ry) / ry;
    return u * u + v * v <= 1.0;
}

void OrbAudition::timerCallback()
{
    glow *= glowDecay;

    if (! flashActive)
    {
        if (! (glow > glowFloor))
        {
            stopTimer();
            return;
        }
    }
    else if (flashEnding)
    {
        // Set to 5, the countdown is painted as 5, 4, 3, 2, 1, and the fifth tick ends the flash.
        if (--flashEndCountdown < 1)
            stopFlash();
    }
    else if (flashTicksLeft > 0)
    {
        // A flash that runs out vanishes at once; only a click fades it.
        if (--flashTicksLeft == 0)
            flashActive = false;
    }
    else if (! (glow > glowFloor))
    {
        stopTimer();
        return;
    }

    repaint();
}

//==============================================================================
void OrbAudition::paint (juce::Graphics& g)
{
    // The inset of 0.55 is half the 1.1 stroke of the thin glow ring, so that ring's outer edge
    // just touches the bounds.
    const auto m = juce::jmax (0.0f, (float) getWidth() - 1.1f);
    const auto o = juce::jmax (0.0f, (float) getHeight() - 1.1f);
    const juce::Rectangle<float> area (0.55f, 0.55f, m, o);

    if (glow > glowFloor)
        paintGlow (g, area);

    if (eyesLit && processor->isMewlarkModeEnabled())
        paintEyes (g, area);

    if (flashActive && torvexMode)
        paintFlashCard (g, area);
}

void OrbAudition::paintGlow (juce::Graphics& g, juce::Rectangle<float> area) const
{
    // With the glow at most 1 the level peaks at 0.52. The wide ring starts 3 pixels outside the
    // area and draws in as the glow decays.
    const auto level = juce::jlimit (0.0f, 0.65f, glow * 0.52f);

    g.setColour (QuibPalette::accentColour.withAlpha (level * 0.3f));
    g.drawEllipse (area.expanded (3.0f * glow), 5.0f);
    g.setColour (QuibPalette::textColour.withAlpha (level));
    g.drawEllipse (area, 1.1f);
}

void OrbAudition::paintEyes (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto m = area.getWidth(), o = area.getHeight();
    const auto d = 0.075f * m;
    const auto y = 0.55f + 0.446f * o;

    // Each eye is painted from the largest disc to the smallest: 4d, 2.3d and d across. The outer
    // one reaches 0.15 of the width from the eye's centre, so moving or enlarging the eyes means
    // adjusting getEyeBand too, or parts would miss their repaint.
    for (const auto x : { 0.55f + 0.312f * m, 0.55f + 0.688f * m })
    {
        const auto eye = juce::Rectangle<float> (d, d).withCentre ({ x, y });
        g.setColour (eyeColour.withAlpha (0.2f));
        g.fillEllipse (eye.expanded (1.5f * d));
        g.setColour (eyeColour.withAlpha (0.55f));
        g.fillEllipse (eye.expanded (0.65f * d));
        g.setColour (eyeColour.brighter (0.65f));
        g.fillEllipse (eye);
    }
}

void OrbAudition::paintFlashCard (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto m = area.getWidth(), o = area.getHeight();
    const auto elapsed = juce::jmax (0, flashTotalTicks - flashTicksLeft);

    float s = 1.0f, e = 1.0f;
    // A fade after a press shrinks the card and dims it together, through s. A flash near its
    // natural end keeps its size and loses an eighth of its opacity per tick, from 7/8 with 7
    // ticks left to 1/8 with one.
    if (flashEnding)
        s = juce::jlimit (0.0f, 1.0f, (float) flashEndCountdown / (float) fadeOutTicks);
    else if (flashTicksLeft < 8)
        e = (float) flashTicksLeft * 0.125f;

    // Three ticks bright, three ticks dim: elapsed 0 to 2 gives 1, 3 to 5 gives 0.32, 6 to 8 gives
    // 1 again.
    const auto blink = (elapsed / 3) % 2 == 1 ? 0.32f : 1.0f;
    const auto f = juce::jlimit (0.0f, 1.0f, blink * e * s);

    const auto progress = flashTotalTicks == 0 ? 1.0f : 1.0f - (float) flashTicksLeft / (float) flashTotalTicks;
    // Over a full flash the hue runs 2.8 times round the colour wheel, from 0.94 to 3.74, which
    // wraps to 0.74.
    const auto hue = std::fmod (progress * 2.8f + 0.94f, 1.0f);
    const auto cardColour = juce::Colour::fromHSV (hue, 0.86f, 1.0f, 1.0f);

    const auto sw = m * s, sh = o * s;
    const juce::Rectangle<float> box (0.55f + (m - sw) / 2.0f, 0.55f + (o - sh) / 2.0f, sw, sh);

    g.setColour (QuibPalette::black.withAlpha (f * 0.58f));
    g.fillEllipse (box.reduced (0.045f * sw));
    g.setColour (cardColour.withAlpha (f * 0.22f));
    g.drawEllipse (box.reduced (0.055f * sw), juce::jmax (0.8f, 4.0f * s));

    g.setColour (cardColour.withAlpha (f * 0.94f));
    g.setFont (juce::Font (juce::jmax (8.0f, 0.105f * sw), juce::Font::bold));

    const auto tx = box.getX() + 0.12f * sw, ty = box.getY() + 0.2f * sh;
    const auto tw = 0.76f * sw, th = 0.6f * sh;
    const juce::Rectangle<float> textArea (tx, ty, tw, th);
    const auto riddle = flashStyle == 1;

    // Top line, the small word centred in the text area, and the bottom line.
    const CardLine top    = riddle ? CardLine { "Are You", 0.78f } : CardLine { "RIGHT CLICK", 0.72f };
    const CardLine middle = riddle ? CardLine { "A", 0.85f }       : CardLine { "TO", 0.72f };
    const CardLine bottom = riddle ? CardLine { "Torvex?", 0.72f } : CardLine { "RANDOMISE", 0.68f };
    const auto topHeight = (riddle ? 0.32f : 0.34f) * th;
    const auto middleWidth = (riddle ? 0.34f : 0.48f) * tw;
    const auto bottomTop = ty + (riddle ? 0.61f : 0.62f) * th;

    const auto draw = [&g] (const CardLine& line, juce::Rectangle<float> r)
    {
        g.drawFittedText (line.text, r.toNearestInt(), juce::Justification::centred, 1, line.minimumScale);
    };

    draw (top, { tx, ty, tw, juce::jmax (0.0f, topHeight) });
    draw (middle, juce::Rectangle<float> (middleWidth, 0.24f * th).withCentre (textArea.getCentre()));
    draw (bottom, { tx, bottomTop, tw, textArea.getBottom() - bottomTop });
}
