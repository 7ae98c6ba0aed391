#pragma once

#include <cmath>
#include <cstdint>

/** x - floor (x), to the same bits, with the whole part taken by truncation: x minus its
    truncation is exact, and one step up for a negative fraction rounds just as the
    subtraction of the floor does. Values beyond 2^52 (whole already), infinities and NaN go
    the library way. */
inline double wrapPhaseToUnit (double x) noexcept
{
    if (! (std::abs (x) < 4.0e15))
        return x - std::floor (x);

    const auto fraction = x - (double) (int64_t) x;
    return fraction < 0.0 ? fraction + 1.0 : fraction + 0.0;   // + 0.0: a whole -0 gives +0 too
}
