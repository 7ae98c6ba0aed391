/*
 * Holds the parameter table together with the lookups and compile-time checks built on it. The
 * text constants name the parameters, small builder functions expand short argument lists into
 * full rows, and the rows sit in one constexpr array whose index is the parameter's position. Code
 * that knows an ID reaches its row through findParameterIndex or getParameterDefinition. The
 * static_asserts at the end run wherever the header is included, so a duplicate ID, a default
 * outside its range or a wrong tally of kinds stops the build. Nothing here is mutable, so no
 * set-up call is needed.
 */
#pragma once

// The instrument's 137 parameters as one compile-time table, in the order the host numbers them.
// Plain C++ (no JUCE) so the engine can read ranges and defaults without the processor classes;
// createParameterLayout (ParameterLayout.h) builds the host parameters from these rows.

#include <array>
#include <cstddef>
#include <string_view>

namespace ParamIDs
{
    // In this list each constant's name and text are the same. An AudioProcessorValueTreeState
    // saves its values under the parameter ID, so altering a text, unlike altering a display name
    // in the table, cuts the parameter off from values saved under the old text.
    inline constexpr const char* startPitch             = "startPitch";
    inline constexpr const char* waveform               = "waveform";
    // Its range, -84 to 24, lies 12 below that of startPitch, -72 to 36, so the two cannot share
    // one clamp. Nothing in the table forces the end below the start; only the defaults, -12 and
    // -48, are ordered that way.
    inline constexpr const char* endPitch               = "endPitch";
    // A floating parameter that moves in whole steps because its interval is 1, as with the two
    // pitches. Its value is still read as a float, for example -2.0f, and not as a choice index.
    inline constexpr const char* octave                 = "octave";
    // Skewed around 2.43: the lower half of the normalised travel covers 0.05 to 2.43 and the
    // upper half the remaining 2.43 to 30.
    inline constexpr const char* dropTime               = "dropTime";
    inline constexpr const char* dropSync               = "dropSync";
    inline constexpr const char* dropDivision           = "dropDivision";
    // A continuous amount from -1 to 1, not an index. ChoiceList::curve has the same name but
    // belongs to dropShape, so looking up a list entry with this value would be wrong.
    inline constexpr const char* curve                  = "curve";
    inline constexpr const char* dropShape              = "dropShape";
    // The range starts at exactly 0, whereas releaseTime starts at 0.01, so code that divides by
    // the attack has to handle zero. Both are skewed and both default below their centre: 0.008
    // against 0.08 here, 0.1 against 0.32 for the release.
    inline constexpr const char* attackTime             = "attackTime";
    inline constexpr const char* attackCurve            = "attackCurve";
    inline constexpr const char* releaseTime            = "releaseTime";
    inline constexpr const char* releaseCurve           = "releaseCurve";
    inline constexpr const char* outputGain             = "outputGain";
    inline constexpr const char* limiterAmount          = "limiterAmount";
    // Defaults to index 2, the last of its three entries, so adding an entry at the front of that
    // list would change what the default selects.
    inline constexpr const char* limiterMode            = "limiterMode";
    inline constexpr const char* grainAttack            = "grainAttack";
    inline constexpr const char* grainHold              = "grainHold";
    // Never below 25, while waveSpacing runs from -300 through zero to 300. Both default to 100,
    // but only this one can be used as a divisor without a check.
    inline constexpr const char* grainSpacing           = "grainSpacing";
    inline constexpr const char* waveSpacing            = "waveSpacing";
    // The IDs ending in Alt are bool parameters that default to false. They stand beside the value
    // parameter rather than replacing it, so both are stored and automated separately. These four
    // run attack, spacing, hold, wave, while the values run attack, hold, spacing, wave. Adding 4
    // to a value's index therefore reaches the right switch for attack and wave but the wrong one
    // for hold and spacing.
    inline constexpr const char* grainAttackAlt         = "grainAttackAlt";
    inline constexpr const char* grainSpacingAlt        = "grainSpacingAlt";
    inline constexpr const char* grainHoldAlt           = "grainHoldAlt";
    inline constexpr const char* waveSpacingAlt         = "waveSpacingAlt";
    inline constexpr const char* grainPitchJitter       = "grainPitchJitter";
    inline constexpr const char* grainScan              = "grainScan";
    inline constexpr const char* grainSpread            = "grainSpread";
    inline constexpr const char* grainDensity           = "grainDensity";
    // Defaults to 20000, the top of its range, although its centre is 1000. A fresh instance thus
    // starts at normalised 1.0 and not at the middle of the travel.
    inline constexpr const char* filterCutoff           = "filterCutoff";
    inline constexpr const char* filterResonance        = "filterResonance";
    inline constexpr const char* filterDrive            = "filterDrive";
    inline constexpr const char* filterMix              = "filterMix";
    inline constexpr const char* filterType             = "filterType";
    inline constexpr const char* filterCutoffAlt        = "filterCutoffAlt";
    inline constexpr const char* filterResonanceAlt     = "filterResonanceAlt";
    inline constexpr const char* filterDriveAlt         = "filterDriveAlt";
    inline constexpr const char* filterMixAlt           = "filterMixAlt";
    inline constexpr const char* filterAutoModAmount    = "filterAutoModAmount";
    // Linear from -13 to 20 with a default of 0, so it can be negative. The LFO rates are skewed
    // and begin at 0.02, which means the two kinds of rate cannot share a conversion.
    inline constexpr const char* filterAutoModRate      = "filterAutoModRate";
    inline constexpr const char* filterAutoModShape     = "filterAutoModShape";
    inline constexpr const char* filterContext          = "filterContext";
    // This time, delaySync and delayDivision are three separate parameters. The table does not tie
    // them together, so each keeps its own value whatever the others are set to.
    inline constexpr const char* delayTime              = "delayTime";
    inline constexpr const char* delaySync              = "delaySync";
    inline constexpr const char* delayDivision          = "delayDivision";
    // The range stops at 0.95 and not at 1; delayFeedbackL and delayFeedbackR have the same limit,
    // so a change to one row normally belongs in all three.
    inline constexpr const char* delayFeedback          = "delayFeedback";
    inline constexpr const char* delayMix               = "delayMix";
    inline constexpr const char* delayDjFilter          = "delayDjFilter";
    inline constexpr const char* delayPingPong          = "delayPingPong";
    inline constexpr const char* delayStereoMode        = "delayStereoMode";
    inline constexpr const char* delayTimeStereoAlt     = "delayTimeStereoAlt";
    inline constexpr const char* delayFeedbackStereoAlt = "delayFeedbackStereoAlt";
    inline constexpr const char* delayDjStereoAlt       = "delayDjStereoAlt";
    // From here to delayWarbleR the IDs come in left and right pairs. The two halves of a pair
    // share minimum, maximum and interval, but not always centre and default: the time is centred
    // on and defaults to 0.25 on the left and 0.375 on the right.
    inline constexpr const char* delayTimeL             = "delayTimeL";
    inline constexpr const char* delayTimeR             = "delayTimeR";
    inline constexpr const char* delayMixL              = "delayMixL";
    inline constexpr const char* delayMixR              = "delayMixR";
    inline constexpr const char* delayFeedbackL         = "delayFeedbackL";
    inline constexpr const char* delayFeedbackR         = "delayFeedbackR";
    inline constexpr const char* delayDjFilterL         = "delayDjFilterL";
    inline constexpr const char* delayDjFilterR         = "delayDjFilterR";
    // The pans default to opposite ends, -1 here and 1 for delayPanR. Copying this row's default
    // to the right side would put both on the same side.
    inline constexpr const char* delayPanL              = "delayPanL";
    inline constexpr const char* delayPanR              = "delayPanR";
    inline constexpr const char* delaySmoothingL        = "delaySmoothingL";
    inline constexpr const char* delaySmoothingR        = "delaySmoothingR";
    inline constexpr const char* delayWarbleL           = "delayWarbleL";
    inline constexpr const char* delayWarbleR           = "delayWarbleR";
    inline constexpr const char* reverbSize             = "reverbSize";
    inline constexpr const char* reverbDecay            = "reverbDecay";
    inline constexpr const char* reverbRoom             = "reverbRoom";
    inline constexpr const char* reverbMix              = "reverbMix";
    // The switches run size, room, decay, mix, while the values above run size, decay, room, mix.
    // As with the grain switches, a fixed index offset would swap the middle two, so look each one
    // up by its ID.
    inline constexpr const char* reverbSizeAlt          = "reverbSizeAlt";
    inline constexpr const char* reverbRoomAlt          = "reverbRoomAlt";
    inline constexpr const char* reverbDecayAlt         = "reverbDecayAlt";
    inline constexpr const char* reverbMixAlt           = "reverbMixAlt";
    inline constexpr const char* reverbBend             = "reverbBend";
    inline constexpr const char* reverbPredelay         = "reverbPredelay";
    inline constexpr const char* reverbDamp             = "reverbDamp";
    // The host shows this one as "Reverb Huuuge Ay", so a search by display name will not find the
    // ID's wording. The range is 0 to 2 and the default 1 is its midpoint.
    inline constexpr const char* reverbWidth            = "reverbWidth";
    // Spans 0.02 to 22000 with the centre at 0.5. The centre's proportion is 0.48 / 21999.98,
    // about 0.0000218, which gives a skew near 0.065. Half of the travel is thus spent below 0.5;
    // a linear range would squeeze those slow rates into an invisible sliver at the bottom.
    inline constexpr const char* lfo1Rate               = "lfo1Rate";
    inline constexpr const char* lfo1Sync               = "lfo1Sync";
    inline constexpr const char* lfo1Division           = "lfo1Division";
    inline constexpr const char* lfo1Phase              = "lfo1Phase";
    inline constexpr const char* lfo1Wave               = "lfo1Wave";
    inline constexpr const char* lfo1Depth              = "lfo1Depth";
    inline constexpr const char* lfo1Target             = "lfo1Target";
    // The LFOs share their ranges but not their defaults: the rates start at 0.5, 0.17, 0.31 and
    // 0.73, the waves at indices 0 to 3 and the divisions at 6, 7, 5 and 8. Rows copied from one
    // LFO to another need those values set again.
    inline constexpr const char* lfo2Rate               = "lfo2Rate";
    inline constexpr const char* lfo2Sync               = "lfo2Sync";
    inline constexpr const char* lfo2Division           = "lfo2Division";
    inline constexpr const char* lfo2Phase              = "lfo2Phase";
    inline constexpr const char* lfo2Wave               = "lfo2Wave";
    inline constexpr const char* lfo2Depth              = "lfo2Depth";
    inline constexpr const char* lfo2Target             = "lfo2Target";
    // Both modulation envelope times stay above zero, with minimums of 0.001 here and 0.005 for
    // the release, unlike attackTime.
    inline constexpr const char* modEnvAttack           = "modEnvAttack";
    inline constexpr const char* modEnvRelease          = "modEnvRelease";
    inline constexpr const char* modEnvAmount           = "modEnvAmount";
    inline constexpr const char* modEnvTarget           = "modEnvTarget";
    inline constexpr const char* stepRate               = "stepRate";
    // The only bool in the table that defaults to true.
    inline constexpr const char* stepSync               = "stepSync";
    inline constexpr const char* stepDivision           = "stepDivision";
    inline constexpr const char* stepDepth              = "stepDepth";
    inline constexpr const char* stepPattern            = "stepPattern";
    inline constexpr const char* stepTarget             = "stepTarget";
    // The left and right divisions stand apart from the other delay IDs, at table rows 103 and
    // 104. Moving them up beside delayTimeL would renumber the parameters in between. Their
    // defaults differ, index 4 here and 5 on the right.
    inline constexpr const char* delayDivisionL         = "delayDivisionL";
    inline constexpr const char* delayDivisionR         = "delayDivisionR";
    // The four LFOs are not evenly spaced. Counting from 0, their rates sit at 78, 85, 104 and
    // 111, so the step is 7, then 19, then 7. An LFO's parameters must be found by ID and not by
    // multiplying an LFO number.
    inline constexpr const char* lfo3Rate               = "lfo3Rate";
    inline constexpr const char* lfo3Sync               = "lfo3Sync";
    inline constexpr const char* lfo3Division           = "lfo3Division";
    inline constexpr const char* lfo3Phase              = "lfo3Phase";
    inline constexpr const char* lfo3Wave               = "lfo3Wave";
    inline constexpr const char* lfo3Depth              = "lfo3Depth";
    inline constexpr const char* lfo3Target             = "lfo3Target";
    inline constexpr const char* lfo4Rate               = "lfo4Rate";
    inline constexpr const char* lfo4Sync               = "lfo4Sync";
    inline constexpr const char* lfo4Division           = "lfo4Division";
    inline constexpr const char* lfo4Phase              = "lfo4Phase";
    inline constexpr const char* lfo4Wave               = "lfo4Wave";
    inline constexpr const char* lfo4Depth              = "lfo4Depth";
    inline constexpr const char* lfo4Target             = "lfo4Target";
    // Polarity and the depth switch follow as pairs for all four LFOs, after the blocks that hold
    // their other parameters. An LFO therefore occupies two separate stretches of the table.
    inline constexpr const char* lfo1Polarity           = "lfo1Polarity";
    inline constexpr const char* lfo1DepthAlt           = "lfo1DepthAlt";
    inline constexpr const char* lfo2Polarity           = "lfo2Polarity";
    inline constexpr const char* lfo2DepthAlt           = "lfo2DepthAlt";
    inline constexpr const char* lfo3Polarity           = "lfo3Polarity";
    inline constexpr const char* lfo3DepthAlt           = "lfo3DepthAlt";
    inline constexpr const char* lfo4Polarity           = "lfo4Polarity";
    inline constexpr const char* lfo4DepthAlt           = "lfo4DepthAlt";
    // Defaults to index 1, which getChoicesFor names "Bounce", and not to the first entry.
    inline constexpr const char* modEnvMode             = "modEnvMode";
    inline constexpr const char* modEnvAmountAlt        = "modEnvAmountAlt";
    inline constexpr const char* modEnvAttackSync       = "modEnvAttackSync";
    // Uses the 19-entry noteDivision list, as modEnvReleaseDivision does, but starts at index 0
    // where the release starts at 6.
    inline constexpr const char* modEnvAttackDivision   = "modEnvAttackDivision";
    inline constexpr const char* modEnvReleaseSync      = "modEnvReleaseSync";
    inline constexpr const char* modEnvReleaseDivision  = "modEnvReleaseDivision";
    // The four floats of this group default to 1 and the closing bool to false. Their ranges
    // differ: this one stops at 0.5, the lifetime at 0.05, while damage and amount can reach 0.
    inline constexpr const char* torvexSparkSpeed       = "torvexSparkSpeed";
    inline constexpr const char* torvexSparkLifetime    = "torvexSparkLifetime";
    inline constexpr const char* torvexSparkDamage      = "torvexSparkDamage";
    inline constexpr const char* torvexSparkAmount      = "torvexSparkAmount";
    inline constexpr const char* torvexSparkDuality     = "torvexSparkDuality";
} // namespace ParamIDs

