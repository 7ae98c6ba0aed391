#pragma once

#include <cstddef>

/** A decoded cat recording, played by the grains. */
struct CatSampleSlot
{
};

bool loadCatSample (CatSampleSlot& slot, const void* data, size_t numBytes, float rootFrequency);
void analyseCatSample (CatSampleSlot& slot);
