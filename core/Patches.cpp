// Patches: capturing the live parameter state as a patch and applying one to it.
#include "QuiboltAudioProcessor.h"

#include "BinaryData.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // The edition, state and game keys that a captured patch leaves out, in removal order.
    constexpr const char* keysLeftOutOfPatches[] = {
        StateKeys::mewlarkMode,          StateKeys::quiboltPatchXml,       StateKeys::mewlarkPatchXml,
        StateKeys::torvexPatchXml,       StateKeys::quibStateVersion,      StateKeys::quiboltPresetVersion,
        StateKeys::mewlarkPresetVersion, StateKeys::product,               StateKeys::sparksOn,
        StateKeys::torvexMode,           StateKeys::torvexPreviousOutput,  StateKeys::torvexReturnPatchXml,
        StateKeys::torvexReturnPage,     StateKeys::torvexReturnSparksOn,  StateKeys::mewlarkReturnPage,
        StateKeys::torvexCurrentScore,   StateKeys::torvexPlayerName,      StateKeys::torvexHighScoreEventCount,
        StateKeys::torvexScoreboardOn,   StateKeys::torvexTopScore1,       StateKeys::torvexTopScore2,
        StateKeys::torvexTopScore3,      StateKeys::torvexTopName1,        StateKeys::torvexTopName2,
        StateKeys::torvexTopName3
    };
    // The check covers the number of keys, not their names, so a key added or dropped above has to
    // be matched by a deliberate change here.
    static_assert (std::size (keysLeftOutOfPatches) == 25, "a captured patch leaves out 25 keys");

    // The keys that survive applyPatch, with the value used when the live tree lacks them.
    struct CarriedKey
    {
        const char* key;
        // Holds the fallback at first; readCarriedKeys overwrites it with the live property where
        // there is one.
        juce::var value;
    };

    // Has to run before replaceState, because these properties sit on the root of the tree that
    // call swaps out.
    std::vector<CarriedKey> readCarriedKeys (const juce::ValueTree& live)
    {
        std::vector<CarriedKey> keys {
            { StateKeys::sparksOn, true },
            { StateKeys::torvexMode, false },
            { StateKeys::torvexPreviousOutput, -7.5 },
            { StateKeys::torvexCurrentScore, 0 },
            { StateKeys::torvexPlayerName, juce::String() },
            { StateKeys::torvexHighScoreEventCount, 0 },
            { StateKeys::torvexScoreboardOn, true },
            { StateKeys::torvexReturnPatchXml, juce::String() },
            { StateKeys::torvexReturnPage, 0 },
            { StateKeys::torvexReturnSparksOn, true },
            { StateKeys::torvexTopScore1, 0 }, { StateKeys::torvexTopName1, juce::String() },
            { StateKeys::torvexTopScore2, 0 }, { StateKeys::torvexTopName2, juce::String() },
            { StateKeys::torvexTopScore3, 0 }, { StateKeys::torvexTopName3, juce::String() }
        };

        // The entry's own fallback is passed as the default, so a property missing from the live
        // tree leaves the value as it was.
        for (auto& k : keys)
            k.value = live.getProperty (k.key, k.value);

        return keys;
    }

    // The result refers into keys, so the vector must outlive it; applyPatch keeps its vector
    // until it returns.
    const juce::var& carried (const std::vector<CarriedKey>& keys, const char* key)
    {
        for (auto& k : keys)
            if (std::strcmp (k.key, key) == 0)
                return k.value;

        // Asking for a key that readCarriedKeys does not list is a programming mistake: debug
        // builds stop here, other builds go on with a void value. The static keeps the returned
        // reference valid after the call.
        jassertfalse;
        static const juce::var none;
        return none;
    }

    // A complete decimal number: optional sign, digits with an optional fraction (or a
    // fraction alone), an optional exponent; blanks around it are allowed.
    bool isDecimalNumberText (const juce::String& text)
    {
        // Needs a name of its own, because p walks through the characters this string owns.
        const auto trimmed = text.trim();
        auto p = trimmed.getCharPointer();

        if (*p == '+' || *p == '-')
            ++p;

        // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and
        // "+" end with zero and are refused.
        int digits = 0;
        while (p.isDigit()) { ++p; ++digits; }

        if (*p == '.')
        {
            ++p;
            while (p.isDigit()) { ++p; ++digits; }
        }

        if (digits == 0)
            return false;

        if (*p == 'e' || *p == 'E')
        {
            ++p;
            if (*p == '+' || *p == '-')
                ++p;

            // An exponent mark must be followed by a digit: "1e-3" goes on, "1e" and "1e+" are
            // refused.
            if (! p.isDigit())
                return false;

            while (p.isDigit())
                ++p;
        }

        // Text left over means it was not one whole number. "12x" stops at the "x", and so does
        // "0x10" after its leading zero.
        return p.isEmpty();
    }

    // Copies every usable parameter value of `source` onto the matching child of `target`.
    void copyParameterValues (const juce::ValueTree& source, juce::ValueTree& target)
    {
        const juce::Identifier idKey (StateKeys::paramId), valueKey (StateKeys::paramValue);

        // The target decides which parameters exist: an id it lacks is skipped, and a parameter
        // the source lacks keeps the target's value. If the source repeats an id, the last usable
        // value wins.
        for (const auto& child : source)
        {
            const auto id = child.getProperty (idKey).toString();
            if (id.isEmpty() || ! child.hasProperty (valueKey))
                continue;

            const auto& value = child.getProperty (valueKey);
            // One bad value costs that parameter alone; the target's value stays and the loop goes
            // on.
            if (! isFiniteParameterValue (value))
                continue;

            auto param = target.getChildWithProperty (idKey, id);
            if (param.isValid())
                param.setProperty (valueKey, value, nullptr);
        }
    }
}

