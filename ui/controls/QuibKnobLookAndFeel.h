#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FramePixels.h"
#include "KeptFills.h"

/** Draws the dial of a DualModeKnob in two looks and crossfades between them: the base look (a
    shaded round knob with a glowing pointer line) and the Mewlark look (a grey cat head that
    turns with the value, outlined in a glow colour, whose eyes light up for the alternate mode,
    modulation and the game's states).

    Everything that varies per knob comes from properties of the slider it draws (names in
    KnobProperties.h):
      quibAlt (bool)             the knob shows its alternate parameter
      mewlarkMix (double 0..1)   0 base look only, 1 Mewlark look only
      quibVisualScale (0..1.25)  size of the cat head
      quibEyeOverride (bool), quibEyeColour (ARGB int)   a fixed eye colour at full strength
      quibModAmount, quibModPulse (double 0..1)          the modulation indicator
      quibOutlineColour (ARGB int)                       the head's outline glow
      quibVisualOpacity (double 0..1)                    the slider's hover fade
    Each knob owns its own instance; its state is the recoloured glow copy of the head and the
    last picture of the head with its glow, kept in an image in physical pixels and drawn again
    while nothing it shows has changed; the eyes are drawn over it each time. */
class QuibKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuibKnobLookAndFeel();
    ~QuibKnobLookAndFeel() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    //==============================================================================
    /** The eyes of the Mewlark look: whether they show, their colour and strength 0..1. */
    struct Eyes
    {
        bool shown = false;
        juce::Colour colour;
        float strength = 0.0f;
    };

    static Eyes chooseEyes (bool eyeOverride, juce::Colour eyeColour, bool alternate, float modAmount, float modPulse);

    /** The modulation indicator's eye strength: follows the pulse, never below 0.18. */
    static float pulseStrength (float modAmount, float modPulse);

    /** The opacity each look is drawn with; 0 means the look is skipped. */
    struct Weights
    {
        float base = 0.0f, mewlark = 0.0f;
    };

    static Weights lookWeights (float visualOpacity, float mewlarkMix);

    /** A float opacity as an alpha byte: 0 at or below 0, 255 at or above 1, halves to even. */
    static juce::uint8 alphaOf (float opacity) noexcept;

    static constexpr float eyeViewBoxSize = 121.6f;
    static constexpr float leftEyeX = 38.6f, rightEyeX = 83.0f, eyeY = 72.5f;

    bool hasHead() const noexcept { return headDrawable != nullptr; }

private:
    std::unique_ptr<juce::Drawable> headDrawable;
    std::unique_ptr<juce::Drawable> accentHeadDrawable;
    std::unique_ptr<juce::Drawable> glowHeadDrawable;
    juce::Colour glowHeadColour { 0x00000000u };

    /** Everything the Mewlark look's picture depends on. */
    struct HeadState
    {
        int width = 0, height = 0;   // the dial's area
        float physicalScale = 0.0f, angle = 0.0f, alpha = 0.0f, visualScale = 0.0f;
        juce::Colour outline;
        Eyes eyes;

        /** The same picture of the head and its glow (the eyes are drawn over it each time). */
        bool operator== (const HeadState& o) const noexcept
        {
            return width == o.width && height == o.height && physicalScale == o.physicalScale && angle == o.angle
                && alpha == o.alpha && visualScale == o.visualScale && outline == o.outline;
        }
    };

    FramePixels::KeptPicture headPicture;   // the head and its glow over the dial's area
    HeadState headPictureState;
    bool cachesHead = true;          // false: drawn directly every time (for the tests' comparison)

    void drawBaseLook (juce::Graphics&, juce::Rectangle<float> body, float angle, float alpha, bool alternate) const;
    /** The Mewlark look of the dial's area (x, y, width, height), through the cached picture
        where the context draws on whole physical pixels. */
    void drawCachedMewlarkLook (juce::Graphics&, int x, int y, int width, int height, juce::Rectangle<float> body,
                                float angle, float alpha, const juce::Slider&);
    static juce::Rectangle<float> headBox (juce::Rectangle<float> body, float visualScale) noexcept;
    /** The glow passes and the head, in the frame turned by the angle about the body's centre. */
    void drawHead (juce::Graphics&, juce::Rectangle<float> body, float angle, float alpha, float visualScale, juce::Colour outline);
    /** The eyes, in the same turned frame. */
    void drawEyes (juce::Graphics&, juce::Rectangle<float> body, float angle, float alpha, float visualScale, const Eyes&);
    KeptFills eyeFills;   // their circles' outlines, while only their colours change

    friend struct KnobLookTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibKnobLookAndFeel)
};
