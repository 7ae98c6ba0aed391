// Saving and loading preset files: the processor's side of the preset format.
#include "QuiboltAudioProcessor.h"

#include "ModeSetting.h"
#include "PresetFiles.h"
#include "PresetFolders.h"
#include "ScoreTokens.h"

#include <limits>

namespace
{
    // Torvex runs inside the Mewlark edition, so both flags are set then. Code that picks an
    // edition must test torvex before mewlark.
    enum class PresetEdition { base, mewlark, torvex };

    // Each of these must also be known to getPresetExtension; otherwise loadPresetFile would
    // refuse the files that savePresetFile writes.
    const char* extensionFor (PresetEdition e)
    {
        return e == PresetEdition::torvex ? ".torvx" : e == PresetEdition::mewlark ? ".mlark" : ".qbolt";
    }

    // Written into each saved preset and compared on load, so changing a string makes presets
    // saved under the old one unloadable.
    const char* productFor (PresetEdition e)
    {
        return e == PresetEdition::torvex ? "Torvex" : e == PresetEdition::mewlark ? "Mewlark" : "Quibolt";
    }

    // A whole number from a property, clamped into 0..INT_MAX; text that is no number reads as 0.
    int readCount (const juce::var& v)
    {
        // Properties read from XML arrive as text. Parsing in 64 bits before clamping keeps large
        // values from wrapping: "5000000000" gives 2147483647, and "-3" gives 0.
        const auto n = v.isString() ? v.toString().trim().getLargeIntValue() : (juce::int64) v;
        return (int) juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(), n);
    }

    // Like readCount, but negative values survive: "-3" stays -3.
    int readScore (const juce::var& v)
    {
        const auto n = v.isString() ? v.toString().trim().getLargeIntValue() : (juce::int64) v;
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n);
    }

    // A player token from a file counts only in its exact form: 16 hexadecimal digits.
    juce::String validPlayerToken (const juce::var& v)
    {
        // Upper-case digits are accepted and come back in lower case. An empty result tells
        // loadPresetFile to derive the token from the player name instead.
        const auto token = v.toString().toLowerCase();
        if (token.length() == ScoreTokenConstants::playerTokenLength && token.containsOnly ("0123456789abcdef"))
            return token;
        return {};
    }
}

bool QuiboltAudioProcessor::savePresetFile (const juce::File& file)
{
    // Held to the end, file writing included, so the patch and the game keys come from one
    // unchanged state.
    const juce::ScopedLock lock (patchSlotLock);

    const auto& live = parameters.state;
    const bool mewlark = mewlarkModeEnabled.load();
    // The game flag in the live tree counts only while the Mewlark edition is on.
    const bool torvex = mewlark && (bool) live.getProperty (StateKeys::torvexMode, false);
    const auto edition = torvex ? PresetEdition::torvex : mewlark ? PresetEdition::mewlark : PresetEdition::base;

    // The edition decides the extension: "Kick.qbolt" given while Mewlark is active is saved as
    // "Kick.mlark".
    const auto target = withPresetExtension (file, extensionFor (edition));
    if (target == juce::File())
        return false;

    if (! target.getParentDirectory().isDirectory())
        target.getParentDirectory().createDirectory();

    if (target.exists())
        return false; // a preset is never overwritten

    // The captured patch lacks the edition and game keys, so those the file needs are added below.
    // The null undo manager keeps these edits out of the undo history.
    auto patch = captureCurrentPatch();
    patch.setProperty (StateKeys::mewlarkMode, mewlark, nullptr);
    patch.setProperty (StateKeys::torvexMode, torvex, nullptr);
    // One of three version keys is set, depending on the edition: 2 under the Torvex key, or 7
    // under the Mewlark or base key.
    patch.setProperty (torvex ? StateKeys::torvexPresetVersion
                              : mewlark ? StateKeys::mewlarkPresetVersion : StateKeys::quiboltPresetVersion,
                       torvex ? 2 : 7, nullptr);
    patch.setProperty (StateKeys::product, productFor (edition), nullptr);
    patch.setProperty (StateKeys::presetFormatVersion, 2, nullptr);
    // Must agree with the number of decimals formatPresetValue keeps.
    patch.setProperty (StateKeys::valuePrecision, 6, nullptr);

    if (torvex)
    {
        // The preset carries the player's best known score.
        auto score = readScore (live.getProperty (StateKeys::torvexCurrentScore, 0));
        const auto player = live.getProperty (StateKeys::torvexPlayerName).toString();

        if (player.isNotEmpty())
        {
            const char* names[]  = { StateKeys::torvexTopName1, StateKeys::torvexTopName2, StateKeys::torvexTopName3 };
            const char* scores[] = { StateKeys::torvexTopScore1, StateKeys::torvexTopScore2, StateKeys::torvexTopScore3 };

            // The same player may hold several places. With a current score of 120 and entries of
            // 300 and 90 under that name, in any letter case, 300 is saved.
            for (int i = 0; i < 3; ++i)
                if (live.getProperty (names[i]).toString().equalsIgnoreCase (player))
                    score = juce::jmax (score, readScore (live.getProperty (scores[i], 0)));
        }

        // After a load the live player name is empty and only the pending token is known. The
        // fallback carries that token into the new file when the name yields none.
        auto playerToken = makePlayerToken (player);
        if (playerToken.isEmpty())
            playerToken = live.getProperty (StateKeys::torvexPendingNameToken).toString();

        patch.setProperty (StateKeys::torvexScoreToken, makeScoreToken (score), nullptr);
        patch.setProperty (StateKeys::torvexPlayerToken, playerToken, nullptr);
        patch.setProperty (StateKeys::torvexHighScoreEventCount,
                           live.getProperty (StateKeys::torvexHighScoreEventCount, 0), nullptr);
    }

    const auto text = patchToPresetXmlText (patch);
    // Another program may have saved a file of that name since the check above.
    if (text.isEmpty() || ! writeTextThroughTemporary (target, text, ExistingTarget::keep))
        return false;

    // Also true in the game mode, so both .mlark and .torvx files are hidden, as the factory
    // installs do.
    if (mewlark)
        setFileHidden (target, true);

    return true;
}

