// The Windows layer's PumpEvents on an empty queue against GetTickCount
// alone, in the same run: the game's timer pumps on every read, so this is
// what a time read costs beyond the clock. The two alternate; each repeat
// times a batch of calls, and the medians give the ratio. Run by hand under
// Wine (the rig's desktop, since the program opens its window):
//   cmake/win/winerun.sh build/windows/wine build/windows/bench/win/pump_events_timing.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/win32/yMSWIO.h"

namespace {

double Seconds()
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return double(t.QuadPart) / double(f.QuadPart);
}

volatile DWORD sink;

double Median(std::vector<double>& v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int VRNMain(int argc, char** argv)
{
    const int repeats = argc > 1 ? atoi(argv[1]) : 15;
    const int calls = argc > 2 ? atoi(argv[2]) : 20000;
    if (repeats < 1 || calls < 1) {
        fprintf(stderr, "usage: pump_events_timing [repeats] [calls]\n");
        return 2;
    }
    // Empty the queue of the window's start-up messages first.
    for (int i = 0; i < 100; ++i)
        yMSWIO::SleepAndPump(1);
    std::vector<double> pump, tick;
    for (int r = 0; r < 2 * repeats; ++r) {
        const bool pumping = (r % 2) != 0;
        const double start = Seconds();
        if (pumping) {
            for (int i = 0; i < calls; ++i)
                yMSWIO::PumpEvents();
        } else {
            for (int i = 0; i < calls; ++i)
                sink = GetTickCount();
        }
        (pumping ? pump : tick).push_back((Seconds() - start) * 1e9 / calls);
    }
    const double p = Median(pump), t = Median(tick);
    printf("median of %d x %d calls: PumpEvents %.1f ns, GetTickCount %.1f ns, ratio %.1f\n",
           repeats, calls, p, t, p / t);
    return 0;
}
