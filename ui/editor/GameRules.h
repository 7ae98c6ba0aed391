#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

/** The game's rules that need no window: where a spark strikes a knob and how it bounces,
    what the score button shows on each tick, the knobs' game colours and hit flashes, the
    glitch frame's odds, the size of an audition's spark burst and the orb's flash schedule.
    The editor applies them; each is a plain function of its arguments (the burst draws from
    the generator it is given, in a fixed order). */
namespace GameRules
{
    //==============================================================================
    // Hits

    /** The part of a knob that sparks strike: a circle around the dial. */
    struct KnobTarget
    {
        juce::Point<float> centre;
        float radius = 0.0f;
    };

    /** Centre (x + 0.5 w, y + 0.36 h), radius 0.29 min (w, h), for a knob's bounds. */
    KnobTarget getKnobTarget (juce::Rectangle<int> bounds) noexcept;

    /** A spark at `position` against one knob. */
    struct Strike
    {
        bool struck = false;            // inside the circle (distance <= radius)
        bool bullseye = false;          // within 0.48 of the radius
        bool upperHalf = false;         // above the centre: the hit raises the value
        float distance = 0.0f;
        juce::Point<float> offset;      // position - centre
    };

    Strike testStrike (const KnobTarget& target, juce::Point<float> position) noexcept;

    /** The damage parameter as a hit uses it: clamped to 0..2. */
    float clampDamage (float damage) noexcept;

    /** The relative step of a hit: (0.1 + 0.05 draw) x damage on a bullseye, else 0.05 x damage. */
    float hitStep (bool bullseye, float damage, float draw) noexcept;

    /** A hit at or below this step moves nothing. */
    constexpr float smallestStep = 0.0001f;

    /** The spark's velocity after it struck: reflected off the circle when it was moving into
        it, then slowed to 0.82; left alone when the spark is within 0.001 of the centre. */
    juce::Point<float> bounceVelocity (juce::Point<float> velocity, const Strike& strike) noexcept;

    /** A hit that knocked a value to 0 (it was above 0.0001 and is at most that now). */
    bool knockedToZero (float before, float after) noexcept;
    /** A hit that pushed a value to either end of its range. */
    bool pushedToEnd (float before, float after) noexcept;

    //==============================================================================
    // Score and score button

    constexpr int maxScore = 99999999;

    /** score + points, saturated at 0 and 99,999,999 (no overflow). */
    int addPoints (int score, int points) noexcept;
    /** The score after a game over: 999 above 1000, else 0. */
    int scoreAfterGameOver (int score) noexcept;

    /** The score in decimal, left-padded with zeros to 8 characters. */
    juce::String formatScore (int score);

    /** One roll step of the shown number toward the score: an eighth of the gap (at least 1). */
    int rollDisplayedScore (int displayed, int score) noexcept;

    /** The score's colour while a flash runs with `ticksLeft` (>= 1) of kind 1 green,
        2 magenta, 3 red, 4 rainbow; the text colour for any other kind. */
    juce::Colour scoreFlashColour (int kind, int ticksLeft) noexcept;

    /** "INCORRECT" in red, dimmed when (ticksLeft / 6) is odd. */
    juce::Colour incorrectColour (int ticksLeft) noexcept;

    /** The banner's colour. */
    inline const juce::Colour bannerColour { 0xff00ff00u };

    /** The 8 characters of the banner shown at `tick`: the text between 8 blanks each side,
        moving one character every 4 ticks and stopping on its last 8. */
    juce::String bannerSlice (const juce::String& bannerText, int tick);

    /** How many ticks a banner of this text shows: max (180, 4 x its length + 64). */
    int bannerDuration (const juce::String& bannerText) noexcept;

    //==============================================================================
    // Knob colours and hit flashes

    /** Knob i's game colour: hue fmod (0.618034 i + start, 1), saturation 0.72 + 0.24 s,
        brightness 0.82 + 0.18 b, opaque. */
    juce::Colour gameKnobColour (int index, float start, float s, float b) noexcept;

    /** Kinds of knob flash: a red or green blink, or a rainbow that fades. */
    enum FlashKind { redFlash = 1, greenFlash = 2, rainbowFlash = 3 };

    /** What a flash shows on its tick t (1 on its first tick): the flash colour, or the knob's
        own colour (ownColour) where the blink is off. */
    juce::Colour knobFlashColour (int kind, int t, juce::Colour ownColour) noexcept;

    /** True on the tick that ends the flash (t >= 60 for a blink, t >= 300 for a rainbow). */
    bool knobFlashEnds (int kind, int t) noexcept;

    //==============================================================================
    // Glitch frame

    /** The game ticks during which the glitches run at full rate whatever the damage. */
    constexpr int fullRateTicks = 900;

    /** How often bursts and flashes start: each starts when a draw of nextInt (odds) is 0;
        weight scales their length. */
    struct GlitchRates
    {
        float weight = 1.0f;
        int burstOdds = 1;
        int flashOdds = 1;
    };

    GlitchRates glitchRates (float damage, int frameTicks, int graceTicks, bool fastMode) noexcept;

    /** A fast mode moves the hue on every k-th tick: k = clamp (round (4 / speed), 2, 8). */
    int fastHueStepPeriod (float speed) noexcept;

    //==============================================================================
    // Audition effects

    /** The spark burst of one audition. */
    struct AuditionBurst
    {
        int count = 0;              // 0: no sparks
        bool bigBurst = false;      // a game burst large enough to stir the glitch
        float speed = 1.0f;
        int minBounces = 1, maxBounces = 1;
    };

    /** Draws the burst size from `random` (nextInt, in the order of the rules): in the game a
        tiered size scaled by the spark amount (clamped 0..2) with speed 1.5 x the spark speed
        (clamped 0.5..2); outside it a small burst one audition in three. */
    AuditionBurst drawAuditionBurst (juce::Random& random, bool game, float amount, float speed);

    /** The share of sparks that leave the left eye: 0.78 with duality on and the mouse left of
        the orb's centre, 0.22 with it right, 0.5 without duality. */
    float dualityBias (bool duality, float mouseX, float orbCentreX) noexcept;

    /** One tick of the orb's audition flash (t = 1 on the first). */
    struct OrbFlashStep
    {
        juce::Colour eyeColour;
        bool lit = false;
        bool setsFlashColour = false;   // flashColour becomes the flash colour (the burst's)
        juce::Colour flashColour;
        bool ended = false;             // the flash is over after this tick
    };

    OrbFlashStep orbFlashStep (bool hueCycle, int t) noexcept;

    inline const juce::Colour flashPink { 0xffff2dd2u };
    inline const juce::Colour restingEyeBlue { 0xff46aaffu };
}
