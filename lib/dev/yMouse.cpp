/*
 * Derives button edges by comparing the held bits with those of the previous call, and wheel bits
 * by moving a stored position one notch per call towards the platform's counter. Update includes
 * UpdateButtons, so a platform calls one or the other per reading; a second call would find no
 * edges left.
 */
#include "lib/dev/yMouse.h"

#include "lib/base/yTimer.h"

namespace {

// A press this soon after the previous one of the same button is a double.
constexpr int32_t kDoublePressMs = 251;

}  // namespace

void yMouseEdges::Reset()
{
    previousBits = 0;
    wheelSynchronised = false;
    uint32_t now = GetTime();
    // Far beyond the double-press limit; the unsigned wrap keeps the distance right even when the
    // clock is below 10000.
    for (uint32_t& t : lastPress)
        t = now - 10000;
}

uint32_t yMouseEdges::Update(uint32_t held, int32_t wheel)
{
    uint32_t result = UpdateButtons(held);
    if (!wheelSynchronised) {
        wheelPosition = 0;
        wheelSynchronised = true;
    } else if (wheel < wheelPosition) {
        result |= kMouseWheelUp;
        --wheelPosition;
    } else if (wheel > wheelPosition) {
        result |= kMouseWheelDown;
        ++wheelPosition;
    }
    previousBits = result;
    return result;
}

uint32_t yMouseEdges::UpdateButtons(uint32_t held)
{
    static const uint32_t kHeld[3] = {kMouseLeftHeld, kMouseMiddleHeld, kMouseRightHeld};
    static const uint32_t kPressed[3] = {kMouseLeftPressed, kMouseMiddlePressed,
                                         kMouseRightPressed};
    static const uint32_t kReleased[3] = {kMouseLeftReleased, kMouseMiddleReleased,
                                          kMouseRightReleased};
    static const uint32_t kDouble[3] = {kMouseLeftDouble, kMouseMiddleDouble, kMouseRightDouble};
    uint32_t result = 0;
    for (int b = 0; b < 3; ++b) {
        if (held & kHeld[b]) {
            result |= kHeld[b];
            if (!(previousBits & kHeld[b])) {
                result |= kPressed[b];
                uint32_t now = GetTime();
                // Presses at 1000 and 1250 make a double, at 1000 and 1251 none. A third quick
                // press is a double again.
                if (int32_t(now - lastPress[b]) < kDoublePressMs)
                    result |= kDouble[b];
                lastPress[b] = now;
            }
        } else if (previousBits & kHeld[b]) {
            result |= kReleased[b];
        }
    }
    previousBits = result;
    return result;
}
