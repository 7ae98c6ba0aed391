// The editor's one timer: the knobs' ticks, their modes following their flag parameters, the
// editor following edition, sparks and game changes made elsewhere, and the animations.
#include "QuiboltAudioProcessorEditor.h"

#include "StateKeys.h"
#include "WindowSystemQueue.h"

#include <cmath>

void QuiboltAudioProcessorEditor::syncKnobAltMode (DualModeKnob& knob, const std::atomic<float>* flag)
{
    // A knob without an alternate parameter stays on its main one whatever the flag says.
    knob.setAltMode (read (flag) >= 0.5f, false);
}

void QuiboltAudioProcessorEditor::syncKnobAltMode (int knob)
{
    syncKnobAltMode (*knobs[(size_t) knob], knobFlagValues[(size_t) knob]);
}

void QuiboltAudioProcessorEditor::timerCallback()
{
    // A host restored a state: the editor's copies come from it, as when the editor opens,
    // before anything writes them back.
    if (const auto restores = audioProcessor.getStateRestoreCount(); restores != seenStateRestores)
    {
        seenStateRestores = restores;
        rereadRestoredState();
    }

    // 1. The score button.
    if (torvexActive || scoreFlashTicks > 0 || torvexScore != displayedScore)
        updateScoreDisplay();

    // 2. Only the knobs that are showing tick (asked without the window system: see
    // DualModeKnob::isOnScreen).
    for (auto& knob : knobs)
        if (knob->isOnScreen())
            knob->timerCallback();

    // 3..5. The knobs' modes follow their flags: the drop time in every edition, the rest in Mewlark.
    const bool mewlark = audioProcessor.isMewlarkModeEnabled();
    const auto& raw = audioProcessor.getRawParameterValues();
    syncKnobAltMode (EditorKnobs::dropTimeKnob);
    if (mewlark)
    {
        for (int k : EditorKnobs::mewlarkFlagSyncedKnobs())
            syncKnobAltMode (k);

        if (! delayStereoTransitionActive)
        {
            knobs[14]->setAltMode (read (raw.delayStereoMode) >= 0.5f, false);
            for (int k : EditorKnobs::stereoDelayFlagSyncedKnobs())
                syncKnobAltMode (k);
        }
    }

    // 6..8. Edition, sparks and game mode changed elsewhere (a preset, a host restore).
    if (! editionCrossfadeRunning)
        followEditionFromOutside (mewlark);

    const bool sparksOn = editorState().getProperty (StateKeys::sparksOn, true);
    if (sparksOn != sparksEnabled)
    {
        sparksEnabled = sparksOn;
        if (! sparksOn)
            clearSparks();
    }

    followGameModeFromOutside (mewlark && (bool) editorState().getProperty (StateKeys::torvexMode, false));

    // 9. The duality button shows its parameter.
    if (torvexActive)
    {
        const bool duality = read (sparkValues.duality) >= 0.5f;
        dualityButton.setToggleState (duality, juce::dontSendNotification);
        const juce::String text (duality ? "DUALITY ON" : "DUALITY");
        if (dualityButton.getButtonText() != text)
            dualityButton.setButtonText (text);
    }

    // 10. The DELAY page's buttons.
    if (mewlark)
        updateDelayButtons();

    // 11. The edition crossfade, while it runs or settles.
    const float knobTarget = mewlark ? 1.0f : 0.0f;
    if (mewlark || std::abs (orbPositionMix - editionCrossfadeTarget) > 0.000001f
        || std::abs (knobMewlarkMix - knobTarget) > 0.000001f || editionCrossfadeRunning)
        stepEditionTransition();

    // 12. The orb's audition flash.
    if (orbFlashActive)
        updateOrbFlash();

    // 13. The delay's compact and stereo layouts.
    if (mewlark || delayStereoTransitionActive)
    {
        const float mode = read (raw.delayStereoMode) >= 0.5f ? 1.0f : 0.0f;
        if (delayStereoTransitionActive || ! juce::approximatelyEqual (mode, delayStereoState))
        {
            stepDelayStereoTransition();
            layoutDelayKnobs();
        }
    }

    // 14. The MICROMOD indicators pulse.
    if (mewlark)
    {
        ++modulationPulseTicks;
        updateModulationIndicators (0.5f + 0.5f * std::sin (0.12f * (float) modulationPulseTicks));
    }

    // 15. The game frame.
    if (torvexActive || torvexExitTransitionActive)
        updateTorvexFrame();

    // 16. Input that the framework's own reads of the display left in the window system's
    // queue, where its event loop would not see it (last: a click may close this window).
    WindowSystemQueue::dispatchQueuedEvents();
}

void QuiboltAudioProcessorEditor::followEditionFromOutside (bool mewlark)
{
    const float target = mewlark ? 1.0f : 0.0f;
    if (juce::approximatelyEqual (editionCrossfadeTarget, target))
        return;

    // Only on the tick the edition changes: a layout pass hides and shows every knob. The
    // crossfade that follows runs at the editor's own rate, however the change came.
    editionCrossfadeTarget = target;
    knobs[EditorKnobs::output]->setAltMode (mewlark, false);
    if (! mewlark && currentPage != EditorPage::main && currentPage != EditorPage::output)
        currentPage = EditorPage::main;
    updatePageLayout();
    logo.repaint();
    followEditionInterval();
}

void QuiboltAudioProcessorEditor::followGameModeFromOutside (bool gameOn)
{
    if (gameOn == torvexActive)
        return;

    torvexActive = gameOn;
    logo.repaint();
    orb.setTorvexMode (gameOn);
    orb.stopFlash();

    if (gameOn)
    {
        // The game's knob colours, as an editor opened in the game has them.
        randomiseKnobColours();
    }
    else
    {
        clearSparks();
        resetGameFrame();
        torvexOverlay.setPointerHint (false, 0);
        // resetKnobColours puts back every knob of the colour map and then empties it; emptying
        // the map first would leave the knobs in their game colours.
        resetKnobColours();
        if (currentPage == EditorPage::sparks)
            currentPage = EditorPage::main;
    }

    // The icons' page colours, the score button and the mini display's tooltip follow.
    updatePageLayout();
    followEditionInterval();
    repaint();
}

void QuiboltAudioProcessorEditor::resetGameFrame()
{
    glitchHue = 0.0f;
    glitchModeTicks = 0;
    glitchFastMode = false;
    glitchFlashTicks = 0;
    glitchBurstTicks = 0;
    glitchHueJumps = 0;
    glitchPhase = 0.0f;
    glitchIntensity = 0.0f;
    damageGraceTicks = 0;

    // The game frame no longer runs to switch the glitch layer off.
    torvexOverlay.setGlitch (false, glitchHue, 0.0f, 0, 0, 0, glitchPhase);
}
