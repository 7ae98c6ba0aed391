#pragma once

#include <juce_core/juce_core.h>

/** The names of the properties that carry a knob's visual state on its dial (a QuibSlider).
    The knob and the editor write them, QuibKnobLookAndFeel reads them (see there for their
    meaning); the dial itself writes the opacity and reads the forbidden value. Identifiers made
    once: the editor sets every knob's indicator on every tick, and a name made from text looks
    itself up in the framework's string pool under a lock. */
namespace KnobProperties
{
    inline const juce::Identifier alternate         { "quibAlt" };               // bool
    inline const juce::Identifier mewlarkMix        { "mewlarkMix" };            // double 0..1
    inline const juce::Identifier visualScale       { "quibVisualScale" };       // double 0..1.25
    inline const juce::Identifier eyeOverride       { "quibEyeOverride" };       // bool
    inline const juce::Identifier eyeColour         { "quibEyeColour" };         // ARGB as int
    inline const juce::Identifier outlineColour     { "quibOutlineColour" };     // ARGB as int
    inline const juce::Identifier modAmount         { "quibModAmount" };         // double 0..1
    inline const juce::Identifier modPulse          { "quibModPulse" };          // double 0..1
    inline const juce::Identifier visualOpacity     { "quibVisualOpacity" };     // double 0..1
    inline const juce::Identifier disallowedLfoRate { "quibDisallowedLfoRate" }; // int; absent: none
}
