// The value band's texts, typed values and tooltips, as free functions of the parameter ID,
// the value or text and the edition: no knob, no window.
#include <gtest/gtest.h>

#include "ChoiceLists.h"
#include "KnobValueText.h"
#include "ParameterLayoutTable.h"

#include <cmath>
#include <optional>

using namespace KnobValueText;

namespace
{
    // Names for the bool edition argument, so that a table row reads as an edition. The round-trip
    // test below also loops over the pair and takes `! edition` to mean the base one, so the two
    // values can't be swapped.
    constexpr bool base = false, mewlark = true;

    // Decodes a table text as UTF-8. juce::String's constructor from a plain char pointer expects
    // ASCII, so going through here lets a row hold other characters too.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }
}

// Display direction only: a plain value goes in and the band's text comes out. The format depends
// on the parameter ID as well as the number, which is why the same 0.05 s is "50.0ms" on dropTime
// and "50ms" on delayTimeL.
TEST (KnobValueText, ShowsEachKindOfValue)
{
    // The value is the plain one, not the normalised 0 to 1. For a list parameter it is the
    // entry's index as a float, so limiterMode 2.0f means the entry "Soft".
    struct Case { const char* id; bool edition; float value; const char* text; };
    // filterAutoModRate packs two scales into one number: -1 to -13 pick divisions from "1/32" to
    // "16/1", positive values are hertz, and 0 is "Off", as are values as close to it as 0.01 on
    // either side. Percentages round ties to even: 0.125 is 12.5 and shows "12%", while 0.375 is
    // 37.5 and shows "38%". Both fractions are exact in binary, so they are true ties. Waveform 25
    // in the base edition is clamped to its last shape, index 9, and shows "H3".
    const Case cases[] = {
        { "startPitch", base, -24.0f, "-24 (C2)" },          { "startPitch", base, 12.0f, "+12 (C5)" },
        { "endPitch", base, 0.0f, "0 (C4)" },                { "endPitch", base, -7.0f, "-7 (F3)" },
        { "waveform", base, 25.0f, "H3" },                   { "waveform", mewlark, 11.0f, "Meow A1" },
        { "waveform", base, 1.0f, "Tri" },                   { "waveform", mewlark, 29.0f, "Meow S2" },
        { "octave", base, -3.0f, "-3 oct" },                 { "octave", base, 2.0f, "+2 oct" },
        { "dropTime", base, 0.05f, "50.0ms" },               { "dropTime", base, 0.25f, "250ms" },
        { "dropTime", base, 2.0f, "2.00s" },                 { "grainAttack", base, 0.016f, "16.0ms" },
        { "delayTimeL", base, 0.05f, "50ms" },               { "delayTimeR", base, 1.5f, "1.50s" },
        { "lfo1Division", base, 19.0f, "1/64" },             { "dropDivision", base, 6.0f, "1/4" },
        { "curve", base, -0.75f, "-0.75" },                  { "delayPanL", base, 1.0f, "1.00" },
        { "dropShape", base, 5.0f, "S-Curve Up" },
        { "outputGain", base, -7.5f, "-7.5 dB" },            { "outputGain", base, 6.0f, "+6.0 dB" },
        { "filterMix", base, 0.5f, "50%" },                  { "torvexSparkSpeed", base, 1.5f, "150%" },
        { "limiterMode", base, 2.0f, "Soft" },               { "limiterMode", base, 0.0f, "Transparent" },
        { "grainSpacing", base, 12.5f, "12.5%" },            { "grainDensity", base, 100.0f, "100%" },
        { "grainPitchJitter", base, 1.5f, "1.5 st" },        { "grainScan", base, -0.25f, "-25%" },
        { "filterAutoModRate", base, 0.0f, "Off" },          { "filterAutoModRate", base, -1.0f, "1/32" },
        { "filterAutoModRate", base, 0.5f, "0.50Hz" },       { "filterAutoModRate", base, 12.0f, "12.0Hz" },
        { "filterAutoModRate", base, -13.0f, "16/1" },       { "filterAutoModShape", base, 4.0f, "Sample & Hold" },
        { "reverbPredelay", base, 0.02f, "20ms" },           { "reverbWidth", base, 1.0f, "1.00x" },
        { "delaySmoothingR", base, 1.0f, "Jump" },           { "delayMixL", base, 0.25f, "25%" },
        { "filterCutoff", base, 999.5f, "999.5Hz" },         { "filterCutoff", base, 1000.0f, "1.0kHz" },
        { "delayDjFilter", base, 0.25f, "+25%" },            { "delayDjFilter", base, -0.5f, "-50%" },
        { "reverbDecay", base, 1.8f, "1.80s" },              { "reverbDecay", base, 12.0f, "12.0s" },
        { "reverbRoom", base, 11.0f, "Cavernous Nebulonic Void" },
        { "lfo1Rate", base, 22000.0f, "22.00kHz" },          { "lfo3Rate", base, 0.5f, "0.50Hz" },
        { "lfo2Rate", base, 5.0f, "5.0Hz" },                 { "stepRate", base, 2.0f, "2.0Hz" },
        { "lfo4Wave", base, 5.0f, "Smooth Random" },         { "lfo2Polarity", base, 1.0f, "Unipolar" },
        { "modEnvMode", base, 0.0f, "1 Shot" },              { "lfo1Depth", base, 0.5f, "+50%" },
        { "stepDepth", base, -1.0f, "-100%" },               { "modEnvTarget", base, 26.0f, "Comb Feedback" },
        { "stepPattern", base, 5.0f, "Stairs" },             { "filterType", base, 3.0f, "3.00" },
        { "noSuchParameter", base, 0.0f, "0.00" },
        // Indexes outside their lists are clamped.
        { "waveform", base, 29.0f, "H3" },                   { "waveform", mewlark, 40.0f, "Meow S2" },
        { "lfo1Target", base, 40.0f, "Comb Feedback" },      { "reverbRoom", base, -3.0f, "Small Room" },
        { "limiterMode", base, 7.0f, "Soft" },               { "filterAutoModShape", base, 5.0f, "Sample & Hold" },
        { "lfo2Division", base, 25.0f, "1/64" },             { "delayDivision", base, 19.0f, "16/1T" },
        { "filterAutoModRate", base, -20.0f, "16/1" },
        // Percentages that are not whole round to the nearest (halves to even), never cut.
        { "filterMix", base, 0.999f, "100%" },               { "grainScan", base, -0.257f, "-26%" },
        { "delayMixL", base, 0.125f, "12%" },                { "reverbDamp", base, 0.375f, "38%" },
        { "lfo2Depth", base, 0.996f, "+100%" },              { "delayDjFilter", base, -0.255f, "-26%" },
        // Exactly at each switch of unit, decimals or sign.
        { "dropTime", base, 1.0f, "1.00s" },                 { "dropTime", base, 0.1f, "100ms" },
        { "delayTimeL", base, 1.0f, "1.00s" },               { "outputGain", base, 0.0f, "0.0 dB" },
        { "lfo1Depth", base, 0.0f, "0%" },                   { "delayDjFilter", base, 0.0f, "0%" },
        { "filterAutoModRate", base, -0.01f, "Off" },        { "filterAutoModRate", base, 0.01f, "Off" },
        { "filterAutoModRate", base, 1.0f, "1.0Hz" },        { "filterCutoff", base, 1000.0f, "1.0kHz" },
        { "reverbDecay", base, 10.0f, "10.0s" },             { "lfo4Rate", base, 1000.0f, "1.00kHz" },
        { "lfo2Rate", base, 1.0f, "1.0Hz" },                 { "stepRate", base, 1.0f, "1.0Hz" },
    };

    // A failed EXPECT lets the loop go on, so one run reports all the rows that differ, each with
    // its ID and value.
    for (const auto& c : cases)
        EXPECT_EQ (getValueText (c.id, c.value, c.edition), utf8 (c.text)) << c.id << " at " << c.value;

    // The degree sign is the character U+00B0.
    EXPECT_EQ (getValueText ("lfo1Phase", 90.0f, base), juce::String (juce::CharPointer_UTF8 ("90\xc2\xb0")));
    // Pins the character by its number, so this check does not rest on how the test's own literal
    // above was decoded. It can't replace the equality: the bytes c2 b0 read one by one would also
    // end in 0xb0.
    EXPECT_EQ (getValueText ("lfo1Phase", 90.0f, base).getLastCharacter(), (juce::juce_wchar) 0xb0);
}

