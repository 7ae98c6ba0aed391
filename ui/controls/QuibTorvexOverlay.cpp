/*
 * Stores the values of the game's screen effects and draws them as flat rectangles over the
 * editor. Setters only store, clamp and then call updateVisibility, which decides whether the
 * component shows and asks for a repaint. In paint a short-lived Fills picks the drawing route
 * once, and the glitch and then the exit flash go through it, so the flash lies over the glitch.
 */
#include "QuibTorvexOverlay.h"

#include "FramePixels.h"

#include <cmath>

namespace
{
    const juce::Colour splitCyan { 0xff00eeffu };
    const juce::Colour splitMagenta { 0xffff18b0u };
    const juce::Colour barCyan { (juce::uint8) 25, (juce::uint8) 235, (juce::uint8) 255 };
    const juce::Colour barMagenta { (juce::uint8) 255, (juce::uint8) 34, (juce::uint8) 192 };

    /** The colour with alpha a, a clamped to 0..1 first. */
    juce::Colour withAlpha (juce::Colour colour, float a)
    {
        return colour.withAlpha (juce::jlimit (0.0f, 1.0f, a));
    }
}

QuibTorvexOverlay::QuibTorvexOverlay()
{
    // Clicks fall through to the controls beneath. Being non-opaque makes the framework paint what
    // lies behind first, which the translucent fills need.
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    setVisible (false);
}

QuibTorvexOverlay::~QuibTorvexOverlay() = default;

void QuibTorvexOverlay::setGlitch (bool active, float hue, float intensity, int bursts, int flash, int hueJumps,
                                   float phase)
{
    glitchActive = active;
    // The added 1 brings hues from -1 upwards into 0..1, since fmod keeps the sign: -0.25 becomes
    // 0.75 and 1.2 becomes 0.2.
    glitchHue = std::fmod (hue + 1.0f, 1.0f);
    glitchIntensity = juce::jlimit (0.0f, 1.0f, intensity);
    glitchBursts = bursts;
    glitchFlash = flash;
    glitchHueJumps = hueJumps;
    glitchPhase = phase;
    updateVisibility();
}

void QuibTorvexOverlay::setTransitionLevel (float level)
{
    transitionLevel = juce::jlimit (0.0f, 1.0f, level);
    updateVisibility();
}

void QuibTorvexOverlay::setMenuHint (bool visible, int frame, bool option)
{
    menuHintVisible = visible;
    menuHintFrame = frame;
    menuHintOption = option;
    updateVisibility();
}

void QuibTorvexOverlay::setPointerHint (bool visible, int frame)
{
    pointerHintVisible = visible;
    pointerHintFrame = frame;
    updateVisibility();
}

void QuibTorvexOverlay::updateVisibility()
{
    setVisible (menuHintVisible || pointerHintVisible || transitionLevel > 0.0f || glitchActive);
    repaint();
}

class QuibTorvexOverlay::Fills
{
public:
    // Looks the target up once per paint. The object holds a reference to the graphics context, so
    // it must not outlive that paint call.
    Fills (juce::Graphics& graphics, const juce::Component& overlay)
        : g (graphics), frame (FramePixels::Target::find (graphics, overlay)) {}

    void rect (juce::Rectangle<int> area, juce::Colour colour) const
    {
        if (frame)
        {
            frame->fillRect (area, colour);
        }
        else
        {
            g.setColour (colour);
            g.fillRect (area);
        }
    }

    /** An outline `thickness` wide inside `area`, as Graphics::drawRect draws it. */
    void outline (juce::Rectangle<int> area, int thickness, juce::Colour colour) const
    {
        if (frame)
        {
            // The framework's four pieces: top, bottom, then the sides between them.
            rect (area.removeFromTop (thickness), colour);
            // Each removal shrinks area, so the sides exclude the corners already filled. With
            // translucent colours an overlap would show as darker corners.
            rect (area.removeFromBottom (thickness), colour);
            rect (area.removeFromLeft (thickness), colour);
            rect (area.removeFromRight (thickness), colour);
        }
        else
        {
            g.setColour (colour);
            g.drawRect (area.toFloat(), (float) thickness);
        }
    }

private:
    juce::Graphics& g;
    const std::optional<FramePixels::Target> frame;
};

