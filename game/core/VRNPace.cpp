/*
 * Slows an idle loop to one step per 10 ms and gathers the key and mouse state that such a step
 * works on.
 */
#include "game/core/VRNPace.h"

#include "lib/base/yTimer.h"
#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"

void PaceStep(uint32_t* next, bool pace, const int* key, uint32_t buttons)
{
    if (!pace || (key && *key) || (buttons & ~kHeldButtonBits))
        return;
    const uint32_t now = GetTime();
    // The signed difference survives a wrap of the timer. When 300 ms late, d is -300 and *next
    // becomes now - 290, so the following steps skip the sleep until the lag is used up.
    int32_t d = int32_t(*next - now);
    if (d < -1000) {
        d = -1000;
    } else {
        if (d > 10)
            d = 10;
        if (d > 0)
            SleepMs(d);
    }
    *next = now + uint32_t(d) + 10;
}

void ReadStepInput(yKeyboard* keyboard, yMouse* mouse, int* key, int* x, int* y, uint32_t* buttons)
{
    *key = 0;
    while (keyboard && keyboard->KeyAvailable())
        *key = keyboard->GetKey();
    *x = *y = 0;
    *buttons = 0;
    if (mouse)
        mouse->GetState(x, y, buttons);
}
