#pragma once

/** The names of the properties that carry a knob's visual state on its dial (a QuibSlider).
    The knob and the editor write them, QuibKnobLookAndFeel reads them (see there for their
    meaning); the dial itself writes the opacity and reads the forbidden value. */
namespace KnobProperties
{
    inline constexpr const char* alternate         = "quibAlt";               // bool
    inline constexpr const char* mewlarkMix        = "mewlarkMix";            // double 0..1
    inline constexpr const char* visualScale       = "quibVisualScale";       // double 0..1.25
    inline constexpr const char* eyeOverride       = "quibEyeOverride";       // bool
    inline constexpr const char* eyeColour         = "quibEyeColour";         // ARGB as int
    inline constexpr const char* outlineColour     = "quibOutlineColour";     // ARGB as int
    inline constexpr const char* modAmount         = "quibModAmount";         // double 0..1
    inline constexpr const char* modPulse          = "quibModPulse";          // double 0..1
    inline constexpr const char* visualOpacity     = "quibVisualOpacity";     // double 0..1
    inline constexpr const char* disallowedLfoRate = "quibDisallowedLfoRate"; // int; absent: none
}
