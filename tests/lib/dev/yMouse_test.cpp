/*
 * Feeds a sequence of raw button masks and wheel positions to the edge detector and compares the
 * event bits of each call. The detector remembers the previous buttons, press times and wheel
 * position, so every row depends on the rows before it and their order must stay. A fake clock
 * supplies the time, which makes the limit for double presses exact to the millisecond.
 */
#include "lib/dev/yMouse.h"

#include <gtest/gtest.h>

#include "lib/base/yTimer.h"

namespace {

// One GetState of a platform mouse: the clock moves on by advanceMs, then the
// platform reads held and wheel, and the call gives bits.
struct Call {
    const char* what;
    uint32_t advanceMs;
    uint32_t held;
    // A running position and not a movement: -3 repeated in several rows means that the wheel has
    // stayed there.
    int32_t wheel;
    uint32_t bits;
};

constexpr uint32_t L = kMouseLeftHeld, M = kMouseMiddleHeld, R = kMouseRightHeld;

TEST(MouseEdges, PressesReleasesDoublesAndWheelStepsFromTheRawState)
{
    yFakeClock clock;
    clock.Set(100000);
    clock.Install();
    yMouseEdges edges;
    edges.Reset();
    // Left is pressed at 100000, 100250 and 100501, so the gaps are 250 ms, still a double, and
    // 251 ms, no longer one. Middle goes down at 100501 and again at 100701, a gap of 200 ms.
    const Call calls[] = {
        {"a first press is no double", 0, L, 0, L | kMouseLeftPressed},
        {"held on: no edge", 0, L, 0, L},
        {"release", 0, 0, 0, kMouseLeftReleased},
        {"nothing", 0, 0, 0, 0},
        {"a press 250 ms after the last is a double", 250, L, 0,
         L | kMouseLeftPressed | kMouseLeftDouble},
        {"release again", 0, 0, 0, kMouseLeftReleased},
        {"251 ms after it is none", 251, L, 0, L | kMouseLeftPressed},
        {"middle pressed, left released at once", 0, M, 0,
         M | kMouseMiddlePressed | kMouseLeftReleased},
        {"right pressed with middle held", 0, M | R, 0, M | R | kMouseRightPressed},
        {"middle released", 100, R, 0, R | kMouseMiddleReleased},
        {"middle again soon: a double by its own press time", 100, M | R, 0,
         M | R | kMouseMiddlePressed | kMouseMiddleDouble},
        {"both released", 0, 0, 0, kMouseMiddleReleased | kMouseRightReleased},
        {"three notches up: one step a call", 0, 0, -3, kMouseWheelUp},
        {"second notch", 0, 0, -3, kMouseWheelUp},
        {"third notch", 0, 0, -3, kMouseWheelUp},
        {"caught up", 0, 0, -3, 0},
        {"a notch down", 0, 0, -2, kMouseWheelDown},
    };
    EXPECT_EQ(edges.Update(0, 0), 0u) << "the first call only takes the wheel's position";
    for (const Call& c : calls) {
        clock.Advance(c.advanceMs);
        EXPECT_EQ(edges.Update(c.held, c.wheel), c.bits) << c.what;
    }

    // Reset forgets the held state and the wheel, and a press right after it is
    // no double.
    edges.Reset();
    // The wheel already stands at 40 here, yet this call reports no step; the next one reports the
    // first step down from 0.
    EXPECT_EQ(edges.Update(L, 40), L | kMouseLeftPressed) << "first call after Reset";
    EXPECT_EQ(edges.Update(L, 40), L | kMouseWheelDown) << "the wheel position restarts at 0";
    // The checks above do not leave the test when they fail, so the clock is taken out again in
    // that case too.
    clock.Uninstall();
}

}  // namespace