//==============================================================================
void setPatchParameterValue (juce::ValueTree& patch, const juce::String& parameterId, float value)
{
    // A ValueTree is a handle to shared data, so setting a property on param changes the patch
    // itself.
    auto param = patch.getChildWithProperty (StateKeys::paramId, parameterId);
    if (param.isValid())
        param.setProperty (StateKeys::paramValue, (double) value, nullptr);
}

bool isFiniteParameterValue (const juce::var& value)
{
    // Text needs both tests. getDoubleValue reads "abc" as 0, which would pass as finite, so the
    // form is checked first; the second test is for well-formed numbers too large for a double.
    if (value.isString())
        return isDecimalNumberText (value.toString()) && std::isfinite (value.toString().getDoubleValue());

    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
        return std::isfinite ((double) value);

    // Void values, arrays and objects end up here and count as unusable.
    return false;
}

//==============================================================================
juce::ValueTree QuiboltAudioProcessor::captureCurrentPatch()
{
    // copyState brings the tree up to date with the parameters and returns a separate copy, so
    // removing keys below leaves the live state untouched.
    auto patch = parameters.copyState();

    for (auto* key : keysLeftOutOfPatches)
        patch.removeProperty (key, nullptr);

    return patch;
}

juce::ValueTree QuiboltAudioProcessor::copyCurrentPatch()
{
    return captureCurrentPatch().createCopy();
}

