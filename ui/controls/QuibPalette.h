#pragma once

#include <juce_graphics/juce_graphics.h>

/** The instrument's colours, shared by every control and the editor. A colour "with alpha a"
    is always `colour.withAlpha (a)`: its RGB with alpha round (a * 255), halves to even. */
namespace QuibPalette
{
    inline const juce::Colour panelColour           { 0xff0c111du };
    inline const juce::Colour textColour            { 0xffe2ebffu };
    inline const juce::Colour accentColour          { 0xff4be0ffu };
    inline const juce::Colour secondaryAccentColour { 0xff7e58ffu };
    inline const juce::Colour white                 { 0xffffffffu };
    inline const juce::Colour black                 { 0xff000000u };

    /** The knobs' eyes: lit blue in alternate mode, magenta while modulated. */
    inline const juce::Colour alternateEyeColour    { 0xff46aaffu };
    inline const juce::Colour modulationEyeColour   { 0xffff2dd2u };
}
