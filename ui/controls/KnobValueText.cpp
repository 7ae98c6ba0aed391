/*
 * Converts a knob's parameter value to the text it shows, converts typed text back to a value, and
 * assembles the knob's help text. A table from parameter ID to kind steers both conversions, so
 * the formatting and parsing branches of a kind have to agree on units and on list order. Typed
 * text is tried as a list entry first, then as a note name for pitch, and last as a number with an
 * optional unit; an empty optional means it could not be read. The choice lists and text tables
 * are function-local statics, built on first use and only read afterwards. The two edition flags
 * change the waveform range and some of the help.
 */
#include "KnobValueText.h"

#include "ChoiceLists.h"
#include "ParameterLayoutTable.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace
{
    /** How a parameter's value reads and writes as text. Most kinds are one row of the value
        table; filterType only has a list to match when typed. */
    enum class Kind
    {
        plain,          // number with two decimals
        pitch,          // "+12 (C5)"; note names when typed
        waveform,
        octave,
        time,           // milliseconds below 1 s, one decimal below 0.1 s
        stereoTime,     // milliseconds below 1 s, no decimals
        lfoDivision,
        noteDivision,
        dropShape,
        outputGain,
        percent,        // stored 0..1 (or -1..1), shown in percent
        signedPercent,  // the same with a "+" for positive values
        limiterMode,
        storedPercent,  // stored in percent
        semitones,
        autoModRate,    // note divisions below zero, "Off" at zero, hertz above
        autoModShape,
        predelay,
        width,
        smoothing,
        cutoff,
        decay,
        reverbRoom,
        lfoRate,
        stepRate,
        phase,
        lfoWave,
        polarity,
        modEnvMode,
        target,
        stepPattern,
        filterType
    };

    // The position of an entry is the parameter's stored value, so "Jump" is 1. Reordering a list
    // changes what existing values mean, and adding an entry also needs a higher last index in
    // getValueText.
    const juce::StringArray& smoothingChoices()  { static const juce::StringArray l { "Repitch", "Jump", "Fade" }; return l; }
    const juce::StringArray& polarityChoices()   { static const juce::StringArray l { "Bipolar", "Unipolar" }; return l; }
    const juce::StringArray& modEnvModeChoices() { static const juce::StringArray l { "1 Shot", "Bounce", "Cycling" }; return l; }

    // The shared lists, built once: the value band is painted for 60 knobs.
    struct Lists
    {
        // The long and short waveform lists, and likewise the two curve lists, must keep the same
        // order: text typed in either form gives its position as the value, while the display
        // looks that value up in the short list only.
        juce::StringArray waveforms = getWaveformChoices(), waveformShort = getWaveformShortNames(),
                          noteDivisions = getNoteDivisionChoices(), lfoDivisions = getLfoDivisionChoices(),
                          curves = getCurveChoices(), curveShort = getCurveShortNames(),
                          targets = getModTargetChoices(), rooms = getReverbRoomChoices(),
                          filterTypes = getFilterTypeChoices(), limiterModes = getLimiterModeChoices(),
                          lfoWaves = getLfoWaveChoices(), stepPatterns = getStepPatternChoices();
    };

    // The lists are created on the first call rather than at program start, so they don't depend
    // on the order in which globals of different source files are initialised.
    const Lists& lists()
    {
        static const Lists l;
        return l;
    }

    // Builds an LFO's parameter ID from its number, counted from 1: lfoId (2, "Rate") gives
    // "lfo2Rate". The result must match the real parameter ID exactly, or the table lookups miss
    // it.
    juce::String lfoId (int lfo, const char* suffix)
    {
        return "lfo" + juce::String (lfo) + suffix;
    }

    // Both getValueText and parseValueText reach this table through kindOf, so one entry here sets
    // the display and the typing rules together. IDs left out, such as curve, attackCurve and
    // releaseCurve, are handled as plain numbers.
    const std::map<juce::String, Kind>& kinds()
    {
        // The lambda runs once and its result is stored as a const map, so later lookups need no
        // lock and references into it stay valid.
        static const auto table = []
        {
            using namespace ParamIDs;
            std::map<juce::String, Kind> k;
            // Assigns one kind to a group of IDs. An ID put in twice keeps the later kind without
            // any notice.
            auto put = [&k] (std::initializer_list<const char*> ids, Kind kind)
            {
                for (auto* id : ids)
                    k[id] = kind;
            };

            put ({ startPitch, endPitch }, Kind::pitch);
            put ({ waveform }, Kind::waveform);
            put ({ octave }, Kind::octave);
            put ({ dropTime, delayTime, attackTime, releaseTime, grainAttack, grainHold, modEnvAttack, modEnvRelease },
                 Kind::time);
            put ({ delayTimeL, delayTimeR }, Kind::stereoTime);
            put ({ dropDivision, delayDivision, delayDivisionL, delayDivisionR, stepDivision, modEnvAttackDivision,
                   modEnvReleaseDivision }, Kind::noteDivision);
            put ({ dropShape }, Kind::dropShape);
            put ({ outputGain }, Kind::outputGain);
            // These are stored as fractions: 0.5 is shown as "50%", and typing 50 must store 0.5.
            // A parameter whose own range is already in percent belongs to storedPercent instead,
            // otherwise it would be shown a hundred times too large.
            put ({ limiterAmount, filterResonance, filterDrive, filterMix, delayFeedback, delayMix, reverbSize, reverbMix,
                   torvexSparkSpeed, torvexSparkLifetime, torvexSparkDamage, torvexSparkAmount, grainScan, grainSpread,
                   filterAutoModAmount, filterContext, reverbDamp, delayWarbleL, delayWarbleR, delayMixL, delayMixR,
                   delayFeedbackL, delayFeedbackR, delayDjFilterL, delayDjFilterR }, Kind::percent);
            put ({ delayDjFilter, modEnvAmount, stepDepth }, Kind::signedPercent);
            put ({ limiterMode }, Kind::limiterMode);
            // The stored number is the percentage itself, so 100 is shown as "100%" and a typed
            // "100%" is not divided.
            put ({ grainSpacing, waveSpacing, grainDensity }, Kind::storedPercent);
            put ({ grainPitchJitter, reverbBend }, Kind::semitones);
            put ({ filterAutoModRate }, Kind::autoModRate);
            put ({ filterAutoModShape }, Kind::autoModShape);
            put ({ reverbPredelay }, Kind::predelay);
            put ({ reverbWidth }, Kind::width);
            put ({ delaySmoothingL, delaySmoothingR }, Kind::smoothing);
            put ({ filterCutoff }, Kind::cutoff);
            put ({ reverbDecay }, Kind::decay);
            put ({ reverbRoom }, Kind::reverbRoom);
            put ({ stepRate }, Kind::stepRate);
            put ({ modEnvMode }, Kind::modEnvMode);
            put ({ modEnvTarget, stepTarget }, Kind::target);
            put ({ stepPattern }, Kind::stepPattern);
            put ({ filterType }, Kind::filterType);

            // The LFO IDs are composed from number and suffix, so all four LFOs get the same seven
            // kinds. The help texts are filled by a loop over the same range, and the two must be
            // extended together.
            for (int lfo = 1; lfo <= 4; ++lfo)
            {
                k[lfoId (lfo, "Division")] = Kind::lfoDivision;
                k[lfoId (lfo, "Rate")]     = Kind::lfoRate;
                k[lfoId (lfo, "Phase")]    = Kind::phase;
                k[lfoId (lfo, "Wave")]     = Kind::lfoWave;
                k[lfoId (lfo, "Polarity")] = Kind::polarity;
                k[lfoId (lfo, "Depth")]    = Kind::signedPercent;
                k[lfoId (lfo, "Target")]   = Kind::target;
            }

            return k;
        }();

        return table;
    }

    // An unknown ID is no error here: it falls back to plain, so a parameter missing from the
    // table still shows a number with two decimals.
    Kind kindOf (const juce::String& id)
    {
        const auto& table = kinds();
        const auto found = table.find (id);
        return found != table.end() ? found->second : Kind::plain;
    }

    // Gives a pointer into the shared parameter table, which the caller must not free, or null for
    // an unknown ID. parseValueText relies on the null to turn such IDs down before it reads the
    // maximum.
    const ParameterDefinition* findDefinition (const juce::String& id)
    {
        const auto index = findParameterIndex (std::string_view (id.toRawUTF8()));
        return index >= 0 ? &parameterDefinitions[(size_t) index] : nullptr;
    }

    /** The framework's text of a double: fixed-point with n decimals, or for n = 0 its general
        form (up to six significant digits, no trailing zeros). */
    juce::String number (double x, int decimals)
    {
        // With 0 decimals a fraction is kept, not rounded away: 12.5 gives "12.5" and 250 gives
        // "250". Where a whole number is required, round first, as percentText does.
        return juce::String (x, decimals);
    }

    // Rounding to the nearest integer, halves to even (juce::roundToInt rounds that way).
    int roundIndex (float v)
    {
        // A value halfway between two entries goes to the even one: 2.5 gives 2 and 3.5 gives 4.
        return juce::roundToInt (v);
    }

    // Rounds the value to a list position and holds it within 0..last, so a value outside the
    // range shows the nearest end entry. The caller must pass a last that exists in the list,
    // because getReference does not check the position. The result refers to the list's own
    // string, so the list has to outlive it.
    const juce::String& entry (const juce::StringArray& list, float v, int last)
    {
        return list.getReference (juce::jlimit (0, last, roundIndex (v)));
    }

    // Scales before rounding: 0.126 becomes 12.6 and then "13%". A negative value brings its own
    // minus sign.
    juce::String percentText (float v)
    {
        return juce::String (roundIndex (v * 100.0f)) + "%";
    }

    // Slow rates get a second decimal so that neighbouring values stay distinguishable: 0.25 gives
    // "0.25Hz", 12 gives "12.0Hz".
    juce::String hertzText (float v)
    {
        return number (v, v < 1.0f ? 2 : 1) + "Hz";
    }

    // The sign is not ASCII, so it is decoded explicitly with fromUTF8; juce::String's plain const
    // char* constructor expects ASCII text. Kept as a static so it is converted once.
    const juce::String& degreeSign()
    {
        static const juce::String sign = juce::String::fromUTF8 ("\xc2\xb0");
        return sign;
    }

    // The kinds whose bare typed number is divided by 100. storedPercent is left out on purpose,
    // as its value is not a fraction.
    bool isFraction (Kind k)  { return k == Kind::percent || k == Kind::signedPercent; }
    bool isDivision (Kind k)  { return k == Kind::noteDivision || k == Kind::lfoDivision; }
    // predelay is absent because its bare numbers follow a different rule: they are read as
    // milliseconds whatever their size.
    bool isTime (Kind k)      { return k == Kind::time || k == Kind::stereoTime; }
    // The kinds that accept a lone "k" as a unit, so "2k" means 2000. Other kinds need the full
    // "kHz" for that scaling.
    bool isHertz (Kind k)     { return k == Kind::cutoff || k == Kind::lfoRate || k == Kind::stepRate || k == Kind::autoModRate; }

    /** The list rules: an index when the text is one of the ID's list entries. */
    std::optional<int> matchList (Kind kind, const juce::String& text, bool mewlark)
    {
        // The index returned is already the parameter value, including the negative values of
        // autoModRate. An empty result only means that no entry matched, and parseValueText then
        // goes on with its other rules.
        const auto& l = lists();
        // Tries the lists in the order given and returns the first hit. The number beside each
        // list limits the search to its first entries; -1 searches all of it.
        auto firstOf = [&text] (std::initializer_list<std::pair<const juce::StringArray*, int>> candidates) -> std::optional<int>
        {
            for (auto& [list, count] : candidates)
                if (const auto i = KnobValueText::findChoiceIndex (*list, text, count); i >= 0)
                    return i;
            return {};
        };

        // Every kind has a case and there is no default, so the compiler can warn when a new kind
        // is added without deciding whether it has a list.
        switch (kind)
        {
            case Kind::noteDivision:  return firstOf ({ { &l.noteDivisions, -1 } });
            case Kind::lfoDivision:   return firstOf ({ { &l.lfoDivisions, -1 } });
            case Kind::waveform:
            {
                // The base edition's knob holds the ten oscillator shapes only, in either form.
                const int count = mewlark ? -1 : 10;
                return firstOf ({ { &l.waveforms, count }, { &l.waveformShort, count } });
            }
            case Kind::dropShape:     return firstOf ({ { &l.curves, -1 }, { &l.curveShort, -1 } });
            // The display shows "Soft" for mode 2 instead of the list's own entry, so that word is
            // accepted separately and the shown text can be typed back.
            case Kind::limiterMode:
                if (text.equalsIgnoreCase ("Soft"))
                    return 2;
                return firstOf ({ { &l.limiterModes, -1 } });
            case Kind::filterType:    return firstOf ({ { &l.filterTypes, -1 } });
            case Kind::reverbRoom:    return firstOf ({ { &l.rooms, -1 } });
            case Kind::lfoWave:       return firstOf ({ { &l.lfoWaves, -1 } });
            // Searching five entries allows the indices 0 to 4, the same limit getValueText uses
            // for this kind.
            case Kind::autoModShape:  return firstOf ({ { &l.lfoWaves, 5 } });     // no "Smooth Random"
            case Kind::polarity:      return firstOf ({ { &polarityChoices(), -1 } });
            case Kind::modEnvMode:    return firstOf ({ { &modEnvModeChoices(), -1 } });
            case Kind::stepPattern:   return firstOf ({ { &l.stepPatterns, -1 } });
            case Kind::smoothing:     return firstOf ({ { &smoothingChoices(), -1 } });
            case Kind::autoModRate:
            {
                // The texts the band shows: "Off", and the divisions the range's negative side holds.
                if (text.equalsIgnoreCase ("Off"))
                    return 0;
                // Divisions are stored as negative numbers shifted by one, because 0 is taken by
                // "Off": list entry 0 becomes -1 and entry 12 becomes -13. getValueText undoes
                // this with -v - 1. Divisions past the first thirteen don't match here.
                if (const auto i = KnobValueText::findChoiceIndex (l.noteDivisions, text, 13); i >= 0)
                    return -(i + 1);
                return {};
            }
            // These kinds have no list to match, so their text goes on to the note and number
            // rules.
            case Kind::plain: case Kind::pitch: case Kind::octave: case Kind::time: case Kind::stereoTime:
            case Kind::outputGain: case Kind::percent: case Kind::signedPercent: case Kind::storedPercent:
            case Kind::semitones: case Kind::predelay: case Kind::width: case Kind::cutoff: case Kind::decay:
            case Kind::lfoRate: case Kind::stepRate: case Kind::phase: case Kind::target:
                break;
        }

        return {};
    }

    /** A note name ("C4", "g#3", "Db4", "B-1", "F#"): a letter A..G, an optional "#" or "b"
        and an optional octave number (0 when there is none), and nothing else. The letter's
        semitone with its accidental, plus 12 per octave, counted from C4 = 0. Nothing when the
        text is no note name ("Apple", "C4x", "H2"). */
    std::optional<double> parseNoteName (const juce::String& text)
    {
        // Upper case lets one set of comparisons serve both spellings. It also turns the flat sign
        // "b" into "B", which is why the second character is compared with 'B' below; in "bb3" the
        // first is the note and the second the flat.
        const auto upper = text.toUpperCase();
        // The length check comes first so that the second character can be read afterwards. A lone
        // letter is therefore turned down, and "F#" or "C4" is the shortest form accepted.
        if (upper.length() < 2 || upper[0] < 'A' || upper[0] > 'G')
            return {};

        // The table starts at A while the semitones count from C, so A is 9, B is 11 and C is 0.
        static constexpr int letterSemitones[] = { 9, 11, 0, 2, 4, 5, 7 }; // A..G
        int semitone = letterSemitones[upper[0] - 'A'];
        int rest = 1;

        // The accidental may push the semitone below 0 or above 11, and no wrapping is needed
        // since the octave is simply added: "Cb4" gives -1, the same as "B3".
        if (upper[1] == '#')       { ++semitone; rest = 2; }
        else if (upper[1] == 'B')  { --semitone; rest = 2; }

        // What is left after the letter and accidental must be the octave alone. The minus sign is
        // stripped only for the digit check, and octaveText keeps it for the conversion.
        const auto octaveText = upper.substring (rest);
        const auto digits = octaveText.startsWithChar ('-') ? octaveText.substring (1) : octaveText;
        // A minus without digits, as in "C-", is turned down, while no octave text at all is
        // allowed: containsOnly is true for an empty string.
        if ((octaveText.isNotEmpty() && digits.isEmpty()) || ! digits.containsOnly ("0123456789"))
            return {};

        // An empty text converts to 0, which provides the default octave. strtol stops at the
        // limits of long for huge numbers, and the arithmetic below is done in double, so it does
        // not overflow an integer.
        const auto octave = std::strtol (octaveText.toRawUTF8(), nullptr, 10);
        // The 48 is four octaves, which puts C4 at 0. "G#3" gives 8 + 36 - 48 = -4, and "F#"
        // without an octave gives 6 - 48 = -42. The result is not limited to the parameter's
        // range.
        return semitone + 12.0 * (double) octave - 48.0;
    }

    /** An optional sign, then a digit or a decimal point followed by a digit. */
    bool startsWithNumber (const juce::String& text)
    {
        // Each step forward follows a matched character, so the pointer can't pass the terminating
        // zero. "+.5" is accepted; "-", "." and "abc" are not. parseValueText needs this check
        // because getDoubleValue returns 0 for text without a number, which would look like a
        // typed zero.
        auto p = text.getCharPointer();
        if (*p == '+' || *p == '-')
            ++p;
        if (*p == '.')
            ++p;
        return juce::CharacterFunctions::isDigit (*p);
    }
}

