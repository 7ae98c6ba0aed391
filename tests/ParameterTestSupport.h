#pragma once

// Every parameter of a processor at once: their plain values, and a comparison of two readings.

#include "QuiboltAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

/** Every parameter's plain value by its ID. */
inline std::map<juce::String, float> allParameterValues (QuiboltAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->paramID] = ranged->convertFrom0to1 (ranged->getValue());
    return values;
}

/** Every parameter within a relative 1e-5 of the other reading's. */
inline ::testing::AssertionResult sameParameterValues (const std::map<juce::String, float>& a,
                                                       const std::map<juce::String, float>& b)
{
    for (const auto& [id, v] : a)
        if (std::abs (b.at (id) - v) > 1.0e-5f * std::max (1.0f, std::abs (v)))
            return ::testing::AssertionFailure() << id << " is " << b.at (id) << ", expected " << v;
    return ::testing::AssertionSuccess();
}
