// What an audition shows in Mewlark: the orb's eyes flash, and with sparks on a burst leaves
// the eyes (larger, random and shaped by the SPARKS page in the game).
#include "QuiboltAudioProcessorEditor.h"

#include "GameRules.h"
#include "ParameterLayoutTable.h"

void QuiboltAudioProcessorEditor::showAuditionEffects()
{
    if (! audioProcessor.isMewlarkModeEnabled())
        return;

    // The flash starts first, so the burst takes its first colour.
    orbFlashHueCycle = juce::roundToInt (read (audioProcessor.getRawParameterValues().waveform)) >= 10;
    orbFlashTicks = 0;
    orbFlashActive = true;
    updateOrbFlash();

    if (! sparksEnabled)
        return;

    const auto burst = GameRules::drawAuditionBurst (auditionRandom, torvexActive, read (sparkValues.amount, 1.0f),
                                                     read (sparkValues.speed, 1.0f));
    if (burst.bigBurst)
    {
        glitchHueJumps = 9;
        damageGraceTicks = 600;
        glitchBurstTicks = juce::jmax (glitchBurstTicks, 12);
    }

    if (burst.count <= 0)
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Point<float> originA (0.45f * w, 0.277f * h), originB (0.55f * w, 0.277f * h);

    float lifetime = 1.0f, bias = 0.5f;
    if (torvexActive)
    {
        lifetime = juce::jlimit (0.05f, 3.0f, read (sparkValues.lifetime, 1.0f));
        bias = GameRules::dualityBias (read (sparkValues.duality) >= 0.5f, (float) getMouseXYRelative().x,
                                       orb.getBounds().toFloat().getCentreX());
    }

    const int groupId = sparkOverlay.emitSparks (originA, originB, orbFlashColour, juce::jmin (burst.count, 120),
                                                 burst.speed, burst.minBounces, burst.maxBounces, lifetime, bias,
                                                 lifetime);

    // In the game a burst's group exists from its launch, hit or not.
    if (torvexActive && groupId > 0)
        sparkGroups[groupId] = {};

    sparkOverlay.toFront (false);
    torvexOverlay.toFront (false);
    if (aboutOverlay.isVisible())
        keepAboutOverlayInFront();
}

void QuiboltAudioProcessorEditor::updateOrbFlash()
{
    if (! orbFlashActive)
        return;

    const auto step = GameRules::orbFlashStep (orbFlashHueCycle, ++orbFlashTicks);
    if (step.setsFlashColour)
        orbFlashColour = step.flashColour;
    if (step.ended)
        orbFlashActive = false;

    orb.setEyeGlow (step.eyeColour, step.lit);
}
