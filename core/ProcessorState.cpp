// The host state of the processor: one binary XML block with the parameters, the edition,
// every edition's working patch and the game's keys.
#include "QuiboltAudioProcessor.h"
#include "UntrustedXml.h"

namespace
{
    // Written into each saved block. Restoring does not branch on it: setStateInformation goes by
    // which patch keys the block holds.
    constexpr int stateVersion = 7;

    // Keys that belong to the block, not to the sound it holds.
    constexpr const char* blockOnlyKeys[] = {
        StateKeys::mewlarkMode, StateKeys::quiboltPatchXml, StateKeys::mewlarkPatchXml,
        StateKeys::torvexPatchXml, StateKeys::quibStateVersion
    };

    // A ValueTree is a handle to shared data, so the keys are stripped from a deep copy and the
    // caller's tree keeps them.
    juce::ValueTree withoutBlockKeys (const juce::ValueTree& tree)
    {
        auto copy = tree.createCopy();
        for (auto* key : blockOnlyKeys)
            copy.removeProperty (key, nullptr);
        return copy;
    }

    // An invalid tree gives an invalid tree, so a block without a Torvex patch leaves that slot
    // empty.
    juce::ValueTree copyOf (const juce::ValueTree& tree)
    {
        return tree.isValid() ? tree.createCopy() : juce::ValueTree();
    }
}

//==============================================================================
juce::String patchToXmlText (const juce::ValueTree& patch)
{
    // createXml gives null for an invalid tree, so an empty slot is saved as empty text and
    // parsePatchXml turns it back into an empty tree.
    if (auto xml = patch.createXml())
        return xml->toString();

    return {};
}

// Missing property, empty text and unparsable XML all end as an invalid tree, so callers need only
// test isValid().
juce::ValueTree parsePatchXml (const juce::var& xmlText)
{
    const auto text = xmlText.toString();
    if (text.isEmpty())
        return {};

    if (auto xml = parseUntrustedXml (text))
        return juce::ValueTree::fromXml (*xml);

    return {};
}

