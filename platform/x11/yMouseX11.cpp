/*
 * Reads the pointer from yX11 and passes held buttons and wheel through edges, whose result is
 * both returned and stored in bits.
 */
#include "platform/x11/yMouseX11.h"

#include "platform/x11/yX11.h"

bool yMouseX11::Init(bool systemPointerShown)
{
    pointerShown = systemPointerShown;
    edges.Reset();
    return true;
}

void yMouseX11::Done()
{
}

uint32_t yMouseX11::GetState(int* x, int* y, uint32_t* bits)
{
    // Without a window the outputs are zeroed and edges is not updated, so it keeps its earlier
    // state.
    if (!yX11::IsWindowOpen()) {
        if (x)
            *x = 0;
        if (y)
            *y = 0;
        if (bits)
            *bits = 0;
        return 0;
    }
    int mx = 0, my = 0, left = 0, middle = 0, right = 0, wheel = 0;
    yX11::GetMouseState(&mx, &my, &left, &middle, &right, &wheel);
    if (x)
        *x = mx;
    if (y)
        *y = my;
    uint32_t held = (left ? kMouseLeftHeld : 0u) | (middle ? kMouseMiddleHeld : 0u) |
                    (right ? kMouseRightHeld : 0u);
    // Call once per poll, since edges carries state between calls.
    uint32_t result = edges.Update(held, wheel);
    if (bits)
        *bits = result;
    return result;
}

void yMouseX11::SetPosition(int x, int y)
{
    if (yX11::IsWindowOpen())
        yX11::SetMousePosition(x, y);
}

bool yMouseX11::GetFlag()
{
    return pointerShown != 0;
}
