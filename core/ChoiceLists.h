#pragma once

#include <juce_core/juce_core.h>

// The display vocabulary of the choice parameters. The index order of every list is fixed: the
// engine works on the indexes, hosts and knobs show the texts. Each call returns a new array.

// 30 entries: 0..9 oscillator shapes, 10..29 cat samples (index 10 + r is cat-sample row r).
juce::StringArray getWaveformChoices();
// Same indexes as getWaveformChoices, in the short form the waveform knob prints.
juce::StringArray getWaveformShortNames();

// 19 entries: 0..12 ascending (short triplets among them), 13..18 the long triplets "1/2T".."16/1T".
juce::StringArray getNoteDivisionChoices();
// getNoteDivisionChoices with "1/64" appended as index 19.
juce::StringArray getLfoDivisionChoices();

juce::StringArray getCurveChoices();        // 6, long form
juce::StringArray getCurveShortNames();     // 6, short form, same indexes
juce::StringArray getModTargetChoices();    // 27, index = modulation target number
juce::StringArray getReverbRoomChoices();   // 12
juce::StringArray getFilterTypeChoices();   // 8
juce::StringArray getLimiterModeChoices();  // 3
juce::StringArray getLfoWaveChoices();      // 6
juce::StringArray getStepPatternChoices();  // 6
