// Switching the edition from the editor: Mewlark on and off through the output knob, the
// game mode in and out, the crossfade that follows, and the editor's own keys, which every
// patch apply drops and the editor writes back.
#include "QuiboltAudioProcessorEditor.h"

#include "Patches.h"
#include "StateKeys.h"

#include <cmath>

//==============================================================================
void QuiboltAudioProcessorEditor::setMewlarkMode (bool on)
{
    startTimer (EditorTimerInterval::fast);

    if (! on && torvexActive)
        setTorvexMode (false, false, EditorPage::count);

    auto& state = editorState();
    if (on)
    {
        if (! audioProcessor.isMewlarkModeEnabled())
        {
            mewlarkReturnPageValue = currentPage;
            state.setProperty (StateKeys::mewlarkReturnPage, currentPage, nullptr);
        }

        // The switch applies the Mewlark sound, which drops the return page with the other
        // editor keys: they come back from their copies.
        audioProcessor.switchMewlarkMode (true);
        writeEditorKeysBack();

        editionCrossfadeTarget = 1.0f;
        crossfadeToMewlark = true;
        currentPage = EditorPage::main;
    }
    else
    {
        // A patch applied since (a preset, the host) has dropped the key: the copy holds it.
        if (audioProcessor.isMewlarkModeEnabled() && state.hasProperty (StateKeys::mewlarkReturnPage))
            mewlarkReturnPageValue = (int) state.getProperty (StateKeys::mewlarkReturnPage, 0);
        mewlarkReturnPageValue = juce::jlimit (0, EditorPage::count - 1, mewlarkReturnPageValue);

        audioProcessor.switchMewlarkMode (false);
        writeEditorKeysBack();

        editionCrossfadeTarget = 0.0f;
        crossfadeToMewlark = false;
        currentPage = pageAfterLeavingMewlark (mewlarkReturnPageValue);
        state.removeProperty (StateKeys::mewlarkReturnPage, nullptr);
    }
    editionCrossfadeRunning = true;

    // Leaving the game sets the output knob's alternate mode; it stands for the edition.
    setOutputKnobAltMode (audioProcessor.isMewlarkModeEnabled());

    updatePageLayout();
    logo.repaint();
}

void QuiboltAudioProcessorEditor::handleOutputKnobToggle (bool altOn)
{
    // Inside the game the knob's off leaves only the game; Mewlark stays on.
    if (torvexActive && ! altOn)
    {
        setOutputKnobAltMode (true);
        setTorvexMode (false, true, EditorPage::output);
        return;
    }

    setMewlarkMode (altOn);
}

void QuiboltAudioProcessorEditor::setOutputKnobAltMode (bool on)
{
    knobs[EditorKnobs::output]->setAltMode (on, false);
}

void QuiboltAudioProcessorEditor::writeEditorKeysBack()
{
    auto& state = editorState();
    state.setProperty (StateKeys::uiScalePercent, uiScalePercent, nullptr);
    state.setProperty (StateKeys::torvexVoiceoversOn, voiceoversEnabled, nullptr);
    state.setProperty (StateKeys::torvexAltBackgroundLatched, altBackgroundLatched, nullptr);
    if (audioProcessor.isMewlarkModeEnabled())
        state.setProperty (StateKeys::mewlarkReturnPage, mewlarkReturnPageValue, nullptr);
    writePendingUnlockKeys();
}

//==============================================================================
void QuiboltAudioProcessorEditor::setTorvexMode (bool on, bool withSound, int page)
{
    if (on)
        enterTorvexMode (withSound);
    else
        leaveTorvexMode (withSound, page);
}

void QuiboltAudioProcessorEditor::enterTorvexMode (bool withSound)
{
    if (! audioProcessor.isMewlarkModeEnabled())
        return;

    startTimer (EditorTimerInterval::fast);

    // A second entry changes nothing; an entry during the exit transition enters again.
    if (torvexActive && ! torvexExitTransitionActive)
        return;

    auto& state = editorState();

    // What leaving gives back: the Mewlark sound, the page and the sparks setting.
    torvexReturnPatch = audioProcessor.copyCurrentPatch();
    torvexReturnPageValue = currentPage == EditorPage::sparks ? EditorPage::main : currentPage;
    state.setProperty (StateKeys::torvexReturnPatchXml,
                       torvexReturnPatch.isValid() ? patchToXmlText (torvexReturnPatch) : juce::String(), nullptr);
    state.setProperty (StateKeys::torvexReturnPage, torvexReturnPageValue, nullptr);
    torvexReturnSparksValue = sparksEnabled;
    state.setProperty (StateKeys::torvexReturnSparksOn, torvexReturnSparksValue, nullptr);

    torvexExitTransitionActive = false;
    torvexExitTransitionTicks = 0;
    torvexOverlay.setTransitionLevel (0.0f);

    torvexActive = true;
    state.setProperty (StateKeys::torvexMode, true, nullptr);
    logo.repaint();
    orb.setTorvexMode (true);
    orb.stopFlash();

    torvexEntrySoundPending = withSound;
    torvexEntrySoundSequence = 0;
    pointerHintVisible = false;
    torvexFrameTicks = 0;
    damageGraceTicks = 0;
    if (withSound)
        torvexEntryNumber = audioProcessor.countTorvexEntryWithSound();

    sparksEnabled = true;
    state.setProperty (StateKeys::sparksOn, true, nullptr);

    audioProcessor.enterTorvexMode();
    writeEditorKeysBack();

    randomiseKnobColours();

    // The glitch starts from two hues drawn in this order.
    glitchHue = editorRandom.nextFloat();
    glitchTargetHue = editorRandom.nextFloat();
    glitchModeTicks = 1;
    glitchFastMode = false;
    glitchFlashTicks = 0;
    glitchBurstTicks = 0;
    glitchHueJumps = 0;
    glitchPhase = 0.0f;
    glitchIntensity = 0.58f;

    // The game frame flashes the orb once the processor reports this clip finished.
    if (withSound)
        torvexEntrySoundSequence = audioProcessor.requestTorvexTransitionSound (true);

    switchOffOverlayHints();

    // The third background comes in at the game sound's spark amount at once.
    const float amount = read (sparkValues.amount, 1.0f);
    lastSparkAmount = amount;
    reallyWinningArmed = amount < 1.999f;
    altBackgroundLatched = amount > 1.0f;
    state.setProperty (StateKeys::torvexAltBackgroundLatched, altBackgroundLatched, nullptr);
    altBackgroundMix = altBackgroundTarget = altBackgroundLevel (amount);

    clearSparkGroups();
    updatePageLayout();
    repaint();
}

