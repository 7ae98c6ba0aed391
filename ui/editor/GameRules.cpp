/*
 * Works out the game's numbers: knob hits and bounces, scores and their display, flash colours,
 * glitch odds and audition bursts. The functions keep no state of their own: callers pass in
 * scores, tick counts and damage, and get the next value back. For a hit, getKnobTarget supplies
 * the circle for testStrike, whose Strike then goes to bounceVelocity. Only drawAuditionBurst
 * draws random numbers itself, advancing the generator it is given.
 */
#include "GameRules.h"

#include "QuibPalette.h"

#include <cmath>

namespace GameRules
{
    KnobTarget getKnobTarget (juce::Rectangle<int> bounds) noexcept
    {
        // The circle sits above the middle of the bounds. A knob of 100 by 120 at the origin gets
        // centre (50, 43.2) and radius 29.
        const auto b = bounds.toFloat();
        return { { b.getX() + 0.5f * b.getWidth(), b.getY() + 0.36f * b.getHeight() },
                 0.29f * juce::jmin (b.getWidth(), b.getHeight()) };
    }

    Strike testStrike (const KnobTarget& target, juce::Point<float> position) noexcept
    {
        Strike s;
        s.offset = position - target.centre;
        s.distance = std::hypot (s.offset.x, s.offset.y);
        s.struck = s.distance <= target.radius;
        s.bullseye = s.struck && s.distance <= 0.48f * target.radius;
        s.upperHalf = position.y < target.centre.y;
        return s;
    }

    float clampDamage (float damage) noexcept
    {
        return juce::jlimit (0.0f, 2.0f, damage);
    }

    float hitStep (bool bullseye, float damage, float draw) noexcept
    {
        // A plain hit gives 0.05 times the damage. A bullseye with draw 0.5 and damage 2 gives
        // 0.125 * 2 = 0.25.
        return (bullseye ? 0.1f + 0.05f * draw : 0.05f) * damage;
    }

    juce::Point<float> bounceVelocity (juce::Point<float> velocity, const Strike& strike) noexcept
    {
        // This close to the centre the offset gives no usable direction, so the velocity returns
        // unchanged and undamped.
        if (strike.distance <= 0.001f)
            return velocity;

        // Only motion towards the centre (s below 0) is mirrored, so a spark already leaving is
        // not turned back. With n = (1, 0), velocity (-10, 0) becomes (10, 0), then (8.2, 0) after
        // damping.
        const auto n = strike.offset / strike.distance;
        const auto s = velocity.x * n.x + velocity.y * n.y;
        if (s < 0.0f)
            velocity -= n * (2.0f * s);
        return velocity * 0.82f;
    }

    bool knockedToZero (float before, float after) noexcept
    {
        // Counts only the step that reaches zero; a value already there does not count again.
        return after <= 0.0001f && before > 0.0001f;
    }

    bool pushedToEnd (float before, float after) noexcept
    {
        return knockedToZero (before, after) || (after >= 0.9999f && before < 0.9999f);
    }

    //==============================================================================
    int addPoints (int score, int points) noexcept
    {
        // The sum is made in 64 bits, so it cannot overflow before it is clamped.
        return (int) juce::jlimit<juce::int64> (0, maxScore, (juce::int64) score + points);
    }

    int scoreAfterGameOver (int score) noexcept
    {
        return score > 1000 ? 999 : 0;
    }

    juce::String formatScore (int score)
    {
        return juce::String (score).paddedLeft ('0', 8);
    }

    int rollDisplayedScore (int displayed, int score) noexcept
    {
        const auto diff = (juce::int64) score - displayed;
        const auto gap = std::abs (diff);
        // An eighth of the gap, at least 1 but never past the target: a gap of 80 moves 10, a gap
        // of 5 moves 1, and no gap moves 0.
        const auto step = juce::jmin (juce::jmax<juce::int64> (1, gap / 8), gap);
        return (int) (displayed + (diff < 0 ? -step : step));
    }

    juce::Colour scoreFlashColour (int kind, int ticksLeft) noexcept
    {
        const bool dim = (ticksLeft / 5) % 2 == 1;
        switch (kind)
        {
            case 1: return juce::Colour (0xff00ff00u).withAlpha ((juce::uint8) (dim ? 115 : 255));
            case 2: return juce::Colour (0xffff00ffu).withAlpha ((juce::uint8) (dim ? 115 : 255));
            case 3: return juce::Colour (0xffff0000u).withAlpha ((juce::uint8) (dim ? 107 : 255));
            case 4: return juce::Colour::fromHSV (std::fmod (0.037f * (float) ticksLeft, 1.0f), 0.95f, 1.0f, 1.0f);
            default: return QuibPalette::textColour;
        }
    }

    juce::Colour incorrectColour (int ticksLeft) noexcept
    {
        return juce::Colour (0xffff0000u).withAlpha ((juce::uint8) ((ticksLeft / 6) % 2 == 1 ? 89 : 255));
    }

    juce::String bannerSlice (const juce::String& bannerText, int tick)
    {
        const juce::String blanks ("        ");
        const auto padded = blanks + bannerText + blanks;
        // The eight-character window moves one place every four ticks. Ten letters pad to 26, so
        // it stops at offset 18, on the closing blanks, from tick 72.
        const int offset = juce::jmin (tick / 4, juce::jmax (padded.length() - 8, 0));
        return padded.substring (offset, offset + 8);
    }

