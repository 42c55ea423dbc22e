/*
 * Draws the flag counts as a row of bars on a pill, the collected ones in green before the
 * remaining ones in red. The counts are pushed in from outside, and a repaint is asked for when
 * either differs.
 */
#include "game/dash/VRNFlagsWindow.h"

#include <cmath>

#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yRegion.h"

bool VRNFlagsWindow::Create(yWindow* parent, int x, int y, int width, int height)
{
    if (!yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    backPixel = InstrumentPixel(this, 0, 0, 0);
    remainingPixel = InstrumentPixel(this, 255, 0, 0);
    collectedPixel = InstrumentPixel(this, 0, 255, 0);
    return true;
}

void VRNFlagsWindow::SetCounts(int newCollected, int newRemaining)
{
    if (newCollected != collected || newRemaining != remaining) {
        collected = newCollected;
        remaining = newRemaining;
        Invalidate();
    }
}

void VRNFlagsWindow::Draw(yRegion* target)
{
    const int W = GetWidth(), H = GetHeight();
    const float rx = DrawPill(target, W, H, backPixel);
    // The bars start where the pill's round end stops.
    const int inset = int(std::floor(rx + 0.5f));
    const int step = (W - 2 * inset) / 21;  // room for 21 flags
    // A step of 5 gives bars of 4; a step of 2 would give 2 and close the gap, so the next test
    // makes it 1.
    int barW = step - step / 3;
    if (barW == step && step > 1)
        barW = step - 1;
    // Added in 64 bits, so two large counts cannot overflow.
    const int64_t count = int64_t(collected) + remaining;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t x = inset + i * step;
        if (x >= W)
            break;  // the rest lies beyond the window
        target->FillRect(int(x), H / 4, barW, H - 2 * (H / 4),
                         i < collected ? collectedPixel : remainingPixel);
    }
}