namespace KnobValueText
{
    // Offset 0 is MIDI note 60, named C4 here, which agrees with the counting in parseNoteName.
    // Any int is accepted, negative notes included.
    juce::String formatNoteName (int semitoneOffset)
    {
        static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        // Widened to 64 bits before adding, so an offset near the top of the int range does not
        // overflow.
        const auto note = (juce::int64) 60 + semitoneOffset;
        // Integer division rounds toward zero, so notes below 0 need their own branch to round
        // down. Note -1 gives -((11 + 1) / 12) - 1 = -2, hence "B-2"; plain division would put it
        // an octave too high.
        const auto octave = (note >= 0 ? note / 12 : -((11 - note) / 12)) - 1;   // floor (note / 12) - 1
        // The remainder of a negative note is negative too, so 12 is added before the second
        // modulo: -1 becomes 11, the "B" entry, instead of an index before the array.
        return juce::String (names[((note % 12) + 12) % 12]) + juce::String (octave);
    }

    // Zero gets no sign, and negative numbers already carry their minus.
    juce::String formatSignedInteger (int n)
    {
        return (n > 0 ? "+" : "") + juce::String (n);
    }

    // Gives a text for any ID, since unknown ones are formatted as plain numbers. List positions
    // are held within the list, but numeric values are shown as they come, even outside the
    // parameter's range.
    juce::String getValueText (const juce::String& parameterId, float v, bool mewlark)
    {
        const auto& l = lists();

        // There is no default here either, so a new kind can draw a compiler warning. The kinds
        // that break out share the two-decimal format at the end.
        switch (kindOf (parameterId))
        {
            // Sign and note name come from the same rounded number, so they can't disagree: -0.8
            // gives "-1 (B3)".
            case Kind::pitch:
            {
                const auto n = roundIndex (v);
                return formatSignedInteger (n) + " (" + formatNoteName (n) + ")";
            }
            // Without the extended library the last position is 9, so a stored value of 14 shows
            // the tenth shape. The extended range follows the size of the list, so new entries
            // show up without a change here.
            case Kind::waveform:      return entry (l.waveformShort, v, mewlark ? l.waveformShort.size() - 1 : 9);
            case Kind::octave:        return formatSignedInteger (roundIndex (v)) + " oct";
            // The precision follows the size: 0.05 gives "50.0ms", 0.25 gives "250ms" and 1.5
            // gives "1.50s". The unit is part of the text, so typing it back takes the explicit
            // unit path and not the guess for bare times.
            case Kind::time:
                if (v < 1.0f)
                    return number (v * 1000.0f, v < 0.1f ? 1 : 0) + "ms";
                return number (v, 2) + "s";
            case Kind::stereoTime:
                if (v < 1.0f)
                    return number (v * 1000.0f, 0) + "ms";
                return number (v, 2) + "s";
            // The fixed last positions here and below must stay within their lists: 19 needs at
            // least twenty entries. They don't grow with the list, so an added entry stays hidden
            // until the number is raised.
            case Kind::lfoDivision:   return entry (l.lfoDivisions, v, 19);
            case Kind::noteDivision:  return entry (l.noteDivisions, v, 18);
            case Kind::dropShape:     return entry (l.curveShort, v, 5);
            case Kind::outputGain:    return (v > 0.0f ? "+" : "") + number (v, 1) + " dB";
            case Kind::percent:       return percentText (v);
            // Only the plus has to be added by hand; percentText writes the minus of negative
            // values.
            case Kind::signedPercent: return (v > 0.0f ? "+" : "") + percentText (v);
            case Kind::limiterMode:
            {
                const auto index = juce::jlimit (0, 2, roundIndex (v));
                return index == 2 ? juce::String ("Soft") : l.limiterModes[index];
            }
            case Kind::storedPercent: return number (v, 0) + "%";
            case Kind::semitones:     return number (v, 1) + " st";
            // Three ranges share one value. Below -0.01 it selects a division: -3 gives position
            // 2, the third entry. Values such as -0.3 round to 0 and would give -1, which the
            // limit raises to the first entry. The band around zero is "Off", and above it the
            // value is a rate in hertz.
            case Kind::autoModRate:
                if (v < -0.01f)
                    return l.noteDivisions[juce::jlimit (0, 12, roundIndex (-v) - 1)];
                if (v <= 0.01f)
                    return "Off";
                return hertzText (v);
            case Kind::autoModShape:  return entry (l.lfoWaves, v, 4);
            case Kind::predelay:      return number (v * 1000.0f, 0) + "ms";
            case Kind::width:         return number (v, 2) + "x";
            case Kind::smoothing:     return entry (smoothingChoices(), v, 2);
            // Switches unit at exactly 1000: 999 gives "999Hz" and 1500 gives "1.5kHz".
            case Kind::cutoff:
                if (v >= 1000.0f)
                    return number (v / 1000.0f, 1) + "kHz";
                return number (v, 0) + "Hz";
            // One decimal is dropped from 10 seconds on: 2.5 gives "2.50s", 12 gives "12.0s".
            case Kind::decay:         return number (v, v < 10.0f ? 2 : 1) + "s";
            case Kind::reverbRoom:    return entry (l.rooms, v, 11);
            case Kind::lfoRate:
                if (v >= 1000.0f)
                    return number (v / 1000.0f, 2) + "kHz";
                return hertzText (v);
            case Kind::stepRate:      return hertzText (v);
            case Kind::phase:         return number (v, 0) + degreeSign();
            case Kind::lfoWave:       return entry (l.lfoWaves, v, 5);
            case Kind::polarity:      return entry (polarityChoices(), v, 1);
            case Kind::modEnvMode:    return entry (modEnvModeChoices(), v, 2);
            case Kind::target:        return entry (l.targets, v, 26);
            case Kind::stepPattern:   return entry (l.stepPatterns, v, 5);
            case Kind::plain:
            case Kind::filterType:
                break;
        }

        return number (v, 2);
    }

