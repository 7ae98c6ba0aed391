#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterLayoutTable.h"

// A float range from minValue to maxValue, continuous, skewed so that centre sits at normalised 0.5.
// The caller guarantees minValue < centre < maxValue.
juce::NormalisableRange<float> makeCentredRange (float minValue, float maxValue, float centre);

// The 137 host parameters, in the order of parameterDefinitions.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
