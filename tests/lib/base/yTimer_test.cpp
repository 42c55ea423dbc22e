#include "lib/base/yTimer.h"

#include <gtest/gtest.h>

TEST(Timer, SystemClockMovesForwardAndSleepsPassedTimesReturnAtOnce)
{
    uint32_t t0 = GetTime();
    SleepUntil(t0 - 1000);  // already past
    SleepMs(0);
    SleepMs(-5);
    uint32_t passed = GetTime();
    SleepMs(30);
    uint32_t t1 = GetTime();
    // Each of them, waited for, would take at least a second (a negative
    // count taken unsigned, far longer): a loaded machine stays well under.
    EXPECT_LT(int32_t(passed - t0), 500);
    // The clock counts in whole ticks (10 ms here, up to 16 ms in Windows'
    // tick count): 30 ms show as 14 or more.
    EXPECT_GE(int32_t(t1 - passed), 14);
    EXPECT_LT(int32_t(t1 - passed), 1000);
}

TEST(Timer, FakeClockDrivesTheSleeps)
{
    yFakeClock clock;
    clock.Set(0xFFFFFF00u);  // about to wrap
    clock.Install();
    EXPECT_EQ(GetTime(), 0xFFFFFF00u);
    SleepUntil(0x00000100u);  // after the wrap: 512 ms ahead
    EXPECT_EQ(GetTime(), 0x100u);
    EXPECT_EQ(clock.slept, 512u);
    SleepUntil(0);  // in the past
    EXPECT_EQ(clock.slept, 512u);
    clock.Uninstall();
}