    // The comparison ignores case but not spaces, so the caller trims the text first. With
    // duplicate entries the first one wins, and -1 means none matched.
    int findChoiceIndex (const juce::StringArray& choices, const juce::String& text, int count)
    {
        // A negative count searches the whole list, and a count larger than the list is cut to its
        // size.
        const auto end = count < 0 ? choices.size() : juce::jmin (count, choices.size());

        for (int i = 0; i < end; ++i)
            if (choices[i].equalsIgnoreCase (text))
                return i;

        return -1;
    }

    // The order of the steps matters, as each one only sees text the earlier ones did not take.
    // Apart from waveform, the number returned is not limited to the parameter's range.
    std::optional<float> parseValueText (const juce::String& parameterId, const juce::String& typed, bool mewlark)
    {
        const auto text = typed.trim();
        const auto* definition = findDefinition (parameterId);
        if (text.isEmpty() || definition == nullptr)
            return {};

        const auto kind = kindOf (parameterId);

        // Tests whether an index is present, not whether it is nonzero, so the first entry counts
        // as a match. This must run before the number rules: "1 Shot" starts with a digit and
        // would otherwise be read as 1.
        if (const auto index = matchList (kind, text, mewlark))
            return (float) *index;

        // A fraction that is not one of the divisions must not be read as its numerator.
        if ((isDivision (kind) || kind == Kind::autoModRate) && text.containsChar ('/'))
            return {};

        // Text that is no note name goes on to the number rules. The shown form "+12 (C5)" is read
        // there too, as its leading number 12.
        if (kind == Kind::pitch)
            if (const auto note = parseNoteName (text))
                return (float) *note;

        if (! startsWithNumber (text))
            return {};

        // Only the leading number is read and the rest is ignored, so the unit has to be found
        // separately. Case and inner spaces are removed for that, which makes "2 kHz" and "2khz"
        // equal.
        auto d = text.getDoubleValue();
        const auto c = text.toLowerCase().removeCharacters (" ");
        const bool percentSign = c.endsWithChar ('%');

        // The branches exclude each other, so one unit is applied at most once. A percent sign
        // divides for every kind except storedPercent, where "80%" must stay 80.
        if (c.endsWith ("ms"))
            d /= 1000.0;
        else if (c.endsWith ("khz") || (isHertz (kind) && c.endsWithChar ('k')))
            d *= 1000.0;
        else if (percentSign && kind != Kind::storedPercent)
            d /= 100.0;

        // Percent parameters read a bare number as percent too: 50 and 50% both give 0.5.
        if (isFraction (kind) && ! percentSign)
            d /= 100.0;

        // Tested on the lower-case text without spaces. It keeps the two rules for bare numbers
        // below from scaling a time whose unit was typed.
        const bool hasUnit = c.endsWithChar ('s');   // "s" or "ms"

        // A bare predelay is milliseconds at any size: "25" gives 0.025, while "0.025s" is left as
        // it is.
        if (kind == Kind::predelay && ! hasUnit)
            d /= 1000.0;

        // A bare time is seconds up to the smaller of 20 and the parameter's maximum, and
        // milliseconds above: "15" in a 0.2 s parameter means 15 ms.
        if (isTime (kind) && ! hasUnit && d > juce::jmin (20.0, (double) definition->maxValue))
            d /= 1000.0;

        // The second test is needed because the result is a float: "1e300" is finite as a double
        // but becomes infinite once narrowed.
        if (! std::isfinite (d) || ! std::isfinite ((float) d))
            return {};

        // A typed waveform number is rounded and limited here, because its upper end depends on
        // the edition and not only on the parameter: "12" gives 9 in the base edition. nearbyint
        // normally rounds halves to even, as the display does.
        if (kind == Kind::waveform)
        {
            const auto top = mewlark ? juce::jmax (9, lists().waveforms.size() - 1) : 9;
            d = juce::jlimit (0.0, (double) top, std::nearbyint (d));
        }

        return (float) d;
    }