// Decides which JUCE class createParameter builds and how the number fields of a row are read. A
// new kind needs a case there, a builder below and its own tally among the static_asserts.
enum class ParameterKind
{
    floating,
    choice,
    boolean
};

// The list a choice parameter indexes into (ChoiceLists.h; the last four exist only in the layout).
enum class ChoiceList
{
    // The value for float and bool rows. rowsAreConsistent rejects it on a choice row and rejects
    // anything else on the other kinds.
    none,
    waveform,
    // Shared by seven rows, each of which states the count 19. Lengthening the list means changing
    // all of them, and a new entry anywhere but the end shifts what stored indices and defaults
    // point to.
    noteDivision,
    // Kept apart from noteDivision because it has 20 entries; index 19 is valid here and out of
    // range there.
    lfoDivision,
    curve,
    // Six rows choose from this list: the four LFOs, the modulation envelope and the step
    // parameters. Each gives the count 27 and defaults to index 0.
    modTarget,
    reverbRoom,
    filterType,
    limiterMode,
    lfoWave,
    stepPattern,
    // The texts for this and the three lists after it are written out in getChoicesFor, so a new
    // entry needs its text there and a higher count in each row that uses the list.
    filterAutoModShape,
    delaySmoothing,
    lfoPolarity,
    modEnvMode
};

