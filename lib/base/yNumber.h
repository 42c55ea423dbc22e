// Float-to-int conversions that are safe for any float: the value is limited
// before it is converted, so that no out-of-range float reaches an int.
#pragma once

#include <algorithm>
#include <cmath>

// floor(v) limited to [lo, hi]; NaN gives lo.
inline int FloorLimited(float v, int lo, int hi)
{
    if (!(v >= static_cast<float>(lo)))
        return lo;
    if (v >= static_cast<float>(hi))
        return hi;
    // float(lo) may lie below a large lo: limit the floor again.
    return std::max(lo, std::min(hi, static_cast<int>(std::floor(v))));
}

// floor(v + 0.5) limited to [lo, hi]: rounding, halves upwards; NaN gives lo.
inline int RoundLimited(float v, int lo, int hi)
{
    return FloorLimited(v + 0.5f, lo, hi);
}