    //==============================================================================
    namespace
    {
        // Gives the description of the parameter currently shown, or an empty string when there is
        // none. The waveform and output texts are handled before the table because they depend on
        // the flags, while the table is built once and shared by every call.
        juce::String baseHelpText (const juce::String& id, bool mewlark, bool torvex)
        {
            using namespace ParamIDs;

            if (id == waveform)
                return mewlark ? "Waveform: the original 10 Quibolt shapes followed by the append-only Mewlark sample library."
                               : "Waveform: the original 10 Quibolt oscillator shapes.";

            if (id == outputGain)
            {
                // This test comes first, so torvex has an effect only when mewlark is also set.
                if (! mewlark)
                    return "Output: final output gain. Right-click for extended plugin functionality.";
                return torvex ? "Output: final output gain. Right-click returns to Mewlark."
                              : "Output: final output gain. Right-click returns to Quibolt.";
            }

            static const auto texts = []
            {
                // The keys become juce::Strings, so lookups compare the ID's characters and not
                // the addresses of the constants.
                std::map<juce::String, juce::String> t {
                    { startPitch, "Start Pitch: semitone offset from the incoming MIDI note." },
                    { endPitch, "End Pitch: final semitone offset from the incoming MIDI note." },
                    { octave, "Octave: global pitch offset from -3 to +3 octaves." },
                    { dropTime, "Drop Time: free one-shot duration. Live edits are click-safe and change remaining trajectory speed." },
                    { dropDivision, "Sync Time: NOTE-synchronised duration from 1/32 through 16/1." },
                    { curve, "Drop Curve: curvature from -1.0 to +1.0." },
                    { dropShape, "Curve Type: selects the drop trajectory family." },
                    { attackTime, "Attack: amplitude fade-in length." },
                    { attackCurve, "Attack Curve: shapes the amplitude onset." },
                    { releaseTime, "Release: amplitude fade-out length." },
                    { releaseCurve, "Release Curve: shapes the amplitude ending." },
                    { limiterAmount, "Limiter: amount from 0 to 100%." },
                    { limiterMode, "Limiter Mode: Transparent, Punch or Soft Clip." },
                    { grainAttack, "Grain Attack: fade-in and fade-out time of each grain; this time is added twice around Grain Hold." },
                    { grainHold, "Grain Hold: time each grain stays at full level between its attack and decay." },
                    { grainSpacing, "Grain Spacing: playback spacing between grains. 100% is normal; lower is faster/denser, higher is slower/sparser." },
                    { waveSpacing, "Wave Spacing: source-wave distance between grain starts, -300% to +300%. Negative values reverse grain order, not individual grain audio." },
                    { grainPitchJitter, "Pitch Jitter: random per-grain pitch deviation; active only while Attack is in alternate mode." },
                    { grainScan, "Scan: changes source scan speed/direction; active only while Grain Spacing is in alternate mode." },
                    { grainSpread, "Spread: randomises grain start positions through the source; active only while Hold is in alternate mode." },
                    { grainDensity, "Density: scales grain trigger density; active only while Wave Spacing is in alternate mode." },
                    { filterCutoff, "Filter Cutoff: 20 Hz to 20 kHz." },
                    { filterResonance, "Filter Resonance: resonance/feedback amount." },
                    { filterDrive, "Filter Drive: pre-filter saturation." },
                    { filterMix, "Filter Mix: dry/wet filter amount. Default 0%." },
                    { filterAutoModAmount, "Auto Mod Amount: cutoff modulation depth; active only while Cutoff is in alternate mode." },
                    { filterAutoModRate, "Auto Mod Rate: left side selects synced note values; right side selects free Hz." },
                    { filterAutoModShape, "Auto Mod Shape: Sine, Triangle, Saw, Square or Sample & Hold." },
                    { filterContext, "Context: Comb Feedback for Comb, Vowel Spread for Vowel, Drive Saturation for all other filter types." },
                    { delayTime, "Delay Time: free delay time." },
                    { delayDivision, "Delay Sync Time: host-tempo note division." },
                    { delayFeedback, "Delay Feedback: amount fed back into the delay." },
                    { delayMix, "Delay Mix: dry/wet amount." },
                    { delayDjFilter, "DJ Filter: centre is neutral; left progressively low-passes echoes, right progressively high-passes them." },
                    { delayTimeL, "Delay Time L: free delay time for the left channel." },
                    { delayTimeR, "Delay Time R: free delay time for the right channel." },
                    { delayDivisionL, "Delay Sync L: host-tempo note division for the left channel." },
                    { delayDivisionR, "Delay Sync R: host-tempo note division for the right channel." },
                    { delayMixL, "Delay Mix L: dry/wet amount for the left channel." },
                    { delayMixR, "Delay Mix R: dry/wet amount for the right channel." },
                    { delayFeedbackL, "Feedback L: repeat feedback amount for the left channel." },
                    { delayFeedbackR, "Feedback R: repeat feedback amount for the right channel." },
                    { delaySmoothingL, "Smooth L: smooths left-channel feedback changes." },
                    { delaySmoothingR, "Smooth R: smooths right-channel feedback changes." },
                    { delayDjFilterL, "DJ Filter L: tonal filtering of left-channel repeats." },
                    { delayDjFilterR, "DJ Filter R: tonal filtering of right-channel repeats." },
                    { delayWarbleL, "Warble L: pitch/time instability applied to left-channel repeats." },
                    { delayWarbleR, "Warble R: pitch/time instability applied to right-channel repeats." },
                    { delayStereoMode, "Stereo Mode: switches between the compact delay and independent left/right controls." },
                    { reverbSize, "Reverb Size: scales the selected room." },
                    { reverbDecay, "Reverb Decay: approximate tail length from 0.1 to 20 seconds." },
                    { reverbRoom, "Room: one of twelve spaces from Small Room to Cavernous Nebulonic Void." },
                    { reverbMix, "Reverb Mix: dry/wet amount. Default 0%." },
                    { reverbBend, "Bend: pitch-bending modulation of the wet reverb; active only while Size is in alternate mode." },
                    { reverbPredelay, "Predelay: delay before the reverb input; active only while Room is in alternate mode." },
                    { reverbDamp, "Damp: high-frequency damping; active only while Decay is in alternate mode." },
                    { reverbWidth, "Huuuge Ay: stereo widening of the wet reverb; active only while Mix is in alternate mode." },
                    { modEnvAttack, "ENV Attack: micro-mod envelope rise time." },
                    { modEnvAttackDivision, "ENV Sync Attack: host-tempo division used while the Attack knob is in alternate mode." },
                    { modEnvRelease, "ENV Release: micro-mod envelope fall time." },
                    { modEnvReleaseDivision, "ENV Sync Release: host-tempo division used while the Release knob is in alternate mode." },
                    { modEnvAmount, "ENV Amount: signed modulation depth." },
                    { modEnvMode, "Envelope Mode: 1 Shot rises once and holds, Bounce performs the original rise/fall envelope, Cycling continuously repeats the envelope." },
                    { modEnvTarget, "ENV Target: modulation destination." },
                    { stepRate, "STEP Rate: free step-cycle rate." },
                    { stepDivision, "STEP Division: tempo-synced cycle length." },
                    { stepDepth, "STEP Depth: signed modulation depth." },
                    { stepPattern, "STEP Pattern: compact eight-step pattern family." },
                    { stepTarget, "STEP Target: modulation destination." },
                    { torvexSparkSpeed, "Spark Speed: 50% to 200% of the established Torvex spark speed." },
                    { torvexSparkLifetime, "Spark Lifetime: from deliberately too short to reliably reach a window edge through 300% of the established lifetime." },
                    { torvexSparkDamage, "Spark Damage: scales how strongly control-knob collisions knock parameter values, from harmless to double strength." },
                    { torvexSparkAmount, "Spark Amount: scales each generated burst from no sparks to twice the established Torvex count." },
                };

                // Adds the LFO entries after the fixed ones, since their IDs are composed at run
                // time. All four LFOs share the same wording.
                for (int lfo = 1; lfo <= 4; ++lfo)
                {
                    t[lfoId (lfo, "Rate")] = "LFO Rate: free-running modulation speed from 0.02 Hz to 22 kHz.";
                    t[lfoId (lfo, "Division")] = "LFO Division: tempo-synced cycle length, with 1/64 as the shortest setting.";
                    t[lfoId (lfo, "Phase")] = "LFO Phase: phase offset.";
                    t[lfoId (lfo, "Wave")] = "LFO Wave: Sine, Triangle, Saw, Square, Sample & Hold or Smooth Random.";
                    t[lfoId (lfo, "Depth")] = "LFO Depth: signed modulation depth.";
                    t[lfoId (lfo, "Polarity")] = "LFO Polarity: Bipolar preserves the original -1 to +1 LFO swing; Unipolar maps the LFO to 0 to +1 before signed depth is applied.";
                    t[lfoId (lfo, "Target")] = "LFO Target: modulation destination.";
                }

                return t;
            }();

            const auto found = texts.find (id);
            return found != texts.end() ? found->second : juce::String();
        }