// Offsets are semitones from C4, the same scale as the pitch knobs' values. The octave number has
// to come from a division that rounds down, or the notes below C4 land in the wrong octave.
TEST (KnobValueText, NamesNotesAndSignsIntegers)
{
    struct Case { int offset; const char* name; };
    // -13 is two octaves down plus 11 semitones, so it is B in octave 4 - 2 = 2. Rounding toward
    // zero would give one octave down and a remainder of -1, which is no note. -61 is six octaves
    // down plus 11, hence "B-2", where the minus belongs to the octave. -60 and -72 sit exactly on
    // an octave line and must stay C.
    for (const auto& c : { Case { 0, "C4" }, Case { 12, "C5" }, Case { -13, "B2" }, Case { -61, "B-2" },
                           Case { -60, "C-1" }, Case { 1, "C#4" }, Case { -72, "C-2" }, Case { 36, "C7" } })
        EXPECT_EQ (formatNoteName (c.offset), c.name) << c.offset;

    EXPECT_EQ (formatSignedInteger (5), "+5");
    // Zero takes no plus sign; the pitch text "0 (C4)" in the table above follows the same rule.
    EXPECT_EQ (formatSignedInteger (0), "0");
    EXPECT_EQ (formatSignedInteger (-5), "-5");
}

// The opposite direction: typed text becomes a plain value in the parameter's own unit. It must
// accept what the band shows, such as "+12 (C5)", as well as shorter forms that a user types.
TEST (KnobValueText, ReadsTypedValues)
{
    // The value is what the parameter would hold, not the number typed: "50" on filterMix is 0.5,
    // because that parameter is a fraction, but "50" on grainSpacing stays 50, because that one is
    // kept in percent.
    struct Case { const char* id; bool edition; const char* typed; float value; };
    // A note is letter plus accidental plus 12 * (octave - 4): "g#3" is 8 - 12 = -4, "B#3" is 12 -
    // 12 = 0 and "bb-1" is 10 - 60 = -50. "F#" has no octave and counts as octave 0, 6 - 48 = -42.
    // A bare time is guessed as seconds or milliseconds, with a limit that differs by parameter:
    // on dropTime "20" is 20 s and "21" is 0.021 s, while on grainAttack "15" is already 0.015 s.
    // List entries are matched as text, so "1/4" on dropDivision is index 6, whereas a bare "3" is
    // the index itself.
    const Case cases[] = {
        // Note names on the pitch knobs: C4 is 0, sharps and flats move across octave lines.
        { "startPitch", base, "g#3", -4.0f },          { "startPitch", base, "Db4", 1.0f },
        { "startPitch", base, "C4", 0.0f },            { "startPitch", base, "A4", 9.0f },
        { "endPitch", base, "C5", 12.0f },             { "endPitch", base, "C#3", -11.0f },
        { "startPitch", base, "Cb4", -1.0f },          { "startPitch", base, "B#3", 0.0f },
        { "startPitch", base, "C-1", -60.0f },         { "startPitch", base, "+12 (C5)", 12.0f },
        { "startPitch", base, "-7 (F3)", -7.0f },      { "startPitch", base, "F#", -42.0f },
        { "endPitch", base, "bb-1", -50.0f },
        // Units.
        { "filterCutoff", base, "2.5 kHz", 2500.0f },  { "lfo1Rate", base, "22.00kHz", 22000.0f },
        // A trailing "k" on a hertz parameter is kilohertz too.
        { "filterCutoff", base, "2.5k", 2500.0f },     { "lfo3Rate", base, "1.5 K", 1500.0f },
        { "stepRate", base, "0.02k", 20.0f },          { "filterAutoModRate", base, "0.01k", 10.0f },
        { "dropTime", base, "300", 0.3f },             { "dropTime", base, "15", 15.0f },
        { "dropTime", base, "15ms", 0.015f },          { "dropTime", base, "2 s", 2.0f },
        { "dropTime", base, "20", 20.0f },             { "dropTime", base, "21", 0.021f },
        { "grainAttack", base, "15", 0.015f },         { "grainAttack", base, "0.1", 0.1f },
        { "delayTime", base, "1.5", 1.5f },            { "delayTime", base, "250", 0.25f },
        { "reverbPredelay", base, "20", 0.02f },       { "reverbPredelay", base, "0.1s", 0.1f },
        { "filterMix", base, "50", 0.5f },             { "filterMix", base, "50%", 0.5f },
        { "grainSpacing", base, "50%", 50.0f },        { "grainSpacing", base, "50", 50.0f },
        { "delayDjFilter", base, "+25%", 0.25f },      { "lfo1Depth", base, "-40", -0.4f },
        { "outputGain", base, "-7.5 dB", -7.5f },      { "outputGain", base, ".5", 0.5f },
        { "outputGain", base, "  -3  ", -3.0f },
        // Lists, ignoring case.
        { "limiterMode", base, "soft clip", 2.0f },    { "limiterMode", base, "SOFT", 2.0f },
        { "limiterMode", base, "punch", 1.0f },        { "dropShape", base, "Linear (Up)", 3.0f },
        { "dropShape", base, "s-curve up", 5.0f },     { "filterType", base, "comb", 6.0f },
        { "reverbRoom", base, "Hall", 6.0f },          { "filterAutoModShape", base, "Sample & Hold", 4.0f },
        { "lfo3Wave", base, "smooth random", 5.0f },   { "lfo1Polarity", base, "unipolar", 1.0f },
        { "modEnvMode", base, "cycling", 2.0f },       { "stepPattern", base, "Stairs", 5.0f },
        { "delaySmoothingL", base, "fade", 2.0f },
        // The waveform knob: long and short names, the base edition's ten shapes only.
        { "waveform", base, "Tri", 1.0f },             { "waveform", base, "triangle", 1.0f },
        { "waveform", base, "25", 9.0f },              { "waveform", base, "H3", 9.0f },
        { "waveform", mewlark, "Meow A1", 11.0f },     { "waveform", mewlark, "Ada Cat Meow", 11.0f },
        { "waveform", mewlark, "25", 25.0f },          { "waveform", mewlark, "99", 29.0f },
        { "waveform", base, "-4", 0.0f },
        // Divisions, and the auto-mod rate's synced side.
        { "lfo1Division", base, "1/64", 19.0f },       { "dropDivision", base, "1/4", 6.0f },
        { "dropDivision", base, "3", 3.0f },           { "filterAutoModRate", base, "1/4", -7.0f },
        { "filterAutoModRate", base, "off", 0.0f },    { "filterAutoModRate", base, "0.50Hz", 0.5f },
        { "filterAutoModRate", base, "16/1", -13.0f },
    };

    // The edition goes in with the text because it changes the result: "25" on the waveform knob
    // is clamped to 9 in the base edition and stays 25 in Mewlark.
    for (const auto& c : cases)
    {
        const auto value = parseValueText (c.id, c.typed, c.edition);
        // ASSERT rather than EXPECT: the next line dereferences the optional, which is undefined
        // when it is empty. A refused row therefore ends this test, and the rows after it are not
        // tried.
        ASSERT_TRUE (value.has_value()) << c.id << " \"" << c.typed << "\"";
        // The tolerance is relative above 1 and absolute below it. At 22000 it allows 0.022, which
        // leaves room for float rounding after the kilohertz factor; at 0.3 it allows 0.000001.
        EXPECT_NEAR (*value, c.value, 1.0e-6f * std::max (1.0f, std::abs (c.value))) << c.id << " \"" << c.typed << "\"";
    }
}