// Builds a complete new tree, swaps it in and then puts the carried keys back, in that order. Only
// the values of the patch's children are used; properties on its root are ignored, so a patch
// cannot switch modes or change scores.
void QuiboltAudioProcessor::applyPatch (const juce::ValueTree& patch)
{
    const auto keys = readCarriedKeys (parameters.state);

    // Starting from the defaults resets each parameter the patch omits, so nothing of the previous
    // sound lingers. The copy matters because the edits below would otherwise change
    // parameterDefaultPatch itself.
    auto tree = parameterDefaultPatch.createCopy();
    copyParameterValues (patch, tree);

    // An LFO may not modulate its own rate: such a target falls back to the first target.
    constexpr struct { const char* id; int ownRateTarget; } lfoTargets[] = {
        { "lfo1Target", 12 }, { "lfo2Target", 13 }, { "lfo3Target", 20 }, { "lfo4Target", 21 }
    };

    // Runs on the merged tree, before it goes live. With lfo1Target at 12 the value becomes 0,
    // while lfo2Target at 12 stays, since its own rate is 13. Rounding makes a stored 11.8 count
    // as 12.
    for (auto& lfo : lfoTargets)
    {
        auto param = tree.getChildWithProperty (StateKeys::paramId, juce::String (lfo.id));
        if (param.isValid()
            && juce::roundToInt ((float) param.getProperty (StateKeys::paramValue)) == lfo.ownRateTarget)
            param.setProperty (StateKeys::paramValue, 0.0, nullptr);
    }

    // From here on parameters.state is the new tree, and the old root properties survive only in
    // keys.
    parameters.replaceState (tree);

    // Taken from the flag rather than from the old tree, so the property written below agrees with
    // what getActiveSlot tests.
    const bool mewlark = mewlarkModeEnabled.load();
    auto& live = parameters.state;
    live.setProperty (StateKeys::mewlarkMode, mewlark, nullptr);
    live.setProperty (StateKeys::sparksOn, carried (keys, StateKeys::sparksOn), nullptr);
    // Torvex mode cannot stay on without Mewlark mode: a carried true with mewlark false is stored
    // as false.
    live.setProperty (StateKeys::torvexMode, (bool) carried (keys, StateKeys::torvexMode) && mewlark, nullptr);

    for (auto* key : { StateKeys::torvexPreviousOutput, StateKeys::torvexCurrentScore, StateKeys::torvexPlayerName,
                       StateKeys::torvexHighScoreEventCount, StateKeys::torvexScoreboardOn })
        live.setProperty (key, carried (keys, key), nullptr);

    // Written only when there is text, so an empty carried value does not add the property to the
    // new tree.
    const auto& returnPatch = carried (keys, StateKeys::torvexReturnPatchXml);
    if (returnPatch.toString().isNotEmpty())
        live.setProperty (StateKeys::torvexReturnPatchXml, returnPatch, nullptr);

    for (auto* key : { StateKeys::torvexReturnPage, StateKeys::torvexReturnSparksOn,
                       StateKeys::torvexTopScore1, StateKeys::torvexTopName1,
                       StateKeys::torvexTopScore2, StateKeys::torvexTopName2,
                       StateKeys::torvexTopScore3, StateKeys::torvexTopName3 })
        live.setProperty (key, carried (keys, key), nullptr);
}

void QuiboltAudioProcessor::applyAndStorePatch (const juce::ValueTree& patch)
{
    // Without this check an invalid patch would reset the sound, since applyPatch would find
    // nothing to copy onto the defaults.
    if (! patch.isValid())
        return;

    // One lock spans both steps, so getPatchSlot on another thread waits until the slot matches
    // the applied sound.
    const juce::ScopedLock lock (patchSlotLock);
    applyPatch (patch);
    // Stores what was captured after applying, not the patch passed in, so the slot has the
    // defaults filled in and the LFO targets corrected.
    getActiveSlot() = captureCurrentPatch();
}

// The slot is picked by the mode at the time of the call, so a sound has to be stored before the
// mode is switched or it lands in the other mode's slot.
void QuiboltAudioProcessor::storeCurrentPatch()
{
    const juce::ScopedLock lock (patchSlotLock);
    getActiveSlot() = captureCurrentPatch().createCopy();
}

bool QuiboltAudioProcessor::isTorvexModeActive() const
{
    return mewlarkModeEnabled.load() && (bool) parameters.state.getProperty (StateKeys::torvexMode, false);
}

// Returns the slot itself, not a copy, so take patchSlotLock first, as applyAndStorePatch and
// storeCurrentPatch do. The Torvex property is looked at only while Mewlark mode is on.
juce::ValueTree& QuiboltAudioProcessor::getActiveSlot()
{
    if (! mewlarkModeEnabled.load())
        return basePatch;

    return (bool) parameters.state.getProperty (StateKeys::torvexMode, false) ? torvexPatch : mewlarkPatch;
}