// One row of the table. It is a plain aggregate filled by position, so the order of the fields is
// part of its contract: swapping two floats here would still compile while the builders put values
// in the wrong places.
struct ParameterDefinition
{
    // Points at a string literal, as name does. The row owns neither text, and both last as long
    // as the program.
    const char* id;
    const char* name;
    ParameterKind kind;
    float minValue;      // plain range; a choice runs 0..n-1, a bool 0..1
    float maxValue;
    // Steps are counted from minValue. A centred row must have 0 here, because makeCentredRange
    // takes no interval and would silently drop one.
    float interval;      // 0 = continuous
    bool centred;        // true: skewed so that `centre` sits at normalised 0.5; false: linear
    // Meaningful only when centred is true; linear rows store 0, which may even lie outside their
    // range, as it does for grainSpacing with 25 to 300. It is also separate from the default: the
    // filter cutoff has centre 1000 and default 20000.
    float centre;
    // Not normalised, so it can be compared directly with minValue and maxValue.
    float defaultValue;  // plain value; the index of a choice; 0 or 1 for a bool
    ChoiceList choices;

    // Recovers the count that choiceParam was given: 30 waveforms are stored as a maximum of 29,
    // and 29 + 1 is 30 again. Floats and bools give 0. The cast loses nothing because the stored
    // maximum is a whole number.
    constexpr int getNumChoices() const noexcept { return kind == ParameterKind::choice ? (int) maxValue + 1 : 0; }
};

