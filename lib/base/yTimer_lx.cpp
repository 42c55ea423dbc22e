#include <sys/times.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "lib/base/ySystemClock.h"

namespace {
int32_t ticksPerSecond = -1;
clock_t lastTicks = 0;
uint32_t milliseconds = 0;
}  // namespace

uint32_t SystemClockTime()
{
    while (ticksPerSecond < 1) {
        long rate = sysconf(_SC_CLK_TCK);
        if (rate < 1) {
            fputs("sysconf(_SC_CLK_TCK) failed\n", stderr);
            exit(1);
        }
        ticksPerSecond = int32_t(rate);
    }
    struct tms t;
    clock_t now = times(&t);
    if (now != lastTicks) {
        // Unsigned, so a wrap of the tick counter is harmless; the remainder
        // below one millisecond of each step is dropped.
        uint32_t d = uint32_t(now) - uint32_t(lastTicks);
        uint32_t rate = uint32_t(ticksPerSecond);
        milliseconds += (d / rate) * 1000 + ((d % rate) * 1000) / rate;
        lastTicks = now;
    }
    return milliseconds;
}

void SystemClockSleep(int32_t ms)
{
    // ms * 1000 microseconds would overflow usleep's 32-bit argument past
    // 71 minutes.
    struct timespec t;
    t.tv_sec = ms / 1000;
    t.tv_nsec = long(ms % 1000) * 1000000L;
    nanosleep(&t, nullptr);
}
