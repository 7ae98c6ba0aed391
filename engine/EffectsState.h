#pragma once

/** The effects chain's running state. */
struct EffectsState
{
};

void prepareEffects (EffectsState& effects, double sampleRate);