namespace ParameterRows
{
    // Builds a linear row. The fifth argument is the step, whereas centredParam takes the centre
    // in that same place, so changing a row from one builder to the other means replacing that
    // number too.
    constexpr ParameterDefinition floatParam (const char* id, const char* name, float minValue, float maxValue,
                                        float interval, float defaultValue) noexcept
    {
        return { id, name, ParameterKind::floating, minValue, maxValue, interval, false, 0.0f, defaultValue, ChoiceList::none };
    }

    // Builds a skewed, continuous row. The interval is fixed at 0, and the centre must lie
    // strictly inside the range, which rowsAreConsistent checks once the table exists.
    constexpr ParameterDefinition centredParam (const char* id, const char* name, float minValue, float maxValue,
                                          float centre, float defaultValue) noexcept
    {
        return { id, name, ParameterKind::floating, minValue, maxValue, 0.0f, true, centre, defaultValue, ChoiceList::none };
    }

    // Takes the number of entries, not the highest index: a count of 3 with default 2 is stored as
    // the range 0 to 2 and starts on the last entry. This header cannot see the lists, so the
    // count is compared with the real one only by the jassert in createParameter.
    constexpr ParameterDefinition choiceParam (const char* id, const char* name, ChoiceList list, int numChoices,
                                         int defaultIndex) noexcept
    {
        return { id, name, ParameterKind::choice, 0.0f, (float) (numChoices - 1), 1.0f, false, 0.0f,
                 (float) defaultIndex, list };
    }

    // Stores the flag as 0 or 1 in the same float field the other kinds use, which createParameter
    // turns back into a bool at a threshold of 0.5.
    constexpr ParameterDefinition boolParam (const char* id, const char* name, bool defaultValue) noexcept
    {
        return { id, name, ParameterKind::boolean, 0.0f, 1.0f, 1.0f, false, 0.0f, defaultValue ? 1.0f : 0.0f,
                 ChoiceList::none };
    }
} // namespace ParameterRows

// Must equal the number of rows. One row too many fails to compile, while one too few leaves a
// zeroed row at the end whose range of 0 to 0 cannot pass the checks below. A new parameter raises
// this number and one of the three tallies.
constexpr std::size_t numParameters = 137;