        /** What a right click switches to, by the knob's main parameter. */
        juce::String switchText (const KnobDescription& knob)
        {
            using namespace ParamIDs;

            // Each text completes the phrase "Right-click: " and ends with its own full stop, as
            // getHelpText adds neither.
            static const std::map<juce::String, juce::String> texts {
                { startPitch, "switch to Waveform selection." },
                { endPitch, "switch to the global Octave offset." },
                { dropTime, "switch to host-synchronised note divisions." },
                { curve, "switch to Curve Type selection." },
                { grainAttack, "switch to per-grain Pitch Jitter." },
                { grainHold, "switch to source-position Spread." },
                { grainSpacing, "switch to source Scan speed/direction." },
                { waveSpacing, "switch to grain Density." },
                { filterCutoff, "switch to automatic cutoff modulation amount." },
                { filterResonance, "switch to automatic cutoff modulation rate." },
                { filterDrive, "switch to automatic modulation waveform selection." },
                { filterMix, "switch to the filter-context control: Comb Feedback, Vowel Spread or Drive Saturation." },
                { delayTime, "switch to host-tempo synced delay divisions." },
                { delayTimeL, "switch to host-tempo synced delay divisions." },
                { delayTimeR, "switch to host-tempo synced delay divisions." },
                { delayMix, "switch to independent stereo delay controls." },
                { delayMixL, "return from independent stereo controls to the normal delay layout." },
                { delayMixR, "return from independent stereo controls to the normal delay layout." },
                { delayFeedbackL, "switch to feedback smoothing." },
                { delayFeedbackR, "switch to feedback smoothing." },
                { delayDjFilterL, "switch to delay warble amount." },
                { delayDjFilterR, "switch to delay warble amount." },
                { reverbSize, "switch to wet-signal pitch Bend." },
                { reverbDecay, "switch to high-frequency Damp." },
                { reverbRoom, "switch to reverb Predelay." },
                { reverbMix, "switch to wet stereo Width (Huuuge Ay)." },
                { attackTime, "switch to Attack Curve shaping." },
                { releaseTime, "switch to Release Curve shaping." },
                { limiterAmount, "switch to Limiter Mode selection." },
                { modEnvAttack, "switch to a host-synchronised envelope attack division." },
                { modEnvRelease, "switch to a host-synchronised envelope release division." },
                { modEnvAmount, "switch to envelope playback mode (1 Shot, Bounce or Cycling)." },
                { stepRate, "switch to a host-tempo synced step-cycle division." },
            };

            // Looked up by the main parameter, even if the help above it describes another one,
            // because the text tells what leaving the main mode leads to.
            const auto& id = knob.mainParameterId;
            if (const auto found = texts.find (id); found != texts.end())
                return found->second;

            // Matching the suffix covers every LFO number with one line each. An LFO knob with
            // another ending continues to the general sentence below.
            if (id.startsWith ("lfo"))
            {
                if (id.endsWith ("Rate"))  return "switch to a host-tempo synced LFO division.";
                if (id.endsWith ("Phase")) return "switch to LFO waveform selection.";
                if (id.endsWith ("Depth")) return "switch to Bipolar/Unipolar LFO polarity.";
            }

            // The fallback names the knob's alternate label, so a new knob gets a usable hint
            // before it has a text of its own.
            return "switch to " + knob.altLabel + ".";
        }
    }

    // The description follows the parameter shown, while the right-click hint follows the knob's
    // mode. Startpitch in its main mode, for example, gets its description, then "Right-click:
    // switch to Waveform selection." and then the reset hint.
    juce::String getHelpText (const juce::String& shownParameterId, const KnobDescription& knob, bool mewlark, bool torvex)
    {
        auto text = baseHelpText (shownParameterId, mewlark, torvex);
        // Without a description nothing is returned at all, so the mouse hints never appear on
        // their own.
        if (text.isEmpty())
            return {};

        // A knob without an alternate parameter gets no right-click hint. The output knob is left
        // out because its description already says what a right click does.
        if (knob.altParameterId.isNotEmpty() && knob.mainParameterId != ParamIDs::outputGain)
            text << (knob.altMode ? "  Right-click: return to " + knob.mainLabel + "."
                                  : "  Right-click: " + switchText (knob));

        return text + "  Double-left-click: reset the exposed control.";
    }
}
