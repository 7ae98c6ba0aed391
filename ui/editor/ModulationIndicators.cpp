/*
 * Adds up how strongly six sources modulate each target, then picks the sum a given knob displays.
 * The first function fills one slot per target, and the second maps a knob index and its mode to a
 * slot.
 */
#include "ModulationIndicators.h"

#include <juce_core/juce_core.h>

#include <cmath>

ModulationSums computeModulationSums (const ModulationSourceReadings& sources) noexcept
{
    // The braces zero every slot before the additions.
    ModulationSums sums {};
    for (const auto& source : sources)
    {
        // 2.6 selects target 3 and -1 selects target 0; the clamp keeps the index inside the
        // array.
        const int t = juce::jlimit (0, numModTargets - 1, juce::roundToInt (source.target));
        // Opposite depths add up instead of cancelling: 0.7 and -0.6 reach 1.3 and are capped at
        // 1.
        sums[(size_t) t] = juce::jlimit (0.0f, 1.0f, sums[(size_t) t] + std::abs (source.depth));
    }
    return sums;
}

std::optional<float> getModulationIndicatorAmount (int knob, bool altMode, const ModulationSums& sums) noexcept
{
    const auto sum = [&sums] (ModTarget t) { return sums[(size_t) t]; };

    switch (knob)
    {
        case 0: case 1:   return sum (modTargetPitch);
        case 2:           return sum (modTargetDropTime);
        case 3:           return sum (modTargetCurve);
        // Outside the alternate mode knobs 4 and 5 return 0, not an empty result, so they still
        // count as knobs with an indicator.
        case 4:           return altMode ? sum (modTargetPitchJitter) : 0.0f;
        case 5:           return altMode ? sum (modTargetSpread) : 0.0f;
        case 6:           return sum (altMode ? modTargetScan : modTargetGrainSpacing);
        case 7:           return sum (altMode ? modTargetDensity : modTargetWaveSpacing);
        // Where two targets share a knob the larger sum is shown, which stays within 0..1: 0.3 and
        // 0.8 show 0.8.
        case 8:           return juce::jmax (sum (modTargetVowelMorph), sum (modTargetFilter));
        case 9:           return sum (modTargetFilterResonance);
        case 10:          return sum (modTargetDrive);
        case 11:          return juce::jmax (sum (modTargetCombFeedback), sum (modTargetVowelSpread));
        case 12: case 16: case 17:
                          return sum (modTargetDelayTime);
        case 13: case 20: case 21:
                          return sum (altMode ? modTargetDelaySmoothing : modTargetDelayFeedback);
        case 14: case 18: case 19:
                          return sum (modTargetDelayMix);
        case 15: case 22: case 23:
                          return sum (modTargetDelayWarble);
        case 24:          return sum (modTargetReverbSize);
        case 27:          return sum (modTargetReverbMix);
        case 35:          return sum (modTargetOutput);
        case 36:          return sum (modTargetLfo1Rate);
        case 40:          return sum (modTargetLfo2Rate);
        case 44:          return sum (modTargetLfo3Rate);
        case 48:          return sum (modTargetLfo4Rate);
        default:          return std::nullopt;
    }
}
