/*
 * Sends clock reads and sleeps to the installed source, or to the system clock without one.
 */
#include "lib/base/yTimer.h"

#include "lib/base/ySystemClock.h"

namespace {
const yTimeSource* timeSource = nullptr;
}  // namespace

void SetTimeSource(const yTimeSource* source)
{
    timeSource = source;
}

uint32_t GetTime()
{
    if (timeSource)
        return timeSource->getTime(timeSource->context);
    return SystemClockTime();
}

void SleepMs(int32_t ms)
{
    if (ms <= 0)
        return;
    if (timeSource) {
        timeSource->sleepMs(timeSource->context, ms);
        return;
    }
    SystemClockSleep(ms);
}

void SleepUntil(uint32_t time)
{
    // Time 5 at clock 0xfffffffb gives 10 ms; a time already past goes negative and returns at
    // once.
    SleepMs(int32_t(time - GetTime()));
}