// Filled by a lambda that is called on the spot, which keeps the using directive out of the
// surrounding scope. Being inline, the table is a single object shared by all translation units.
// An element's position is its host index, so inserting or reordering rows renumbers those after
// them; appending leaves the existing numbers alone.
inline constexpr std::array<ParameterDefinition, numParameters> parameterDefinitions = []
{
    using namespace ParameterRows;

    // The outer braces belong to std::array and the inner ones to the array inside it. The numbers
    // beside the rows count from 1, while findParameterIndex counts from 0: startPitch is row 1 at
    // index 0 and the last row, 137, is at index 136.
    return std::array<ParameterDefinition, numParameters> {{
        /*   1 */ floatParam   (ParamIDs::startPitch,             "Start Pitch",                     -72.0f, 36.0f, 1.0f, -12.0f),
        /*   2 */ choiceParam  (ParamIDs::waveform,               "Waveform",                        ChoiceList::waveform, 30, 0),
        /*   3 */ floatParam   (ParamIDs::endPitch,               "End Pitch",                       -84.0f, 24.0f, 1.0f, -48.0f),
        /*   4 */ floatParam   (ParamIDs::octave,                 "Octave",                          -3.0f, 3.0f, 1.0f, 0.0f),
        /*   5 */ centredParam (ParamIDs::dropTime,               "Drop Time",                       0.05f, 30.0f, 2.43f, 2.43f),
        /*   6 */ boolParam    (ParamIDs::dropSync,               "Drop Time Sync",                  false),
        /*   7 */ choiceParam  (ParamIDs::dropDivision,           "Drop Division",                   ChoiceList::noteDivision, 19, 6),
        /*   8 */ floatParam   (ParamIDs::curve,                  "Drop Curve",                      -1.0f, 1.0f, 0.001f, -0.75f),
        /*   9 */ choiceParam  (ParamIDs::dropShape,              "Curve Type",                      ChoiceList::curve, 6, 0),
        /*  10 */ centredParam (ParamIDs::attackTime,             "Attack",                          0.0f, 2.0f, 0.08f, 0.008f),
        /*  11 */ floatParam   (ParamIDs::attackCurve,            "Attack Curve",                    -1.0f, 1.0f, 0.001f, 0.0f),
        /*  12 */ centredParam (ParamIDs::releaseTime,            "Release",                         0.01f, 5.0f, 0.32f, 0.1f),
        /*  13 */ floatParam   (ParamIDs::releaseCurve,           "Release Curve",                   -1.0f, 1.0f, 0.001f, 0.0f),
        /*  14 */ floatParam   (ParamIDs::outputGain,             "Output",                          -24.0f, 6.0f, 0.01f, -7.5f),
        /*  15 */ floatParam   (ParamIDs::limiterAmount,          "Limiter",                         0.0f, 1.0f, 0.001f, 0.5f),
        /*  16 */ choiceParam  (ParamIDs::limiterMode,            "Limiter Mode",                    ChoiceList::limiterMode, 3, 2),
        /*  17 */ centredParam (ParamIDs::grainAttack,            "Grain Attack",                    0.001f, 0.2f, 0.016f, 0.016f),
        /*  18 */ centredParam (ParamIDs::grainHold,              "Grain Hold",                      0.001f, 0.25f, 0.032f, 0.032f),
        /*  19 */ floatParam   (ParamIDs::grainSpacing,           "Grain Spacing",                   25.0f, 300.0f, 0.1f, 100.0f),
        /*  20 */ floatParam   (ParamIDs::waveSpacing,            "Wave Spacing",                    -300.0f, 300.0f, 0.1f, 100.0f),
        /*  21 */ boolParam    (ParamIDs::grainAttackAlt,         "Grain Attack Alternate",          false),
        /*  22 */ boolParam    (ParamIDs::grainSpacingAlt,        "Grain Spacing Alternate",         false),
        /*  23 */ boolParam    (ParamIDs::grainHoldAlt,           "Grain Hold Alternate",            false),
        /*  24 */ boolParam    (ParamIDs::waveSpacingAlt,         "Wave Spacing Alternate",          false),
        /*  25 */ floatParam   (ParamIDs::grainPitchJitter,       "Pitch Jitter",                    0.0f, 24.0f, 0.01f, 0.0f),
        /*  26 */ floatParam   (ParamIDs::grainScan,              "Scan",                            -1.0f, 1.0f, 0.001f, 0.0f),
        /*  27 */ floatParam   (ParamIDs::grainSpread,            "Spread",                          0.0f, 1.0f, 0.001f, 0.0f),
        /*  28 */ floatParam   (ParamIDs::grainDensity,           "Density",                         25.0f, 400.0f, 0.1f, 100.0f),
        /*  29 */ centredParam (ParamIDs::filterCutoff,           "Filter Cutoff",                   20.0f, 20000.0f, 1000.0f, 20000.0f),
        /*  30 */ floatParam   (ParamIDs::filterResonance,        "Filter Resonance",                0.0f, 1.0f, 0.001f, 0.0f),
        /*  31 */ floatParam   (ParamIDs::filterDrive,            "Filter Drive",                    0.0f, 1.0f, 0.001f, 0.0f),
        /*  32 */ floatParam   (ParamIDs::filterMix,              "Filter Mix",                      0.0f, 1.0f, 0.001f, 0.0f),
        /*  33 */ choiceParam  (ParamIDs::filterType,             "Filter Type",                     ChoiceList::filterType, 8, 0),
        /*  34 */ boolParam    (ParamIDs::filterCutoffAlt,        "Filter Cutoff Alternate",         false),
        /*  35 */ boolParam    (ParamIDs::filterResonanceAlt,     "Filter Resonance Alternate",      false),
        /*  36 */ boolParam    (ParamIDs::filterDriveAlt,         "Filter Drive Alternate",          false),
        /*  37 */ boolParam    (ParamIDs::filterMixAlt,           "Filter Mix Alternate",            false),
        /*  38 */ floatParam   (ParamIDs::filterAutoModAmount,    "Filter Auto Mod Amount",          0.0f, 1.0f, 0.001f, 0.0f),
        /*  39 */ floatParam   (ParamIDs::filterAutoModRate,      "Filter Auto Mod Rate",            -13.0f, 20.0f, 0.01f, 0.0f),
        /*  40 */ choiceParam  (ParamIDs::filterAutoModShape,     "Filter Auto Mod Shape",           ChoiceList::filterAutoModShape, 5, 0),
        /*  41 */ floatParam   (ParamIDs::filterContext,          "Filter Context",                  0.0f, 1.0f, 0.001f, 0.0f),
        /*  42 */ centredParam (ParamIDs::delayTime,              "Delay Time",                      0.005f, 2.0f, 0.25f, 0.25f),
        /*  43 */ boolParam    (ParamIDs::delaySync,              "Delay Sync",                      false),
        /*  44 */ choiceParam  (ParamIDs::delayDivision,          "Delay Division",                  ChoiceList::noteDivision, 19, 4),
        /*  45 */ floatParam   (ParamIDs::delayFeedback,          "Delay Feedback",                  0.0f, 0.95f, 0.001f, 0.25f),
        /*  46 */ floatParam   (ParamIDs::delayMix,               "Delay Mix",                       0.0f, 1.0f, 0.001f, 0.0f),
        /*  47 */ floatParam   (ParamIDs::delayDjFilter,          "Delay DJ Filter",                 -1.0f, 1.0f, 0.001f, 0.0f),
        /*  48 */ boolParam    (ParamIDs::delayPingPong,          "Delay Ping Pong",                 false),
        /*  49 */ boolParam    (ParamIDs::delayStereoMode,        "Delay Stereo Mode",               false),
        /*  50 */ boolParam    (ParamIDs::delayTimeStereoAlt,     "Delay Time Stereo Alternate",     false),
        /*  51 */ boolParam    (ParamIDs::delayFeedbackStereoAlt, "Delay Feedback Stereo Alternate", false),
        /*  52 */ boolParam    (ParamIDs::delayDjStereoAlt,       "Delay DJ Stereo Alternate",       false),
        /*  53 */ centredParam (ParamIDs::delayTimeL,             "Delay Left Time",                 0.005f, 2.0f, 0.25f, 0.25f),
        /*  54 */ centredParam (ParamIDs::delayTimeR,             "Delay Right Time",                0.005f, 2.0f, 0.375f, 0.375f),
        /*  55 */ floatParam   (ParamIDs::delayMixL,              "Delay Left Mix",                  0.0f, 1.0f, 0.001f, 0.0f),
        /*  56 */ floatParam   (ParamIDs::delayMixR,              "Delay Right Mix",                 0.0f, 1.0f, 0.001f, 0.0f),
        /*  57 */ floatParam   (ParamIDs::delayFeedbackL,         "Delay Left Feedback",             0.0f, 0.95f, 0.001f, 0.25f),
        /*  58 */ floatParam   (ParamIDs::delayFeedbackR,         "Delay Right Feedback",            0.0f, 0.95f, 0.001f, 0.25f),
        /*  59 */ floatParam   (ParamIDs::delayDjFilterL,         "Delay Left DJ Filter",            -1.0f, 1.0f, 0.001f, 0.0f),
        /*  60 */ floatParam   (ParamIDs::delayDjFilterR,         "Delay Right DJ Filter",           -1.0f, 1.0f, 0.001f, 0.0f),
        /*  61 */ floatParam   (ParamIDs::delayPanL,              "Delay Left Pan",                  -1.0f, 1.0f, 0.001f, -1.0f),
        /*  62 */ floatParam   (ParamIDs::delayPanR,              "Delay Right Pan",                 -1.0f, 1.0f, 0.001f, 1.0f),
        /*  63 */ choiceParam  (ParamIDs::delaySmoothingL,        "Delay Left Smoothing",            ChoiceList::delaySmoothing, 3, 0),
        /*  64 */ choiceParam  (ParamIDs::delaySmoothingR,        "Delay Right Smoothing",           ChoiceList::delaySmoothing, 3, 0),
        /*  65 */ floatParam   (ParamIDs::delayWarbleL,           "Delay Left Warble",               0.0f, 1.0f, 0.001f, 0.0f),
        /*  66 */ floatParam   (ParamIDs::delayWarbleR,           "Delay Right Warble",              0.0f, 1.0f, 0.001f, 0.0f),
        /*  67 */ floatParam   (ParamIDs::reverbSize,             "Reverb Size",                     0.0f, 1.0f, 0.001f, 0.35f),
        /*  68 */ centredParam (ParamIDs::reverbDecay,            "Reverb Decay",                    0.1f, 20.0f, 1.8f, 1.8f),
        /*  69 */ choiceParam  (ParamIDs::reverbRoom,             "Reverb Room",                     ChoiceList::reverbRoom, 12, 0),
        /*  70 */ floatParam   (ParamIDs::reverbMix,              "Reverb Mix",                      0.0f, 1.0f, 0.001f, 0.0f),
        /*  71 */ boolParam    (ParamIDs::reverbSizeAlt,          "Reverb Size Alternate",           false),
        /*  72 */ boolParam    (ParamIDs::reverbRoomAlt,          "Reverb Room Alternate",           false),
        /*  73 */ boolParam    (ParamIDs::reverbDecayAlt,         "Reverb Decay Alternate",          false),
        /*  74 */ boolParam    (ParamIDs::reverbMixAlt,           "Reverb Mix Alternate",            false),
        /*  75 */ floatParam   (ParamIDs::reverbBend,             "Reverb Bend",                     -12.0f, 12.0f, 0.01f, 0.0f),
        /*  76 */ floatParam   (ParamIDs::reverbPredelay,         "Reverb Predelay",                 0.0f, 0.5f, 0.001f, 0.0f),
        /*  77 */ floatParam   (ParamIDs::reverbDamp,             "Reverb Damp",                     0.0f, 1.0f, 0.001f, 0.45f),
        /*  78 */ floatParam   (ParamIDs::reverbWidth,            "Reverb Huuuge Ay",                0.0f, 2.0f, 0.001f, 1.0f),
        /*  79 */ centredParam (ParamIDs::lfo1Rate,               "LFO 1 Rate",                      0.02f, 22000.0f, 0.5f, 0.5f),
        /*  80 */ boolParam    (ParamIDs::lfo1Sync,               "LFO 1 Sync",                      false),
        /*  81 */ choiceParam  (ParamIDs::lfo1Division,           "LFO 1 Division",                  ChoiceList::lfoDivision, 20, 6),
        /*  82 */ floatParam   (ParamIDs::lfo1Phase,              "LFO 1 Phase",                     0.0f, 360.0f, 0.1f, 0.0f),
        /*  83 */ choiceParam  (ParamIDs::lfo1Wave,               "LFO 1 Wave",                      ChoiceList::lfoWave, 6, 0),
        /*  84 */ floatParam   (ParamIDs::lfo1Depth,              "LFO 1 Depth",                     -1.0f, 1.0f, 0.001f, 0.0f),
        /*  85 */ choiceParam  (ParamIDs::lfo1Target,             "LFO 1 Target",                    ChoiceList::modTarget, 27, 0),
        /*  86 */ centredParam (ParamIDs::lfo2Rate,               "LFO 2 Rate",                      0.02f, 22000.0f, 0.17f, 0.17f),
        /*  87 */ boolParam    (ParamIDs::lfo2Sync,               "LFO 2 Sync",                      false),
        /*  88 */ choiceParam  (ParamIDs::lfo2Division,           "LFO 2 Division",                  ChoiceList::lfoDivision, 20, 7),
        /*  89 */ floatParam   (ParamIDs::lfo2Phase,              "LFO 2 Phase",                     0.0f, 360.0f, 0.1f, 0.0f),
        /*  90 */ choiceParam  (ParamIDs::lfo2Wave,               "LFO 2 Wave",                      ChoiceList::lfoWave, 6, 1),
        /*  91 */ floatParam   (ParamIDs::lfo2Depth,              "LFO 2 Depth",                     -1.0f, 1.0f, 0.001f, 0.0f),
        /*  92 */ choiceParam  (ParamIDs::lfo2Target,             "LFO 2 Target",                    ChoiceList::modTarget, 27, 0),
        /*  93 */ centredParam (ParamIDs::modEnvAttack,           "Mod Env Attack",                  0.001f, 5.0f, 0.05f, 0.05f),
        /*  94 */ centredParam (ParamIDs::modEnvRelease,          "Mod Env Release",                 0.005f, 10.0f, 0.5f, 0.5f),
        /*  95 */ floatParam   (ParamIDs::modEnvAmount,           "Mod Env Amount",                  -1.0f, 1.0f, 0.001f, 0.0f),
        /*  96 */ choiceParam  (ParamIDs::modEnvTarget,           "Mod Env Target",                  ChoiceList::modTarget, 27, 0),
        /*  97 */ centredParam (ParamIDs::stepRate,               "Step Rate",                       0.1f, 30.0f, 2.0f, 2.0f),
        /*  98 */ boolParam    (ParamIDs::stepSync,               "Step Sync",                       true),
        /*  99 */ choiceParam  (ParamIDs::stepDivision,           "Step Division",                   ChoiceList::noteDivision, 19, 4),
        /* 100 */ floatParam   (ParamIDs::stepDepth,              "Step Depth",                      -1.0f, 1.0f, 0.001f, 0.0f),
        /* 101 */ choiceParam  (ParamIDs::stepPattern,            "Step Pattern",                    ChoiceList::stepPattern, 6, 0),
        /* 102 */ choiceParam  (ParamIDs::stepTarget,             "Step Target",                     ChoiceList::modTarget, 27, 0),
        /* 103 */ choiceParam  (ParamIDs::delayDivisionL,         "Delay Left Sync Time",            ChoiceList::noteDivision, 19, 4),
        /* 104 */ choiceParam  (ParamIDs::delayDivisionR,         "Delay Right Sync Time",           ChoiceList::noteDivision, 19, 5),
        /* 105 */ centredParam (ParamIDs::lfo3Rate,               "LFO 3 Rate",                      0.02f, 22000.0f, 0.31f, 0.31f),
        /* 106 */ boolParam    (ParamIDs::lfo3Sync,               "LFO 3 Sync",                      false),
        /* 107 */ choiceParam  (ParamIDs::lfo3Division,           "LFO 3 Division",                  ChoiceList::lfoDivision, 20, 5),
        /* 108 */ floatParam   (ParamIDs::lfo3Phase,              "LFO 3 Phase",                     0.0f, 360.0f, 0.1f, 0.0f),
        /* 109 */ choiceParam  (ParamIDs::lfo3Wave,               "LFO 3 Wave",                      ChoiceList::lfoWave, 6, 2),
        /* 110 */ floatParam   (ParamIDs::lfo3Depth,              "LFO 3 Depth",                     -1.0f, 1.0f, 0.001f, 0.0f),
        /* 111 */ choiceParam  (ParamIDs::lfo3Target,             "LFO 3 Target",                    ChoiceList::modTarget, 27, 0),
        /* 112 */ centredParam (ParamIDs::lfo4Rate,               "LFO 4 Rate",                      0.02f, 22000.0f, 0.73f, 0.73f),
        /* 113 */ boolParam    (ParamIDs::lfo4Sync,               "LFO 4 Sync",                      false),
        /* 114 */ choiceParam  (ParamIDs::lfo4Division,           "LFO 4 Division",                  ChoiceList::lfoDivision, 20, 8),
        /* 115 */ floatParam   (ParamIDs::lfo4Phase,              "LFO 4 Phase",                     0.0f, 360.0f, 0.1f, 0.0f),
        /* 116 */ choiceParam  (ParamIDs::lfo4Wave,               "LFO 4 Wave",                      ChoiceList::lfoWave, 6, 3),
        /* 117 */ floatParam   (ParamIDs::lfo4Depth,              "LFO 4 Depth",                     -1.0f, 1.0f, 0.001f, 0.0f),
        /* 118 */ choiceParam  (ParamIDs::lfo4Target,             "LFO 4 Target",                    ChoiceList::modTarget, 27, 0),
        /* 119 */ choiceParam  (ParamIDs::lfo1Polarity,           "LFO 1 Polarity",                  ChoiceList::lfoPolarity, 2, 0),
        /* 120 */ boolParam    (ParamIDs::lfo1DepthAlt,           "LFO 1 Depth Alternate",           false),
        /* 121 */ choiceParam  (ParamIDs::lfo2Polarity,           "LFO 2 Polarity",                  ChoiceList::lfoPolarity, 2, 0),
        /* 122 */ boolParam    (ParamIDs::lfo2DepthAlt,           "LFO 2 Depth Alternate",           false),
        /* 123 */ choiceParam  (ParamIDs::lfo3Polarity,           "LFO 3 Polarity",                  ChoiceList::lfoPolarity, 2, 0),
        /* 124 */ boolParam    (ParamIDs::lfo3DepthAlt,           "LFO 3 Depth Alternate",           false),
        /* 125 */ choiceParam  (ParamIDs::lfo4Polarity,           "LFO 4 Polarity",                  ChoiceList::lfoPolarity, 2, 0),
        /* 126 */ boolParam    (ParamIDs::lfo4DepthAlt,           "LFO 4 Depth Alternate",           false),
        /* 127 */ choiceParam  (ParamIDs::modEnvMode,             "Mod Env Mode",                    ChoiceList::modEnvMode, 3, 1),
        /* 128 */ boolParam    (ParamIDs::modEnvAmountAlt,        "Mod Env Amount Alternate",        false),
        /* 129 */ boolParam    (ParamIDs::modEnvAttackSync,       "Mod Env Attack Sync",             false),
        /* 130 */ choiceParam  (ParamIDs::modEnvAttackDivision,   "Mod Env Attack Division",         ChoiceList::noteDivision, 19, 0),
        /* 131 */ boolParam    (ParamIDs::modEnvReleaseSync,      "Mod Env Release Sync",            false),
        /* 132 */ choiceParam  (ParamIDs::modEnvReleaseDivision,  "Mod Env Release Division",        ChoiceList::noteDivision, 19, 6),
        /* 133 */ floatParam   (ParamIDs::torvexSparkSpeed,       "Torvex Spark Speed",              0.5f, 2.0f, 0.01f, 1.0f),
        /* 134 */ floatParam   (ParamIDs::torvexSparkLifetime,    "Torvex Spark Lifetime",           0.05f, 3.0f, 0.01f, 1.0f),
        /* 135 */ floatParam   (ParamIDs::torvexSparkDamage,      "Torvex Spark Damage",             0.0f, 2.0f, 0.01f, 1.0f),
        /* 136 */ floatParam   (ParamIDs::torvexSparkAmount,      "Torvex Spark Amount",             0.0f, 2.0f, 0.01f, 1.0f),
        /* 137 */ boolParam    (ParamIDs::torvexSparkDuality,     "Torvex Spark Duality",            false),
    }};
}();