void QuiboltAudioProcessorEditor::leaveTorvexMode (bool withSound, int page)
{
    if (! torvexActive && ! torvexExitTransitionActive)
        return;

    startTimer (EditorTimerInterval::fast);

    if (withSound)
        audioProcessor.requestTorvexTransitionSound (false);

    // The game sound waits in its slot for the next entry.
    audioProcessor.storeTorvexPatch();

    auto& state = editorState();
    torvexActive = false;
    state.setProperty (StateKeys::torvexMode, false, nullptr);
    logo.repaint();
    orb.setTorvexMode (false);
    orb.stopFlash();

    torvexEntrySoundPending = false;
    torvexEntrySoundSequence = 0;
    pointerHintVisible = false;

    torvexExitTransitionActive = withSound;
    torvexExitTransitionTicks = 0;
    torvexOverlay.setTransitionLevel (withSound ? 0.001f : 0.0f);

    // The Mewlark sound of the entry; an editor opened on a project saved in the game has
    // only the state's copy of it, and of the page and sparks setting.
    if (! torvexReturnPatch.isValid())
    {
        const auto returnXml = state.getProperty (StateKeys::torvexReturnPatchXml, juce::String()).toString();
        if (returnXml.isNotEmpty())
            torvexReturnPatch = parsePatchXml (returnXml);
        torvexReturnPageValue = juce::jlimit (0, EditorPage::count - 1, (int) state.getProperty (StateKeys::torvexReturnPage, 0));
        torvexReturnSparksValue = state.getProperty (StateKeys::torvexReturnSparksOn, true);
    }
    if (torvexReturnPatch.isValid())
    {
        audioProcessor.applyAndStorePatch (torvexReturnPatch);
        writeEditorKeysBack();
    }

    sparksEnabled = torvexReturnSparksValue;
    state.setProperty (StateKeys::sparksOn, sparksEnabled, nullptr);

    for (auto* key : { StateKeys::torvexReturnPatchXml, StateKeys::torvexReturnPage, StateKeys::torvexReturnSparksOn })
        state.removeProperty (key, nullptr);
    torvexReturnPatch = {};

    clearSparks();
    switchOffOverlayHints();
    glitchBurstTicks = glitchHueJumps = glitchFlashTicks = 0;
    altBackgroundTarget = 0.0f; // the level itself fades out during the exit transition

    currentPage = pageAfterLeavingGame (page, torvexReturnPageValue);
    setOutputKnobAltMode (true);

    updatePageLayout();
    if (! withSound)
        finishTorvexTransition();
    repaint();
}

void QuiboltAudioProcessorEditor::switchOffOverlayHints()
{
    pointerHintVisible = menuHintVisible = menuHintOption = false;
    pointerHintFrame = menuHintFrame = 0;
    torvexOverlay.setPointerHint (false, 0);
    torvexOverlay.setMenuHint (false, 0, false);
}

//==============================================================================
void QuiboltAudioProcessorEditor::stepEditionTransition()
{
    const auto t = stepEditionCrossfade (orbPositionMix, editionCrossfadeTarget, knobMewlarkMix,
                                         audioProcessor.isMewlarkModeEnabled(), editionCrossfadeRunning);
    orbPositionMix = t.orbPositionMix;
    knobMewlarkMix = t.knobMewlarkMix;

    if (t.knobsMoved)
        applyMewlarkVisuals (knobMewlarkMix);

    if (t.orbMoved)
    {
        repaint();
        layoutOrb();
    }

    // The switch sound starts when the orb arrives, not when the edition changed.
    if (t.arrived)
    {
        audioProcessor.requestMewlarkSwitchSound (crossfadeToMewlark);
        editionCrossfadeRunning = false;
        startTimer (audioProcessor.isMewlarkModeEnabled() ? EditorTimerInterval::fast : EditorTimerInterval::slow);
    }
    else if (! editionCrossfadeRunning && (t.orbMoved || t.knobsMoved))
    {
        // A crossfade after a change from outside: silent, and back to the edition's interval
        // once it has settled.
        followEditionInterval();
    }
}

void QuiboltAudioProcessorEditor::followEditionInterval()
{
    const bool mewlark = audioProcessor.isMewlarkModeEnabled();
    const bool settling = editionCrossfadeRunning
                       || std::abs (orbPositionMix - editionCrossfadeTarget) > EditionCrossfade::epsilon
                       || std::abs (knobMewlarkMix - (mewlark ? 1.0f : 0.0f)) > EditionCrossfade::epsilon;
    const int interval = mewlark || settling ? EditorTimerInterval::fast : EditorTimerInterval::slow;
    if (getTimerInterval() != interval)
        startTimer (interval);
}
