#include "CatSample.h"

bool loadCatSample (CatSampleSlot&, const void*, size_t, float) { return false; }
void analyseCatSample (CatSampleSlot&) {}