// Position of a parameter in host order, or -1 for an unknown ID.
constexpr int findParameterIndex (std::string_view id) noexcept
{
    // Compares the text and not the pointer, so an ID read from a file matches as well as a
    // ParamIDs constant. The scan is linear and the first match wins: a late or unknown ID costs
    // up to 137 comparisons at run time, so repeated lookups are better done once and kept.
    for (std::size_t i = 0; i < parameterDefinitions.size(); ++i)
        if (id == parameterDefinitions[i].id)
            return (int) i;

    // Callers must test for this before indexing, since -1 cast to std::size_t becomes a huge
    // number.
    return -1;
}

// The row of a known ID; use in constant expressions so that a misspelt ID fails to compile.
constexpr const ParameterDefinition& getParameterDefinition (std::string_view id)
{
    // Reaching the throw makes a constant expression ill-formed, which is what turns a wrong ID
    // into a compile error. In a run-time call it throws a const char*, which a handler for
    // std::exception does not catch. The reference points into the table itself and stays valid
    // for the whole program.
    return findParameterIndex (id) >= 0 ? parameterDefinitions[(std::size_t) findParameterIndex (id)]
                                        : throw "unknown parameter ID";
}

namespace ParameterTableChecks
{
    // Counts the rows of one kind for the tallies below. It reads the finished table, so it has to
    // come after it.
    constexpr int countKind (ParameterKind kind) noexcept
    {
        int n = 0;

        for (auto& row : parameterDefinitions)
            n += row.kind == kind ? 1 : 0;

        return n;
    }

