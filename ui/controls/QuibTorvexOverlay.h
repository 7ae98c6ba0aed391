#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The game mode's screen effects, a transparent, click-through layer over the whole editor:
    the glitch layer (colour-split edges, scan lines, bars and a tint flash) while the game
    runs, and the white flash with dark lines while the game is being left.

    It keeps no logic of its own: the editor's game frame hands it every value each tick. Each
    setter stores its values, shows the overlay exactly while some layer is active, and
    repaints it. The menu-card and pointer hints exist for the game frame to switch off; they
    draw nothing. Message thread only. */
class QuibTorvexOverlay : public juce::Component
{
public:
    QuibTorvexOverlay();
    ~QuibTorvexOverlay() override;

    /** The glitch layer. hue is kept wrapped as fmod (hue + 1, 1), intensity clamped to 0..1;
        bursts, flash, hueJumps and the animation clock phase are kept as given. */
    void setGlitch (bool active, float hue, float intensity, int bursts, int flash, int hueJumps, float phase);

    /** The exit transition, 0..1 (clamped); 0 draws nothing. */
    void setTransitionLevel (float level);

    void setMenuHint (bool visible, int frame, bool option);
    void setPointerHint (bool visible, int frame);

    void paint (juce::Graphics&) override;

    //==============================================================================
    bool isGlitchActive() const noexcept       { return glitchActive; }
    float getGlitchHue() const noexcept        { return glitchHue; }
    float getGlitchIntensity() const noexcept  { return glitchIntensity; }
    float getTransitionLevel() const noexcept  { return transitionLevel; }

private:
    void updateVisibility();
    /** Every layer is plain rectangles of one colour each: through the graphics context, or
        straight into the frame's pixels where the overlay is drawn into one. */
    class Fills;
    void paintGlitch (const Fills&, int width, int height) const;
    void paintTransition (const Fills&, int width, int height) const;

    bool glitchActive = false;
    float glitchHue = 0.0f;
    float glitchIntensity = 0.0f;
    float glitchPhase = 0.0f;
    int glitchBursts = 0;
    int glitchFlash = 0;
    int glitchHueJumps = 0;

    float transitionLevel = 0.0f;

    bool menuHintVisible = false;
    int menuHintFrame = 0;
    bool menuHintOption = false;

    bool pointerHintVisible = false;
    int pointerHintFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibTorvexOverlay)
};
