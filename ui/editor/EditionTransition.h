#pragma once

// The edition crossfade and the pages a change of edition or game mode lands on, as plain
// rules.

/** The editor timer's intervals: 16 ms in Mewlark and while an edition crossfade runs or
    settles, 100 ms otherwise. */
namespace EditorTimerInterval
{
    constexpr int fast = 1000 / 60;
    constexpr int slow = 1000 / 10;
}

namespace EditionCrossfade
{
    /** The crossfade moves 1/30 per timer tick: about half a second at 16 ms. */
    constexpr float step = 1.0f / 30.0f;
    /** A difference below this counts as arrived. */
    constexpr float epsilon = 1.0e-6f;
}

/** `value` moved toward `target` by at most `maxStep`, never past it. */
float stepTowards (float value, float target, float maxStep) noexcept;

/** One crossfade tick: the orb position toward its target, the knobs' look toward the
    edition the processor is in. */
struct EditionCrossfadeTick
{
    float orbPositionMix = 0.0f;
    float knobMewlarkMix = 0.0f;
    bool orbMoved = false;
    bool knobsMoved = false;
    bool arrived = false; // a running crossfade reached its target: its switch sound is due
};

EditionCrossfadeTick stepEditionCrossfade (float orbPositionMix, float target, float knobMewlarkMix, bool mewlark,
                                           bool running) noexcept;

/** The page after leaving the game: `page`, where 8 stands for `returnPage`; SPARKS and 8
    become MAIN. */
int pageAfterLeavingGame (int page, int returnPage) noexcept;

/** The page after switching Mewlark off: the return page, MAIN for anything the base edition
    does not have. */
int pageAfterLeavingMewlark (int returnPage) noexcept;

/** The level of the game's third background for a spark amount: amount - 1 in 0..1. */
float altBackgroundLevel (float sparkAmount) noexcept;
