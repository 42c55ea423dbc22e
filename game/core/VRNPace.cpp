#include "game/core/VRNPace.h"

#include "lib/base/yTimer.h"

void PaceStep(uint32_t* next, bool pace, const int* key, uint32_t buttons)
{
    if (!pace || (key && *key) || (buttons & ~kHeldButtonBits))
        return;
    const uint32_t now = GetTime();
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
