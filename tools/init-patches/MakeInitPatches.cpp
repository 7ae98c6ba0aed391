// Writes the three embedded init patches (resources/patches) from the parameter table's
// defaults and the values each init sound changes. Run through make-init-patches.sh.
#include <juce_core/juce_core.h>

#include "ParameterLayoutTable.h"

#if QUIBOLT_HAVE_SCORE_TOKENS
 #include "ScoreTokens.h"
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
    using Values = std::map<std::string, double>;

    // The preset format's value text: six decimals, trailing zeros and point removed.
    juce::String formatValue (double value)
    {
        // NaN and infinity have no decimal text, so they are written as 0 instead of reaching the
        // patch as a word.
        if (! std::isfinite (value))
            value = 0.0;

        // Fixed notation, rounded to six places. A default held as the single-precision 0.1 widens
        // to about 0.1000000015, becomes "0.100000" here and ends as "0.1".
        auto text = juce::String (value, 6);
        // The loop ends at the point at the latest, so zeros of the whole part survive:
        // "10.000000" becomes "10.", never "1".
        while (text.containsChar ('.') && text.endsWithChar ('0'))
            text = text.dropLastCharacters (1);
        if (text.endsWithChar ('.'))
            text = text.dropLastCharacters (1);
        // A small negative value rounds to a signed zero: -0.0000001 gives "-0.000000", is trimmed
        // to "-0", and is written as plain "0".
        return text == "-0" ? juce::String ("0") : text;
    }

    // Keys must match parameter IDs exactly, and main passes the number of entries (47) to
    // writePatch, so adding or removing one means changing that number too. An entry counts by its
    // ID, even where its value equals the default. Odd-looking decimals are single-precision
    // values at six places: 81.699997 is 81.7.
    const Values mewlarkInit {
        { "startPitch", 7 }, { "waveform", 10 }, { "endPitch", 12 }, { "dropTime", 3.195639 }, { "dropSync", 1 },
        { "dropDivision", 7 }, { "curve", -0.69 }, { "outputGain", -4.5 }, { "grainSpacing", 81.699997 },
        { "filterCutoff", 33 }, { "filterResonance", 0.386 }, { "filterDrive", 0.107 }, { "filterMix", 0.693 },
        { "filterType", 6 }, { "filterCutoffAlt", 1 }, { "filterResonanceAlt", 1 }, { "filterAutoModAmount", 0.046 },
        { "filterAutoModRate", 0.44 }, { "filterContext", 1 }, { "delaySync", 1 }, { "delayDivision", 13 },
        { "delayFeedback", 0.37 }, { "delayMix", 0.453 }, { "delayPingPong", 1 }, { "delayTimeStereoAlt", 1 },
        { "delayTimeR", 0.25 }, { "delayMixL", 0.453 }, { "delayMixR", 0.453 }, { "delayFeedbackL", 0.37 },
        { "delayFeedbackR", 0.37 }, { "reverbSize", 0.65 }, { "reverbDecay", 2.978861 }, { "reverbRoom", 5 },
        { "reverbMix", 0.039 }, { "reverbPredelay", 0.017 }, { "reverbWidth", 1.347 }, { "lfo1Rate", 16.669209 },
        { "lfo1Depth", 0.146 }, { "lfo2Sync", 1 }, { "lfo2Division", 8 }, { "lfo2Wave", 4 }, { "lfo2Depth", 0.347 },
        { "stepSync", 0 }, { "lfo3Division", 8 }, { "lfo3Wave", 0 }, { "lfo3Depth", 0.36 }, { "lfo3Target", 12 }
    };

    // Goes into TorvexManualInit.torvx, with 24 entries. A parameter left out here takes the
    // table's default, not the value from torvexInit.
    const Values torvexManualInit {
        { "startPitch", -3 }, { "waveform", 24 }, { "endPitch", -1 }, { "octave", 1 }, { "dropTime", 1.875665 },
        { "dropSync", 1 }, { "dropDivision", 8 }, { "curve", -0.128 }, { "attackTime", 0.005736 },
        { "releaseTime", 0.034974 }, { "grainAttack", 0.007874 }, { "grainSpacing", 73 }, { "delayPingPong", 1 },
        { "delayTimeR", 0.25 }, { "delayPanL", -0.657 }, { "delayPanR", -0.812 }, { "delaySmoothingR", 1 },
        { "delayWarbleR", 0.07 }, { "lfo1Sync", 1 }, { "lfo2Sync", 1 }, { "stepDivision", 8 }, { "stepTarget", 14 },
        { "delayDivisionL", 10 }, { "torvexSparkAmount", 2 }
    };

    // Goes into TorvexInit.mlark, a file with Mewlark's extension and product attribute although
    // the values include torvexSpark parameters. Main expects 110 entries.
    const Values torvexInit {
        { "startPitch", -4 }, { "waveform", 12 }, { "endPitch", -56 }, { "octave", 1 }, { "dropTime", 1.875665 },
        { "dropSync", 1 }, { "dropDivision", 9 }, { "curve", -0.27 }, { "dropShape", 1 }, { "attackTime", 0.007315 },
        { "attackCurve", -0.492 }, { "releaseTime", 0.069033 }, { "releaseCurve", -0.782 },
        { "grainAttack", 0.003025 }, { "grainHold", 0.055825 }, { "grainSpacing", 82.199997 },
        { "waveSpacing", 167.5 }, { "grainAttackAlt", 1 }, { "grainHoldAlt", 1 }, { "grainPitchJitter", 6.97 },
        { "grainScan", -0.958 }, { "grainSpread", 0.319 }, { "grainDensity", 207.100006 },
        { "filterCutoff", 749.339294 }, { "filterResonance", 0.105 }, { "filterDrive", 0.151 },
        { "filterMix", 0.418 }, { "filterType", 1 }, { "filterCutoffAlt", 1 }, { "filterDriveAlt", 1 },
        { "filterMixAlt", 1 }, { "filterAutoModAmount", 0.125 }, { "filterAutoModRate", 11.459999 },
        { "filterAutoModShape", 4 }, { "filterContext", 0.092 }, { "delayTime", 0.282133 }, { "delayDivision", 10 },
        { "delayFeedback", 0.309 }, { "delayMix", 0.032 }, { "delayDjFilter", 0.241 }, { "delayTimeL", 1.962541 },
        { "delayTimeR", 1.753525 }, { "delayMixL", 0.174 }, { "delayMixR", 0.463 }, { "delayFeedbackL", 0.148 },
        { "delayFeedbackR", 0.15 }, { "delayDjFilterL", 0.182 }, { "delayDjFilterR", 0.36 }, { "delayPanL", -0.657 },
        { "delayPanR", -0.812 }, { "delaySmoothingR", 1 }, { "delayWarbleL", 0.03 }, { "delayWarbleR", 0.07 },
        { "reverbSize", 0.801 }, { "reverbDecay", 11.821075 }, { "reverbRoom", 2 }, { "reverbMix", 0.189 },
        { "reverbSizeAlt", 1 }, { "reverbBend", 2.25 }, { "reverbPredelay", 0.222 }, { "reverbDamp", 0.805 },
        { "reverbWidth", 1.233 }, { "lfo1Rate", 0.022847 }, { "lfo1Sync", 1 }, { "lfo1Division", 4 },
        { "lfo1Phase", 9.7 }, { "lfo1Wave", 4 }, { "lfo1Depth", -0.477 }, { "lfo1Target", 11 },
        { "lfo2Rate", 0.583169 }, { "lfo2Sync", 1 }, { "lfo2Division", 10 }, { "lfo2Phase", 358.5 },
        { "lfo2Wave", 4 }, { "lfo2Depth", -0.611 }, { "lfo2Target", 7 }, { "modEnvAttack", 0.001064 },
        { "modEnvRelease", 0.028545 }, { "modEnvAmount", 0.053 }, { "modEnvTarget", 21 },
        { "stepRate", 14.922221 }, { "stepDivision", 9 }, { "stepDepth", -0.485 }, { "stepPattern", 4 },
        { "stepTarget", 14 }, { "delayDivisionL", 10 }, { "lfo3Rate", 0.020013 }, { "lfo3Sync", 1 },
        { "lfo3Phase", 86.400002 }, { "lfo3Wave", 4 }, { "lfo3Depth", 0.319 }, { "lfo3Target", 10 },
        { "lfo4Rate", 5.581244 }, { "lfo4Phase", 264.200012 }, { "lfo4Wave", 2 }, { "lfo4Depth", 0.111 },
        { "lfo4Target", 17 }, { "lfo1Polarity", 1 }, { "lfo1DepthAlt", 1 }, { "lfo2Polarity", 1 },
        { "lfo2DepthAlt", 1 }, { "lfo3Polarity", 1 }, { "modEnvMode", 2 }, { "modEnvAmountAlt", 1 },
        { "modEnvAttackDivision", 3 }, { "modEnvReleaseDivision", 3 }, { "torvexSparkSpeed", 1.44 },
        { "torvexSparkLifetime", 1.5 }, { "torvexSparkDamage", 0.91 }, { "torvexSparkAmount", 1.73 }
    };

    // Builds the whole document in memory: the given attributes on the root, then one PARAM per
    // row of parameterDefinitions, with the value from changes where there is one and the default
    // otherwise. The file is touched only after the counts agree. Returns false on a count
    // mismatch or a failed write.
    bool writePatch (const juce::File& file, const std::vector<std::pair<const char*, juce::String>>& attributes,
                     const Values& changes, size_t expectedChanges, const char* newLine)
    {
        juce::XmlElement root ("PARAMETERS");
        for (auto& [name, value] : attributes)
            root.setAttribute (name, value);

        // The parameter state keeps its children sorted by ID.
        std::vector<const ParameterDefinition*> rows;
        // Pointers are collected so that sorting leaves the shared table in its own order.
        for (auto& row : parameterDefinitions)
            rows.push_back (&row);
        // Compares the characters of the IDs byte by byte, so a prefix comes first and capitals
        // precede small letters: "delayTime", then "delayTimeL", then "delayTimeStereoAlt".
        std::sort (rows.begin(), rows.end(), [] (auto* a, auto* b) { return std::string (a->id) < std::string (b->id); });

        size_t changed = 0;
        for (auto* row : rows)
        {
            // Defaults as the parameter state stores them: single precision.
            auto value = (double) row->defaultValue;
            // The lookup runs from table to changes, so a key without a parameter is never
            // visited. It shows only as a shortfall in changed, which is checked after the loop.
            if (auto it = changes.find (row->id); it != changes.end())
            {
                value = it->second;
                ++changed;
            }

            auto* param = root.createNewChildElement ("PARAM");
            param->setAttribute ("id", row->id);
            param->setAttribute ("value", formatValue (value));
        }

        // The first test catches a key that names no parameter: one misspelt ID in mewlarkInit
        // gives 46 matches for 47 entries. The second catches an entry lost from the list or
        // written twice, since a std::map keeps one value per key and its size shrinks along with
        // the matches.
        if (changed != changes.size() || changed != expectedChanges)
        {
            // Two equal numbers in this message mean that every key matched and the expected count
            // passed by main is what differs.
            std::fprintf (stderr, "%s: %d of %d values matched a parameter\n", file.getFileName().toRawUTF8(),
                          (int) changed, (int) changes.size());
            return false;
        }

        auto format = juce::XmlElement::TextFormat();
        // The line break is set in the XML writer, and the nullptr in replaceWithText keeps it as
        // it is. Passing a line ending there would override the choice made for each patch.
        format.newLineChars = newLine;
        return file.replaceWithText (root.toString (format), false, false, nullptr);
    }

    // Supplies the torvexScoreToken attribute of the manual patch. An undefined
    // QUIBOLT_HAVE_SCORE_TOKENS counts as 0 in #if, so the tool also builds without ScoreTokens.h
    // and then uses the fixed text.
    juce::String cleanScoreToken()
    {
       #if QUIBOLT_HAVE_SCORE_TOKENS
        return makeScoreToken (0);
       #else
        return "000000000000";
       #endif
    }
}

