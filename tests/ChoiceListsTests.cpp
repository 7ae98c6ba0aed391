/*
 * Pins the string lists handed out by ChoiceLists.h, because their entries are found by index: an
 * insertion or a swap changes what an existing number means. A table of function pointers puts the
 * getters through the same checks of size, uniqueness, stray blanks and independence from a
 * caller's edits. The later tests then fix texts at given positions, the full order of the
 * divisions and modulation targets, and the shape of the waveform names that carry an author
 * credit. The tests share no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "ChoiceLists.h"

#include <set>

namespace
{
    using ListFunction = juce::StringArray (*)();

    // Holds the getter and not its result, so that the test can ask for the list several times and
    // compare the answers.
    struct NamedList
    {
        const char* name;
        ListFunction get;
        int size;
    };

    // A new list is covered by the general checks once it has a row here. Long and short forms of
    // the same list carry the same size, since one index serves both.
    const NamedList allLists[] = {
        { "waveforms", getWaveformChoices, 30 },       { "waveform short names", getWaveformShortNames, 30 },
        { "note divisions", getNoteDivisionChoices, 19 }, { "LFO divisions", getLfoDivisionChoices, 20 },
        { "curves", getCurveChoices, 6 },              { "curve short names", getCurveShortNames, 6 },
        { "mod targets", getModTargetChoices, 27 },    { "reverb rooms", getReverbRoomChoices, 12 },
        { "filter types", getFilterTypeChoices, 8 },   { "limiter modes", getLimiterModeChoices, 3 },
        { "LFO waves", getLfoWaveChoices, 6 },         { "step patterns", getStepPatternChoices, 6 },
    };

    // std::set::insert reports false in its second member when the string is already there, so the
    // first duplicate ends the search. The comparison is case-sensitive, and an empty list counts
    // as unique.
    bool allUnique (const juce::StringArray& list)
    {
        std::set<juce::String> seen;

        for (auto& s : list)
            if (! seen.insert (s).second)
                return false;

        return true;
    }
} // namespace

TEST (ChoiceLists, EveryListHasItsSizeUniqueEntriesAndIsFreshOnEachCall)
{
    for (const auto& list : allLists)
    {
        // Failures inside the loop share the same source lines, so the trace adds the list's name
        // to them.
        SCOPED_TRACE (list.name);
        // Not const, because the entry at index 0 is overwritten further down.
        auto first = list.get();
        EXPECT_EQ (first.size(), list.size);
        EXPECT_TRUE (allUnique (first));

        for (auto& entry : first)
            EXPECT_EQ (entry.trim(), entry) << "stray blank in \"" << entry << "\"";

        // A second copy taken before the edit gives the reference: a later call must still equal
        // it after "first" has changed. The inequality at the end proves that the edit took
        // effect, without which the equality would show nothing.
        const auto untouched = list.get();
        first.set (0, "changed");
        EXPECT_EQ (list.get(), untouched);
        EXPECT_NE (list.get(), first);
    }
}

TEST (ChoiceLists, EntriesSitAtTheirFixedIndexes)
{
    struct Case { ListFunction get; int index; const char* text; };
    // Spot checks that also tie long and short lists together: index 10 is "Cat Meow" in one and
    // "Meow" in the other, index 13 "Loud Cat Purring" and "Purr Loud".
    const Case cases[] = {
        { getWaveformChoices, 0, "Sine" },           { getWaveformChoices, 1, "Triangle" },
        { getWaveformChoices, 5, "Pulse 25%" },      { getWaveformChoices, 6, "Pulse 12.5%" },
        { getWaveformChoices, 9, "Harmonic 3" },     { getWaveformChoices, 10, "Cat Meow" },
        { getWaveformChoices, 13, "Loud Cat Purring" },
        { getWaveformShortNames, 3, "Sqr" },         { getWaveformShortNames, 7, "Fold" },
        { getWaveformShortNames, 10, "Meow" },       { getWaveformShortNames, 13, "Purr Loud" },
        { getWaveformShortNames, 15, "Cat Short" },  { getWaveformShortNames, 18, "Meow 2" },
        { getWaveformShortNames, 19, "Happy" },      { getWaveformShortNames, 21, "New Meow" },
        { getWaveformShortNames, 22, "Angry" },      { getWaveformShortNames, 23, "Annoyed" },
        { getWaveformShortNames, 24, "Spock" },      { getWaveformShortNames, 25, "Kitty" },
        { getCurveChoices, 0, "Exponential (Down)" }, { getCurveChoices, 3, "Linear (Up)" },
        { getCurveChoices, 4, "S-Curve" },           { getCurveChoices, 5, "Reverse S-Curve" },
        { getCurveShortNames, 0, "Exp Dn" },         { getCurveShortNames, 4, "S-Curve" },
        { getCurveShortNames, 5, "S-Curve Up" },
        { getReverbRoomChoices, 0, "Small Room" },   { getReverbRoomChoices, 6, "Hall" },
        { getReverbRoomChoices, 11, "Cavernous Nebulonic Void" },
        { getFilterTypeChoices, 0, "LP12" },         { getFilterTypeChoices, 3, "LP24" },
        { getFilterTypeChoices, 6, "Comb" },         { getFilterTypeChoices, 7, "Vowel" },
        { getLimiterModeChoices, 0, "Transparent" }, { getLimiterModeChoices, 2, "Soft Clip" },
        { getLfoWaveChoices, 4, "Sample & Hold" },   { getLfoWaveChoices, 5, "Smooth Random" },
        { getStepPatternChoices, 0, "Up" },          { getStepPatternChoices, 5, "Stairs" },
    };

    // StringArray gives an empty string for an index out of range, so a list that is too short
    // fails the comparison instead of reading past its end.
    for (const auto& c : cases)
        EXPECT_EQ (c.get()[c.index], c.text) << "index " << c.index;
}

TEST (ChoiceLists, DivisionsRunInTheEngineOrder)
{
    // Triplets are interleaved by length up to "1/4T" at index 5, but "1/2T" to "16/1T" follow
    // after "16/1", at indexes 13 to 18. Sorting the list by length would therefore break the
    // numbering.
    const juce::StringArray expected { "1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4T", "1/4", "1/2", "1/1", "2/1",
                                       "4/1",  "8/1",   "16/1", "1/2T", "1/1T", "2/1T", "4/1T", "8/1T", "16/1T" };
    EXPECT_EQ (getNoteDivisionChoices(), expected);

    const auto lfo = getLfoDivisionChoices();
    // Stops here on a wrong size, which would otherwise show up again as index mismatches below.
    ASSERT_EQ (lfo.size(), 20);

    for (int i = 0; i < 19; ++i)
        EXPECT_EQ (lfo[i], expected[i]) << i;

    // The shortest division comes last, so that indexes 0 to 18 mean the same in both lists. The
    // knob's dial moves it to the front again.
    EXPECT_EQ (lfo[19], "1/64");
    EXPECT_EQ (lfo.indexOf ("1/64"), 19);
}

TEST (ChoiceLists, ModulationTargetsKeepTheEngineNumbers)
{
    // The position is the target's number: "Output" is 6 and "LFO 2 Rate" is 13. New targets can
    // go at the end without moving these.
    const juce::StringArray expected { "Pitch",          "Filter",        "Drive",           "Drop Time",
                                       "Delay Mix",      "Reverb Mix",    "Output",          "Curve",
                                       "Grain Spacing",  "Wave Spacing",  "Delay Feedback",  "Reverb Size",
                                       "LFO 1 Rate",     "LFO 2 Rate",    "Delay Time",      "Delay Smoothing",
                                       "Pitch Jitter",   "Scan",          "Spread",          "Density",
                                       "LFO 3 Rate",     "LFO 4 Rate",    "Delay Warble",    "Filter Resonance",
                                       "Vowel Morph",    "Vowel Spread",  "Comb Feedback" };
    const auto targets = getModTargetChoices();
    EXPECT_EQ (targets, expected);
    EXPECT_EQ (targets.indexOf ("Output"), 6);

    // The four LFO rates are not in one run, so their numbers come from a table and not from a
    // base plus the LFO's number. For example, lfo = 2 reads target 20, "LFO 3 Rate".
    const int lfoRateTargets[] = { 12, 13, 20, 21 };

    for (int lfo = 0; lfo < 4; ++lfo)
        EXPECT_EQ (targets[lfoRateTargets[lfo]], "LFO " + juce::String (lfo + 1) + " Rate");
}

TEST (ChoiceLists, CreditedWaveformsKeepTheirDescriptiveParts)
{
    const auto longNames = getWaveformChoices();
    const auto shortNames = getWaveformShortNames();

    // Long form: an author credit, a blank, then the descriptive part.
    struct Credited { int index; const char* description; };
    // Index 13 is absent because that name has no credit in front; its full text is checked among
    // the fixed indexes.
    const Credited credited[] = {
        { 11, "Cat Meow" },        { 12, "Meow 1" },           { 14, "Cat Purr" },         { 15, "Cat 1 Short" },
        { 16, "Cat Purr" },        { 17, "Cat Purring" },      { 18, "Cat Meow Short 2" }, { 19, "Cat Happy Meow" },
        { 20, "Cat Meow" },        { 21, "New Cat Meow 1" },   { 22, "My Angry Cat" },     { 23, "Cat Meow Annoyed" },
        { 24, "Mr Spock Meow" },   { 25, "Kitty Meow" },       { 26, "Cat Meow" },         { 27, "Cat Meow" },
        { 28, "Cat Meow" },        { 29, "Cat Meow" },
    };

    for (const auto& c : credited)
    {
        const auto& name = longNames[c.index];
        const juce::String suffix = juce::String (" ") + c.description;
        // The suffix starts with a blank, so the description must be a separate part. The length
        // check asks for something before that blank: the suffix by itself would be refused.
        EXPECT_TRUE (name.endsWith (suffix) && name.length() > suffix.length()) << c.index << ": " << name;
    }

    // Short form: the descriptive word, a blank, a capital author mark, then the digit where given.
    struct Marked { int index; const char* word; const char* digit; };
    // An empty digit means that the name ends with the mark. Short names from index 10 on that are
    // not in this table are compared in full among the fixed indexes.
    const Marked marked[] = {
        { 11, "Meow", "1" }, { 12, "Meow", "1" }, { 14, "Purr", "" }, { 16, "Purr", "" }, { 17, "Purr", "" },
        { 20, "Meow", "" },  { 26, "Meow", "" },  { 27, "Meow", "" }, { 28, "Meow", "" }, { 29, "Meow", "2" },
    };

    for (const auto& m : marked)
    {
        const auto& name = shortNames[m.index];
        const auto prefix = juce::String (m.word) + " ";
        const auto digit = juce::String (m.digit);
        // Must hold before the cut below, whose positions count on both ends being present. An
        // empty digit passes the endsWith half.
        ASSERT_TRUE (name.startsWith (prefix) && name.endsWith (digit)) << m.index << ": " << name;

        // Cuts out what lies between prefix and digit. A name such as "Meow Q2" has 7 characters,
        // the prefix 5 and the digit 1, so characters 5 up to but not including 6 remain: "Q".
        const auto mark = name.substring (prefix.length(), name.length() - digit.length());
        EXPECT_TRUE (mark.length() == 1 && juce::CharacterFunctions::isUpperCase (mark[0])) << m.index << ": " << name;
    }
}