    // Looks up every row's ID and expects to land on that same row. If indices 4 and 8 shared an
    // ID, the lookup for 8 would stop at 4, and 4 != 8 reports the duplicate.
    constexpr bool idsAreUnique() noexcept
    {
        for (std::size_t i = 0; i < parameterDefinitions.size(); ++i)
            if (findParameterIndex (parameterDefinitions[i].id) != (int) i)
                return false;

        return true;
    }

    // Checks each row by itself and stops at the first one that breaks a rule. The static_assert
    // does not say which row that was.
    constexpr bool rowsAreConsistent() noexcept
    {
        for (auto& row : parameterDefinitions)
        {
            // The range must not be empty, but a default may sit on either end, as the pans do at
            // -1 and 1.
            if (! (row.minValue < row.maxValue) || row.defaultValue < row.minValue || row.defaultValue > row.maxValue)
                return false;

            // The centre has to be strictly inside, since makeCentredRange takes the logarithm of
            // its proportion and divides by it; 0 or 1 there would leave no usable skew.
            if (row.centred && ! (row.minValue < row.centre && row.centre < row.maxValue && row.interval == 0.0f))
                return false;

            // Comparing the two conditions with != fails the row when exactly one holds, which
            // covers both a choice without a list and a list on a float or bool.
            if ((row.kind == ParameterKind::choice) != (row.choices != ChoiceList::none))
                return false;
        }

        return true;
    }

    // The three tallies add up to 70 + 35 + 32 = 137, matching numParameters. They catch a row
    // written with the wrong builder, which would leave the total unchanged: a bool entered as a
    // float gives 71 and 31.
    static_assert (countKind (ParameterKind::floating) == 70, "70 float parameters");
    static_assert (countKind (ParameterKind::choice) == 35, "35 choice parameters");
    static_assert (countKind (ParameterKind::boolean) == 32, "32 bool parameters");
    static_assert (idsAreUnique(), "parameter IDs must be unique");
    // This covers the limits of the numbers and also the pairing of kind and list, so a failure
    // here can come from a row whose range is correct.
    static_assert (rowsAreConsistent(), "every range must hold its default and centre");
} // namespace ParameterTableChecks