// Exits with 2 for a wrong argument count, 1 when a patch could not be made, and 0 when all three
// were written.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <resources/patches folder>\n", argv[0]);
        return 2;
    }

    // A relative argument is resolved against the working directory; an absolute path is taken as
    // it stands.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // The && chain stops at the first failure: later patches are not attempted, while those
    // already written stay replaced. Each call pairs a value list with its entry count and line
    // ending, CRLF for the first and last file and LF for TorvexInit.mlark.
    const bool ok =
        writePatch (folder.getChildFile ("MewlarkInit.mlark"),
                    { { "mewlarkMode", "1" }, { "torvexMode", "0" }, { "mewlarkPresetVersion", "7" },
                      { "product", "Mewlark" }, { "presetFormatVersion", "2" }, { "valuePrecision", "6" } },
                    mewlarkInit, 47, "\r\n")
        && writePatch (folder.getChildFile ("TorvexInit.mlark"),
                       { { "mewlarkMode", "1" }, { "mewlarkPresetVersion", "7" }, { "product", "Mewlark" },
                         { "presetFormatVersion", "2" }, { "valuePrecision", "6" } },
                       torvexInit, 110, "\n")
        && writePatch (folder.getChildFile ("TorvexManualInit.torvx"),
                       { { "mewlarkMode", "1" }, { "torvexMode", "1" }, { "torvexPresetVersion", "2" },
                         { "product", "Torvex" }, { "presetFormatVersion", "2" }, { "valuePrecision", "6" },
                         { "torvexScoreToken", cleanScoreToken() }, { "torvexPlayerToken", "" },
                         { "torvexHighScoreEventCount", "0" } },
                       torvexManualInit, 24, "\r\n");

    return ok ? 0 : 1;
}
