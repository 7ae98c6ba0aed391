/*
 * Steps the edition crossfade one timer tick at a time and picks the page to show after a mode
 * ends. Nothing is stored, so the caller must pass the returned mixes back in on the next tick.
 */
#include "EditionTransition.h"

#include "EditorLayout.h"

#include <cmath>

float stepTowards (float value, float target, float maxStep) noexcept
{
    const float difference = target - value;
    // Landing on the target itself keeps rounding from leaving the value short or swinging around
    // it.
    if (std::abs (difference) <= maxStep)
        return target;
    return value + (difference > 0.0f ? maxStep : -maxStep);
}

EditionCrossfadeTick stepEditionCrossfade (float orbPositionMix, float target, float knobMewlarkMix, bool mewlark,
                                           bool running) noexcept
{
    using namespace EditionCrossfade;
    EditionCrossfadeTick t;
    t.orbPositionMix = stepTowards (orbPositionMix, target, step);
    t.knobMewlarkMix = stepTowards (knobMewlarkMix, mewlark ? 1.0f : 0.0f, step);
    t.orbMoved = std::abs (t.orbPositionMix - orbPositionMix) > epsilon;
    t.knobsMoved = std::abs (t.knobMewlarkMix - knobMewlarkMix) > epsilon;
    t.arrived = running && std::abs (t.orbPositionMix - target) < epsilon;
    return t;
}

int pageAfterLeavingGame (int page, int returnPage) noexcept
{
    // Replaced first, so a returnPage of SPARKS or count also ends at MAIN.
    const int p = page == EditorPage::count ? returnPage : page;
    return p == EditorPage::sparks || p == EditorPage::count ? EditorPage::main : p;
}

int pageAfterLeavingMewlark (int returnPage) noexcept
{
    return resolvePage (returnPage, PageRules {});
}

float altBackgroundLevel (float sparkAmount) noexcept
{
    return juce::jlimit (0.0f, 1.0f, sparkAmount - 1.0f);
}