bool QuiboltAudioProcessor::loadPresetFile (const juce::File& file)
{
    const juce::ScopedLock lock (patchSlotLock);

    // All checks come before applyPatch, so a refused file leaves the current sound and scores as
    // they are.
    const auto extension = getPresetExtension (file);
    if (extension.isEmpty())
        return false;

    // Loading never changes the edition: the file must be the active edition's.
    const bool mewlark = mewlarkModeEnabled.load();
    const bool torvex = isTorvexModeActive();
    const auto edition = torvex ? PresetEdition::torvex : mewlark ? PresetEdition::mewlark : PresetEdition::base;
    if (extension != extensionFor (edition))
        return false;

    const auto preset = readPresetFileTree (file);
    if (! preset.isValid() || preset.getType() != parameters.state.getType())
        return false;

    // A preset without a product name is accepted; one that names another product is refused even
    // if its extension fits.
    const auto product = preset.getProperty (StateKeys::product).toString();
    if (product.isNotEmpty() && ! product.equalsIgnoreCase (productFor (edition)))
        return false;

    // applyPatch carries over the live game keys, not the preset's, so the Torvex branch has to
    // copy the preset's values itself.
    applyPatch (preset);

    if (edition == PresetEdition::torvex)
    {
        uint32_t score = 0;
        // A missing or undecodable token does not fail the load; the score just starts at 0.
        if (! decodeScoreToken (preset.getProperty (StateKeys::torvexScoreToken).toString(), score))
            score = 0;

        auto playerToken = validPlayerToken (preset.getProperty (StateKeys::torvexPlayerToken));
        if (playerToken.isEmpty())
            playerToken = makePlayerToken (preset.getProperty (StateKeys::torvexPlayerName).toString());

        auto& live = parameters.state;
        live.setProperty (StateKeys::torvexCurrentScore, (int) score, nullptr);
        // The file gives a token, not a confirmed name, so the name is cleared and the token and
        // score are kept as pending.
        live.setProperty (StateKeys::torvexPlayerName, juce::String(), nullptr);
        live.setProperty (StateKeys::torvexPendingNameToken, playerToken, nullptr);
        live.setProperty (StateKeys::torvexPendingScore, (int) score, nullptr);
        live.setProperty (StateKeys::torvexHighScoreEventCount,
                          readCount (preset.getProperty (StateKeys::torvexHighScoreEventCount, 0)), nullptr);
    }
    else if (edition == PresetEdition::mewlark)
    {
        // Captured from the live state, not taken from the file, so parameters the preset omits
        // are stored with their defaults.
        mewlarkPatch = captureCurrentPatch();
    }
    else
    {
        basePatch = captureCurrentPatch();
    }

    parameters.state.setProperty (StateKeys::mewlarkMode, mewlark, nullptr);
    parameters.state.setProperty (StateKeys::torvexMode, torvex, nullptr);
    writeModeSetting (mewlark);
    return true;
}
