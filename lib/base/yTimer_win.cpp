/*
 * Serves clock reads from GetTickCount and sleeps from Sleep; an installed pump runs before each
 * read and does the waiting itself.
 */
#include <windows.h>

#include "lib/base/ySystemClock.h"
#include "lib/base/yTimer.h"

namespace {
const yTimerPump* timerPump = nullptr;
}  // namespace

void SetTimerPump(const yTimerPump* pump)
{
    timerPump = pump;
}

// Every clock read pumps the window's messages first.
uint32_t SystemClockTime()
{
    if (timerPump)
        timerPump->pumpEvents();
    return GetTickCount();
}

void SystemClockSleep(int32_t ms)
{
    if (timerPump)
        timerPump->sleepAndPump(ms);
    else
        Sleep(DWORD(ms));
}