// Refusal is an empty optional, not a fallback such as 0, because 0 is a valid value for many
// parameters and the caller could not tell the two apart.
TEST (KnobValueText, RefusesWhatItCannotRead)
{
    struct Case { const char* id; bool edition; const char* typed; };
    // Several rows begin with something readable and must still be refused as a whole. "1/3" may
    // not be read as 1, nor "C#4.5" as C#4. "1e308 kHz" fits a double until the factor of 1000
    // makes it infinite, so finiteness has to hold after the unit is applied. Other rows are valid
    // elsewhere: "Meow A1" is index 11 in Mewlark, "16/1T" is a delayDivision entry, and "Smooth
    // Random" is an LFO wave.
    const Case cases[] = {
        { "startPitch", base, "" },            { "startPitch", base, "   " },
        { "noSuchParameter", base, "5" },
        // Not finite.
        { "outputGain", base, "nan" },         { "outputGain", base, "inf" },
        { "outputGain", base, "-inf" },        { "outputGain", base, "1e999" },
        { "filterCutoff", base, "1e308 kHz" },
        // No list entry and no leading number.
        { "outputGain", base, "hello" },       { "outputGain", base, "." },
        { "outputGain", base, "-" },           { "startPitch", base, "H2" },
        // A note is a letter, an accidental and an octave number, and nothing more.
        { "startPitch", base, "Apple" },       { "endPitch", base, "garbage" },
        { "startPitch", base, "C4x" },         { "startPitch", base, "C#4.5" },
        { "startPitch", base, "C 4" },         { "startPitch", base, "Db-" },
        { "startPitch", base, "C" },
        { "waveform", base, "Meow A1" },       { "waveform", base, "Ada Cat Meow" },
        { "limiterMode", base, "Hard" },
        // A fraction that is no division.
        { "lfo1Division", base, "1/3" },       { "dropDivision", base, "1/3" },
        { "stepDivision", base, "2/3T" },      { "filterAutoModRate", base, "1/2T" },
        { "filterAutoModRate", base, "16/1T" },
        // The auto-mod shape has five entries.
        { "filterAutoModShape", base, "Smooth Random" },
    };

    // Only the absence of a value is checked, so a row here fails whatever number the parser
    // returns for it.
    for (const auto& c : cases)
        EXPECT_FALSE (parseValueText (c.id, c.typed, c.edition).has_value()) << c.id << " \"" << c.typed << "\"";
}

