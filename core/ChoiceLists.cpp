/*
 * Holds the ordered texts behind the parameters that pick from a list. Waveforms and curves come
 * in a long and a short form matched by position alone, and the LFO divisions are built from the
 * note divisions. A text inserted in the middle of a list renumbers those after it. The functions
 * keep no state, so they can be called in any order.
 */
#include "ChoiceLists.h"

juce::StringArray getWaveformChoices()
{
    // Index 13, "Loud Cat Purring", is cat row 13 - 10 = 3. Another oscillator shape placed before
    // "Cat Meow" would shift the cat rows by one.
    return { "Sine",
             "Triangle",
             "Saw",
             "Square",
             "Noise",
             "Pulse 25%",
             "Pulse 12.5%",
             "Folded Sine",
             "Harmonic 2",
             "Harmonic 3",
             "Cat Meow",
             "Ada Cat Meow",
             "Bram Meow 1",
             "Loud Cat Purring",
             "Cosmo Cat Purr",
             "Dot Cat 1 Short",
             "Echo Cat Purr",
             "Fig Cat Purring",
             "Gus Cat Meow Short 2",
             "Hazel Cat Happy Meow",
             "Iris Cat Meow",
             "Juno New Cat Meow 1",
             "Kit My Angry Cat",
             "Luna Cat Meow Annoyed",
             "Milo Mr Spock Meow",
             "Nell Kitty Meow",
             "Otto Cat Meow",
             "Pip Cat Meow",
             "Rex Cat Meow",
             "Sage Cat Meow" };
}

juce::StringArray getWaveformShortNames()
{
    // An entry added, moved or removed here needs the same change in the long list: index 13 is
    // "Purr Loud" here and "Loud Cat Purring" there.
    return { "Sine",
             "Tri",
             "Saw",
             "Sqr",
             "Noise",
             "P25",
             "P12",
             "Fold",
             "H2",
             "H3",
             "Meow",
             "Meow A1",
             "Meow B1",
             "Purr Loud",
             "Purr C",
             "Cat Short",
             "Purr E",
             "Purr F",
             "Meow 2",
             "Happy",
             "Meow I",
             "New Meow",
             "Angry",
             "Annoyed",
             "Spock",
             "Kitty",
             "Meow O",
             "Meow P",
             "Meow R",
             "Meow S2" };
}

juce::StringArray getNoteDivisionChoices()
{
    // Index order is not length order throughout: "1/2T", a third of a whole note, sits at 13,
    // after "16/1" at 12. Comparing indexes therefore does not compare durations.
    return { "1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4T", "1/4", "1/2", "1/1", "2/1", "4/1", "8/1", "16/1",
             "1/2T", "1/1T", "2/1T", "4/1T", "8/1T", "16/1T" };
}

juce::StringArray getLfoDivisionChoices()
{
    auto divisions = getNoteDivisionChoices();
    // The shortest division goes last so that indexes 0 to 18 mean the same in both lists.
    // Lengthening the note list would move "1/64" off 19.
    divisions.add ("1/64");
    return divisions;
}

juce::StringArray getCurveChoices()
{
    return { "Exponential (Down)", "Linear (Down)", "Exponential (Up)", "Linear (Up)", "S-Curve", "Reverse S-Curve" };
}

juce::StringArray getCurveShortNames()
{
    // "S-Curve Up" at index 5 is the short form of "Reverse S-Curve".
    return { "Exp Dn", "Lin Dn", "Exp Up", "Lin Up", "S-Curve", "S-Curve Up" };
}

juce::StringArray getModTargetChoices()
{
    // The LFO rates are not contiguous: LFOs 1 and 2 are at 12 and 13, LFOs 3 and 4 at 20 and 21.
    return { "Pitch",                                  //  0
             "Filter",
             "Drive",
             "Drop Time",
             "Delay Mix",
             "Reverb Mix",                             //  5
             "Output",
             "Curve",
             "Grain Spacing",
             "Wave Spacing",
             "Delay Feedback",                         // 10
             "Reverb Size",
             "LFO 1 Rate",
             "LFO 2 Rate",
             "Delay Time",
             "Delay Smoothing",                        // 15
             "Pitch Jitter",
             "Scan",
             "Spread",
             "Density",
             "LFO 3 Rate",                             // 20
             "LFO 4 Rate",
             "Delay Warble",
             "Filter Resonance",
             "Vowel Morph",
             "Vowel Spread",                           // 25
             "Comb Feedback" };
}

juce::StringArray getReverbRoomChoices()
{
    return { "Small Room", "Studio", "Booth", "Chamber", "Plate", "Large Room", "Hall", "Cathedral", "Warehouse",
             "Cavern", "Cosmic Chamber", "Cavernous Nebulonic Void" };
}

juce::StringArray getFilterTypeChoices()
{
    // A 24 variant sits three places after its 12 variant: "BP12" is 1, "BP24" is 4.
    return { "LP12", "BP12", "HP12", "LP24", "BP24", "HP24", "Comb", "Vowel" };
}

juce::StringArray getLimiterModeChoices()
{
    return { "Transparent", "Punch", "Soft Clip" };
}

juce::StringArray getLfoWaveChoices()
{
    return { "Sine", "Triangle", "Saw", "Square", "Sample & Hold", "Smooth Random" };
}

juce::StringArray getStepPatternChoices()
{
    return { "Up", "Down", "Alternate", "Pulse", "Random", "Stairs" };
}
