// The system's clock and sleep behind GetTime and SleepMs, one body per
// system (yTimer_lx.cpp, yTimer_win.cpp).
#pragma once

#include <cstdint>

uint32_t SystemClockTime();
void SystemClockSleep(int32_t ms);  // ms > 0