// Ties the two directions together: the text shown for an index is fed back as typed text. This
// holds only while the shown texts within one list differ, since the parser sees nothing but the
// text and could return just one index for two equal entries.
TEST (KnobValueText, EveryShownListEntryReadsBackAsItsIndex)
{
    // Every choice parameter whose knob takes typed text (target knobs open a menu instead),
    // and the auto-mod rate's list side.
    for (const auto edition : { base, mewlark })
    {
        // The rows come from the parameter table itself, so a choice parameter added there is
        // covered without a change here, and its texts have to be readable as well as showable.
        for (const auto& row : parameterDefinitions)
        {
            const juce::String id (row.id);
            if (row.kind != ParameterKind::choice || id.contains ("Target"))
                continue;

            for (int index = 0; index < row.getNumChoices(); ++index)
            {
                const auto shown = getValueText (id, (float) index, edition);
                // In the base edition the waveform indexes above 9 all show the last base shape,
                // so that is what they read back as: 25 shows "H3" and returns 9. For the other
                // lists, and in Mewlark, the index must survive unchanged.
                const auto expected = id == "waveform" && ! edition ? std::min (index, 9) : index;
                const auto value = parseValueText (id, shown, edition);
                // Stops at the first text that cannot be read, since the comparison below needs a
                // value to dereference.
                ASSERT_TRUE (value.has_value()) << id << " \"" << shown << "\"";
                EXPECT_EQ (*value, (float) expected) << id << " \"" << shown << "\" mewlark " << edition;
            }
        }

        // The list side of the rate runs downward from 0, "Off", to -13, "16/1". The hertz side is
        // left out because its text is rounded and need not return the exact value.
        for (int value = -13; value <= 0; ++value)
        {
            const auto shown = getValueText ("filterAutoModRate", (float) value, edition);
            // Compares two optionals, so a refused text fails the check as a mismatch instead of
            // dereferencing nothing; -7, for example, has to come back from "1/4".
            EXPECT_EQ (parseValueText ("filterAutoModRate", shown, edition), std::optional<float> ((float) value)) << shown;
        }
    }
}

