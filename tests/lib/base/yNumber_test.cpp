/*
 * Runs tables of values through two conversions from float to int, one taking the floor and one
 * rounding halves up, both held between lo and hi. NaN gives lo. Infinities and values beyond int
 * must be limited before the cast, because casting them is undefined in C++.
 */
#include "lib/base/yNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

TEST(Number, FloorLimitedTakesTheFloorWithinItsBoundsForAnyFloat)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        // No float can hold 16777217: as a float, lo becomes 16777216 and compares equal to v, yet
        // the result must still be the integer lo.
        int lo, hi, expected;
    } cases[] = {
        {2.75f, 0, 10, 2},
        {-2.25f, -10, 10, -3},  // floor, not truncation
        {-0.5f, -1, 10, -1},
        {-0.0f, -5, 5, 0},
        {0.0f, 0, 10, 0},    // on the lower bound
        {10.0f, 0, 10, 10},  // on the upper bound
        {9.999f, 0, 10, 9},
        {-0.5f, 0, 10, 0},   // below
        {10.5f, 0, 10, 10},  // above
        {nan, 3, 10, 3},
        {-nan, -3, 10, -3},
        {inf, 0, 10, 10},
        {-inf, 0, 10, 0},
        {3e9f, 0, INT_MAX, INT_MAX},
        {-3e9f, INT_MIN, 0, INT_MIN},
        {1e30f, INT_MIN, INT_MAX, INT_MAX},
        {-1e30f, INT_MIN, INT_MAX, INT_MIN},
        {16777216.0f, 16777217, 16777300, 16777217},  // float(lo) lies below lo
        {2147483520.0f, 0, INT_MAX, 2147483520},      // largest float below 2^31
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloorLimited(c.v, c.lo, c.hi), c.expected)
            << c.v << " in [" << c.lo << ", " << c.hi << "]";
}

TEST(Number, RoundLimitedRoundsHalvesUpWithinItsBoundsForAnyFloat)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        // Halves go up, not away from zero: -2.5 + 0.5 has the floor -2. Rounding comes before
        // limiting, so 9.6 becomes 10 and then 9.
        int lo, hi, expected;
    } cases[] = {
        {2.49f, 0, 10, 2},     {2.5f, 0, 10, 3},        {-2.5f, -10, 10, -2},
        {-2.51f, -10, 10, -3}, {9.6f, 0, 9, 9},         {-0.6f, 0, 9, 0},
        {nan, -4, 4, -4},      {1e30f, -100, 100, 100}, {-1e30f, -100, 100, -100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundLimited(c.v, c.lo, c.hi), c.expected)
            << c.v << " in [" << c.lo << ", " << c.hi << "]";
}
