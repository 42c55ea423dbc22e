#include "game/core/VRNFrameClock.h"

#include <gtest/gtest.h>

#include "lib/base/yTimer.h"

namespace {

struct FrameClock : testing::Test {
    yFakeClock timer;
    VRNFrameClock clock;

    void SetUp() override { timer.Install(); }
    void TearDown() override { timer.Uninstall(); }
    void Frame(uint32_t ms)
    {
        timer.Advance(ms);
        clock.Tick();
    }
    // The invariant: hitCount is the sum of the ring, the current slot has a hit.
    void CheckRing()
    {
        uint32_t sum = 0;
        for (uint32_t h : clock.hits)
            sum += h;
        EXPECT_EQ(uint32_t(clock.hitCount), sum);
        EXPECT_GE(clock.hits[clock.clock & 1023], 1u);
    }
};

TEST_F(FrameClock, FirstTickAfterReset)
{
    timer.Set(5000);
    clock.Reset(0);
    EXPECT_EQ(0, clock.GetTime());
    EXPECT_EQ(0.9765625f, clock.GetRate());
    EXPECT_EQ(1, clock.hitCount);

    // The only older hit is 20 ms back: A = 1024 / 2, limited to 20 + 80.
    Frame(20);
    EXPECT_EQ(2, clock.hitCount);
    EXPECT_EQ(20, clock.clock);
    EXPECT_EQ(100, clock.GetTime());
    EXPECT_DOUBLE_EQ(100.0, clock.frameTime);
    EXPECT_DOUBLE_EQ(4.5859375, clock.rate);
    CheckRing();
}

TEST_F(FrameClock, StallBackwardsAndWrap)
{
    clock.Reset(0);
    for (int i = 0; i < 30; i++)
        Frame(20);
    int before = clock.hitCount;
    int32_t at = clock.clock;

    // A pause of 5 s counts as one ring round: no slot is emptied.
    Frame(5000);
    EXPECT_EQ(at + 1024, clock.clock);
    EXPECT_EQ(before + 1, clock.hitCount);
    CheckRing();

    // A timer running backwards: real time stands still, the frame counts.
    uint32_t slot = clock.clock & 1023;
    uint32_t hits = clock.hits[slot];
    timer.Set(timer.Now() - 300);
    clock.Tick();
    EXPECT_EQ(at + 1024, clock.clock);
    EXPECT_EQ(hits + 1, clock.hits[slot]);
    EXPECT_GE(clock.GetTime(), clock.clock);
    CheckRing();

    // A timer wrapping past 2^32 still gives the true step.
    timer.Set(0xFFFFFFF0u);
    clock.Reset(0);
    Frame(20);
    EXPECT_EQ(20, clock.clock);
    EXPECT_EQ(2, clock.hitCount);
    CheckRing();
}

TEST_F(FrameClock, SteadyFramesThenASlowOne)
{
    clock.Reset(1000);
    for (int i = 0; i < 300; i++)
        Frame(20);
    CheckRing();
    EXPECT_NEAR(20.0, clock.frameTime, 0.5);
    EXPECT_NEAR(50.0, clock.rate, 1.0);
    int last = clock.GetTime();
    Frame(20);
    EXPECT_NEAR(20, clock.GetTime() - last, 1);
    EXPECT_GE(clock.smoothed, double(clock.clock));
    EXPECT_LE(clock.smoothed, double(clock.clock) + 80.0);

    // 300 ms: the average stays near 20, so the clock is pulled up to real
    // time; the step is 300 less the lead it had (80 here, so w = 0.88).
    double lead = clock.smoothed - clock.clock;
    EXPECT_DOUBLE_EQ(80.0, lead);
    double rate = clock.rate;
    Frame(300);
    EXPECT_EQ(clock.clock, clock.GetTime());
    EXPECT_DOUBLE_EQ(220.0, clock.frameTime);
    EXPECT_DOUBLE_EQ(0.88 * 1000.0 / 220.0 + 0.12 * rate, clock.rate);

    // A step of 250 ms or more sets the rate to 1000 / step at once.
    for (int i = 0; i < 100; i++)
        Frame(20);
    Frame(400);
    EXPECT_EQ(clock.clock, clock.GetTime());
    EXPECT_DOUBLE_EQ(320.0, clock.frameTime);
    EXPECT_DOUBLE_EQ(1000.0 / 320.0, clock.rate);
    CheckRing();
}

}  // namespace