// A tooltip is built from up to three parts in a fixed order: the sentence of the parameter shown,
// the right-click sentence, and the reset sentence. The expected texts are compared in full, so
// wording and spacing both count.
TEST (KnobValueText, HelpTextsNameTheParameterAndTheClicks)
{
    const juce::String reset = "  Double-left-click: reset the exposed control.";
    // Guards the two leading spaces, which separate this sentence from the one before: 45
    // characters of text plus 2. Without it, a space lost in the constant could go unnoticed by
    // someone editing the texts.
    EXPECT_EQ (reset.length(), 47);

    // The description gives the main ID and label, then the alternate ID and label, then a flag.
    // In the rows with a separate alternate, the flag is true exactly where the shown ID is the
    // alternate one, and the right-click sentence then speaks of returning.
    struct Case { const char* shown; KnobDescription knob; bool edition, torvex; const char* expected; };
    const Case cases[] = {
        { "startPitch", { "startPitch", "Start Pitch", "waveform", "Waveform", false }, base, false,
          "Start Pitch: semitone offset from the incoming MIDI note.  Right-click: switch to Waveform selection." },
        { "waveform", { "startPitch", "Start Pitch", "waveform", "Waveform", true }, base, false,
          "Waveform: the original 10 Quibolt oscillator shapes.  Right-click: return to Start Pitch." },
        { "waveform", { "startPitch", "Start Pitch", "waveform", "Waveform", true }, mewlark, false,
          "Waveform: the original 10 Quibolt shapes followed by the append-only Mewlark sample library."
          "  Right-click: return to Start Pitch." },
        { "lfo2Rate", { "lfo2Rate", "Rate", "lfo2Division", "Sync Rate", false }, mewlark, false,
          "LFO Rate: free-running modulation speed from 0.02 Hz to 22 kHz.  Right-click: switch to a host-tempo synced LFO division." },
        { "lfo3Depth", { "lfo3Depth", "Depth", "lfo3Polarity", "Polarity", false }, mewlark, false,
          "LFO Depth: signed modulation depth.  Right-click: switch to Bipolar/Unipolar LFO polarity." },
        { "reverbMix", { "reverbMix", "Mix", "reverbWidth", "Huuuge Ay", false }, mewlark, false,
          "Reverb Mix: dry/wet amount. Default 0%.  Right-click: switch to wet stereo Width (Huuuge Ay)." },
        { "reverbWidth", { "reverbMix", "Mix", "reverbWidth", "Huuuge Ay", true }, mewlark, false,
          "Huuuge Ay: stereo widening of the wet reverb; active only while Mix is in alternate mode.  Right-click: return to Mix." },
        { "delayMix", { "delayMix", "Mix", "delayStereoMode", "Stereo Mode", false }, mewlark, false,
          "Delay Mix: dry/wet amount.  Right-click: switch to independent stereo delay controls." },
        // A main parameter without a sentence of its own names the alternate label.
        { "delayFeedback", { "delayFeedback", "Feedback", "delaySmoothingL", "Smooth", false }, mewlark, false,
          "Delay Feedback: amount fed back into the delay.  Right-click: switch to Smooth." },
        // No alternate: no right-click sentence.
        { "stepDepth", { "stepDepth", "Depth", "", "", false }, mewlark, false, "STEP Depth: signed modulation depth." },
        // The output knob never gets one; its own sentence follows edition and game mode.
        { "outputGain", { "outputGain", "Output", "outputGain", "Output", false }, base, false,
          "Output: final output gain. Right-click for extended plugin functionality." },
        { "outputGain", { "outputGain", "Output", "outputGain", "Output", true }, mewlark, false,
          "Output: final output gain. Right-click returns to Quibolt." },
        { "outputGain", { "outputGain", "Output", "outputGain", "Output", true }, mewlark, true,
          "Output: final output gain. Right-click returns to Mewlark." },
    };

    // The reset sentence is added here rather than in each row, so the table holds only the parts
    // that vary.
    for (const auto& c : cases)
        EXPECT_EQ (getHelpText (c.shown, c.knob, c.edition, c.torvex), juce::String (c.expected) + reset) << c.shown;

    // Parameters without a sentence have no tooltip at all, alternate or not.
    EXPECT_EQ (getHelpText ("filterType", { "filterType", "Type", "filterMix", "Mix", false }, mewlark, false), "");
    // The result is an empty string, not the reset sentence on its own.
    EXPECT_EQ (getHelpText ("delayPanL", { "delayPanL", "Pan", "", "", false }, mewlark, false), "");
    // An unknown ID behaves the same way, even though the alternate given with it is a parameter
    // that has a sentence.
    EXPECT_EQ (getHelpText ("noSuchParameter", { "noSuchParameter", "X", "startPitch", "Y", false }, base, false), "");
}
