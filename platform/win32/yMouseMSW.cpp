/*
 * Turns the polled pointer state into a position and a set of button and wheel bits. Init takes
 * the current wheel count as the baseline that GetState measures from. With doubled pixels x is
 * halved on reading and doubled on setting, while y is unchanged.
 */
#include "platform/win32/yMouseMSW.h"

#include "platform/win32/yMSWIO.h"

bool yMouseMSW::Init(bool systemPointerShown, bool pixelDoubled)
{
    pointerShown = systemPointerShown;
    doubled = pixelDoubled;
    edges.Reset();
    short wheel = 0;
    yMSWIO::GetMouseState(nullptr, nullptr, nullptr, nullptr, nullptr, &wheel);
    wheelPosition = wheel;
    return true;
}

void yMouseMSW::Done()
{
}

uint32_t yMouseMSW::GetState(int* x, int* y, uint32_t* bits)
{
    int mx = 0, my = 0, left = 0, middle = 0, right = 0;
    short wheel = 0;
    yMSWIO::GetMouseState(&mx, &my, &left, &middle, &right, &wheel);
    if (doubled)
        mx >>= 1;
    if (x)
        *x = mx;
    if (y)
        *y = my;
    uint32_t held = (left ? kMouseLeftHeld : 0u) | (middle ? kMouseMiddleHeld : 0u) |
                    (right ? kMouseRightHeld : 0u);
    uint32_t result = edges.UpdateButtons(held);
    // 16-bit arithmetic: the sum wraps, and so does the distance.
    int16_t step = int16_t(yMSWIO::GetWheelStep());
    // From position 32760, a wheel count wrapped to -32656 still gives 120, one step up. One call
    // reports at most one step and moves wheelPosition by just that, so a longer turn is spread
    // over later calls.
    int16_t ahead = int16_t(uint16_t(wheel) - uint16_t(wheelPosition));
    if (ahead >= step) {
        result |= kMouseWheelUp;
        wheelPosition = int16_t(uint16_t(wheelPosition) + uint16_t(step));
    } else if (-ahead >= step) {
        result |= kMouseWheelDown;
        wheelPosition = int16_t(uint16_t(wheelPosition) - uint16_t(step));
    }
    if (bits)
        *bits = result;
    return result;
}

void yMouseMSW::SetPosition(int x, int y)
{
    yMSWIO::SetMousePosition(doubled ? x * 2 : x, y);
}

bool yMouseMSW::GetFlag()
{
    return pointerShown != 0;
}