// Each case returns a deep copy, because a plain ValueTree copy would share its data with the slot
// and let the caller change it outside the lock.
juce::ValueTree QuiboltAudioProcessor::getPatchSlot (PatchSlot slot) const
{
    const juce::ScopedLock lock (patchSlotLock);

    switch (slot)
    {
        case PatchSlot::parameterDefault: return parameterDefaultPatch.createCopy();
        case PatchSlot::mewlarkDefault:   return mewlarkDefaultPatch.createCopy();
        case PatchSlot::torvexInit:       return torvexInitPatch.createCopy();
        case PatchSlot::torvexDefault:    return torvexDefaultPatch.createCopy();
        case PatchSlot::base:             return basePatch.createCopy();
        case PatchSlot::mewlark:          return mewlarkPatch.createCopy();
        case PatchSlot::torvex:           return torvexPatch.createCopy();
    }

    return {};
}

//==============================================================================
juce::ValueTree QuiboltAudioProcessor::createMewlarkDefaultPatch()
{
    // Both ways out build on this copy, so parameterDefaultPatch must be filled in before this
    // method is called.
    auto patch = parameterDefaultPatch.createCopy();

    int size = 0;
    if (auto* data = BinaryData::getNamedResource ("MewlarkInit_mlark", size))
    {
        if (auto xml = juce::parseXML (juce::String::fromUTF8 (data, size)))
        {
            const auto embedded = juce::ValueTree::fromXml (*xml);
            // A document of another root type counts as no patch at all and leads to the fallback
            // values below.
            if (embedded.isValid() && embedded.hasType (parameters.state.getType()))
            {
                // Copied onto the defaults instead of returned directly, so the result has the
                // full parameter set even where the embedded patch lacks an entry or holds an
                // unusable value.
                copyParameterValues (embedded, patch);
                return patch;
            }
        }
    }

    // Without the embedded patch: a plain granular sound with every effect off.
    const std::pair<const char*, float> overrides[] = {
        { "startPitch", 0.0f }, { "endPitch", 0.0f }, { "octave", 0.0f }, { "waveform", 10.0f },
        { "dropSync", 0.0f }, { "dropTime", 5.06045f }, { "grainAttack", 0.016f }, { "grainHold", 0.032f },
        { "grainSpacing", 100.0f }, { "waveSpacing", 100.0f }, { "filterType", 0.0f },
        { "filterCutoff", 20000.0f }, { "filterResonance", 0.0f }, { "filterDrive", 0.0f },
        { "filterMix", 0.0f }, { "delayMix", 0.0f }, { "reverbMix", 0.0f }
    };

    // An id the patch does not have is skipped silently, so a misspelt entry in these lists shows
    // no error.
    for (auto& [id, value] : overrides)
        setPatchParameterValue (patch, id, value);

    for (auto* id : { "dropSync", "delaySync", "lfo1Sync", "lfo2Sync", "lfo3Sync", "lfo4Sync", "stepSync",
                      "grainAttackAlt", "grainSpacingAlt", "grainHoldAlt", "waveSpacingAlt", "filterCutoffAlt",
                      "filterResonanceAlt", "filterDriveAlt", "filterMixAlt", "delayStereoMode",
                      "delayTimeStereoAlt", "delayFeedbackStereoAlt", "delayDjStereoAlt", "reverbSizeAlt",
                      "reverbRoomAlt", "reverbDecayAlt", "reverbMixAlt", "lfo1DepthAlt", "lfo2DepthAlt",
                      "lfo3DepthAlt", "lfo4DepthAlt", "modEnvAmountAlt", "modEnvAttackSync", "modEnvReleaseSync",
                      "lfo1Polarity", "lfo2Polarity", "lfo3Polarity", "lfo4Polarity" })
        setPatchParameterValue (patch, id, 0.0f);

    setPatchParameterValue (patch, "modEnvMode", 1.0f);
    return patch;
}