void QuibTorvexOverlay::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const Fills fills (g, *this);

    if (glitchActive)
        paintGlitch (fills, width, height);

    if (transitionLevel > 0.0f)
        paintTransition (fills, width, height);

    // The menu-card and pointer hints are only ever switched off, so they have no drawing.
}

void QuibTorvexOverlay::paintGlitch (const Fills& fills, int width, int height) const
{
    const auto d = glitchIntensity;
    const auto t = glitchPhase;

    // Colour split: the frame's edges shifted left in cyan and right in magenta, by 1..10 px.
    const int split = juce::roundToInt (((std::sin (1.73f * t) * 0.5f + 0.5f) * 7.0f + 2.0f) * d) + 1;
    const auto splitAlpha = 0.05f + 0.08f * d;
    // The left piece of this outline falls outside the component, and its right piece ends split
    // pixels short of the right edge. The magenta one mirrors that.
    fills.outline ({ -split, 0, width, height }, split, splitCyan.withAlpha (splitAlpha));
    fills.outline ({ split, 0, width, height }, split, splitMagenta.withAlpha (splitAlpha));

    // Scan lines every 4 px, crawling with the clock.
    const auto scanLine = juce::Colours::black.withAlpha (0.018f + 0.028f * d);
    // The absolute value keeps the first row from going negative. At phase 1, 9 mod 4 gives rows
    // 1, 5, 9 and so on.
    for (int y = juce::roundToInt (std::fmod (std::abs (t) * 9.0f, 4.0f)); y < height; y += 4)
        fills.rect ({ 0, y, width, 1 }, scanLine);

    if (glitchBursts > 0)
    {
        // Gives 4 to 9 bars: 7 bursts make 7 % 6 + 4 = 5.
        const int bars = glitchBursts % 6 + 4;
        const auto barAlpha = 0.05f + 0.12f * d;
        const int clockOffset = juce::roundToInt (31.0f * t);

        for (int i = 0; i < bars; ++i)
        {
            const int y = (i * 67 + glitchBursts * 41 + clockOffset) % juce::jmax (height, 1);
            const int h = (glitchBursts + 3 * i) % 10 + 2;
            // The inset stays below a fifth of the width, so a bar keeps more than three fifths of
            // it. The minimum of 1 avoids a modulo by zero in very narrow windows.
            const int inset = (glitchBursts * 7 + i * 19) % juce::jmax (width / 5, 1);
            fills.rect ({ inset, y, juce::jmax (width - 2 * inset, 1), h },
                        ((i + glitchBursts) % 2 == 0 ? barCyan : barMagenta).withAlpha (barAlpha));
        }
    }

    if (glitchFlash > 0 || glitchHueJumps > 0)
    {
        const juce::Colour tint (std::fmod (glitchHue + 0.1f, 1.0f), 0.58f, 1.0f, (juce::uint8) 255);
        // A hue jump takes precedence over a flash when both counters run.
        fills.rect ({ 0, 0, width, height }, tint.withAlpha (glitchHueJumps > 0 ? 0.13f : 0.075f));
    }
}

void QuibTorvexOverlay::paintTransition (const Fills& fills, int width, int height) const
{
    // Rises and falls once as the level goes from 0 to 1 (and dips a hair below 0 at 1).
    const auto b = std::sin (juce::MathConstants<float>::pi * transitionLevel);

    // White starts at 0.06 as soon as the level leaves 0, and peaks at 0.26 halfway.
    fills.rect ({ 0, 0, width, height }, withAlpha (juce::Colours::white, 0.06f + 0.2f * b));

    // The clamp matters at level 1, where b is slightly negative and the alpha would be too.
    const auto lines = withAlpha (juce::Colours::black, 0.07f * b);
    for (int y = 0; y < height; y += 5)
        fills.rect ({ 0, y, width, 2 }, lines);
}
