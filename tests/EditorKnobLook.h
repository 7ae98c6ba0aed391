#pragma once

// Reading the look properties the editor writes on a knob's dial.

#include "DualModeKnob.h"

/** A number property of the knob's dial, `fallback` when it is not set. */
inline double knobLook (const DualModeKnob& knob, const juce::Identifier& property, double fallback = -1.0)
{
    return (double) knob.slider.getProperties().getWithDefault (property, fallback);
}

/** A colour property of the knob's dial, `fallback` when it is not set. */
inline juce::Colour knobColourLook (const DualModeKnob& knob, const juce::Identifier& property, juce::Colour fallback)
{
    const auto& props = knob.slider.getProperties();
    return props.contains (property) ? juce::Colour ((juce::uint32) (int) props[property]) : fallback;
}

inline bool knobEyeOverridden (const DualModeKnob& knob)
{
    return (bool) knob.slider.getProperties().getWithDefault (KnobProperties::eyeOverride, false);
}
