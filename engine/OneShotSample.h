#pragma once

#include <cstddef>

/** A decoded one-shot clip. */
struct OneShotSample
{
};

bool loadOneShotSample (OneShotSample& slot, const void* data, size_t numBytes);
