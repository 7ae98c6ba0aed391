#pragma once

// How strongly the MICROMOD sources aim at each knob: the summed depth per modulation target,
// and which sum each knob shows. Plain values in, plain values out.

#include "ModulationState.h"

#include <array>
#include <optional>

/** One modulation source as its two parameters read it: the target's plain value (any
    number; rounded and clamped to a target) and the depth's (its magnitude counts). */
struct ModulationSourceReading
{
    float target = 0.0f;
    float depth = 0.0f;
};

/** The four LFOs, the modulation envelope and the step pattern, in that order. */
using ModulationSourceReadings = std::array<ModulationSourceReading, 6>;

/** The summed |depth| per target, each capped at 1. */
using ModulationSums = std::array<float, numModTargets>;

ModulationSums computeModulationSums (const ModulationSourceReadings& sources) noexcept;

/** The indicator of knob `knob` (0..59) from the sums, `altMode` being whether the knob shows
    its alternate parameter now; nothing for a knob that shows no indicator. */
std::optional<float> getModulationIndicatorAmount (int knob, bool altMode, const ModulationSums& sums) noexcept;
