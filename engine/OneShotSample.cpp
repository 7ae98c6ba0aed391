#include "OneShotSample.h"

bool loadOneShotSample (OneShotSample&, const void*, size_t) { return false; }