//==============================================================================
void QuiboltAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (patchSlotLock);

    // The active slot may lag behind the knobs, so it takes the live sound before the three slots
    // are written out below.
    getActiveSlot() = captureCurrentPatch().createCopy();

    // copyState returns a deep copy, so the nested patch texts added here never enter the live
    // tree, nor later copies of it.
    auto state = parameters.copyState();
    state.setProperty (StateKeys::mewlarkMode, mewlarkModeEnabled.load(), nullptr);
    state.setProperty (StateKeys::quibStateVersion, stateVersion, nullptr);
    state.setProperty (StateKeys::quiboltPatchXml, patchToXmlText (basePatch), nullptr);
    state.setProperty (StateKeys::mewlarkPatchXml, patchToXmlText (mewlarkPatch), nullptr);
    state.setProperty (StateKeys::torvexPatchXml, patchToXmlText (torvexPatch), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

// Works out each edition's patch from whichever keys the block has, fills the slots, then makes
// the block's own parameters live. Both early returns come before the first change, so a rejected
// block leaves the current state as it was.
void QuiboltAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = parseUntrustedXmlStateBlock (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const auto block = juce::ValueTree::fromXml (*xml);
    if (! block.isValid() || ! block.hasType (parameters.state.getType()))
        return;

    // Held to the end, so another thread that takes this lock cannot see some slots restored and
    // others still old.
    const juce::ScopedLock lock (patchSlotLock);

    const bool mewlark = block.getProperty (StateKeys::mewlarkMode, false);
    auto basePart = parsePatchXml (block.getProperty (StateKeys::quiboltPatchXml));
    auto mewlarkPart = parsePatchXml (block.getProperty (StateKeys::mewlarkPatchXml));
    auto torvexPart = parsePatchXml (block.getProperty (StateKeys::torvexPatchXml));
    // The game counts as on only within Mewlark; a stray game flag in a base block is ignored.
    const bool game = mewlark && (bool) block.getProperty (StateKeys::torvexMode, false);

    // Saved inside the game: the Mewlark sound is the one set aside on entering it.
    if (game)
    {
        auto returnPatch = parsePatchXml (block.getProperty (StateKeys::torvexReturnPatchXml));
        if (returnPatch.isValid())
            mewlarkPart = returnPatch.createCopy();

        // With no separate game patch, the block's own parameters are the sound that was playing
        // in the game.
        if (! torvexPart.isValid())
            torvexPart = withoutBlockKeys (block);
    }

    const auto currentPatch = withoutBlockKeys (block);

    // Slots are chosen from the most explicit source down: a saved base patch, then defaults if
    // only a Mewlark patch exists, then the block's own parameters.
    if (basePart.isValid())
    {
        basePatch = basePart.createCopy();
    }
    else if (mewlarkPart.isValid())
    {
        basePatch = parameterDefaultPatch.createCopy();
    }
    else if (mewlark)
    {
        // A block from before per-edition patches, saved in Mewlark.
        mewlarkPart = (game ? mewlarkDefaultPatch : currentPatch).createCopy();
        // The block's parameters were a Mewlark or game sound, so the base edition starts from
        // defaults.
        basePatch = parameterDefaultPatch.createCopy();
    }
    else
    {
        basePatch = currentPatch.createCopy();
    }

    // Reached without a part when a base block has none, which empties the slot, or when a Mewlark
    // block holds only a base patch, which selects the default.
    if (mewlarkPart.isValid())
        mewlarkPatch = mewlarkPart.createCopy();
    else
        mewlarkPatch = mewlark ? mewlarkDefaultPatch.createCopy() : juce::ValueTree();

    torvexPatch = copyOf (torvexPart);

    const bool sparksOn = block.getProperty (StateKeys::sparksOn, true);
    const double previousOutput = block.getProperty (StateKeys::torvexPreviousOutput, -7.5);

    mewlarkModeEnabled.store (mewlark);

    // Game keys go into the live tree before applyPatch because that call carries them over; the
    // scores and names are written only here.
    auto& live = parameters.state;
    live.setProperty (StateKeys::sparksOn, sparksOn, nullptr);
    live.setProperty (StateKeys::torvexMode, game, nullptr);
    live.setProperty (StateKeys::torvexPreviousOutput, previousOutput, nullptr);
    live.setProperty (StateKeys::torvexCurrentScore, (int) block.getProperty (StateKeys::torvexCurrentScore, 0), nullptr);
    live.setProperty (StateKeys::torvexPlayerName, block.getProperty (StateKeys::torvexPlayerName, juce::String()).toString(), nullptr);
    live.setProperty (StateKeys::torvexHighScoreEventCount, (int) block.getProperty (StateKeys::torvexHighScoreEventCount, 0), nullptr);
    live.setProperty (StateKeys::torvexScoreboardOn, (bool) block.getProperty (StateKeys::torvexScoreboardOn, true), nullptr);

    const std::pair<const char*, const char*> topScores[] = {
        { StateKeys::torvexTopScore1, StateKeys::torvexTopName1 },
        { StateKeys::torvexTopScore2, StateKeys::torvexTopName2 },
        { StateKeys::torvexTopScore3, StateKeys::torvexTopName3 }
    };

    for (auto& [scoreKey, nameKey] : topScores)
    {
        live.setProperty (scoreKey, (int) block.getProperty (scoreKey, 0), nullptr);
        live.setProperty (nameKey, block.getProperty (nameKey, juce::String()).toString(), nullptr);
    }

    // The block's own parameters are the sound that was live at saving, whichever edition or game
    // mode was on.
    applyPatch (currentPatch);

    // Written again after applyPatch has replaced the state, so the block's mode values stand
    // whatever that call carried over.
    auto& restored = parameters.state;
    restored.setProperty (StateKeys::mewlarkMode, mewlark, nullptr);
    restored.setProperty (StateKeys::sparksOn, sparksOn, nullptr);
    restored.setProperty (StateKeys::torvexMode, game, nullptr);
    restored.setProperty (StateKeys::torvexPreviousOutput, previousOutput, nullptr);

    // Absent keys are skipped, since copying them would create properties with void values.
    for (auto* key : { StateKeys::torvexReturnPatchXml, StateKeys::torvexReturnPage, StateKeys::torvexReturnSparksOn })
        if (block.hasProperty (key))
            restored.setProperty (key, block.getProperty (key), nullptr);

    writeModeSetting (mewlark);
    // Raised last, with release order matching the acquire in getStateRestoreCount, so a reader
    // that sees the new count also sees the restored values. Rejected blocks do not raise it.
    stateRestoreCount.fetch_add (1, std::memory_order_release);
}
