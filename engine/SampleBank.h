#pragma once

#include <cstddef>

/** A decoded one-shot clip. */
struct OneShotSample
{
};

/** A decoded cat recording, played by the grains. */
struct CatSampleSlot
{
};

bool loadOneShotSample (OneShotSample& slot, const void* data, size_t numBytes);
bool loadCatSample (CatSampleSlot& slot, const void* data, size_t numBytes, float rootFrequency);
void analyseCatSample (CatSampleSlot& slot);
