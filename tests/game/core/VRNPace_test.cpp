// The pacing of idle steps on a fake clock: at most 10 ms of sleep per step,
// one step per 10 ms while idle, catch-up limited to a second after a stall,
// and no pacing while a key or a button event is about.
#include "game/core/VRNPace.h"

#include <gtest/gtest.h>

#include "lib/base/yTimer.h"

namespace {

class Pace : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.Set(5000);
        clock.Install();
    }
    void TearDown() override { clock.Uninstall(); }
    yFakeClock clock;
};

TEST_F(Pace, IdleStepsRunOnePer10Ms)
{
    uint32_t next = 0;
    PaceStep(&next, true, nullptr, 0);  // far behind: no sleep, at most a second
    EXPECT_EQ(clock.slept, 0u);
    EXPECT_EQ(next, 5000u - 1000u + 10u);
    next = 5000;
    for (int k = 0; k < 5; ++k)
        PaceStep(&next, true, nullptr, 0);
    EXPECT_EQ(clock.Now(), 5040u);
    EXPECT_EQ(next, 5050u);
}

TEST_F(Pace, SleepsAtMost10MsAndCatchesUpAtMostASecond)
{
    struct Case {
        int32_t ahead;  // next - now
        uint32_t slept;
        int32_t nextAfter;  // new next - the time before the step
    } const cases[] = {
        {0, 0, 10}, {5, 5, 15},       {10, 10, 20},     {500, 10, 20},
        {-3, 0, 7}, {-1000, 0, -990}, {-5000, 0, -990}, {int32_t(0x7FFFFFFF), 10, 20},
    };
    for (const Case& c : cases) {
        clock.Set(100000);
        clock.slept = 0;
        uint32_t next = 100000u + uint32_t(c.ahead);
        PaceStep(&next, true, nullptr, 0x49);  // held bits do not stop the pacing
        EXPECT_EQ(clock.slept, c.slept) << c.ahead;
        EXPECT_EQ(int32_t(next - 100000u), c.nextAfter) << c.ahead;
    }
}

TEST_F(Pace, AKeyAButtonEventOrNoPaceSkipsIt)
{
    const int key = 27, noKey = 0;
    struct Case {
        bool pace;
        const int* key;
        uint32_t buttons;
        bool paced;
    } const cases[] = {
        {true, &noKey, 0, true},      {true, &key, 0, false},      {false, nullptr, 0, false},
        {true, nullptr, 0x02, false}, {true, nullptr, 0x08, true}, {true, nullptr, 0x41, true},
    };
    for (const Case& c : cases) {
        clock.slept = 0;
        uint32_t next = clock.Now() + 10;
        PaceStep(&next, c.pace, c.key, c.buttons);
        EXPECT_EQ(clock.slept != 0, c.paced) << c.buttons;
    }
}

}  // namespace
