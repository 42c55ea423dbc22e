/*
 * Plays back the keys and mouse state a test has set. GetKey takes keys from the front of the
 * queue, while the held set is separate: Type marks no key as held and Hold queues none. GetState
 * compares held with previous, so its result depends on when it was last called.
 */
#include "tests/support/yTestInput.h"

#include <cstring>

yKeyCode yTestKeyboard::GetKey()
{
    if (queue.empty())
        return 0;
    const yKeyCode k = queue.front();
    queue.pop_front();
    return k;
}

void yTestKeyboard::GetKeyStates(uint8_t* flags, int count)
{
    if (count <= 0)
        return;
    std::memset(flags, 0, size_t(count));
    for (yKeyCode k : held)
        if (k >= 0 && k < count)
            flags[k] = 1;
}

void yTestKeyboard::Hold(yKeyCode code, bool down)
{
    if (down)
        held.insert(code);
    else
        held.erase(code);
}

uint32_t yTestMouse::GetState(int* px, int* py, uint32_t* out)
{
    uint32_t bits = held | extra;
    extra = 0;
    static const uint32_t kButtons[3][3] = {
        {kMouseLeftHeld, kMouseLeftPressed, kMouseLeftReleased},
        {kMouseMiddleHeld, kMouseMiddlePressed, kMouseMiddleReleased},
        {kMouseRightHeld, kMouseRightPressed, kMouseRightReleased}};
    for (const auto& b : kButtons) {
        if ((held & b[0]) && !(previous & b[0]))
            bits |= b[1];
        if (!(held & b[0]) && (previous & b[0]))
            bits |= b[2];
    }
    // From here on a button that stays down reports held alone. One pressed and released between
    // two calls leaves no edge.
    previous = held;
    if (px)
        *px = x;
    if (py)
        *py = y;
    if (out)
        *out = bits;
    return bits;
}

bool yTestInputDriver::SetupMouse(yMouse** out)
{
    if (out)
        *out = hasMouse ? &mouse : nullptr;
    return true;
}

bool yTestInputDriver::SetupKeyboard(yKeyboard** out)
{
    if (out)
        *out = hasKeyboard ? &keyboard : nullptr;
    return true;
}
