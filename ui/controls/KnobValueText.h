#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The texts of a knob's value band: the value as shown, typed text read back into a value,
    and the tooltip. Free functions of the parameter ID, the value or text and the edition, so
    that they work (and are tested) without a knob or a window; DualModeKnob forwards to them
    with its shown parameter. Message thread or any other: nothing here keeps state. */
namespace KnobValueText
{
    /** The note name of MIDI note 60 + offset with its octave number: 0 gives "C4", 12 "C5",
        -13 "B2", -61 "B-2". */
    juce::String formatNoteName (int semitoneOffset);

    /** The integer as decimal text, with a leading "+" when it is positive. */
    juce::String formatSignedInteger (int n);

    /** The text the value band shows for `value` (the parameter's plain value) of `parameterId`,
        in the Mewlark edition when `mewlark` is set (the waveform's cat names). An unknown ID
        formats as a number with two decimals; list indexes are clamped into their lists. */
    juce::String getValueText (const juce::String& parameterId, float value, bool mewlark);

    /** Index of the first of the first `count` entries (all when count < 0) that equals `text`
        ignoring case, or -1. */
    int findChoiceIndex (const juce::StringArray& choices, const juce::String& text, int count = -1);

    /** Typed text read as a plain value for `parameterId`: a list entry, a note name, or a
        number with an optional unit. Nothing (a refusal) for empty text, an unknown ID, a
        number that is not finite, and text that matches no list and does not start with a
        number. The value still goes through the parameter's own range when it is written. */
    std::optional<float> parseValueText (const juce::String& parameterId, const juce::String& text, bool mewlark);

    /** What the tooltip needs to know of a knob besides its shown parameter. */
    struct KnobDescription
    {
        juce::String mainParameterId, mainLabel, altParameterId, altLabel;
        bool altMode = false;
    };

    /** The tooltip of a knob showing `shownParameterId`: the parameter's sentence, what a right
        click does and what a double click does; empty for a parameter without a sentence.
        `torvex` is the game mode's state flag, read only by the output knob's text. */
    juce::String getHelpText (const juce::String& shownParameterId, const KnobDescription& knob,
                              bool mewlark, bool torvex);
}