    int bannerDuration (const juce::String& bannerText) noexcept
    {
        return juce::jmax (180, 4 * bannerText.length() + 64);
    }

    //==============================================================================
    juce::Colour gameKnobColour (int index, float start, float s, float b) noexcept
    {
        return juce::Colour::fromHSV (std::fmod (0.618034f * (float) index + start, 1.0f),
                                      0.72f + 0.24f * s, 0.82f + 0.18f * b, 1.0f);
    }

    juce::Colour knobFlashColour (int kind, int t, juce::Colour ownColour) noexcept
    {
        if (kind == rainbowFlash)
        {
            // The squared term speeds the hue up over 300 ticks, nine turns in all. Opacity holds
            // until tick 180, then falls to half at 240.
            const auto f = juce::jlimit (0.0f, 1.0f, (float) t / 300.0f);
            const auto a = t <= 180 ? 1.0f : juce::jlimit (0.0f, 1.0f, (float) (300 - t) / 120.0f);
            const auto alpha = a <= 0.0f ? 0 : a >= 1.0f ? 255 : juce::roundToInt (255.0f * a);
            return juce::Colour::fromHSV (std::fmod (7.5f * f * f + 1.5f * f, 1.0f), 0.96f, 1.0f, 1.0f)
                .withAlpha ((juce::uint8) alpha);
        }

        if ((t / 6) % 2 == 1)
            return ownColour;

        return kind == redFlash ? juce::Colour (0xffff2323u) : juce::Colour (0xff37ff5fu);
    }

    bool knobFlashEnds (int kind, int t) noexcept
    {
        return t >= (kind == rainbowFlash ? 300 : 60);
    }

    //==============================================================================
    GlitchRates glitchRates (float damage, int frameTicks, int graceTicks, bool fastMode) noexcept
    {
        const auto d = clampDamage (damage);
        // Two slopes that meet at damage 1: the value runs from 0.02 to 0.1, then climbs steeply
        // to 1 at damage 2.
        const auto u = d <= 1.0f ? 0.02f + 0.08f * d : 0.1f + 0.9f * (d - 1.0f);
        const auto w = frameTicks <= fullRateTicks || graceTicks > 0 ? 1.0f : juce::jlimit (0.02f, 1.0f, u);

        GlitchRates rates;
        rates.weight = w;
        // A lower weight gives larger numbers: at weight 0.1 outside fast mode they are 920 here
        // and 2600 for the flash.
        rates.burstOdds = juce::jmax (1, juce::roundToInt ((fastMode ? 26.0f : 92.0f) / w));
        rates.flashOdds = juce::jmax (1, juce::roundToInt ((fastMode ? 150.0f : 260.0f) / w));
        return rates;
    }

    int fastHueStepPeriod (float speed) noexcept
    {
        return juce::jlimit (2, 8, juce::roundToInt (4.0f / speed));
    }

    //==============================================================================
    AuditionBurst drawAuditionBurst (juce::Random& random, bool game, float amount, float speed)
    {
        AuditionBurst burst;

        if (game)
        {
            // Of 300 draws, 6 give 30 to 50 sparks, 20 give 18 to 22, 45 give 9 to 12, 144 give 1
            // to 5 and 85 give none.
            const int r = random.nextInt (300);
            const int c = r < 6 ? 30 + random.nextInt (21)
                        : r < 26 ? 18 + random.nextInt (5)
                        : r < 71 ? 9 + random.nextInt (4)
                        : r < 215 ? 1 + random.nextInt (5)
                        : 0;
            burst.count = juce::roundToInt ((float) c * juce::jlimit (0.0f, 2.0f, amount));
            // Tested after scaling, so 30 sparks at amount 0.8 become 24 and are no big burst.
            burst.bigBurst = r < 6 && burst.count >= 25;
            burst.speed = juce::jlimit (0.5f, 2.0f, speed) * 1.5f;
            burst.minBounces = 2;
            burst.maxBounces = 3;
            return burst;
        }

        const int r = random.nextInt (60);
        burst.count = r < 3 ? 9 + random.nextInt (3) : r < 20 ? 1 + random.nextInt (3) : 0;
        return burst;
    }

    float dualityBias (bool duality, float mouseX, float orbCentreX) noexcept
    {
        if (! duality)
            return 0.5f;
        return mouseX < orbCentreX ? 0.78f : 0.22f;
    }

    OrbFlashStep orbFlashStep (bool hueCycle, int t) noexcept
    {
        OrbFlashStep step;

        if (! hueCycle)
        {
            step.setsFlashColour = true;
            step.flashColour = flashPink;
            step.ended = t >= 24;
            // Lit up to tick 10, dark from 11 to 14, lit again from 15 to 21, then dark until the
            // end at 24.
            step.lit = ! step.ended && ! ((t >= 11 && t <= 14) || t >= 22);
            step.eyeColour = step.ended ? restingEyeBlue : flashPink;
            return step;
        }

        if (t <= 42)
        {
            step.eyeColour = juce::Colour::fromHSV (std::fmod ((float) t / 18.0f, 1.0f), 0.92f, 1.0f, 1.0f);
            step.lit = true;
            step.setsFlashColour = true;
            step.flashColour = step.eyeColour;
            return step;
        }

        // After the hue cycle the eye rests in blue, still lit from tick 43 to 50, and the flash
        // ends at 51.
        step.eyeColour = restingEyeBlue;
        step.ended = t > 50;
        step.lit = ! step.ended;
        return step;
    }
}
