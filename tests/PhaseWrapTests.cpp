/*
 * Holds wrapPhaseToUnit to the exact bits of x - floor (x) over chosen edges and seeded random
 * phases.
 */
#include <gtest/gtest.h>

#include "PhaseWrap.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
    // Compares bytes because == takes 0.0 and -0.0 as equal.
    bool sameBits (double a, double b)
    {
        return std::memcmp (&a, &b, sizeof (double)) == 0;
    }
}

// The result can be exactly 1.0: for -1.0e-300 the floor is -1, and the sum rounds up to 1.
TEST (PhaseWrap, MatchesTheFloorToTheBit)
{
    // The edges (zeros of both signs, whole numbers, just below them, the truncation limit)
    // and a spread of phases as the oscillators reach them, positive and negative.
    const double edges[] = { 0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 0.999999999999, -0.999999999999, 1.0e-300,
                             -1.0e-300, 3.0, -3.0, std::nextafter (1.0, 0.0), std::nextafter (-1.0, 0.0),
                             std::nextafter (2.0, 3.0), 123456.789, -123456.789, 3.9e15, -3.9e15, 5.0e15,
                             -5.0e15, 1.0e300, -1.0e300 };

    for (const auto x : edges)
        EXPECT_TRUE (sameBits (wrapPhaseToUnit (x), x - std::floor (x))) << x;

    // The fixed seed repeats the same phases on each run.
    std::mt19937_64 generator (42);
    std::uniform_real_distribution<double> small (-4.0, 4.0), large (-1.0e9, 1.0e9);

    for (int i = 0; i < 100000; ++i)
    {
        const auto a = small (generator);
        const auto b = large (generator);
        ASSERT_TRUE (sameBits (wrapPhaseToUnit (a), a - std::floor (a))) << a;
        ASSERT_TRUE (sameBits (wrapPhaseToUnit (b), b - std::floor (b))) << b;
    }

    // Infinity minus infinity is NaN. NaNs come in many bit patterns, hence isnan.
    EXPECT_TRUE (std::isnan (wrapPhaseToUnit (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (wrapPhaseToUnit (std::numeric_limits<double>::infinity())));
}
