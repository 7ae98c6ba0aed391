#pragma once

// The DELAY page's two layouts, four compact knobs (12..15) and eight left/right knobs
// (16..23), and the transition between them, as plain rules: where each of the twelve knobs
// sits for a stereo mix, and what one tick of a transition does.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

namespace DelayStereo
{
    /** The knobs of the page: 12..15 compact, 16..23 left/right. */
    constexpr int firstKnob = 12, numKnobs = 12;
    /** How far the mix moves per tick. */
    constexpr float mixStep = 1.0f / 30.0f;
    /** To stereo: the mix starts moving on this tick, the eyes blink blue before it. */
    constexpr int firstMovingTick = 8;
    /** To mono: the eyes blink red and blue until this tick, after the knobs have folded. */
    constexpr int lastBlinkTick = 330;

    /** The eyes' red while the sides fold in (their blue is the alternate-mode eye colour). */
    inline const juce::Colour eyeRed { 0xffff4141u };
}

struct DelayKnobPlacement
{
    juce::Rectangle<int> bounds;
    float visualScale = 1.0f;
    bool visible = false;
};

/** Knobs 12..23 in order, in a width x height window at `delayStereoMix` (0 compact, 1
    left/right): each set moves between its home place and its group's meeting point and
    scales with it; a knob shows only on the DELAY page and above a scale of 0.001. */
std::array<DelayKnobPlacement, DelayStereo::numKnobs> computeDelayKnobLayout (int width, int height, float delayStereoMix,
                                                                               bool onDelayPage);

/** What one tick of a running transition does. */
struct DelayTransitionTick
{
    float mix = 0.0f;                      // the new stereo mix

    enum class Eyes { unchanged, lit, cleared };
    Eyes eyes = Eyes::unchanged;           // the twelve knobs' eyes
    juce::Colour eyeColour;                // while lit

    std::optional<juce::Colour> sideOutline; // to mono: the left/right knobs' outline tint
    bool writeStereo = false;              // to stereo: the mode parameter becomes 1
    bool foldSides = false;                // to mono: the sides averaged into the compact values, mode 0
    bool finished = false;                 // the transition ends (to mono: outlines back to their own)
};

/** Tick `tick` (1, 2, ...) of a transition towards stereo or mono from `mix`; `stereoModeOn`
    is whether the mode parameter is at 0.5 or above now. */
DelayTransitionTick computeDelayTransitionTick (bool toStereo, int tick, float mix, bool stereoModeOn);
