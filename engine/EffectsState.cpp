#include "EffectsState.h"

void prepareEffects (EffectsState&, double)
{
}
