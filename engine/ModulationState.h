#pragma once

/** The modulation sources' running state. */
struct ModulationState
{
};
