#include "game/dash/VRNBarClock.h"

#include <cmath>

#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yRegion.h"

bool VRNBarClock::Create(yWindow* parent, int x, int y, int width, int height)
{
    if (!yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    backPixel = InstrumentPixel(this, 0, 0, 0);
    barPixel = InstrumentPixel(this, 200, 0, 0);
    return true;
}

void VRNBarClock::Draw(yRegion* target)
{
    const int W = GetWidth(), H = GetHeight();
    const float rx = DrawPill(target, W, H, backPixel);
    if (freeDrive || preStart == clock)
        return;  // free drive, or not started
    const int inset = int(std::floor(0.5f + rx));
    const float room = float(W - 2 * inset);
    // A level without a usable limit has used it all; past the limit the
    // bar stays full.
    float len = limit > 0
                    ? std::floor(float(int64_t(clock) - preStart) * room / float(limit) + 0.5f)
                    : room;
    if (!(len <= room))
        len = room;
    if (len < 1.0f)
        len = 1.0f;
    target->FillRect(inset, H / 4, int(len), H - 2 * (H / 4), barPixel);
}
