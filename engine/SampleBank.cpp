/*
 * The loaders return false without touching the slot; the analysis does nothing.
 */
#include "SampleBank.h"

bool loadOneShotSample (OneShotSample&, const void*, size_t) { return false; }
bool loadCatSample (CatSampleSlot&, const void*, size_t, float) { return false; }
void analyseCatSample (CatSampleSlot&) {}
