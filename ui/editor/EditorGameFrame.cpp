// The game frame: the per-tick work of the game mode. The orb's entry flash once the
// entering clip has played, the exit transition, and in the game the cooldowns, the knob
// flashes, the alternate background, the max-amount voice-over and the glitch animation that
// the game overlay and the backdrop draw.
#include "QuiboltAudioProcessorEditor.h"

#include "GameRules.h"
#include "StateKeys.h"

#include <cmath>

namespace
{
    void countDown (int& ticks) noexcept
    {
        if (ticks > 0)
            --ticks;
    }

    float moveToward (float value, float target, float maxStep) noexcept
    {
        return value + juce::jlimit (-maxStep, maxStep, target - value);
    }
}

void QuiboltAudioProcessorEditor::updateTorvexFrame()
{
    // 1. The entering clip has finished: the orb flashes its card.
    if (torvexEntrySoundPending && torvexEntrySoundSequence != 0 && torvexActive
        && audioProcessor.getFinishedEnteringSoundSequence() >= torvexEntrySoundSequence)
    {
        orb.startFlash (3.0f, torvexEntryNumber == 3 ? 1 : 0);
        torvexEntrySoundPending = false;
        torvexEntrySoundSequence = 0;
        torvexOverlay.setPointerHint (false, 0);
    }

    // 2. Leaving: the glitch freezes and fades while the exit flash runs for 120 ticks.
    if (torvexExitTransitionActive)
    {
        ++torvexExitTransitionTicks;
        altBackgroundMix = juce::jmax (0.0f, altBackgroundMix - 1.0f / 60.0f);

        const auto level = juce::jlimit (0.0f, 1.0f, (float) torvexExitTransitionTicks / 120.0f);
        torvexOverlay.setTransitionLevel (level);
        torvexOverlay.setGlitch (true, glitchHue, (1.0f - level) * glitchIntensity, glitchBurstTicks, glitchFlashTicks,
                                 glitchHueJumps, glitchPhase);

        if (torvexExitTransitionTicks >= 120)
            finishTorvexTransition();

        repaint();
        return;
    }

    if (! torvexActive)
    {
        torvexOverlay.setGlitch (false, glitchHue, 0.0f, 0, 0, 0, glitchPhase);
        return;
    }

    // 4.1, 4.2 Counters and knob flashes.
    ++torvexFrameTicks;
    for (auto* ticks : { &damageGraceTicks, &award4000Cooldown, &award10000Cooldown, &gameOverCooldown })
        countDown (*ticks);

    updateKnobHitFlashes();

    const auto amount = juce::jlimit (0.0f, 2.0f, read (sparkValues.amount, 1.0f));
    const auto speed = juce::jlimit (0.5f, 2.0f, read (sparkValues.speed, 1.0f));

    // 4.4 The TorvexMax background follows the amount above 1.
    altBackgroundLatched = amount > 1.0f;
    editorState().setProperty (StateKeys::torvexAltBackgroundLatched, altBackgroundLatched, nullptr);
    altBackgroundTarget = juce::jlimit (0.0f, 1.0f, amount - 1.0f);
    altBackgroundMix = moveToward (altBackgroundMix, altBackgroundTarget, 1.0f / 60.0f);

    // 4.5 Amount turned up to its maximum plays its clip once, until it goes below 1.985.
    if (amount < 1.985f)
        reallyWinningArmed = true;
    if (amount >= 1.999f && lastSparkAmount < 1.999f && reallyWinningArmed)
    {
        if (voiceoversEnabled)
            audioProcessor.requestVoiceOver (4);
        reallyWinningArmed = false;
    }
    lastSparkAmount = amount;

    // 4.6, 4.7 The glitch clock and its mode.
    glitchPhase += speed * (glitchFastMode ? 0.19f : 0.055f);

    if (--glitchModeTicks <= 0)
    {
        glitchFastMode = editorRandom.nextFloat() < 0.42f;
        glitchModeTicks = glitchFastMode ? 20 + editorRandom.nextInt (68) : 100 + editorRandom.nextInt (260);
        glitchTargetHue = editorRandom.nextFloat();
        glitchIntensity = glitchFastMode ? 0.68f + 0.25f * editorRandom.nextFloat() : 0.38f + 0.28f * editorRandom.nextFloat();
    }

    // 4.8 The hue: jumps after a big burst, steps in fast mode, eases toward its target in calm.
    if (glitchHueJumps >= 1)
    {
        glitchHue = std::fmod (glitchHue + (0.17f + 0.12f * editorRandom.nextFloat()) * speed, 1.0f);
        glitchFlashTicks = glitchHueJumps % 2 == 1 ? 2 : 0;
        --glitchHueJumps;
    }
    else if (glitchFastMode)
    {
        if (glitchModeTicks % GameRules::fastHueStepPeriod (speed) == 0)
            glitchHue = std::fmod (glitchHue + (0.08f + 0.22f * editorRandom.nextFloat()) * speed, 1.0f);
        if (editorRandom.nextInt (38) == 0)
            glitchHue = editorRandom.nextFloat();
    }
    else
    {
        auto e = glitchTargetHue - glitchHue;
        if (e > 0.5f)
            e -= 1.0f;
        else if (e < -0.5f)
            e += 1.0f;
        glitchHue = std::fmod (glitchHue + 0.02f * e * speed + 1.0f, 1.0f);
    }

    // 4.9 .. 4.12 Bursts and flashes, rarer and shorter at low damage once the start is over.
    countDown (glitchFlashTicks);
    countDown (glitchBurstTicks);

    const auto rates = GameRules::glitchRates (read (sparkValues.damage, 1.0f), torvexFrameTicks, damageGraceTicks,
                                               glitchFastMode);
    if (glitchBurstTicks <= 0 && editorRandom.nextInt (rates.burstOdds) == 0)
        glitchBurstTicks = juce::jmax (1, juce::roundToInt ((float) (4 + editorRandom.nextInt (11)) * rates.weight));
    if (editorRandom.nextInt (rates.flashOdds) == 0)
        glitchFlashTicks = juce::jmax (1, juce::roundToInt ((float) (2 + editorRandom.nextInt (5)) * rates.weight));

    // 4.13, 4.14 Hand the frame to the overlay, keep the About panel above it, repaint.
    torvexOverlay.setGlitch (true, glitchHue, glitchIntensity, glitchBurstTicks, glitchFlashTicks, glitchHueJumps,
                             glitchPhase);
    keepGameOverlayInFront();

    repaint();
}

void QuiboltAudioProcessorEditor::keepGameOverlayInFront()
{
    // The game overlay above everything but the About panel, which stays above it. Each tick
    // reorders only when that order is wrong: a reorder repaints and tells the children.
    int top = getNumChildComponents() - 1;
    while (top > 0 && getChildComponent (top)->isAlwaysOnTop())
        --top;

    const bool aboutUp = aboutOverlay.isVisible();
    if (getIndexOfChildComponent (&torvexOverlay) != (aboutUp ? top - 1 : top)
        || (aboutUp && getIndexOfChildComponent (&aboutOverlay) != top))
    {
        torvexOverlay.toFront (false);
        if (aboutUp)
            aboutOverlay.toFront (false);
    }

    if (aboutUp)
        keepAboutOverlayInFront();
}

void QuiboltAudioProcessorEditor::finishTorvexTransition()
{
    torvexExitTransitionActive = false;
    torvexExitTransitionTicks = 0;
    torvexOverlay.setTransitionLevel (0.0f);
    torvexOverlay.setGlitch (false, glitchHue, 0.0f, 0, 0, 0, glitchPhase);
    clearSparks();
    resetKnobColours();
    repaint();
}
