// The clock and the median of the Windows timing programs.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

// Seconds of the performance counter.
inline double TimingSeconds()
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return double(t.QuadPart) / double(f.QuadPart);
}

// The middle of the repeats' times (not empty).
inline double TimingMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
