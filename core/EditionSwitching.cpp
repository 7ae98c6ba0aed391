// Moving the sound between the editions' working patches.
#include "QuiboltAudioProcessor.h"

void QuiboltAudioProcessor::switchMewlarkMode (bool enabled)
{
    const juce::ScopedLock lock (patchSlotLock);

    // Without this return, a repeated switch to Mewlark would store the Mewlark sound in
    // basePatch. The state property and the setting file are still written.
    if (enabled == mewlarkModeEnabled.load())
    {
        parameters.state.setProperty (StateKeys::mewlarkMode, enabled, nullptr);
        writeModeSetting (enabled);
        return;
    }

    previewRequested.store (false);
    engineResetRequested.store (true);

    // Leaving Mewlark keeps the sound in the Mewlark slot, also when the game was on.
    auto& leaving = enabled ? basePatch : mewlarkPatch;
    auto& entering = enabled ? mewlarkPatch : basePatch;

    leaving = captureCurrentPatch().createCopy();

    // First visit to this edition: the slot starts as a copy, so later changes to it cannot reach
    // the default's tree.
    if (! entering.isValid())
        entering = (enabled ? mewlarkDefaultPatch : parameterDefaultPatch).createCopy();

    // Flipped after the capture and before the load, so each runs under the edition its patch
    // belongs to.
    mewlarkModeEnabled.store (enabled);
    applyPatch (entering);

    parameters.state.setProperty (StateKeys::mewlarkMode, enabled, nullptr);
    writeModeSetting (enabled);
}

// Works only from within Mewlark and otherwise returns silently, so callers check afterwards
// whether the game mode is active. The outgoing sound is not stored here.
void QuiboltAudioProcessor::enterTorvexMode()
{
    const juce::ScopedLock lock (patchSlotLock);

    if (! mewlarkModeEnabled.load())
        return;

    if (! torvexPatch.isValid())
        torvexPatch = (torvexInitPatch.isValid() ? torvexInitPatch : mewlarkDefaultPatch).createCopy();

    applyPatch (torvexPatch);

    // Set after the patch is applied, so both marks are true whatever the patch carried.
    parameters.state.setProperty (StateKeys::mewlarkMode, true, nullptr);
    parameters.state.setProperty (StateKeys::torvexMode, true, nullptr);
    writeModeSetting (true);
}

void QuiboltAudioProcessor::storeTorvexPatch()
{
    const juce::ScopedLock lock (patchSlotLock);

    if (mewlarkModeEnabled.load())
        torvexPatch = captureCurrentPatch();
}

void QuiboltAudioProcessor::resetTorvexToDefault()
{
    const juce::ScopedLock lock (patchSlotLock);

    if (! mewlarkModeEnabled.load())
        return;

    applyPatch (torvexDefaultPatch);

    parameters.state.setProperty (StateKeys::mewlarkMode, true, nullptr);
    parameters.state.setProperty (StateKeys::torvexMode, true, nullptr);
    // Replaces the game's stored patch, so the next entry starts from this default.
    torvexPatch = captureCurrentPatch();
    writeModeSetting (true);
}

void QuiboltAudioProcessor::resetEditionToDefault()
{
    const juce::ScopedLock lock (patchSlotLock);

    const bool mewlark = mewlarkModeEnabled.load();
    // The default also overwrites the edition's slot below; torvexPatch is not assigned.
    applyPatch (mewlark ? mewlarkDefaultPatch : parameterDefaultPatch);

    (mewlark ? mewlarkPatch : basePatch) = captureCurrentPatch();
    writeModeSetting (mewlark);
}
