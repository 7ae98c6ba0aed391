#pragma once

// The drag of the rendered drop to the host as data: the key that says whether a rendered file
// still sounds like the current state, the names of the files the renders write, and the text
// the window system's file drag is handed. Free functions of plain values, testable without a
// window.

#include <juce_core/juce_core.h>

#include "ParameterLayoutTable.h"

#include <array>
#include <cstdint>

/** The parameter values in layout order. */
using DragKeyValues = std::array<float, numParameters>;

/** True when one of the parameters that follow the host tempo is set to: the drop, the delay,
    the stereo delay's time, the four LFOs, the modulation envelope's two times, the step
    pattern, or the filter's auto-modulation (a negative rate is a note division). */
bool dragKeyFollowsTempo (const DragKeyValues& values) noexcept;

/** The cache key of a render: everything that shapes the file's sound, and nothing else (no
    score, names or editor settings). The values in layout order, the edition (0..2), the rate
    the render runs at, and the tempo to the thousandth of a BPM only while a parameter follows
    it. */
uint64_t computeDragKey (const DragKeyValues& values, int edition, double renderSampleRate, double bpm) noexcept;

/** "Quibolt-Drag-" + the local time as %Y%m%d-%H%M%S + "-" + the counter in whole microseconds
    + ".wav" in the folder; a name that is taken moves to the next free sibling, so a render
    never replaces a file a host may already hold. */
juce::File makeDragExportFile (const juce::File& folder, juce::Time now, double millisecondCounter);

/** makeDragExportFile in the export folder, now. */
juce::File makeDragExportFile();

/** What the window system's file drag is given for the file: its URL with every reserved
    character escaped where the drag passes the text on as a URI list (Linux: JUCE prefixes
    "file://" to a bare path without escaping it), else the full path. */
juce::String getDragFileArgument (const juce::File& file);
